#pragma once
// Square safety: can a white piece stand on (or take on) a square without being lost at once.

#include "board/chessboard.h"

// A white piece can go to (or take on) the square and no black piece can take it back there:
// the white king steps onto an unattacked square within its reach, or a white piece other than
// the king reaches it and no black piece but the king can capture there (a lone white capturer
// lifted for that test). With the black king next to the square the answer is no. The node is
// left as it was.
bool CanWhiteOccupySquareSafely(TChessboard& node, int file, int rank);
