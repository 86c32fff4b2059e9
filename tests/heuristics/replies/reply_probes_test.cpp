/*
 * Checks the conditions under which deeper probes of Black's replies run: the entry guard, the
 * depth limit, the test for a recent material change and the choice of a single reply. Each test
 * sets up a small position, writes the search state straight into the node or the thread data, and
 * calls one predicate. Most of them then change a single input and ask again, so a changed answer
 * can be put down to that input.
 */
#include "heuristics/replies/reply_probes.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/reply_fixture.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

PositionOptions Line(uint16_t halfMoves, uint16_t task)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.task = task;
    return o;
}

}  // namespace

TEST(PassesKeptReplyProbeGuard, FirstPassWithHeuristicsOnly)
{
    struct Case {
        const char* name;
        uint32_t set;
        uint8_t pass;
        uint16_t task;
        uint8_t shortMateProbe;
        bool runs;
    };
    // Each later row departs from "Runs" in one field, so a row that fails names the condition
    // that broke. Keep that property when adding rows.
    const Case cases[] = {
        {"Runs", SH_AREKINGSNEAR, 1, 30, 0, true},
        {"SecondPass", SH_AREKINGSNEAR, 2, 30, 0, false},
        {"EmptySet", 0, 1, 30, 0, false},
        {"ShortTask", SH_AREKINGSNEAR, 1, 11, 0, false},
        {"InsideShortMateProbe", SH_AREKINGSNEAR, 1, 30, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos("Kh1 Rd1 ka8 rd8", Line(20, c.task));
        TChessboard& node = pos.Node();
        node.heuristics = c.set;
        node.relaxationStage = c.pass;
        pos.Data().m_bShortMateProbe = c.shortMateProbe;
        EXPECT_EQ(PassesKeptReplyProbeGuard(node, false, 1, 1), c.runs);
    }
}

// Late in the task a reduced-mode node needs few officers and a recent material change; the
// root of a line has no parent and never passes.
TEST(PassesKeptReplyProbeGuard, ReducedModeLateInTheTaskNeedsAParent)
{
    TestPosition pos("Kh1 Rd1 ka8", Line(12, 30));
    pos.Node().heuristics = SH_AREKINGSNEAR;
    EXPECT_FALSE(PassesKeptReplyProbeGuard(pos.Node(), true, 1, 0));
    // The same node passes once reduced mode is off, which shows that the heuristic set and the
    // pass number were not what stopped it above.
    EXPECT_TRUE(PassesKeptReplyProbeGuard(pos.Node(), false, 1, 0));
}

TEST(DeepProbeMaxDepth, EightOnlyWithTwentyOneHalfMovesAndNoForcedMate)
{
    TestPosition pos("Kh1 ka8", Line(20, 30));
    TChessboard& node = pos.Node();
    EXPECT_EQ(DeepProbeMaxDepth(node), 6);
    node.halfMovesLeft = 22;
    EXPECT_EQ(DeepProbeMaxDepth(node), 8);
    // Set while 22 half-moves are still left, so the drop from 8 back to 6 comes from the
    // heuristic alone.
    node.heuristics = SH_FINDFORCEDMATE;
    EXPECT_EQ(DeepProbeMaxDepth(node), 6);
}

TEST(HasRecentMaterialTrigger, BlackCaptureOfAnOfficerOrEarlyTask)
{
    struct Case {
        const char* name;
        const char* blackTo;
        uint16_t task;
        bool trigger;
    };
    const Case cases[] = {
        {"CapturedKnight", "d4", 40, true},
        {"QuietMoveNoGreatGrandparent", "d7", 40, false},
        {"EarlyInTheTask", "d7", 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Black's rook moves first and the white king second, so the node under test is two plies
        // deep: it has a parent and a grandparent but nothing above them. On d4 the rook takes the
        // knight; on d7 it takes nothing, and then the task number decides, 24 triggering and 40
        // not.
        TestPosition pos("Kh1 Nd4 ka8 rd8", Line(24, c.task));
        pos.PlayByHand("d8", c.blackTo, Derive::Reference);
        TChessboard& node = pos.PlayByHand("h1", "g1", Derive::Reference);
        EXPECT_EQ(HasRecentMaterialTrigger(node), c.trigger);
    }
}

TEST(HasRecentMaterialTrigger, NodeWithoutParentIsNoTrigger)
{
    TestPosition pos("Kh1 Nd4 ka8 rd8", Line(22, 40));
    EXPECT_FALSE(HasRecentMaterialTrigger(pos.Node()));
    pos.Data().m_ucOrderingNesting = 1;  // limited analysis: the guard fails
    EXPECT_FALSE(HasRecentMaterialTrigger(pos.Node()));
}

TEST(IsReplyWorthDeepProbe, CaptureOfAWhiteOfficerButNotOfAPawn)
{
    // Both replies are rook captures from the same position, so the verdicts differ by what is
    // taken: the knight on d4 or the pawn on e4.
    LateStageFixture knight("Kh1 Nd4 Pe4 ka8 rd8 re8", "d8d4");
    EXPECT_TRUE(IsReplyWorthDeepProbe(knight.pos.Node(), *knight.r.child, knight.r.reply));
    LateStageFixture pawn("Kh1 Nd4 Pe4 ka8 rd8 re8", "e8e4");
    EXPECT_FALSE(IsReplyWorthDeepProbe(pawn.pos.Node(), *pawn.r.child, pawn.r.reply));
}
