/*
 * Builds a worker entry from a root board and checks that its node and analysis data are separate
 * objects that start with the root's values.
 */
#include "solve/root_move_entry.h"

#include <gtest/gtest.h>

#include "threads/root_chessboard.h"
#include "threads/thread_analysis_data.h"

TEST(TRootMoveEntry, WorkerNodeIsACopyWithItsOwnClone)
{
    TRootChessboard root(2, 2, true);
    root.halfMovesLeft = root.taskHalfMoves = 7;
    root.analysisData->m_pNodeStack[3].halfMovesLeft = 2;
    TRootMoveEntry entry(root);
    ASSERT_NE(entry.m_pNode, nullptr);
    EXPECT_NE(entry.m_pNode, &root);
    EXPECT_EQ(entry.m_pNode->halfMovesLeft, 7);
    ASSERT_NE(entry.m_pNode->analysisData, nullptr);
    EXPECT_NE(entry.m_pNode->analysisData, root.analysisData);
    // The clone's owner pointer has to name the new node, not the root it came from.
    EXPECT_EQ(entry.m_pNode->analysisData->m_pOwnerNode, entry.m_pNode);
    EXPECT_EQ(entry.m_pNode->analysisData->m_pNodeStack[3].halfMovesLeft, 2);
    EXPECT_EQ(entry.m_nResult, 0);
    EXPECT_TRUE(entry.m_vFoundMoves.Empty());
}
