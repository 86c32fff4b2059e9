#include "heuristics/replies/black_reply_lists.h"

#include <cassert>

#include "board/legal_filters.h"

// stand-in: no reply is scored, pruned or moved; the list stays as generated.
int BuildBlackReplyListBasic(TChessboard& child, int count, TMove* replies)
{
    (void)child;
    (void)replies;
    return count;
}

// stand-in: only the illegal replies are dropped (its callers make the kept ones without the
// own-king test); no per-reply verdict is taken and the rest keep their generated order.
int BuildBlackReplyListBasicVerified(TChessboard& child, int count, TMove* replies)
{
    assert(count >= 0 && count <= kMaxMoves);
    return FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(count));
}

// stand-in: only the illegal replies are dropped; the rest keep their generated order, none is
// scored or pruned and no verdict is given.
int BuildBlackReplyListVerified(TChessboard& node, int count, TMove* replies)
{
    assert(count >= 0 && count <= kMaxMoves);
    return FilterLegalBlackMoves(node, replies, static_cast<uint8_t>(count));
}

// stand-in: the plain stand-in; no moves log is written.
int BuildBlackReplyListVerifiedLogged(TChessboard& node, int count, TMove* replies)
{
    return BuildBlackReplyListVerified(node, count, replies);
}

// stand-in: only the illegal replies are dropped (its caller makes the kept ones without the
// own-king test); no reply is scored, pruned or moved and no verdict is given.
int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& node, int count, TMove* list)
{
    assert(count >= 0 && count <= kMaxMoves);
    return FilterLegalBlackMoves(node, list, static_cast<uint8_t>(count));
}
