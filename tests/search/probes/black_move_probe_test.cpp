#include "search/probes/black_move_probe.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

// After the black reply White mates with Ra8 unless the bishop took the rook; the answer is 0
// only when the mate stands, with the depth capped at three half-moves when more are left.
TEST(ProbeAfterBlackMove, ZeroOnlyWhenWhiteThenMates)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        uint16_t halfMoves;
        uint8_t answer;
    };
    const Case cases[] = {
        {"QuietReplyMated", "b2", "c3", 4, 0},
        {"QuietReplyMatedCapped", "b2", "c3", 8, 0},
        {"CaptureOfTheRook", "b2", "a1", 4, 1},
        {"CaptureOfTheRookCapped", "b2", "a1", 8, 1},
        {"NoHalfMovesForWhite", "b2", "c3", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg6 Ra1 kh8 bb2", {.halfMoves = c.halfMoves, .problem = true});
        const TMove reply = MakeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(ProbeAfterBlackMove(p.Node(), reply), c.answer);
    }
}
