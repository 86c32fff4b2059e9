#pragma once
// Quick step tests of a black piece: any step at all, and a step next to the black king.

#include <cstdint>

#include "board/chessboard.h"

bool CanBlackPieceMoveQuick(TChessboard& node, int file, int rank);
bool CanBlackPieceStepNextToKing(const TChessboard& node, int file, int rank);
