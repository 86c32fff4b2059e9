#include "search/probes/single_reply_checks.h"

// The screened check chain without a first mate-in-one test; its deeper levels test one.
bool ForcesMateBySingleReplyChecks(TChessboard& node, uint16_t bound)
{
    return ForcedMateByChecks<false, true>(node, bound);
}
