#include "heuristics/setup/forced_safe_mode.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

struct SafeModeCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    uint32_t set;
    uint8_t answer;
};

void ExpectSafeMode(const SafeModeCase& c, uint8_t snakeAsked = 0)
{
    SCOPED_TRACE(c.name);
    TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
    p.Node().heuristics = c.set;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    HeuristicTrialCache cache;
    EXPECT_EQ(ShouldForceSafeMode(p.Node(), snakeAsked, &cache), c.answer);
    EXPECT_EQ(p.Problem().m_bQuickModeOff.load(), c.answer);
}

}  // namespace

TEST(ShouldForceSafeMode, TooFewHalfMovesNeverForce)
{
    // A lone black knight forces safe mode (rule 4), but not with fewer than 13 half-moves left.
    const SafeModeCase kCases[] = {
        {"Eleven", "Ka1 Ra2 kh8 nb8", 11, 0, 0},
        {"Twelve", "Ka1 Ra2 kh8 nb8", 12, 0, 0},
        {"Thirteen", "Ka1 Ra2 kh8 nb8", 13, 0, 1},
        {"SeaSnakeEleven", "Ka1 kh8 pc4 pc5", 11, SH_SEASNAKE, 0},
    };
    for (const SafeModeCase& c : kCases)
        ExpectSafeMode(c);
}

TEST(ShouldForceSafeMode, AFlagAlreadySetStaysAndAnswersZero)
{
    TestPosition p("Ka1 Ra2 kh8 nb8", {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
    p.Problem().m_bQuickModeOff = 1;
    EXPECT_EQ(ShouldForceSafeMode(p.Node(), 0, nullptr), 0);
    EXPECT_EQ(p.Problem().m_bQuickModeOff.load(), 1);
}

TEST(ShouldForceSafeMode, SeaSnakeNeedsBlackPawnsWithoutSpareSteps)
{
    const SafeModeCase kCases[] = {
        // The front pawn on c4 can step and two pawns stand above it: Black has tempo moves.
        {"ThreePawnsOnAFile", "Ka1 kh8 pc4 pc5 pc6", 15, SH_SEASNAKE, 0},
        {"TwoPawnsOnAFile", "Ka1 kh8 pc4 pc5", 15, SH_SEASNAKE, 1},
        // The front pawn is stuck: no pawn can step with two above it.
        {"FrontPawnBlocked", "Ka1 Nc3 kh8 pc4 pc5 pc6", 15, SH_SEASNAKE, 1},
        // A white pawn between stops the count.
        {"WhitePawnBetween", "Ka1 kh8 pc3 Pc4 pc5 pc6", 15, SH_SEASNAKE, 1},
    };
    for (const SafeModeCase& c : kCases)
        ExpectSafeMode(c);
    // Asked for the snake without the bit, the same rules hold.
    ExpectSafeMode({"AskedThree", "Ka1 kh8 pc4 pc5 pc6", 15, 0, 0}, 1);
    ExpectSafeMode({"AskedTwo", "Ka1 kh8 pc4 pc5", 15, 0, 1}, 1);

    // Loose men of the snake rule it out.
    TestPosition loose("Ka1 kh8 pc4 pc5", {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
    loose.Node().heuristics = SH_SEASNAKE;
    loose.Data().m_SeaSnakeLooseMen.Add(Sq("c5"));
    EXPECT_EQ(ShouldForceSafeMode(loose.Node(), 0, nullptr), 0);
    EXPECT_EQ(loose.Problem().m_bQuickModeOff.load(), 0);
}

TEST(ShouldForceSafeMode, MaterialRulesComeInOrder)
{
    const SafeModeCase kCases[] = {
        {"LoneBlackKnight", "Ka1 Ra2 kh8 nb8", 15, 0, 1},
        {"LoneBlackBishop", "Ka1 Ra2 kh8 bb8", 15, 0, 1},
        // Rule 3 comes first: a single white pawn and no officer.
        {"SingleWhitePawn", "Ka1 Pa2 kh8 nb8", 15, 0, 0},
        {"SweepingRook", "Ka1 Ra2 kh8 nb8 rc8 pc7", 15, SH_SWEEPINGWHITEROOK, 1},
    };
    for (const SafeModeCase& c : kCases)
        ExpectSafeMode(c);
}

TEST(HasWhiteMateInTwoAllReplies, CheckingRepliesCountAsAnsweredStalematesDoNot)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case kCases[] = {
        // The black king is boxed; after a quiet move such as Bc8 Black's only reply f2 gives check.
        {"OnlyReplyChecks", "Kg1 Pb6 Nd7 Ba6 ka8 pf3", true},
        // With the white king on h1 (g1 held by its knight) f2 is no check, and no mate follows.
        {"OnlyReplyQuiet", "Kh1 Ng1 Pb6 Nd7 Ba6 ka8 pf3", false},
        // Kc7 stalemates; knight and king cannot mate.
        {"StalemateOnly", "Kb6 Nc6 ka8", false},
        // Qc8 mates at once.
        {"MateInOne", "Kb6 Qc5 ka8", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = 5});
        EXPECT_EQ(HasWhiteMateInTwoAllReplies(p.Node()), c.answer);
    }
    TestPosition shortLine("Kb6 Qc5 ka8", {.derive = Derive::SetUp, .halfMoves = 1});
    EXPECT_FALSE(HasWhiteMateInTwoAllReplies(shortLine.Node()));
}
