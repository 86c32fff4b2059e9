#pragma once
// Board tests that the per-move terms of the final ordering pass ask of a child position.

#include "board/chessboard.h"

// The piece on `square` is a white rook or queen on the black king's file or rank, or a white
// bishop or queen on its diagonal, with every square between them empty.
bool IsWhiteLinePieceAimedAtBlackKing(const TChessboard& node, Square square);
