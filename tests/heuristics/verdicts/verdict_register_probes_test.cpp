#include "heuristics/verdicts/verdict_register_probes.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// Stores the node's position as a mate within its half-moves.
void StoreMate(TestPosition& p, const TChessboard& node)
{
    p.Problem().m_regTemporary.Insert(node.halfMovesLeft, node.squares, true);
}

}  // namespace

// Only a task of kRegisterTaskMinimum half-moves or more looks up its stored mate.
TEST(IsMateInTemporaryRegister, OnlyTasksTheRegisterTakesLookUp)
{
    struct Case {
        uint16_t halfMoves;
        uint16_t task;
        bool lookedUp;
    };
    const Case cases[] = {
        {3, 3, false},
        {5, 5, false},
        {9, kRegisterTaskMinimum - 1, false},
        {9, kRegisterTaskMinimum, true},
        {5, kRegisterTaskMinimum, true},
        {11, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.halfMoves << " of " << c.task);
        TestPosition p("Kb3 Ra8 kb1", {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        StoreMate(p, p.Node());
        EXPECT_EQ(IsMateInTemporaryRegister(p.Node()), c.lookedUp);
    }
    // A stored absence of a mate, and no entry at all, answer false.
    TestPosition none("Kb3 Ra8 kb1", {.halfMoves = 11, .problem = true});
    EXPECT_FALSE(IsMateInTemporaryRegister(none.Node()));
    none.Problem().m_regTemporary.Insert(11, none.Node().squares, false);
    EXPECT_FALSE(IsMateInTemporaryRegister(none.Node()));
}

// The rook h1 that left its corner and came back has lost its castling right, which the stored
// position (every right its king and rooks could have) does not show: no look-up. A line in
// which only the black king moved keeps the right and is looked up.
TEST(IsMateInTemporaryRegister, RookBackOnItsCornerIsNotLookedUp)
{
    struct Case {
        const char* name;
        const char* white1;
        const char* white2;
        bool expected;
    } cases[] = {
        {"RookWentAndCameBack", "h1", "h2", false},
        {"BishopWentAndCameBack", "c4", "d5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ke1 Rh1 Bc4 ka8", {.halfMoves = 13, .problem = true});
        p.Data().m_pRootNode = p.root.get();
        p.PlayByHand(c.white1, c.white2);
        p.PlayByHand("a8", "b8");
        p.PlayByHand(c.white2, c.white1);
        TChessboard& back = p.PlayByHand("b8", "a8");
        ASSERT_EQ(back.halfMovesLeft, 9);
        StoreMate(p, back);
        EXPECT_EQ(IsMateInTemporaryRegister(back), c.expected);
    }
}

TEST(LookForQuickerMateWithKingBand, SwitchesTheBandOnNearTheEdgeOnly)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool band;
    } cases[] = {
        {"CornerClassZero", "Kd6 Rh2 ka8", true},
        {"OneStepInOnBothLines", "Kd6 Rh1 kb2", true},
        {"Centre", "Kf6 Rh1 kd4", false},
        {"OneStepInOnOneLineOnly", "Kf6 Rh1 kb4", false},
    };
    for (const Case& c : cases)
        for (const bool released : {true, false}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(released);
            TestPosition p(c.pieces, {.halfMoves = 9});
            TChessboard& node = p.Node();
            TThreadAnalysisData& data = p.Data();
            node.heuristics = SH_KEYLINE;
            if (released)
                node.stateFlags |= SF_BLACKKINGOUTOFBAND;
            data.m_bKingBandStrict = 1;
            data.m_bKingBandExceptions = 1;
            data.m_bKingBandUnlessOnBand = 1;
            data.m_bBandInclCorner = 1;
            data.m_ucKingBandPass = 0;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            const TChessboard before = node;
            bool seenBand = false, seenCleared = false;
            uint8_t seenMarker = 0;
            const bool answer = RunWithVerdictKingBand(node, [&](TChessboard& n) {
                seenBand = (n.heuristics & SH_DONTLETKINGOUTOFBAND) != 0;
                seenCleared = !(n.stateFlags & SF_BLACKKINGOUTOFBAND) && data.m_bKingBandStrict == 0 &&
                    data.m_bKingBandExceptions == 0 && data.m_bKingBandUnlessOnBand == 0 &&
                    data.m_bBandInclCorner == 0 && n.heuristicsKey == ComputeHeuristicsKey(n);
                seenMarker = data.m_ucKingBandPass;
                // The search may change what it likes; everything comes back.
                n.heuristics = 0;
                n.stateFlags ^= SF_BLACKKINGOUTOFBAND;
                data.m_bKingBandStrict = 7;
                return true;
            });
            EXPECT_TRUE(answer);
            EXPECT_EQ(seenBand, c.band);
            EXPECT_EQ(seenCleared, c.band);
            EXPECT_EQ(seenMarker, c.band ? 1 : 0);
            EXPECT_TRUE(SameBoardFields(node, before));
            EXPECT_EQ(data.m_bKingBandStrict, 1);
            EXPECT_EQ(data.m_bKingBandExceptions, 1);
            EXPECT_EQ(data.m_bKingBandUnlessOnBand, 1);
            EXPECT_EQ(data.m_bBandInclCorner, 1);
            EXPECT_EQ(data.m_ucKingBandPass, 0);
        }
}

// The real searches: Rh8 mates under the band, the centred king has no quicker mate; and the node and the thread's bytes as
// they were afterwards, also when the band was not switched on.
TEST(LookForQuickerMateWithKingBand, DepthNineAndElevenLeaveNodeAndDataAsTheyWere)
{
    struct Case {
        const char* pieces;
        bool mate;
    } cases[] = {{"Kb6 Rh1 kb8", true}, {"Kf6 Rh1 kd4", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        TestPosition p(c.pieces, {.halfMoves = 5, .problem = true});
        TChessboard& node = p.Node();
        node.stateFlags |= SF_BLACKKINGOUTOFBAND;
        const TChessboard before = node;
        const uint8_t strict = p.Data().m_bKingBandStrict, marker = p.Data().m_ucKingBandPass;
        const bool nine = LookForQuickerMateDepth9WithKingBand(node);
        const bool eleven = LookForQuickerMateDepth11WithKingBand(node);
        EXPECT_EQ(nine, c.mate);
        EXPECT_EQ(eleven, c.mate);
        EXPECT_TRUE(SameBoardFields(node, before));
        EXPECT_EQ(p.Data().m_bKingBandStrict, strict);
        EXPECT_EQ(p.Data().m_ucKingBandPass, marker);
    }
}
