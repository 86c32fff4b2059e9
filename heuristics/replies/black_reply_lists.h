#pragma once
// Black reply lists: the generated replies scored, pruned by the node's heuristics and sorted in
// place, or the White move settled at once with a verdict.

#include <cstdint>

#include "board/chessboard.h"

// On the child after a white move: the number of replies kept at the front of `replies`, or a
// negative verdict when the white move is to be given up.
int BuildBlackReplyListBasic(TChessboard& child, int count, TMove* replies);
// The same with the per-reply heuristic verdicts of the node's heuristic set.
int BuildBlackReplyListBasicVerified(TChessboard& child, int count, TMove* replies);

// On the node with Black to move (after a White move): the number of replies kept at the front
// of `replies`, legal ones only, scored, pruned and sorted; or a negative verdict: -1 undecided,
// -2 the White move is refuted by the heuristics, -3 and below a verdict that depends on a
// repetition (the thread's repetition-horizon entry of the node's half-moves left is set for it).
int BuildBlackReplyListVerified(TChessboard& node, int count, TMove* replies);
// The same, writing the moves log.
int BuildBlackReplyListVerifiedLogged(TChessboard& node, int count, TMove* replies);

// The reply-list builder form of the defence analysis, which stores the deciding reply.

// Orders and prunes the `count` replies of `list` for the node after a White move; answers the
// number kept at the front, or -1 doubtful, -2 the White move fails (the deciding reply is the
// problem's refutation move), -3 or less no mate with a repetition verdict.
int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& node, int count, TMove* list);
