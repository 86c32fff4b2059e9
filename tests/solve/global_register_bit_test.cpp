#include "solve/global_register_bit.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

// No global register is loaded: whatever the line's length and material, the bit is cleared.
TEST(SettleGlobalRegisterBit, ClearsTheBitWhenNoRegisterCoversTheNode)
{
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K6Q w - -", 1},
        {"7k/8/8/8/8/8/8/K6Q w - -", 13},
        {"7k/pppppp2/8/8/8/8/PPPPPP2/K6Q w - -", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        TestPosition w(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
        w.Node().stateFlags |= SF_GLOBALREGISTER;
        SettleGlobalRegisterBit(w.Node());
        EXPECT_EQ(w.Node().stateFlags & SF_GLOBALREGISTER, 0u);
    }
}

}  // namespace
