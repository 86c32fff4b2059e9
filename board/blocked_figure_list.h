#pragma once
// The blocked-figure list of SH_DONTLETFIGUREUNBLOCK: the thread's list and its copy on a node.

#include <cstdint>

struct TChessboard;

// Copies the thread's blocked-figure list onto the node (unused entries 255), sets
// SH_DONTLETFIGUREUNBLOCK, records where and at which half-moves the list was applied, and
// recomputes the node's heuristics key. At the root it notes whether the list holds a black
// pawn; elsewhere it traces each listed square back to its square in the root position.
void ApplyBlockedFigureList(TChessboard& node);

// A listed figure of the thread's list (other than one on the square itself) touches the
// square: a knight a knight's move away, a diagonal piece diagonally next to it, a straight
// piece straight next to it. The colour of the piece is not looked at.
bool DoesBlockedFigureTouchSquare(const TChessboard& node, uint8_t square);

// The black queens, rooks, bishops and knights of the root's blocked-figure list still blocked.
// stand-in: #64 the trapped-piece tests are not built yet; no piece is counted as still blocked.
uint8_t CountBlockedBlackQueens(const TChessboard& node);
uint8_t CountBlockedBlackRooks(const TChessboard& node);
uint8_t CountBlockedBlackBishops(const TChessboard& node);
uint8_t CountBlockedBlackKnights(const TChessboard& node);
