#pragma once
// Black reply lists of the compact searches: the generated replies scored, pruned by the node's
// heuristics and sorted in place.

#include "board/chessboard.h"

// On the child after a white move: the number of replies kept at the front of `replies`, or a
// negative verdict when the white move is to be given up.
int BuildBlackReplyListBasic(TChessboard& child, int count, TMove* replies);
// The same with the per-reply heuristic verdicts of the node's heuristic set.
int BuildBlackReplyListBasicVerified(TChessboard& child, int count, TMove* replies);
