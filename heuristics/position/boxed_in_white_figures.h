#pragma once
// White figures boxed in by their own men.

#include <cstdint>

struct TChessboard;

// stand-in: #75 white bishops, rooks and knights blocked by their own stuck pawns; none (0).
uint8_t CountWhiteFiguresBlockedByOwnPawns(const TChessboard& node);
// stand-in: #75 white bishops, rooks, queens and knights boxed in by their own men; none (0).
uint8_t CountBoxedInWhiteFigures(const TChessboard& node);
