#pragma once
// Small tests and changes of one node that the move ordering shares with the root analyses.

#include <cstdint>

struct TChessboard;

// Drops SH_KEYWHITEFIGURE, then SH_FINDFORCEDMATE, from the node's set, recomputing the key after
// each.
void ClearKeyFigureAndFfmHeuristics(TChessboard& node);

// The present square of the unit that stood on `square` in the root position, following the
// moves of the line (mode 1 leaves the first move of the line out); 255 when it was taken.
uint8_t TraceSquareForward(const TChessboard& node, uint8_t square, uint8_t mode);
