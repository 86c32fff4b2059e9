#pragma once
// The tracked black figures of the thread (the node's blockedFigures): the most valuable one and
// those whose origin is on the set-up's target-square list.

#include <cstdint>

#include "board/chessboard.h"

uint8_t FindMostValuableTrackedBlackFigure(const TChessboard& node);
// The blocked figures (the node's blockedFigures, as many as the thread tracks) whose origin square
// (m_aucTrackedFigureSquares) is on the set-up's target-square list (m_BlockingSquares): one
// stands on `square`; respectively one stands on or next to it where no black piece defends it.
bool IsBlockedFigureOnTargetList(const TChessboard& node, Square square);
bool IsUndefendedTargetFigureNear(const TChessboard& node, Square square);
