#include "heuristics/black_reply_lists.h"

// stand-in: no reply is scored, pruned or moved; the list stays as generated.
int BuildBlackReplyListBasic(TChessboard& child, int count, TMove* replies)
{
    (void)child;
    (void)replies;
    return count;
}

// stand-in: no per-reply verdict is taken; the list stays as generated.
int BuildBlackReplyListBasicVerified(TChessboard& child, int count, TMove* replies)
{
    (void)child;
    (void)replies;
    return count;
}
