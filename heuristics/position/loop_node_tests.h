#pragma once
// Node tests of the analysis loops.

#include "board/chessboard.h"
#include "board/moves.h"

// True when the problem's allowed-move set is empty or holds the move (from, to and promotion
// kind).
bool IsMoveInAllowedMoveSet(const TChessboard& node, const TMove& move);

// SH_FINDFORCEDMATE is in the node's heuristics and the thread's FindForcedMate type is 4 or more.
bool IsFfmTypeAboveThree(const TChessboard& node);

// The acceptance callback of CanWhiteWinMaterialIn3Plies: at least three white pieces guard the
// black king's zone and no black figure (bishop, rook, queen or knight) has a legal move.
bool AcceptIfBlackKingZoneHeldAndFiguresFrozen(TChessboard& node);

// Appends, once each, the present squares of the pieces that stood on the problem's marked
// squares in the root position; captured pieces are left out, and so is what does not fit.
void CollectTrackedPieceSquares(const TChessboard& node, TSquareList& list);
