#pragma once
// Position tests and helpers of the mate searches in N moves.

#include <cstdint>

#include "board/chessboard.h"

// White's only capture so far took a Black pawn on the first two ranks and the board otherwise
// equals the thread's start position.
bool IsStartPositionLessCapturedBlackPawn(const TChessboard& node);
// On the node after a White move: that move took a Black officer, and Black has none left or
// every one left is walled in by black men.
bool LastMoveCapturedBlackOfficer(const TChessboard& node);
// A Black queen, rook, bishop or knight can move (the quick test of each, a1 to h8).
bool BlackOfficerCanMove(TChessboard& node);
// Black officers on the inner squares b2 to g7, less those on the node's blocked-figure squares.
uint8_t CountInnerBlackOfficers(const TChessboard& node);
