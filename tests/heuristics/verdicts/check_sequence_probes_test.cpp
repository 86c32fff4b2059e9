#include "heuristics/verdicts/check_sequence_probes.h"

#include <gtest/gtest.h>

#include "search/probes/black_reply_predicates.h"
#include "support/test_position.h"

// Each case: the screened probe and the unscreened recursion on the same position, White to move.
TEST(IsForcedMateByChecks, ScreensChecksBlackCanTake)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t limit;
        bool screened;
        bool unscreened;
    } cases[] = {
        // Qh7+ Kxh7 Rh2#: the queen stands unprotected next to the king, which takes it.
        {"KingTakesUnprotectedChecker", "Kb1 Qh5 Bc4 Be8 Ra2 Pa3 kh8 pg7", 3, false, true},
        // Qg8+ Rxg8 Nf7#: a black piece takes the checker.
        {"PieceTakesChecker", "Kc1 Qb3 Nh6 kh8 ra8 pg7 ph7", 3, false, true},
        // Ra8+ leaves only Bf8, after which Rxf8 mates: no answer at all, true with a budget of 2.
        {"NoAnswerAvoidsMateInOne", "Kh1 Ra1 kh8 pg7 ph7 bc5", 2, true, true},
        // A mate in one answers at once, whatever the limit.
        {"MateInOne", "Kg1 Ra1 kh8 pg7 ph7", 1, true, true},
        // One half-move without a mate in one.
        {"BudgetOfOne", "Kh1 Ra1 kh8 pg7 ph7 bc5", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(IsForcedMateByChecks(p.Node(), c.limit), c.screened);
        EXPECT_EQ(IsForcedMateByChecksRec(p.Node(), c.limit), c.unscreened);
        EXPECT_EQ(CanForceMateBySingleAnswerChecks(p.Node(), c.limit), c.unscreened);
    }
}

TEST(IsForcedMateByChecksDepth5, LooksOnlyAtChecks)
{
    // Ra8 mates, but with one half-move left the depth-5 probe never tests the mate in one.
    TestPosition mate("Kg1 Ra1 kh8 pg7 ph7", {.halfMoves = 1});
    EXPECT_FALSE(IsForcedMateByChecksDepth5(mate.Node()));
    // The sacrifice the screened probe skips is tried here.
    TestPosition sacrifice("Kb1 Qh5 Bc4 Be8 Ra2 Pa3 kh8 pg7", {.halfMoves = 9});
    EXPECT_TRUE(IsForcedMateByChecksDepth5(sacrifice.Node()));
}
