#pragma once
// The blocked-figure list of SH_DONTLETFIGUREUNBLOCK judged against a candidate line: did a
// White move let a black pawn go, did a black figure leave the edge, is every black figure
// blocked but a rook at the king, and the list narrowed to one figure.

#include <cstdint>

#include "board/chessboard.h"

// The node after a White move (the parent's last move) and Black's reply (the node's): under
// SH_DONTLETFIGUREUNBLOCK, the quiet White move left a square below a black pawn from which
// that pawn, moving down, frees a tracked figure, and White has nothing better (no safe check,
// no uncapturable threat, no black piece newly won). False without a grandparent.
bool HasLastWhiteMoveUnblockedBlackPawn(TChessboard& node);
// The node after a black move: a black bishop or knight went from an undefended edge square to a
// defended inner square (b2 to g7); a bishop must also have gained free diagonal neighbours
// (exactly one before, more than one after).
bool DidBlackFigureLeaveEdge(TChessboard& node);
// Black has exactly one officer more than the thread tracks, and every black officer is on the
// node's list or is a rook next to the black king.
bool AreBlackFiguresBlockedExceptRookAtKing(const TChessboard& node);
// Keeps only the entries whose square in the node's list is `square`, in the node's list and in
// the thread's squares and origins alike; the entries from the new count on become 255.
void RestrictBlockedFiguresToSquare(TChessboard& node, uint8_t square);
