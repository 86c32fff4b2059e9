#include "heuristics/replies/reply_list_refutation.h"

#include <cassert>

#include "board/legal_filters.h"

// stand-in: only the illegal replies are dropped (its caller makes the kept ones without the
// own-king test); no reply is scored, pruned or moved and no verdict is given.
int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& node, int count, TMove* list)
{
    assert(count >= 0 && count <= kMaxMoves);
    return FilterLegalBlackMoves(node, list, static_cast<uint8_t>(count));
}
