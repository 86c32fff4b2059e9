/*
 * Checks how deep a short mate probe may search and when it refuses to start. The depth is
 * computed from the board alone or together with its problem's settings. TryShortMateProbe stores
 * that depth in the analysis data and hands back the compact search's code, while ProbeShortMate
 * takes its depth from the caller. Both share a running-probe counter in the analysis data, so the
 * tests set or read it around each call.
 */
#include "search/probes/short_mate_probes.h"

#include <gtest/gtest.h>

#include "search/probes/compact_refutation.h"
#include "support/test_position.h"

TEST(ChooseShortMateProbeDepth, FromTaskAndHalfMovesLeft)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t task;
        uint16_t halfMoves;
        uint16_t expected;
    };
    // The three rows with 41 and 39 differ only in their pieces: two pawns on the seventh rank
    // give 6, while one there and one on the sixth still gives 8.
    const Case cases[] = {
        {"TwentyOneAndTwenty", "Ka1 Ra2 Rb2 kh8 rg7", 21, 20, 4},
        {"FortyOneAndThirtyNine", "Ka1 Ra2 Rb2 kh8 rg7", 41, 39, 8},
        {"TwoPawnsNearPromotionOnASmallBoard", "Ka1 Pb7 Pc7 kh8", 41, 39, 6},
        {"OnePawnNearPromotion", "Ka1 Pb7 Pa6 kh8", 41, 39, 8},
        {"FifteenAndTenWithoutRecentChange", "Ka1 Ra2 Rb2 kh8 rg7", 15, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces, {.halfMoves = c.halfMoves, .task = c.task});
        EXPECT_EQ(ChooseShortMateProbeDepth(b), c.expected);
    }
}

TEST(ChooseShortMateProbeDepth, StepByStepAnalysisCapsTheDepthAtFour)
{
    // The same node is asked twice, so the drop from 8 to 4 can come only from the problem's flag.
    TestPosition p("Ka1 Ra2 Rb2 kh8 rg7", {.halfMoves = 39, .task = 41, .problem = true});
    EXPECT_EQ(ChooseShortMateProbeDepth(p.Node()), 8);
    p.Problem().m_bDefenceAnalysis = 1;
    EXPECT_EQ(ChooseShortMateProbeDepth(p.Node()), 4);
}

namespace {

// Half-moves come first here, but the case tables list the task first. Both are uint16_t, so
// swapped arguments would compile.
PositionOptions ProbeOptions(uint16_t halfMoves, uint16_t task)
{
    return {.derive = Derive::SetUpClear, .halfMoves = halfMoves, .task = task, .problem = true};
}

}  // namespace

TEST(ProbeShortMate, PassesTheCompactCodeOnAndLowersTheCounter)
{
    // White has no legal move: the compact search refutes at once.
    TestPosition p("Ka1 qb2 kc3", ProbeOptions(5, 11));
    TThreadAnalysisData& data = p.Data();
    EXPECT_EQ(ProbeShortMate(p.Node(), 2, 4, 0), kCompactRefuted);
    EXPECT_EQ(data.m_bShortMateProbe, 0);
    EXPECT_EQ(data.m_pShortMateProbeNode, &p.Node());
    // Inside a running probe the root stays the outer one.
    TChessboard outer;
    // Starting from 1 shows that the counter is restored to its earlier value, not just cleared.
    // Only the address of the outer board matters.
    data.m_bShortMateProbe = 1;
    data.m_pShortMateProbeNode = &outer;
    EXPECT_EQ(ProbeShortMate(p.Node(), 2, 2, 0), kCompactRefuted);
    EXPECT_EQ(data.m_bShortMateProbe, 1);
    EXPECT_EQ(data.m_pShortMateProbeNode, &outer);
}

TEST(ProbeShortMate, NoProbeInsideAQuickerMateProbeOrOverAMateInOne)
{
    // This position and these arguments gave kCompactRefuted above, so the 0 is due to the nesting
    // counter.
    TestPosition refuted("Ka1 qb2 kc3", ProbeOptions(5, 11));
    refuted.Data().m_ucQuickerMateNesting = 1;
    EXPECT_EQ(ProbeShortMate(refuted.Node(), 2, 4, 0), 0);
    refuted.Data().m_ucQuickerMateNesting = 0;

    // Rb8 mates at once.
    TestPosition mateInOne("Kg6 Rb1 kh8", ProbeOptions(5, 11));
    EXPECT_EQ(ProbeShortMate(mateInOne.Node(), 2, 4, 1), 0);
    EXPECT_EQ(mateInOne.Data().m_bShortMateProbe, 0);
}

TEST(TryShortMateProbe, RefusesShortTasksFewHalfMovesAndMatesInOne)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t task;
        uint16_t halfMoves;
    };
    // The last two rows each change one thing from the accepted call in the next test (task 21, 19
    // half-moves): the half-moves, then the position.
    const Case cases[] = {
        {"PliesTotalEleven", "Ka1 qb2 kc3", 11, 11},
        {"NineHalfMovesLeft", "Ka1 qb2 kc3", 21, 9},
        {"MateInOne", "Kg6 Rb1 kh8", 21, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProbeOptions(c.halfMoves, c.task));
        // 77 is a marker: a depth written by the call would replace it.
        p.Data().m_usShortMateProbeDepth = 77;
        EXPECT_EQ(TryShortMateProbe(p.Node()), 0);
        EXPECT_EQ(p.Data().m_usShortMateProbeDepth, 77);  // no depth was chosen
        EXPECT_EQ(p.Data().m_bShortMateProbe, 0);
    }
}

TEST(TryShortMateProbe, ProbesUpToTheChosenDepth)
{
    TestPosition p("Ka1 qb2 kc3", ProbeOptions(19, 21));
    EXPECT_EQ(TryShortMateProbe(p.Node()), kCompactRefuted);
    // The depth is computed again after the probe, so this also relies on the node being left as
    // it was.
    EXPECT_EQ(p.Data().m_usShortMateProbeDepth, ChooseShortMateProbeDepth(p.Node()));
    EXPECT_EQ(p.Data().m_bShortMateProbe, 0);
    // A probe already running: no second one starts.
    p.Data().m_bShortMateProbe = 1;
    EXPECT_EQ(TryShortMateProbe(p.Node()), 0);
}
