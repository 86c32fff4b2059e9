#include "heuristics/ordering/candidate_evaluation.h"

#include <gtest/gtest.h>

#include <tuple>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Every field of the record but the child pointer and the single-defence list, for comparisons.
auto Fields(const TCandidateAnalysis& r)
{
    return std::make_tuple(r.m_Move.from, r.m_Move.to, r.m_bNearKing, r.m_ucSeventhRankPawn, r.m_shMaterialBalance,
        r.m_bGivesCheck, r.m_bMates, r.m_bDiscoveredCheck, r.m_bLosesMaterial, r.m_bSecondRisk, r.m_bRefuted,
        r.m_bReplyCondemned, r.m_bRepetition, r.m_bUnstoppablePromotion, r.m_bManyAnswersCheck, r.m_LastEscape.from,
        r.m_LastEscape.to, r.m_ucLegalReplies, r.m_ucEscapingPromotions, r.m_ucSafePromotions,
        r.m_ucEscapingPawnReplies, r.m_ucEscapingKingReplies, r.m_ucKingRepliesToEdge, r.m_ucEscapingCapturesOfMoved,
        r.m_ucFarCapturesOfMoved, r.m_shCondemnedReplies, r.m_ucPawnRepliesFreeingFigure, r.m_ucTrackedFigureEscapes,
        r.m_ucRookSweepMates, r.m_ucFirstRankRookWins, r.m_bCheckingPieceReply, r.m_bCheckingReply,
        r.m_bUnanswerableCheck, r.m_ucRiskCount, r.m_bBlockade, r.m_bUnblocking, r.m_BlockadeSquares.count,
        r.m_ucOfficerCaptures, r.m_ucPinnedFigures, r.m_bSeventhPawnAttacked, r.m_bSeventhPawnStopped, r.m_bQueenCheck,
        r.m_shLeastPressure, r.m_shLeastPressureAfterCapture, r.m_bRegisterMate);
}

TCandidateAnalysis RecordFor(const char* move)
{
    TCandidateAnalysis record;
    record.m_Move = MoveFromText(move);
    return record;
}

PositionOptions Task(uint16_t halfMoves, uint16_t task)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.task = task;
    o.problem = true;
    return o;
}

// Illegal, mating and stalemating candidates, at a node whose child still has half-moves (the
// reply loop runs) and at one whose child has none (no reply may be made there).
TEST(EvaluateWhiteCandidate, IllegalMateAndStalemate)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        uint16_t halfMoves;
        uint16_t answer;
        uint8_t givesCheck, mates;
    };
    const Case cases[] = {
        {"PinnedBishopLeaves", "Ke1 Be2 ke8 re7", "e2d3", 5, kCandidateIllegal, 0, 0},
        {"KingIntoCheck", "Ke1 ke8 rd7", "e1d1", 5, kCandidateIllegal, 0, 0},
        {"MateInOne", "Kg6 Qa1 kg8", "a1a8", 5, 0, 1, 1},
        {"MateInOneLastHalfMove", "Kg6 Qa1 kg8", "a1a8", 1, 0, 1, 1},
        {"Stalemate", "Kg6 Qf1 kh8", "f1f7", 5, 0, 0, 0},
        {"StalemateLastHalfMove", "Kg6 Qf1 kh8", "f1f7", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Task(c.halfMoves, c.halfMoves));
        TCandidateAnalysis record = RecordFor(c.move);
        EXPECT_EQ(EvaluateWhiteCandidate(p.Node(), record, 0, 1, 0, 0), c.answer);
        EXPECT_EQ(record.m_bGivesCheck, c.givesCheck);
        EXPECT_EQ(record.m_bMates, c.mates);
        EXPECT_EQ(record.m_ucLegalReplies, 0);
        if (c.answer == kCandidateIllegal) {
            // Only the child is written.
            TCandidateAnalysis fresh = RecordFor(c.move);
            EXPECT_EQ(Fields(record), Fields(fresh));
            EXPECT_NE(record.m_pChild, nullptr);
        }
    }
}

// With one half-move left the child has none: no reply is made, and every legal reply escapes.
TEST(EvaluateWhiteCandidate, LastHalfMoveCountsLegalRepliesAsEscapes)
{
    TestPosition p("Kg6 Ra1 kh8 pb7", Task(1, 1));
    TCandidateAnalysis record = RecordFor("a1a2");
    // The king has g8; the pawn b6 and b5.
    EXPECT_EQ(EvaluateWhiteCandidate(p.Node(), record, 0, 0, 0, 0), 3);
    EXPECT_EQ(record.m_ucLegalReplies, 3);
}

// A rook and a knight swing back and forth; the last rook move brings back the position of four
// half-moves before.
TEST(EvaluateWhiteCandidate, RepeatedPositionAnswers127OnlyUnderTheRepetitionFlag)
{
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag ? "flag set" : "flag clear");
        TestPosition p("Kh1 Ra1 kc8 ng8", Task(13, 13));
        p.Problem().m_bQuickModeOff = flag ? 1 : 0;
        TChessboard* node = PlayLine(p.Node(), {"a1b1", "g8f6", "b1a1", "f6g8"});
        ASSERT_NE(node, nullptr);
        TCandidateAnalysis record = RecordFor("a1b1");
        const uint16_t answer = EvaluateWhiteCandidate(*node, record, 1, 0, 0, 0);
        EXPECT_EQ(answer == kCandidateRepeats, flag);
        EXPECT_EQ(record.m_bRepetition, flag ? 1 : 0);
    }
}

// The same manoeuvre with a black pawn move in between: the walk stops there.
TEST(EvaluateWhiteCandidate, PawnMoveInTheLineIsNeverARepetition)
{
    TestPosition p("Kh1 Ra1 kc8 ng8 ph7", Task(13, 13));
    p.Problem().m_bQuickModeOff = 1;
    TChessboard* node = PlayLine(p.Node(), {"a1b1", "h7h6", "b1a1", "g8f6"});
    ASSERT_NE(node, nullptr);
    TCandidateAnalysis record = RecordFor("a1b1");
    EXPECT_NE(EvaluateWhiteCandidate(*node, record, 1, 0, 0, 0), kCandidateRepeats);
    EXPECT_EQ(record.m_bRepetition, 0);
}

// Nine quiet half-moves without a recurrence: tempo value 1. One half-move fewer and the walk
// runs out of line: 0. A board that comes back with the other side to move: that node's
// half-moves left.
TEST(LineTempoValue, QuietWindowAndRecurrence)
{
    TestPosition p("Kh1 Ra1 kh8", Task(21, 21));
    const std::initializer_list<std::string_view> nine = {"a1a2", "h8g8", "a2a3", "g8f8", "a3a4", "f8e8", "a4a5",
        "e8d8", "a5a6"};
    TChessboard* x = PlayLine(p.Node(), nine);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(LineTempoValue(*x, false), 1);
    EXPECT_EQ(LineTempoValue(*x->parent, false), 0);

    // A white king triangle while the black king steps away and back.
    TestPosition t("Ke1 Ra8 kh6", Task(21, 21));
    TChessboard* y = PlayLine(t.Node(), {"e1d1", "h6h5", "d1d2", "h5h6", "d2e1"});
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(LineTempoValue(*y, false), 21);
    EXPECT_EQ(LineTempoValue(*y, true), 1);
}

// The deep value at the root of a long task depends on the number of Black's replies; the
// one-colour cut applies to it before it is stored as 9.
TEST(ChooseProbeDepth, DeepValueAtTheRootOfALongTask)
{
    struct Case {
        const char* name;
        int replies;
        bool oneColour;
        uint16_t depth, word;
    };
    const Case cases[] = {
        {"TenReplies", 10, false, kDeepProbeDepth, 9},
        {"ElevenReplies", 11, false, 3, 3},
        {"OneColourCutsTheDeepValue", 10, true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc1 Rd1 kh8 ph7", Task(21, 21));
        if (c.oneColour) {
            p.Node().heuristics |= SH_ONECOLORPLAYPOSSIBLE;
            p.Node().colourMode = CM_WHITEFIELDSONLY;
        }
        TChessboard& child = NextNodeSlot(p.Node());
        TMove move = MoveFromText("d1d3");
        ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
        EXPECT_EQ(ChooseProbeDepth(p.Node(), child, move, false, false, false, c.replies, kOrderingProbeRules),
            c.depth);
        EXPECT_EQ(p.Data().m_usQuickerMateMoveCap, c.word);
        // The quick flag never gives the deep value.
        EXPECT_EQ(ChooseProbeDepth(p.Node(), child, move, true, false, false, c.replies, kOrderingProbeRules), 1);
    }
}

// A black capture that leaves White a lone bishop refutes the line at once. The pawn move before
// it in the list escapes.
TEST(EvaluateWhiteCandidate, RefutingReplyEndsWith96PlusEscapes)
{
    TestPosition p("Ka1 Rg7 Bb1 kh8 pa5", Task(5, 5));
    TCandidateAnalysis record = RecordFor("a1a2");
    EXPECT_EQ(EvaluateWhiteCandidate(p.Node(), record, 0, 0, 0, 0), kCandidateRefutedBase + 1);
    EXPECT_EQ(record.m_bRefuted, 1);
    EXPECT_EQ(record.m_ucLegalReplies, 2);
    EXPECT_EQ(record.m_bUnstoppablePromotion, 0);
}

int g_verdictCalls = 0;
int8_t CondemnEveryReply(TChessboard&, TMove*)
{
    ++g_verdictCalls;
    return 1;
}

// The verdict condemns in the first pass; the second pass never asks it.
TEST(EvaluateWhiteCandidate, VerdictIsAskedOnlyUpToPassOne)
{
    struct Case {
        uint8_t pass;
        bool asked;
    };
    const TReplyVerdict previous = SetCandidateReplyVerdict(CondemnEveryReply);
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.pass);
        g_verdictCalls = 0;
        TestPosition p("Kc1 Rd1 kh8 ph7", Task(7, 9));
        p.Node().relaxationStage = c.pass;
        TCandidateAnalysis record = RecordFor("d1d2");
        const uint16_t answer = EvaluateWhiteCandidate(p.Node(), record, 1, 0, 0, 0);
        EXPECT_EQ(g_verdictCalls > 0, c.asked);
        EXPECT_EQ(answer == kCandidateCondemnedBase, c.asked);
        EXPECT_EQ(record.m_bReplyCondemned, c.asked ? 1 : 0);
        EXPECT_EQ(record.m_shCondemnedReplies, c.asked ? 1 : 0);
    }
    SetCandidateReplyVerdict(previous);
}

// Under the quick flag the two pawn replies escape the mate-in-one probes; the full evaluation
// that follows finds b7+ and b8=Q mate after each (the knight covers a6). Its answer and fields are the result, and the
// caller's fields survive the restart.
TEST(EvaluateWhiteCandidate, QuickTwoEscapesRestartsTheFullEvaluation)
{
    const char* pieces = "Kc7 Ne4 Pb6 Pd4 Pg3 ka8 ph7 pd5 pg4";
    TestPosition quick(pieces, Task(7, 11));
    TCandidateAnalysis record = RecordFor("e4c5");
    record.m_ucSeventhRankPawn = Sq("b6");
    record.m_bNearKing = 1;
    record.m_shMaterialBalance = -3;
    const uint16_t answer = EvaluateWhiteCandidate(quick.Node(), record, 1, 0, 0, 0);

    TestPosition full(pieces, Task(7, 11));
    TCandidateAnalysis direct = RecordFor("e4c5");
    direct.m_ucSeventhRankPawn = Sq("b6");
    direct.m_bNearKing = 1;
    direct.m_shMaterialBalance = -3;
    EXPECT_EQ(answer, EvaluateWhiteCandidate(full.Node(), direct, 0, 0, 0, 0));
    EXPECT_NE(answer, 2);
    EXPECT_EQ(Fields(record), Fields(direct));
    EXPECT_EQ(record.m_ucSeventhRankPawn, Sq("b6"));
    EXPECT_EQ(record.m_bNearKing, 1);
    EXPECT_EQ(record.m_shMaterialBalance, -3);
}

// Three boxed-in knights can only take a white bishop each: the tie re-evaluation counts all
// three escapes, the preliminary pass only the first.
TEST(EvaluateWhiteCandidateForSort, RiskCountCountsEveryOfficerTakingABishop)
{
    const char* pieces = "Ka3 Bc7 Bf7 Bf2 Pb5 Pg5 Pg2 kh4 na8 nh8 nh1 pb6 pg6 pg3";
    TestPosition a(pieces, Task(7, 9));
    TCandidateAnalysis preliminary = RecordFor("a3a2");
    const uint16_t escapes = EvaluateWhiteCandidate(a.Node(), preliminary, 1, 0, 0, 0);
    EXPECT_GE(escapes, 4);
    EXPECT_LT(escapes, kCandidateCondemnedBase);
    EXPECT_EQ(preliminary.m_ucRiskCount, 1);
    // The pawn's capture of f2 counts too.
    EXPECT_EQ(preliminary.m_ucOfficerCaptures, 4);

    TestPosition b(pieces, Task(7, 9));
    TCandidateAnalysis forSort = RecordFor("a3a2");
    EXPECT_EQ(EvaluateWhiteCandidateForSort(b.Node(), forSort, 1, 0, 0, 0), escapes);
    EXPECT_EQ(forSort.m_ucRiskCount, 3);
}

}  // namespace
