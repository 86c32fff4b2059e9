#include "heuristics/replies/pending_position_tests.h"

// stand-in: #74 nothing is appended.
uint8_t AddPawnAdvancesThreateningPromotionCheck(TChessboard& /*node*/, uint8_t count, TMove* /*moves*/)
{
    return count;
}
