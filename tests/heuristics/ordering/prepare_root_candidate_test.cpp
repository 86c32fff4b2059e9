#include "heuristics/ordering/candidate_evaluation.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

CandidateRecord RecordFor(const char* move)
{
    CandidateRecord record;
    record.m_Move = MoveFromText(move);
    return record;
}

PositionOptions Task(uint16_t halfMoves)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.task = halfMoves;
    o.problem = true;
    return o;
}

std::atomic<int> g_Verdicts{0};

// Counts the questions and never objects, so that the probes alone decide.
int8_t CountingVerdict(TChessboard&, TMove*)
{
    g_Verdicts.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Installs CountingVerdict for one test.
struct CountedVerdicts {
    TReplyVerdict before = SetCandidateReplyVerdict(CountingVerdict);
    CountedVerdicts() { g_Verdicts = 0; }
    ~CountedVerdicts() { SetCandidateReplyVerdict(before); }
};

struct RootCase {
    const char* name;
    const char* pieces;
    const char* move;
    int16_t answer;
};

// A pass (from = to) is refused while White is in check; a mate or a stalemate leaves no escape.
const RootCase kRootCases[] = {
    {"PassInCheck", "Ke1 ke8 re7", "e1e1", -1},
    {"PassOutOfCheck", "Ka1 Rb7 kh8 pa6", "a1a1", 2},
    {"IllegalMove", "Ke1 ke8 rd7", "e1d1", -1},
    {"Mate", "Kg6 Qa1 kg8", "a1a8", 0},
    {"Stalemate", "Kg6 Qf1 kh8", "f1f7", 0},
    {"TwoEscapes", "Ka1 Rb1 kh8 pa6", "b1b7", 2},
};

TEST(PrepareRootCandidate, AnswersTheTable)
{
    const CountedVerdicts verdicts;
    for (const RootCase& c : kRootCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Task(5));
        CandidateRecord record = RecordFor(c.move);
        EXPECT_EQ(PrepareRootCandidate(p.Node(), record, false), c.answer);
        EXPECT_NE(record.m_pChild, nullptr);
        // The ordering's own fields stay as the caller cleared them.
        EXPECT_EQ(record.m_ucLegalReplies, 0);
        EXPECT_EQ(record.m_bMates, 0);
        EXPECT_EQ(record.m_ucRiskCount, 0);
        EXPECT_EQ(record.m_LastEscape.from, 0);
        EXPECT_EQ(record.m_shLeastPressure, kLeastPressureNone);
    }
}

// With QuickMode off a reversible candidate that brings back the position of four half-moves
// before answers 127; with QuickMode on it is analysed.
TEST(PrepareRootCandidate, RepetitionOnlyWithQuickModeOff)
{
    for (const bool quickModeOff : {true, false}) {
        SCOPED_TRACE(quickModeOff ? "QuickMode off" : "QuickMode on");
        TestPosition p("Kh1 Ra1 kc8 ng8", Task(13));
        p.Problem().m_bQuickModeOff = quickModeOff ? 1 : 0;
        TChessboard* node = PlayLine(p.Node(), {"a1b1", "g8f6", "b1a1", "f6g8"});
        ASSERT_NE(node, nullptr);
        CandidateRecord record = RecordFor("a1b1");
        const int16_t answer = PrepareRootCandidate(*node, record, true);
        EXPECT_EQ(answer == 127, quickModeOff);
        EXPECT_GE(answer, 0);
    }
}

// A quick call whose probes leave exactly two escapes runs once more without `quick` and answers
// what that run answers: every reply is asked about twice.
TEST(PrepareRootCandidate, QuickCallWithTwoEscapesRunsAgain)
{
    const CountedVerdicts verdicts;
    TestPosition p("Ka1 Rb1 kh8 pa6", Task(5));
    CandidateRecord full = RecordFor("b1b7");
    const int16_t answer = PrepareRootCandidate(p.Node(), full, false);
    const int fullQuestions = g_Verdicts.exchange(0);
    CandidateRecord quick = RecordFor("b1b7");
    EXPECT_EQ(PrepareRootCandidate(p.Node(), quick, true), answer);
    EXPECT_EQ(g_Verdicts.load(), 2 * fullQuestions);
    EXPECT_EQ(quick.m_ucEscapingPawnReplies, full.m_ucEscapingPawnReplies);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(fullQuestions, 2);
}

// At the root of a task of 21 half-moves a quiet candidate with few replies gets the deep probe:
// the thread's root probe depth reads 9 while no escape has lowered it.
TEST(PrepareRootCandidate, LongTaskSetsTheDeepProbe)
{
    const CountedVerdicts verdicts;
    TestPosition p("Kf7 Rg1 kh8", Task(21));
    CandidateRecord record = RecordFor("g1g2");
    EXPECT_EQ(PrepareRootCandidate(p.Node(), record, false), 0);
    EXPECT_EQ(p.Data().m_usQuickerMateMoveCap, 9);
}

}  // namespace
