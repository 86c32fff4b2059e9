#pragma once
// Position tests and helpers of the mate searches in N moves.

#include <cstdint>

#include "board/chessboard.h"

// White's only capture so far took a Black pawn on the first two ranks and the board otherwise
// equals the thread's start position.
bool IsStartPositionLessCapturedBlackPawn(const TChessboard& node);
// On the node after a White move: that move took a Black officer.
bool LastMoveCapturedBlackOfficer(const TChessboard& node);
// A Black queen, rook, bishop or knight can move.
bool BlackOfficerCanMove(TChessboard& node);
// Adds `square` to the node's blocked-figure list; its index, negative when nothing was added.
int AddBlockedFigureSquare(TChessboard& node, uint8_t square);
// Black officers on the inner squares b2 to g7, less those on the node's blocked-figure squares.
uint8_t CountInnerBlackOfficers(const TChessboard& node);
