#pragma once
// Position tests and move collectors that the quicker-mate search and its forcing-move
// extensions use.

#include <cstdint>

#include "board/blocked_black_officers.h"
#include "board/chessboard.h"
#include "heuristics/position/boxed_in_white_figures.h"

// The parent's move and this node's move match one of the problem's target-position records.
bool IsMovePairInProblemRecords(const TChessboard& node);

// Appends at `out` the legal queen promotions of the White pawn on `square` (seventh rank);
// returns their number (0 to 3).
uint8_t AddWhitePawnQueenPromotions(TChessboard& node, TMove* out, Square square);
// Fills `out` (room for kMaxMoves) with White's checks and threatening moves; returns the count.
uint8_t CollectWhiteForcingMoves(TChessboard& node, uint8_t mode, TMove* out);
// Appends White's safe legal captures on `square` after which a mate in two is threatened,
// skipping moves held already; returns the new count.
uint8_t AddSafeThreateningCaptures(TChessboard& node, Square square, uint8_t count, TMove* list);

// 0 within two king steps of the Black king, else the obstruction weight of the line from
// beside the king towards the square.
uint8_t LineObstructionToBlackKing(const TChessboard& node, int file, int rank);
// Black to move and not in check: after a Black pass White mates within seven half-moves.
bool ThreatensMateInThreeAfterPass(TChessboard& node);
