#include "heuristics/verdicts/check_probes.h"

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "support/test_position.h"

namespace {

constexpr PositionOptions kWithRegister{.halfMoves = 11, .problem = true};

// Nd2+ leaves only Kb1-a1, and Bb2 mates.
constexpr const char* kCornerReply = "Kb3 Ba3 Nf3 kb1";
// Nd2+ leaves only Kb1-b2; the rook's checks leave more replies.
constexpr const char* kOpenReply = "Kd1 Ra8 Nf3 kb1";
// Rh1 mates at once.
constexpr const char* kMatingCheck = "Kb3 Rh8 ka1";

}  // namespace

TEST(ProbeMateWithinThreePliesByCheck, SingleReplyIntoACornerThenMate)
{
    TestPosition corner(kCornerReply, kWithRegister);
    EXPECT_TRUE(ProbeMateWithinThreePliesByCheck(corner.Node()));
    EXPECT_EQ(corner.Stored().MovesMate, 3);

    TestPosition open(kOpenReply, kWithRegister);
    EXPECT_FALSE(ProbeMateWithinThreePliesByCheck(open.Node()));
    EXPECT_EQ(open.Stored().MovesMate, 0);

    TestPosition mate(kMatingCheck, kWithRegister);
    EXPECT_TRUE(ProbeMateWithinThreePliesByCheck(mate.Node()));
    EXPECT_EQ(mate.Stored().MovesMate, 0);  // a mating check is not stored
}

TEST(ProbeMateWithinThreePliesByCheck, StoppedThreadAnswersButStoresNothing)
{
    TestPosition corner(kCornerReply, kWithRegister);
    corner.Data().m_ucStopState.store(2, std::memory_order_relaxed);
    EXPECT_TRUE(ProbeMateWithinThreePliesByCheck(corner.Node()));
    EXPECT_EQ(corner.Stored().MovesMate, 0);
    EXPECT_EQ(corner.Stored().MovesNoMate, 0);
}

// The proven mate is stored from a task of kRegisterTaskMinimum half-moves on; a shorter task
// neither looks up nor stores.
TEST(ProbeTemporaryRegisterAndStore, StoresTheMateItProves)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        uint16_t stored;
    };
    const Case cases[] = {
        {"TaskOfEleven", 11, 11, 3},
        {"ShortestTaskTheRegisterTakes", 9, kRegisterTaskMinimum, 3},
        {"LongestShortTask", 9, kRegisterTaskMinimum - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition corner(kCornerReply, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        EXPECT_TRUE(ProbeTemporaryRegisterAndStore(corner.Node()));
        EXPECT_EQ(corner.Stored().MovesMate, c.stored);
        // A planted absence of a mate within 3 answers before the probe where it is looked up.
        TestPosition planted(kCornerReply, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        planted.Problem().m_regTemporary.Insert(3, planted.Node().squares, false);
        EXPECT_EQ(ProbeTemporaryRegisterAndStore(planted.Node()), c.stored == 0);
    }
}

TEST(CheckProbes, RegisterAnswersFirst)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t mate;    // stored "mate within", 0 none
        uint16_t noMate;  // stored "no mate within", 0 none
        bool expected;
    };
    const Case cases[] = {
        {"KnownMateAnswersWithoutProbing", kOpenReply, 3, 0, true},
        {"KnownNoMateAnswersWithoutProbing", kCornerReply, 0, 3, false},
        // Mate within 4 and no mate within 2 say nothing about three half-moves: the probe runs.
        {"NeitherDecidesProbeRuns", kOpenReply, 4, 2, false},
        {"NeitherDecidesProbeRunsAndFinds", kCornerReply, 4, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool full : {false, true}) {
            TestPosition p(c.pieces, kWithRegister);
            TAggregatedTemporaryChessboardRegister& reg = p.Problem().m_regTemporary;
            if (c.mate)
                reg.Insert(c.mate, p.Node().squares, true);
            if (c.noMate)
                reg.Insert(c.noMate, p.Node().squares, false);
            ASSERT_EQ(p.Stored().MovesMate, c.mate);
            ASSERT_EQ(p.Stored().MovesNoMate, c.noMate);
            const bool answer =
                full ? ProbeTemporaryRegisterAndStore(p.Node()) : ProbeMateWithinThreePliesByCheck(p.Node());
            EXPECT_EQ(answer, c.expected);
        }
    }
}

namespace {

// King and bishop cannot mate; Bd4-b6 stalemates the king on a8.
constexpr const char* kStalemateOnly = "Kc7 Bd4 ka8";

}  // namespace

TEST(ProbeMateWithinFivePlies, RegisterAnswersOrProbeRuns)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t mate;
        uint16_t noMate;
        bool expected;
    };
    const Case cases[] = {
        {"MateWithinFiveAnswersWithoutProbing", kStalemateOnly, 5, 0, true},
        {"NoMateWithinFiveAnswersWithoutProbing", kMatingCheck, 0, 5, false},
        // Mate within 6 and no mate within 4 leave five half-moves open: the probe runs.
        {"NeitherDecidesProbeRuns", kStalemateOnly, 6, 4, false},
        {"NeitherDecidesProbeRunsAndFinds", kCornerReply, 6, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, kWithRegister);
        TAggregatedTemporaryChessboardRegister& reg = p.Problem().m_regTemporary;
        if (c.mate)
            reg.Insert(c.mate, p.Node().squares, true);
        if (c.noMate)
            reg.Insert(c.noMate, p.Node().squares, false);
        EXPECT_EQ(ProbeMateWithinFivePlies(p.Node()), c.expected);
    }
}

TEST(ProbeMateWithinFivePlies, StalemateIsNoSuccessAndFailureIsStored)
{
    TestPosition stalemate(kStalemateOnly, kWithRegister);
    EXPECT_FALSE(ProbeMateWithinFivePlies(stalemate.Node()));
    EXPECT_EQ(stalemate.Stored().MovesMate, 0);
    EXPECT_EQ(stalemate.Stored().MovesNoMate, 3);

    // A stopped thread stores nothing.
    TestPosition stopped(kStalemateOnly, kWithRegister);
    stopped.Data().m_ucStopState.store(2, std::memory_order_relaxed);
    EXPECT_FALSE(ProbeMateWithinFivePlies(stopped.Node()));
    EXPECT_EQ(stopped.Stored().MovesNoMate, 0);
}

TEST(ProbeMateWithinFivePlies, ShortMatesAreStoredAsThree)
{
    for (const char* pieces : {kMatingCheck, kCornerReply}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, kWithRegister);
        EXPECT_TRUE(ProbeMateWithinFivePlies(p.Node()));
        EXPECT_EQ(p.Stored().MovesMate, 3);
    }
}
