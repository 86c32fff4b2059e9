#include "heuristics/single_queen_mate.h"

// stand-in: no position is recognised; the heuristic bit is left as it was.
bool DetectSingleQueenMate(TChessboard& board)
{
    (void)board;
    return false;
}

// stand-in: no position is recognised.
bool IsSingleQueenMatePosition(TChessboard& board, uint8_t variant)
{
    (void)board;
    (void)variant;
    return false;
}

// stand-in: no black man is judged immobile.
bool AreAllBlackPiecesBlocked(TChessboard& board, uint8_t* buffer)
{
    (void)board;
    (void)buffer;
    return false;
}

// stand-in: no white man is judged blocked.
bool AreWhitePiecesBlockedByBlackPawns(const TChessboard& board)
{
    (void)board;
    return false;
}

// stand-in: declines to lift anything.
PieceCode LiftLoneWhiteMinorPiece(TChessboard& board, Square& square)
{
    (void)board;
    square = kNoSquare;
    return 0;
}
