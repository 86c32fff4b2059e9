#pragma once
// Tests on the piece that made a node's last move.

#include "board/chessboard.h"

// On a node after a move: the piece that made it can be taken without loss by the other side.
bool CanLastMovedPieceBeWon(TChessboard& node);
