// A steering request reaching a solve keeps every verdict of that solve out of the register: a
// skipped reply can make a node above it a false mate.

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/test_position.h"

namespace {

// Kg6 mates in two; 3 half-moves left of an 11-half-move task, with a small register.
const PositionOptions kStoring{.halfMoves = 3,
    .task = 11,
    .problem = true,
    .registerHashSize = 256,
    .originalPlies = kPliesOfNewProblem};
constexpr const char* kMateInTwo = "Kf6 Rb1 kh8";

// A request served and withdrawn: the state is back to running, only the mark remains.
void SteerAndWithdraw(TSearchControl& ctl)
{
    ctl.SendRequest(kRequestLevelFirstMove, kAllThreads, RQ_SKIP);
    ASSERT_TRUE(ctl.TryRestoreSavedPair());
    ASSERT_EQ(ctl.State(), CS_RUN);
}

TEST(SteeredStore, NoVerdictIsStoredAfterAWithdrawnRequestUntilTheMarkIsCleared)
{
    // The deep probe settles the mate and would store "mate within 3".
    TestPosition p(kMateInTwo, kStoring);
    TSearchControl& ctl = p.Problem().m_ctl;
    ASSERT_FALSE(ctl.Steered());
    SteerAndWithdraw(ctl);
    EXPECT_TRUE(ctl.Steered());

    // The answer stands; only the store is left out.
    EXPECT_TRUE(ProbeTemporaryRegisterDeepForVerdict(p.Node()));
    EXPECT_FALSE(MayStoreInOwnTable(p.Node()));
    EXPECT_FALSE(StoreInOwnTable(p.Node(), 3, true));
    EXPECT_FALSE(StoreInOwnTable(p.Node(), 5, false));
    EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn(), 0);

    ctl.ClearSteered();
    EXPECT_TRUE(ProbeTemporaryRegisterDeepForVerdict(p.Node()));
    EXPECT_EQ(p.Stored().MovesMate, 3);
}

TEST(SteeredStore, ARequestRefusedDuringAStopLeavesNoMark)
{
    TestPosition p(kMateInTwo, kStoring);
    TSearchControl& ctl = p.Problem().m_ctl;
    ctl.StopAll();
    ctl.SendRequest(kRequestLevelFirstMove, kAllThreads, RQ_SKIP);
    EXPECT_FALSE(ctl.Steered());
    ctl.ResetForRun();
    EXPECT_TRUE(StoreInOwnTable(p.Node(), 3, true));
    EXPECT_EQ(p.Stored().MovesMate, 3);
}

// A new run alone does not end the mark: only the start of a solve does.
TEST(SteeredStore, ANewRunKeepsTheMark)
{
    TestPosition p(kMateInTwo, kStoring);
    TSearchControl& ctl = p.Problem().m_ctl;
    SteerAndWithdraw(ctl);
    ctl.ResetForRun();
    EXPECT_TRUE(ctl.Steered());
    EXPECT_FALSE(StoreInOwnTable(p.Node(), 3, true));
    EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn(), 0);
}

}  // namespace
