/*
 * Checks the progress figures and small shared fields of a problem that its search threads update
 * together. The percentage is 100 * count / (root moves * passes); IncrementProgress raises the
 * count, and AddHeuristicSet raises the passes for each new pair of values. Several tests call
 * these from four threads to show that no update is lost or made twice.
 */
#include "threads/problem_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/thread.h"
#include "problems/chess_problem.h"

namespace {

// Sets the three inputs of the percentage but leaves the stored percentage as it was until the
// next IncrementProgress.
void SetUpRun(TChessProblem& problem, uint8_t rootMoves, uint64_t passes)
{
    problem.m_ullProgressCount.store(0);
    problem.m_byProgressFactor.store(rootMoves);
    problem.m_ullProgressTotal.store(passes);
}

}  // namespace

// 3 moves * 2 passes make 6 analyses: one call gives 100 / 6 = 16.67 percent, six give 100. The
// seventh gives 116.67, so the percentage is not capped and whoever shows it has to expect more
// than 100.
TEST(IncrementProgress, ThreeMovesTwoPassesExamples)
{
    TChessProblem problem;
    SetUpRun(problem, 3, 2);
    problem.IncrementProgress();
    EXPECT_EQ(problem.m_fProgressPercent.load(), static_cast<float>(100.0 / 6.0));
    EXPECT_FLOAT_EQ(problem.m_fProgressPercent.load(), 16.666666f);
    for (int i = 0; i < 5; ++i)
        problem.IncrementProgress();
    EXPECT_EQ(problem.m_fProgressPercent.load(), 100.0f);
    problem.IncrementProgress();
    EXPECT_FLOAT_EQ(problem.m_fProgressPercent.load(), 116.66666f);
    EXPECT_EQ(problem.m_ullProgressCount.load(), 7u);
}

// A defence analysis stops the count by itself; a white analysis does so only together with the
// no-progress flag, which has no effect alone. With 4 moves and 1 pass, one counted call makes 25
// percent.
TEST(IncrementProgress, CountsOnlyOutsideTheHeldAnalyses)
{
    struct Case {
        const char* name;
        uint8_t defence, whiteAnalysis, noProgress;
        bool counts;
    };
    const Case cases[] = {
        {"Plain", 0, 0, 0, true},
        {"DefenceAlone", 1, 0, 0, false},
        {"DefenceWithEverything", 1, 1, 1, false},
        {"WhiteAnalysisAlone", 0, 1, 0, true},
        {"NoProgressAlone", 0, 0, 1, true},
        {"WhiteAnalysisHeld", 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessProblem problem;
        SetUpRun(problem, 4, 1);
        problem.m_bDefenceAnalysis = c.defence;
        problem.m_bWhiteAnalysis = c.whiteAnalysis;
        problem.m_bWhiteAnalysisNoProgress = c.noProgress;
        problem.IncrementProgress();
        EXPECT_EQ(problem.m_ullProgressCount.load(), c.counts ? 1u : 0u);
        EXPECT_EQ(problem.m_fProgressPercent.load(), c.counts ? 25.0f : 0.0f);
    }
}

// Either factor can be zero, the passes in the first half and the root moves in the second, and
// both make the divisor zero.
TEST(IncrementProgress, ZeroDivisorStoresZeroNotInfinity)
{
    TChessProblem problem;
    SetUpRun(problem, 3, 0);
    problem.IncrementProgress();
    EXPECT_EQ(problem.m_fProgressPercent.load(), 0.0f);
    SetUpRun(problem, 0, 2);
    problem.IncrementProgress();
    EXPECT_EQ(problem.m_fProgressPercent.load(), 0.0f);
}

TEST(IncrementProgress, ConcurrentCallsCountEveryAnalysis)
{
    TChessProblem problem;
    // 200 * 1 analyses match the 4 * 50 calls below, so a lost increment shows as a count under
    // 200.
    SetUpRun(problem, 200, 1);
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(platform::StartOwnThread([&] {
            for (int i = 0; i < 50; ++i)
                problem.IncrementProgress();
        }));
    for (const auto& t : threads)
        t->Join();
    EXPECT_EQ(problem.m_ullProgressCount.load(), 200u);
    // The last store may come from any worker; the final call sees every increment but the
    // percentage is that of whichever exchange came last.
    EXPECT_LE(problem.m_fProgressPercent.load(), 100.0f);
}

// The total starts at the one pass of the plain run. The repeated pair adds nothing, and (7, 5)
// counts apart from (5, 7) because the order of the values matters: 1 + 3 pairs = 4.
TEST(AddHeuristicSet, AddsOnePassPerNewConfiguration)
{
    TChessProblem problem;
    problem.m_ullProgressTotal.store(1);
    problem.AddHeuristicSet(5, 7);
    problem.AddHeuristicSet(5, 7);
    EXPECT_EQ(problem.m_ullProgressTotal.load(), 2u);
    problem.AddHeuristicSet(5, 8);
    EXPECT_EQ(problem.m_ullProgressTotal.load(), 3u);
    problem.AddHeuristicSet(7, 5);
    EXPECT_EQ(problem.m_ullProgressTotal.load(), 4u);
    EXPECT_EQ(problem.m_setHeuristicSets.size(), 3u);
}

// The 400 calls carry only 10 different pairs, hence 1 + 10 = 11. Looking a pair up and adding its
// pass must act as one step, or two threads with the same new pair would both add one.
TEST(AddHeuristicSet, ConcurrentWorkersReachingOneConfigurationAddOnePass)
{
    TChessProblem problem;
    problem.m_ullProgressTotal.store(1);
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(platform::StartOwnThread([&] {
            for (uint32_t i = 0; i < 100; ++i)
                problem.AddHeuristicSet(0x80, i % 10);
        }));
    for (const auto& t : threads)
        t->Join();
    EXPECT_EQ(problem.m_ullProgressTotal.load(), 11u);
}

TEST(SetNoSchedulerFlag, SetsTheFlag)
{
    TChessProblem problem;
    EXPECT_EQ(problem.m_bNoSchedulerLevels.load(), 0);
    problem.SetNoSchedulerFlag();
    EXPECT_EQ(problem.m_bNoSchedulerLevels.load(), 1);
}

// The pointer leads to m_mvRefutation itself, and the move is stored and loaded whole, so a reader
// cannot see the squares of one move with the score of another.
TEST(RefutationMove, WritesTheWholeMove)
{
    TChessProblem problem;
    problem.RefutationMove()->store(MakeMove(52, 36, 0, 7));
    const TMove m = problem.m_mvRefutation.load();
    EXPECT_EQ(m.from, 52);
    EXPECT_EQ(m.to, 36);
    EXPECT_EQ(m.score, 7);
}

// Besides 0x00, a code joins 0x40 or 0x80 with one of 0x01, 0x02, 0x04, 0x08, 0x0C and 0x10. 0xA2
// is the one extra code, and its counterpart 0x62 is refused, as are 0x40 and 0x80 alone and 0xC1,
// which has both.
TEST(IsValidPieceCode, AcceptsThePaintedCodesOnly)
{
    // The counter is an int because a uint8_t would wrap at 255 and the loop would never end.
    for (int code = 0; code < 256; ++code) {
        const bool expected = code == 0x00 || code == 0x41 || code == 0x42 || code == 0x44 || code == 0x48 ||
            code == 0x4C || code == 0x50 || code == 0x81 || code == 0x82 || code == 0x84 || code == 0x88 ||
            code == 0x8C || code == 0x90 || code == 0xA2;
        EXPECT_EQ(IsValidPieceCode(static_cast<uint8_t>(code)), expected) << std::hex << code;
    }
    for (uint8_t rejected : {0x40, 0x80, 0xC1, 0x20, 0x4D, 0x62, 0x92})
        EXPECT_FALSE(IsValidPieceCode(rejected));
    EXPECT_TRUE(IsValidPieceCode(0xA2));
}
