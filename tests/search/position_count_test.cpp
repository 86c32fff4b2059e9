// The position counts of the pass log: each analysis counts its own thread's positions and its
// helper threads', whatever other root workers count or take back meanwhile.

#include "search/position_count.h"

#include <gtest/gtest.h>

#include "problems/pass_log.h"
#include "support/test_position.h"

namespace {

constexpr const char* kPosition = "Kc6 Rb1 ka8";

// Another root worker's quicker-mate search counted positions before an analysis of this
// worker began and takes them back while it runs: the shared counter falls below its value at
// the analysis's start, but the analysis counts its own positions alone.
TEST(TPassLogScope, CountsTheThreadsOwnPositionsWhileAnotherTakesItsBack)
{
    TestPosition self(kPosition, {.halfMoves = 9, .problem = true});
    TestPosition other(kPosition, {.halfMoves = 9});
    other.Node().problem = &self.Problem();
    TPassLog log;

    const uint64_t before = other.Data().m_ullCountedPositions;
    for (int i = 0; i < 5; ++i)
        CountAnalysedPosition(other.Node());
    {
        TPassLogScope scope(log, 0, 1, 0, &self.Data());
        CountAnalysedPosition(self.Node());
        CountAnalysedPosition(self.Node());
        UncountPositionsSince(other.Node(), before);
    }
    EXPECT_EQ(self.Problem().m_ullPositionCount.load(), 2u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].nodes, 2u);
}

// A helper thread (a level worker, a scheduler slot) hands its count, its own helpers' included,
// to the thread that started it once as it ends; its own quicker-mate positions are taken back
// first. A put-back of the thread's settings keeps what it counted.
TEST(TPassLogScope, CountsTheHelpersAndKeepsTheCountOverAPutBack)
{
    TestPosition self(kPosition, {.halfMoves = 9, .problem = true});
    TPassLog log;
    {
        TPassLogScope scope(log, 0, 1, 0, &self.Data());
        CountAnalysedPosition(self.Node());
        TOwnedChessboard helper(self.Node());
        helper->analysisData->m_pParentSettings = &self.Data();
        TOwnedChessboard helpersHelper(*helper);
        helpersHelper->analysisData->m_pParentSettings = helper->analysisData;
        EXPECT_EQ(helper->analysisData->m_ullCountedPositions, 0u);
        for (int i = 0; i < 3; ++i)
            CountAnalysedPosition(*helpersHelper);
        helpersHelper->analysisData->HandPositionsToParent();
        const uint64_t searched = helper->analysisData->m_ullCountedPositions;
        for (int i = 0; i < 4; ++i)
            CountAnalysedPosition(*helper);
        UncountPositionsSince(*helper, searched);
        CountAnalysedPosition(*helper);
        helper->analysisData->HandPositionsToParent();
        helper->analysisData->HandPositionsToParent();

        const TThreadAnalysisSettings saved(self.Data());
        CountAnalysedPosition(self.Node());
        TThreadAnalysisData::CopySettings(self.Data(), saved);
    }
    EXPECT_EQ(self.Problem().m_ullPositionCount.load(), 6u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].nodes, 6u);
}

}  // namespace
