#pragma once
// Pawn race and pawn path tests about single pawns.

#include <cstdint>

#include "board/chessboard.h"

// The white pawn on `square` promotes within the half-moves left: directly from the seventh
// rank, or in a race the black king and officers cannot stop. The race against the king alone is
// run while at most `MaxFreeOfficers` black officers are not blocked.
template <int MaxFreeOfficers>
bool PromotesInTime(const TChessboard& board, Square square);
inline bool CanWhitePawnPromoteInTime(const TChessboard& board, Square square)
{
    return PromotesInTime<0>(board, square);
}
// The heuristics' form: the race against the king is run with one free black officer too.
// Some white pawn promotes in time (CanWhitePawnPromoteInTime).
inline bool AnyWhitePawnPromotesInTime(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s)
        if (board.squares[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(board, static_cast<Square>(s)))
            return true;
    return false;
}
inline bool CanWhitePawnPromoteInTimeCopy(const TChessboard& board, Square square)
{
    return PromotesInTime<1>(board, square);
}

// A black pawn on `start` can walk to (targetFile, targetRank): straight down through empty
// squares and black pawns, diagonally only onto white pieces; one diagonal step from the target
// always counts.
bool CanBlackPawnReach(const TChessboard& board, int targetFile, int targetRank, Square start);

// The black knight on `knight` catches the white pawn on (pawnFile, pawnRank) as it advances one
// rank per knight move. The knight never jumps back to `previous`, never moves away from the
// pawn and never lands on a square White attacks and Black does not defend. `squares` is only
// changed for the length of a defence test.
bool CanBlackKnightCatchPawn(TChessboard& board, Square knight, int pawnFile, int pawnRank, Square previous);

// What the advance of the white pawn from (fromFile, fromRank) to (toFile, toRank) brings:
// out[0] = 1 when it is safe, out[1] the margin (8 when Black cannot take at all). The pawn is
// written back as a plain white pawn.
void EvaluatePawnAdvanceExchange(TChessboard& board, uint8_t out[2], int fromFile, int fromRank, int toFile,
    int toRank);

// The captures by the white pawn on (file, rank) of the single piece giving check, en passant
// included; a promotion gives four moves (queen, rook, bishop, knight). Returns the number written.
uint8_t AddWhitePawnCapturesOfChecker(TChessboard& board, int file, int rank, TMove* out);
