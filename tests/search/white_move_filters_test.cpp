#include "search/white_move_filters.h"

#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// A White-to-move node set up from pieces, in pass `pass`, with heuristic set `set`.
// Moves are made without cut-offs (MoveMakers::Replay).
struct FilterNode : TestPosition {
    FilterNode(std::initializer_list<std::string_view> pieces, uint32_t set, uint8_t pass = 1, uint16_t halfMoves = 9)
        : TestPosition(pieces,
              {.derive = Derive::SetUp,
                  .halfMoves = halfMoves,
                  .problem = true,
                  .registerHashSize = 0,
                  .originalPlies = kPliesOfNewProblem})
    {
        Node().heuristics = set;
        Node().heuristicsKey = 4711;
        Node().relaxationStage = pass;
    }
};

struct FilterCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    uint32_t set;
    uint8_t pass;
    const char* from;
    const char* to;
    uint32_t pruned;  // 0: the move passes
};

const FilterCase kCases[] = {
    // A rook move onto a square a black rook covers is pruned in pass 1 only.
    {"RookOntoCoveredSquare", {"Ka1", "Rd1", "kh8", "rb5"}, SH_SWEEPINGWHITEROOK, 1, "d1", "d5", SH_SWEEPINGWHITEROOK},
    {"SecondPassPrunesNothing", {"Ka1", "Rd1", "kh8", "rb5"}, SH_SWEEPINGWHITEROOK, 2, "d1", "d5", 0},
    // From off the first rank and off the king's edge lines onto its h-file: no rook test.
    {"RookOntoKingsEdgeFile", {"Ka1", "Rd4", "kh8", "ph7", "ng6"}, SH_SWEEPINGWHITEROOK, 1, "d4", "h4", 0},
    // The same move with the king off the h-file is pruned: the knight takes on h4.
    {"RookOntoOrdinaryFile", {"Ka1", "Rd4", "kg8", "ph7", "ng6"}, SH_SWEEPINGWHITEROOK, 1, "d4", "h4",
        SH_SWEEPINGWHITEROOK},
    // A double check is never pruned by the surrounded-king filter.
    {"DoubleCheck", {"Ka1", "Re1", "Ne4", "ke8"}, SH_ASSERTBLACKKINGSURROUNDED, 1, "e4", "d6", 0},
    // A quiet move leaves a central king all its flights.
    {"QuietMoveLeavesFlights", {"Ka1", "Rh1", "ke5"}, SH_ASSERTBLACKKINGSURROUNDED, 1, "a1", "b1",
        SH_ASSERTBLACKKINGSURROUNDED},
    // A bishop leaving the king's diagonal under the king-band pass.
    {"BishopLeavesDiagonal", {"Ka1", "Bc3", "kh8"}, SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL, 1, "c3", "d2",
        SH_DONTLEAVEMAINDIAGONAL},
    {"BishopStaysOnDiagonal", {"Ka1", "Bc3", "kh8"}, SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL, 1, "c3", "d4",
        0},
};

TEST(FilterWhiteMove, AnswersTheTable)
{
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FilterNode f(c.pieces, c.set, c.pass);
        TChessboard& node = f.Node();
        node.analysisData->m_ucKingBandPass = 1;
        TChessboard* child = PlayMove(node, std::string(c.from) + c.to, MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        // The doubt test of the board asks the same on copies.
        const TChessboard before = *child;
        EXPECT_EQ(IsMateDoubtful(*child), c.pruned != 0);
        EXPECT_EQ(child->heuristics, before.heuristics);
        EXPECT_EQ(child->stateFlags, before.stateFlags);
        EXPECT_EQ(FilterWhiteMove(node, *child), c.pruned);
    }
}

// Taking an officer while the black king can still run ends the rook sweep in the child; the
// child's parameters key is left as it was.
TEST(FilterWhiteMove, OfficerCaptureEndsTheRookSweep)
{
    FilterNode f({"Ka1", "Qd1", "kh8", "nd5", "ba6"}, SH_SWEEPINGWHITEROOK);
    TChessboard& node = f.Node();
    TChessboard* child = PlayMove(node, "d1d5", MoveMakers::Replay);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(FilterWhiteMove(node, *child), 0u);
    EXPECT_EQ(child->heuristics & SH_SWEEPINGWHITEROOK, 0u);
    EXPECT_EQ(child->heuristicsKey, 4711);
}

// After a marked black move that took a White officer, SH_DONTLOSEANYFIGURES marks the child;
// without the mark the later filters do nothing.
TEST(FilterWhiteMove, LostOfficerNeedsTheMarkedBlackMove)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        FilterNode f({"Ka1", "Nd4", "kh8", "rd8"}, SH_DONTLETFIGUREUNBLOCK | SH_DONTLOSEANYFIGURES, 1, 10);
        TChessboard& root = f.Node();
        root.analysisData->m_bFigureUnblockEff = 1;
        TChessboard* node = PlayMove(root, "d8d4", MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        if (marked)
            node->lastMove.flags |= MOVE_WHITE_MARK;
        TChessboard* child = PlayMove(*node, "a1a2", MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(FilterWhiteMove(*node, *child), 0u);
        EXPECT_EQ((child->stateFlags & SF_OFFICERLOST) != 0, marked);
    }
}

// A rook that takes a knight the black king cannot retake, the king keeping a flight, ends the
// rook sweep in the child.
TEST(ScreenWhiteMove, RookTakingAKnightEndsTheRookSweep)
{
    FilterNode f({"Ka1", "Rd1", "kh8", "nd5", "ba6"}, SH_SWEEPINGWHITEROOK);
    TChessboard& node = f.Node();
    TChessboard* child = PlayMove(node, "d1d5", MoveMakers::Replay);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ScreenWhiteMove(node, *child, RootScreenSwitches(*node.analysisData)), 0u);
    EXPECT_EQ(child->heuristics & SH_SWEEPINGWHITEROOK, 0u);
}

// Taking on the first rank the knight that Black's last move brought there: the generic node
// lets it end the sweep only while the first reply-list marker is clear, the root analyses
// always (they never run inside a pre-analysis).
TEST(ScreenWhiteMove, ArrivalCaptureOnTheFirstRankFollowsTheCaller)
{
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        FilterNode f({"Ka8", "Rd4", "kh5", "nb2", "ba6"}, SH_SWEEPINGWHITEROOK, 1, 10);
        TChessboard& root = f.Node();
        TThreadAnalysisData& data = *root.analysisData;
        data.m_bInBlackReplyBuilder = marker ? 1 : 0;
        TChessboard* node = PlayMove(root, "b2d1", MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        TChessboard* child = PlayMove(*node, "d4d1", MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        const uint32_t set = child->heuristics;
        EXPECT_EQ(FilterWhiteMove(*node, *child), 0u);
        EXPECT_EQ((child->heuristics & SH_SWEEPINGWHITEROOK) == 0, !marker);
        child->heuristics = set;
        EXPECT_EQ(ScreenWhiteMove(*node, *child, RootScreenSwitches(data)), 0u);
        EXPECT_EQ(child->heuristics & SH_SWEEPINGWHITEROOK, 0u);
    }
}

// The bishop rule reads the king-band pass marker in the generic node and the band strictness
// flag in the root analyses.
TEST(ScreenWhiteMove, BandFlagFollowsTheCaller)
{
    struct BandCase {
        uint8_t pass, strict;
        uint32_t generic, root;
    };
    const BandCase cases[] = {
        {1, 0, SH_DONTLEAVEMAINDIAGONAL, 0},
        {0, 1, 0, SH_DONTLEAVEMAINDIAGONAL},
        {0, 0, 0, 0},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pass) << int(c.strict));
        FilterNode f({"Ka1", "Bc3", "kh8"}, SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL);
        TChessboard& node = f.Node();
        node.analysisData->m_ucKingBandPass = c.pass;
        node.analysisData->m_bKingBandStrict = c.strict;
        TChessboard* child = PlayMove(node, "c3d2", MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(FilterWhiteMove(node, *child), c.generic);
        EXPECT_EQ(ScreenWhiteMove(node, *child, RootScreenSwitches(*node.analysisData)), c.root);
    }
}

// After a marked Black move the tracked-figure rule runs under the figure-tracking setting in the
// generic node and under the promoted-figure strictness flag in the root analyses.
TEST(ScreenWhiteMove, FigureRulesFollowTheCaller)
{
    struct FigureCase {
        uint8_t tracking, strict;
        uint32_t generic, root;
    };
    const FigureCase cases[] = {
        {1, 0, SH_DONTLETFIGUREUNBLOCK, 0},
        {0, 1, 0, SH_DONTLETFIGUREUNBLOCK},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.tracking) << int(c.strict));
        FilterNode f({"Ka1", "Nd4", "kh8", "rd8"}, SH_DONTLETFIGUREUNBLOCK, 1, 10);
        TChessboard& root = f.Node();
        TThreadAnalysisData& data = *root.analysisData;
        data.m_bFigureUnblockEff = c.tracking;
        data.m_bPromotedStrict = c.strict;
        data.m_ucTrackedFigureCount = 1;
        data.m_aucTrackedFigureSquares[0] = Sq("d8");
        TChessboard* node = PlayMove(root, "d8d5", MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        node->lastMove.flags |= MOVE_WHITE_MARK;
        TChessboard* child = PlayMove(*node, "a1a2", MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        child->blockedFigures[0] = Sq("d5");
        EXPECT_EQ(FilterWhiteMove(*node, *child), c.generic);
        EXPECT_EQ(ScreenWhiteMove(*node, *child, RootScreenSwitches(data)), c.root);
    }
}

// In the root analyses the officer-lost mark needs only the marked Black move, not a strictness
// flag; without the mark it is never set.
TEST(ScreenWhiteMove, RootOfficerLostMarkNeedsOnlyTheMarkedMove)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        FilterNode f({"Ka1", "Nd4", "kh8", "rd8"}, SH_DONTLOSEANYFIGURES | SH_SWEEPINGWHITEROOK, 1, 10);
        TChessboard& root = f.Node();
        TChessboard* node = PlayMove(root, "d8d4", MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        if (marked)
            node->lastMove.flags |= MOVE_WHITE_MARK;
        TChessboard* child = PlayMove(*node, "a1a2", MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(ScreenWhiteMove(*node, *child, RootScreenSwitches(*root.analysisData)), 0u);
        EXPECT_EQ((child->stateFlags & SF_OFFICERLOST) != 0, marked);
    }
}

}  // namespace

// A board without the White move above it has no node to ask.
TEST(IsMateDoubtful, FalseWithoutAParent)
{
    // Black to move, as after the quiet move that the table prunes.
    FilterNode f({"Kb1", "Rh1", "ke5"}, SH_ASSERTBLACKKINGSURROUNDED, 1, 8);
    ASSERT_FALSE(f.Node().IsWhiteToMove());
    EXPECT_FALSE(IsMateDoubtful(f.Node()));
}
