#include "heuristics/verdicts/save_queen_rook.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "problems/chess_problem.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

constexpr uint8_t kCaptureMode = 0;
constexpr uint8_t kDeadlineMode = 1;

// The line P (Black to move) -> N after `reply`, with the section's mode set.
struct Line {
    TestPosition p;
    TMove reply;
    TChessboard* node = nullptr;

    Line(const char* pieces, const char* move, uint8_t mode, uint16_t halfMoves, bool problem = false)
        : p(pieces, {.halfMoves = halfMoves, .problem = problem}), reply(MoveFromText(move))
    {
        p.Data().m_bSaveQueenRookFlag = mode;
        TChessboard& child = NextNodeSlot(p.Node());
        TMove made = reply;
        if (MakeBlackMove(child, made) == kMoveMade)
            node = &child;
    }
    int8_t Run()
    {
        TVerdictCall call{*node, &reply};
        return VerdictSaveQueenRook(call);
    }
};

}  // namespace

TEST(VerdictSaveQueenRook, CaptureModeJudgesTheCaptureOfTheTarget)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        int8_t expected;
    } cases[] = {
        // P holds a queen, so the queen is the target: taking a rook does not match.
        {"RookTakenWhileQueenStands", "Kc1 Qd1 Re5 kh8 pg7 ph7 rd5", "d5e5", kSectionPasses},
        {"QueenTakenNoMate", "Ka1 Qd3 Pa2 kh8 pg7 ph7 nb4", "b4d3", kVerdictHopeless},
        // Ra8 mates: the verdict ends with no objection.
        {"QueenTakenMateInOne", "Kg6 Ra1 Qd3 kh8 nb4", "b4d3", kSectionAccepts},
        // Without a queen in P the rook is the target.
        {"LastRookTaken", "Ka1 Rd3 Pa2 kh8 pg7 ph7 nb4", "b4d3", kVerdictHopeless},
        {"QuietReply", "Ka1 Qd3 Pa2 kh8 pg7 ph7 nb4", "h7h6", kSectionPasses},
        // A bishop counts only where the set-up allowed it.
        {"BishopTakenNotAllowed", "Ka1 Bd3 Rh1 kh8 pg7 ph7 nb4", "b4d3", kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line(c.pieces, c.reply, kCaptureMode, 10);
        ASSERT_NE(line.node, nullptr);
        EXPECT_EQ(line.Run(), c.expected);
        EXPECT_EQ(line.reply.flags & kReplyMarkArmed, 0);
    }
}

// Without a parent the section passes.
TEST(VerdictSaveQueenRook, PassesWithoutAParent)
{
    TestPosition p("Ka1 kh8 pg7 ph7 nd3", {.halfMoves = 9});
    TVerdictCall call{p.Node(), nullptr};
    EXPECT_EQ(VerdictSaveQueenRook(call), kSectionPasses);
}

// The knight takes the queen h1 with 11 half-moves left; the pawn a6 promotes in two moves, so
// the deadline is 11 - 2 x 2 = 7 and the reply is marked. Black's make-move then marks the line
// by the deadline: SF_BLACKSAVEDPIECE_A with a limit, _B with none.
TEST(VerdictSaveQueenRook, DeadlineModeArmsByThePawnRun)
{
    Line line("Ka4 Pa6 Qh1 kh8 pg7 ph7 ng3", "g3h1", kDeadlineMode, 12);
    ASSERT_NE(line.node, nullptr);
    line.p.Data().m_usDeferCheckBound = 99;
    line.p.Data().m_bLastMoverRook = 1;
    EXPECT_EQ(line.Run(), kSectionPasses);
    EXPECT_EQ(line.p.Data().m_usDeferCheckBound, 7);
    EXPECT_EQ(line.p.Data().m_bLastMoverRook, 0);
    EXPECT_EQ(line.reply.flags & kReplyMarkArmed, kReplyMarkArmed);

    TChessboard& parent = line.p.Node();
    parent.heuristics |= SH_SAVEQUEENROOK;
    struct Mark {
        uint16_t deadline;
        uint32_t expected;
    } marks[] = {{7, SF_BLACKSAVEDPIECE_A}, {0, SF_BLACKSAVEDPIECE_B}};
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.deadline);
        line.p.Data().m_usDeferCheckBound = m.deadline;
        TChessboard& child = NextNodeSlot(parent);
        TMove marked = line.reply;
        ASSERT_EQ(MakeBlackMove(child, marked), kMoveMade);
        EXPECT_EQ(child.stateFlags & (SF_BLACKSAVEDPIECE_A | SF_BLACKSAVEDPIECE_B), m.expected);
        EXPECT_EQ(child.heuristicsKey, ComputeHeuristicsKey(child));
    }
}

// A running deadline D with h = 9 half-moves left: within two half-moves of D White must have a
// queen again (a rook as well when the deadline began with a rook); three or more half-moves
// before D the line's mark is dropped from N and P and the line goes on.
TEST(VerdictSaveQueenRook, RunningDeadline)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t deadline;
        uint8_t rookCaptured;
        bool registerMate;
        int8_t expected;
        bool markKept;
    } cases[] = {
        {"TwoBeforeNoQueen", "Ka4 Pa6 kh8 pg7 ph7 nh1", 11, 0, false, kVerdictHopeless, true},
        {"TwoBeforeRegisterKnowsTheMate", "Ka4 Pa6 kh8 pg7 ph7 nh1", 11, 0, true, kSectionPasses, true},
        {"TwoBeforeRookKeptAfterARookCapture", "Ka4 Ra2 kh8 pg7 ph7 nh1", 11, 1, false, kSectionPasses, true},
        {"TwoBeforeRookDoesNotReplaceTheQueen", "Ka4 Ra2 kh8 pg7 ph7 nh1", 11, 0, false, kVerdictHopeless, true},
        {"DeadlineReached", "Ka4 Pa6 kh8 pg7 ph7 nh1", 9, 0, false, kSectionPasses, true},
        {"ThreeBefore", "Ka4 Pa6 kh8 pg7 ph7 nh1", 12, 0, false, kSectionPasses, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line(c.pieces, "h7h6", kDeadlineMode, 10, true);
        ASSERT_NE(line.node, nullptr);
        TChessboard& node = *line.node;
        TChessboard& parent = line.p.Node();
        node.heuristics = parent.heuristics = SH_SAVEQUEENROOK;
        node.stateFlags |= SF_BLACKSAVEDPIECE_A;
        parent.stateFlags |= SF_BLACKSAVEDPIECE_A;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        parent.heuristicsKey = ComputeHeuristicsKey(parent);
        line.p.Data().m_usDeferCheckBound = c.deadline;
        line.p.Data().m_bLastMoverRook = c.rookCaptured;
        if (c.registerMate)
            line.p.Problem().m_regTemporary.Insert(node.halfMovesLeft, node.squares, true);
        EXPECT_EQ(line.Run(), c.expected);
        EXPECT_EQ((node.stateFlags & SF_BLACKSAVEDPIECE_A) != 0, c.markKept);
        EXPECT_EQ((parent.stateFlags & SF_BLACKSAVEDPIECE_A) != 0, c.markKept);
        EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
        EXPECT_EQ(parent.heuristicsKey, ComputeHeuristicsKey(parent));
    }
}

// Through the verdict: the section's bit decides, and the logging mode records it.
TEST(VerdictSaveQueenRook, DecidesTheVerdictUnderItsBit)
{
    Line line("Ka1 Qd3 Pa2 kh8 pg7 ph7 nb4", "b4d3", kCaptureMode, 10);
    ASSERT_NE(line.node, nullptr);
    EXPECT_EQ(GetMoveHeuristicVerdict(*line.node, &line.reply), kVerdictNoObjection);
    line.node->heuristics = SH_SAVEQUEENROOK;
    EXPECT_EQ(GetMoveHeuristicVerdictLogged(*line.node, &line.reply), kVerdictHopeless);
    EXPECT_EQ(line.p.Data().m_uiResponsibleHeuristic, SH_SAVEQUEENROOK);
}

TEST(HasWhitePromotionChance, SeventhSixthRankAndBlackToMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    } cases[] = {
        {"SeventhRankPush", "Ka4 Pb7 kh8 ph7", 9, true},
        {"SeventhRankSquareHeld", "Ka4 Pb7 kh8 rb1", 9, false},
        {"SixthRankStep", "Ka4 Pa6 kh8 pg7 ph7 nh1", 9, true},
        {"SixthRankWithOneHalfMove", "Ka4 Pa6 kh8 pg7 ph7 nh1", 1, false},
        {"SixthRankRookReachesTheSquare", "Ka4 Pa6 kh8 pg7 ph7 rd1", 9, false},
        {"NoPawn", "Ka4 Rd1 kh8", 9, false},
        {"BlackToMoveEveryReplyKeepsIt", "Ka4 Pb7 kh8 ph7", 10, true},
        {"BlackToMoveRookStopsIt", "Ka4 Pb7 kh8 rb1", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        EXPECT_EQ(HasWhitePromotionChance(p.Node()), c.expected);
    }
}
