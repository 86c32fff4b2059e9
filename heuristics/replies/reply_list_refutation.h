#pragma once
// The reply-list builder form of the defence analysis, which stores the deciding reply.

#include <cstdint>

#include "board/chessboard.h"

// Orders and prunes the `count` replies of `list` for the node after a White move; answers the
// number kept at the front, or -1 doubtful, -2 the White move fails (the deciding reply is the
// problem's refutation move), -3 or less no mate with a repetition verdict.
int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& node, int count, TMove* list);
