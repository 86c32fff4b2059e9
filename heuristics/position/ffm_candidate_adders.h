#pragma once
// Candidate sources of the forced-mate generators and the reply-list builders. Each adder takes
// the node (White to move), the number of moves already in the list and the list (kMaxMoves
// entries); it appends its moves behind the others with sort key 0, never a move the list holds
// already (same from, to and promotion kind), and answers the new count. A caller compares the
// answer with the count it passed to learn whether the source gave anything. Appending past
// kMaxMoves throws ChessException("move list overflow").

#include <cstdint>

#include "board/chessboard.h"

// Appends `move` with sort key 0 unless the list holds it; answers the new count.
uint8_t AppendCandidateIfAbsent(uint8_t count, TMove* moves, const TMove& move);

// Queen promotions of the white pawns on the seventh rank that are not pinned, that answer a
// check (take the checker, or interpose on the eighth rank) and that no nearly trapped black
// queen (HasBlackQueenFewerThanThreeMoves) can take. Nothing in double check.
uint8_t AddWhitePromotionMoves(TChessboard& node, uint8_t count, TMove* moves);
// The moves of a white rook, bishop or queen that stands behind one white piece on a line to the
// black king and that Black can take: back along the line, onto the empty squares where Black
// cannot take it. Nothing when White is in check.
uint8_t AddBatterySliderMoves(TChessboard& node, uint8_t count, TMove* moves);
// White in check: the legal evasions that give check, or after which a Black pass would leave a
// pawn promotion with a safe check. Uses the thread's node slots of the next two plies; appends
// nothing when the node has fewer than two half-moves left.
uint8_t AddCheckOrPromotionEvasions(TChessboard& node, uint8_t count, TMove* moves);
// A black queen stands on `square` with at most two squares to go to along its eight rays (pins
// and checks not considered).
bool HasBlackQueenFewerThanThreeMoves(const TChessboard& node, Square square);

// Steps of white pawns from the sixth to the seventh rank after which the pawn threatens to
// promote with check: the new queen on a clear line to the black king, on a square no black
// piece but the king can take (and White covers when the king stands next to it).
uint8_t AddPawnAdvancesThreateningPromotionCheck(TChessboard& node, uint8_t count, TMove* moves);
