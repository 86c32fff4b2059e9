#include "heuristics/position/short_forced_mate.h"

#include <gtest/gtest.h>

#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// A node with White to move, under a problem with its own register.
PositionOptions Probe(uint16_t task, uint16_t halfMoves = 3)
{
    return {.halfMoves = halfMoves, .task = task, .problem = true, .registerHashSize = 256};
}

// Kg6 Kg8 Rb8 mates in two.
constexpr const char* kMateInTwo = "Kf6 Rb1 kh8";
// Black's king walks free: every white move leaves a quiet escape.
constexpr const char* kQuietEscape = "Kc3 Rb1 kh8";
// Every white move lets the queen take on g2 (or is illegal): no mate, nothing partial.
constexpr const char* kEveryMoveFails = "Kh1 Pg2 Ph2 kh8 qb7";

TEST(FindShortForcedMate, AnswersMatePartialOrNone)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    const Case cases[] = {
        {"MateInTwo", kMateInTwo, kShortMateFound},
        {"QuietEscape", kQuietEscape, kShortMateUndecided},
        {"EveryReplyCapturesOrMates", kEveryMoveFails, kShortMateNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Probe(11));
        EXPECT_EQ(FindShortForcedMate(p.Node()), c.expected);
        TestPosition deep(c.pieces, Probe(11, 5));
        EXPECT_EQ(FindShortForcedMateDeep(deep.Node()), c.expected);
    }
}

TEST(FindShortForcedMate, RegisterHitsAreMatesOfOneToThreeHalfMoves)
{
    for (uint16_t length : {1, 2, 3, 4}) {
        SCOPED_TRACE(length);
        TestPosition p(kQuietEscape, Probe(11));
        p.Problem().m_regTemporary.Insert(length, p.Node().squares, true);
        EXPECT_EQ(FindShortForcedMate(p.Node()), length <= 3 ? kShortMateFound : kShortMateUndecided);
        EXPECT_EQ(FindShortForcedMateByChecks(p.Node()), length <= 3 ? kShortMateFound : kShortMateNone);
    }
}

TEST(FindShortForcedMate, StoresNoMateWithinThree)
{
    TestPosition p(kEveryMoveFails, Probe(11));
    EXPECT_EQ(FindShortForcedMate(p.Node()), kShortMateNone);
    EXPECT_EQ(p.Stored().MovesNoMate, 3);
    EXPECT_EQ(p.Stored().MovesMate, 0);
    // The checks-only probe stores nothing.
    TestPosition checks(kEveryMoveFails, Probe(11));
    EXPECT_EQ(FindShortForcedMateByChecks(checks.Node()), kShortMateNone);
    EXPECT_EQ(checks.Problem().m_regTemporary.GetElementsIn(), 0u);
}

// A task shorter than kRegisterTaskMinimum half-moves neither reads a planted mate nor stores its
// own answer; the shortest task the register takes does both.
TEST(FindShortForcedMate, ShortTaskNeitherLooksUpNorStores)
{
    struct Case {
        const char* name;
        uint16_t task;
        uint8_t planted;  // the answer with a planted mate within 3
        uint16_t noMate;  // the stored absence of a mate without it
    };
    const Case cases[] = {
        {"LongestShortTask", kRegisterTaskMinimum - 1, kShortMateNone, 0},
        {"ShortestTaskTheRegisterTakes", kRegisterTaskMinimum, kShortMateFound, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(kEveryMoveFails, Probe(c.task));
        p.Problem().m_regTemporary.Insert(3, p.Node().squares, true);
        EXPECT_EQ(FindShortForcedMate(p.Node()), c.planted);
        EXPECT_EQ(p.Stored().MovesNoMate, 0);
        EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn(), 1u);
        TestPosition fresh(kEveryMoveFails, Probe(c.task));
        EXPECT_EQ(FindShortForcedMate(fresh.Node()), kShortMateNone);
        EXPECT_EQ(fresh.Stored().MovesNoMate, c.noMate);
        EXPECT_EQ(fresh.Problem().m_regTemporary.GetElementsIn(), c.noMate != 0 ? 1u : 0u);
    }
}

TEST(FindShortForcedMate, StoresNothingWhileTheThreadIsStopped)
{
    TestPosition p(kEveryMoveFails, Probe(11));
    p.Data().m_ucStopState.store(2, std::memory_order_relaxed);
    EXPECT_EQ(FindShortForcedMate(p.Node()), kShortMateNone);
    EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn(), 0u);
}

TEST(FindShortForcedMateByChecks, SingleReplyRule)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    const Case cases[] = {
        // Ra8+ leaves only Ke7: a king step off the corners is no forcing reply.
        {"KingToE7Rejected", "Kc1 Ra1 Pe6 ke8", kShortMateNone},
        // Bd3+ leaves only Kh8, and Ra8 mates.
        {"KingToH8ThenMate", "Kf7 Ra2 Pb2 Be2 Pg5 kh7", kShortMateFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Probe(11));
        EXPECT_EQ(FindShortForcedMateByChecks(p.Node()), c.expected);
    }
}

TEST(EveryBlackReplyAllowsShortMate, MateAndStalemate)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move
        bool expected;
    };
    const Case cases[] = {
        {"Stalemate", "Kf7 Qg6 kh8", false},
        {"Mate", "Kf7 Qg7 kh8", true},
        {"KingEscapes", "Kc3 Rb8 kh7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Probe(11, 4));
        EXPECT_EQ(EveryBlackReplyAllowsShortMate(p.Node()), c.expected);
    }
}

}  // namespace
