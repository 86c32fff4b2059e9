#pragma once
// Small tests and changes of one node that the move ordering shares with the root analyses.

struct TChessboard;

// Drops SH_KEYWHITEFIGURE, then SH_FINDFORCEDMATE, from the node's set, recomputing the key after
// each.
void ClearKeyFigureAndFfmHeuristics(TChessboard& node);
