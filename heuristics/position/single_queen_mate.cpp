#include "heuristics/position/single_queen_mate.h"

#include <algorithm>

#include "threads/thread_analysis_data.h"

// stand-in: #74 no position is recognised; the heuristic bit is left as it was.
bool DetectSingleQueenMate(TChessboard& board)
{
    (void)board;
    return false;
}

// stand-in: #76 no position is recognised.
bool IsSingleQueenMatePosition(TChessboard& board, uint8_t variant)
{
    (void)board;
    (void)variant;
    return false;
}

// stand-in: #76 no black man is judged immobile.
bool AreAllBlackPiecesBlocked(TChessboard& board, uint8_t* buffer)
{
    (void)board;
    (void)buffer;
    return false;
}

// stand-in: #76 no black man is judged immobile, whether or not its pawns may advance.
bool AreAllBlackPiecesBlockedPawnsMayAdvance(TChessboard& board)
{
    (void)board;
    return false;
}

// stand-in: #76 no white man is judged blocked.
bool AreWhitePiecesBlockedByBlackPawns(const TChessboard& board)
{
    (void)board;
    return false;
}

// stand-in: #74 declines to lift anything.
PieceCode LiftLoneWhiteMinorPiece(TChessboard& board, Square& square)
{
    (void)board;
    square = kNoSquare;
    return 0;
}

bool MatchesSingleQueenMatePattern(const TChessboard& board, const TSingleQueenPattern& pattern)
{
    if (board.whiteQueenCount != 1 || board.blackRookCount == 0)
        return false;
    const uint8_t* queens = pattern.squares;
    const uint8_t* rooks = pattern.squares + 4;
    for (int i = 0; i < 64; ++i) {
        const uint8_t t = pattern.board[i];
        const uint8_t b = board.squares[i];
        if (t == b)
            continue;
        if ((t == BLACK_PAWN && b != WHITE_QUEEN) || (t != BLACK_PAWN && b == BLACK_PAWN))
            continue;
        if (std::find(queens, queens + 4, i) != queens + 4) {
            if (t + b != WHITE_QUEEN)
                return false;
        } else if (std::find(rooks, rooks + 3, i) != rooks + 3) {
            if (t + b != BLACK_ROOK)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

int8_t TrySingleQueenMate(TChessboard& node)
{
    // stand-in: #76 the single-queen search is not built; it finds no mate.
    (void)node;
    return 0;
}

// stand-in: #78 builds the knight's race against the pawn; no knight is found to stop it.
bool CanBlackKnightStopWhitePawn(const TChessboard&, Square, int, int) { return false; }
