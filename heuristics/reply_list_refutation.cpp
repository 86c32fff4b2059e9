#include "heuristics/reply_list_refutation.h"

// stand-in: no reply is scored, pruned or moved and no verdict is given; the list stays as
// generated.
int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& /*node*/, int count, TMove* /*list*/) { return count; }
