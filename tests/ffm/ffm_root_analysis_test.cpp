#include "ffm/ffm_root_analysis.h"

#include <gtest/gtest.h>

#include "threads/thread_analysis_data.h"

namespace {

TEST(FfmVerifyHeuristics, FollowsTheFindForcedMateSettings)
{
    struct Case {
        int8_t withOther;
        uint8_t preliminary;
        uint8_t custom;
        int8_t verify;
    };
    const Case cases[] = {
        {1, 0, 0, 1},
        {0, 0, 0, 0},
        {-1, 0, 0, -1},
        {2, 0, 0, -1},
        {0, 1, 0, 1},
        {0, 0, 1, 1},
        {-1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.withOther) << int(c.preliminary) << int(c.custom));
        TThreadAnalysisSettings settings;
        settings.FfmWithOtherHeuristics = c.withOther;
        settings.m_bFfmPreliminaryPass = c.preliminary;
        settings.m_bFfmCustom = c.custom;
        EXPECT_EQ(FfmVerifyHeuristics(settings), c.verify);
    }
}

// A type without roots runs none and answers 0.
TEST(FfmRootDispatch, TypeAboveNineAnswersZero)
{
    TOwnedChessboard root;
    root->analysisData->FfmType = kFfmTypeCount;
    EXPECT_EQ(FfmRootDispatch(*root), 0);
    EXPECT_EQ(FfmRootDispatchLogged(*root), 0);
}

}  // namespace
