/*
 * Checks a new root's ownership and empty lists, the previous thread count kept on a change, and
 * the lowest pass count among open root moves. That count is read from lists that run in parallel,
 * so a helper fills them with one entry per move at the same index and returns the answer. Each
 * row gets a root of its own.
 */
#include "threads/root_chessboard.h"

#include <gtest/gtest.h>

#include "threads/thread_analysis_data.h"

namespace {

struct OpenMove {
    uint8_t state, passes, threads;
};

uint8_t MinOpenPassCountOf(std::initializer_list<OpenMove> moves)
{
    TRootChessboard root(4, 4, true);
    for (const OpenMove& m : moves) {
        root.m_vRootMoves.Add(MakeMove(12, 28));
        root.m_vMoveStates.push_back(m.state);
        root.m_vMovePasses.push_back(m.passes);
        root.m_vMoveThreads.push_back(m.threads);
    }
    return root.MinOpenPassCount();
}

}  // namespace

TEST(TRootChessboard, NewRootOwnsItsDataAndHasEmptyLists)
{
    TRootChessboard root(6, 4, true);
    ASSERT_NE(root.analysisData, nullptr);
    EXPECT_EQ(root.analysisData->m_pOwnerNode, &root);
    EXPECT_EQ(root.analysisData->m_pRootNode, &root);
    EXPECT_EQ(root.m_shThreadCount, 6);
    EXPECT_EQ(root.m_uiPreviousThreadCount, 0u);
    EXPECT_TRUE(root.m_vRootMoves.Empty());
    EXPECT_TRUE(root.m_vMoveStates.empty());
    EXPECT_TRUE(root.m_vWorkers.empty());
    EXPECT_EQ(root.stateFlags, SF_WHITEMARKEDLINE);
    // A problem's root waits for its first analysis.
    const TRootChessboard bare(6, 4, false);
    EXPECT_EQ(bare.analysisData, nullptr);
}

TEST(TRootChessboard, SetThreadCountKeepsThePreviousCountSignExtended)
{
    TRootChessboard root(6, 4, true);
    root.SetThreadCount(3);
    EXPECT_EQ(root.m_shThreadCount, 3);
    EXPECT_EQ(root.m_uiPreviousThreadCount, 6u);
    root.SetThreadCount(2);
    EXPECT_EQ(root.m_uiPreviousThreadCount, 3u);
    // Kept as an unsigned 32-bit value, -1 becomes 4294967295; a zero-extended 16-bit count would
    // give 65535.
    root.m_shThreadCount = -1;
    root.SetThreadCount(4);
    EXPECT_EQ(root.m_uiPreviousThreadCount, 0xFFFFFFFFu);
}

TEST(TRootChessboard, MinOpenPassCountExamples)
{
    struct Case {
        const char* name;
        std::initializer_list<OpenMove> moves;
        uint8_t expected;
    };
    // An open move is taken when its passes are below the lowest result so far, and the result is
    // then passes minus threads in 8 bits. In the third row 3 - 1 gives 2, and the second move's 2
    // passes are not below it; in the last, 1 - 2 wraps to 255.
    const Case cases[] = {
        {"Empty", {}, 255},
        {"AllClosed", {{0, 1, 0}, {1, 0, 0}}, 255},
        {"EqualPassesNotTakenAfterLowering", {{254, 3, 1}, {254, 2, 1}}, 2},
        {"EqualPassesWithMoreThreadsNotTaken", {{254, 1, 0}, {254, 1, 1}}, 1},
        {"FreshMoveWithoutPasses", {{254, 0, 0}, {200, 5, 0}}, 0},
        {"ClosedMovesSkipped", {{1, 0, 0}, {255, 4, 2}}, 2},
        {"ThreadsAboveThePassesWrap", {{254, 1, 2}}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MinOpenPassCountOf(c.moves), c.expected);
    }
}
