#pragma once
// White moves that end on one given square.
//
// Each routine writes from, to and flags of its moves to out[0], out[1], ... (the score byte is
// left alone) and returns how many it wrote; the caller gives room for a full move list.

#include <cstdint>

#include "board/chessboard.h"

// The white captures on square t (expected to hold a black piece), pseudo-legal: no pin or check
// test, the white king counted when it stands next to t. Order: pawns (from t-9, then t-7; onto
// the last rank as four moves with the kinds 12, 16, 8, 4 in that order), en passant (when t holds
// the black pawn that just made its double step: from t-1, then t+1, onto t+8), knights in
// KnightJumpTable order, bishops and queens along the diagonals up-right, down-right, down-left,
// up-left, rooks and queens along the lines right, left, up, down, the king last.
uint8_t CollectWhiteCapturesOn(const TChessboard& board, TMove* moves, Square t);
// The same moves from the kept officer squares, which must be valid (officerSquaresKept):
// pawns, en passant, knights, the queen, rooks, bishops, the king.
uint8_t CollectWhiteCapturesOnFromOfficerList(const TChessboard& board, TMove* moves, Square t);
// The one of the two that fits the node: from the kept officer squares while they are valid.
inline uint8_t CollectWhiteCapturesOnKeptOrScan(const TChessboard& board, TMove* moves, Square t)
{
    return board.officerSquaresKept ? CollectWhiteCapturesOnFromOfficerList(board, moves, t)
                                    : CollectWhiteCapturesOn(board, moves, t);
}

// The legal white moves onto `square` (empty, or holding a black piece), White's check state
// respected: in double check, or when the square neither holds the single checker nor lies between
// it and the king, only the king's step. Order: knights, line pieces (the kept queen, bishops and
// rooks; or, scanning, the diagonals then the rank and file), pawns (push or double push, en
// passant; or captures; promotions as four moves, queen first), the king last. The king goes only
// to a square Black does not attack with the king lifted. A square holding a white piece gives 0.
// Squares are emptied for single tests and restored at once.
uint8_t CollectWhiteMovesOnto(TChessboard& board, Square square, TMove* out);
// The same list without the pin tests and without the test of the king's target square.
uint8_t ListWhiteMovesOnto(TChessboard& board, Square square, TMove* out);
