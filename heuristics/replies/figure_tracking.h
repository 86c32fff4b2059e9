#pragma once
// The black figures that SH_DONTLETFIGUREUNBLOCK keeps blocked, judged against a Black reply.
//
// The thread's data lists the tracked figures by their start squares (m_aucTrackedFigureSquares,
// m_ucTrackedFigureCount entries, at most 8 read) and the longer list of blocked black officers
// of the start position (m_aucListedFigureSquares, m_ucListedFigureCount, at most 16 read). With
// m_bFigureUnblockEff set every node follows the tracked figures in its own blockedFigures
// (255: gone); without it the start squares are the current ones. Nothing here changes the node
// except TrackMovedFigureAndTestUnblock, which rewrites the entry of a figure the last move moved.

#include <cstdint>

#include "board/chessboard.h"

// A figure with fewer than two free ways out. A bishop, rook or queen way is a direction of its
// kind whose first two squares are on the board and empty; a knight way a jump onto a square
// without a black piece. Any other code has none.
bool IsBlockedFigure(const TChessboard& node, Square square);

// Does the reply from `from` to `to` (Black to move, before the reply) free a tracked figure?
// 0 no; 1 it empties a square beside a figure on its line with the square beyond off the board
// or held by Black; 2 it opens more (a line, a two-step path, a knight square). The first
// figure with a code decides.
uint8_t CheckBlockedFigureMobility(const TChessboard& node, Square from, Square to);

// The index of the node's tracked entry holding the square, 255 when none or when the heuristic
// is off.
uint8_t FindTrackedFigureIndex(const TChessboard& node, Square square);
bool IsTrackedFigureSquare(const TChessboard& node, Square square);
// After a reply to `target`: does it give a blocked tracked figure a way out next to the target?
bool DoesMoveUnblockFigure(const TChessboard& node, Square target);
// DoesMoveUnblockFigure that first moves the entry of a figure the last move moved to the last
// move's target square (the entry stays rewritten).
bool TrackMovedFigureAndTestUnblock(TChessboard& node, Square target);
// Before the reply from `from` to `to`: does it free one of the listed officers that are not
// tracked? 0, 1 or 2 as for CheckBlockedFigureMobility.
uint8_t CheckListedFigureMobility(const TChessboard& node, Square from, Square to);
