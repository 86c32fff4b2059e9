#include "solve/solution_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problems/chess_problem.h"
#include "problems/solve_slot.h"
#include "search/search_control.h"
#include "support/notation.h"

namespace {

// The same move recorded twice is kept once, in the list and in the slot.
TEST(TChessProblemAddSolutionMove, SameMoveTwiceFillsOneSlotEntry)
{
    TChessProblem problem;
    TSolveSlot slot;
    problem.m_pRunningSlot = &slot;
    const TMove move = MoveFromText("e2e4");
    problem.AddSolutionMove(move);
    TMove again = move;
    again.score = 9;  // the sort byte does not make it another move
    problem.AddSolutionMove(again);
    EXPECT_EQ(problem.m_vecSolutions.Size(), 1u);
    EXPECT_EQ(slot.published.load(), 1);
    EXPECT_EQ(slot.reserved.load(), 1);
    EXPECT_TRUE(slot.Contains(move));
    problem.AddSolutionMove(MoveFromText("e7e8=12"));
    problem.AddSolutionMove(MoveFromText("e7e8=16"));
    EXPECT_EQ(problem.m_vecSolutions.Size(), 3u);
    EXPECT_EQ(slot.published.load(), 3);
    problem.m_pRunningSlot = nullptr;
}

// STOPONDUAL stops every thread at the second distinct solution, STOPON3SOL at the third, also
// while a pause is in force.
TEST(TChessProblemAddSolutionMove, StopRulesStopEveryThreadEvenWhilePaused)
{
    struct Case {
        uint16_t flags;
        int stopAt;  // 0: never
    };
    const Case cases[] = {{0, 0}, {PF_STOPONDUAL, 2}, {PF_STOPON3SOL, 3}};
    const char* moves[] = {"a2a3", "a2a3", "b2b3", "c2c3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TChessProblem problem;
        problem.m_wFlags = c.flags;
        PauseOneThread(problem, 2);
        int distinct = 0;
        for (const char* text : moves) {
            const size_t before = problem.m_vecSolutions.Size();
            problem.AddSolutionMove(MoveFromText(text));
            distinct += problem.m_vecSolutions.Size() != before;
            EXPECT_EQ(problem.m_ctl.IsStopAll(), c.stopAt != 0 && distinct >= c.stopAt) << text;
        }
    }
}

struct Reports {
    static inline std::vector<TSolutionReport> seen;
    static inline std::vector<std::string> texts;
    static void OnSolution(TChessProblem*, const void* value)
    {
        const TSolutionReport& report = *static_cast<const TSolutionReport*>(value);
        seen.push_back(report);
        texts.push_back(report.moveText ? report.moveText : "<none>");
    }
};

// A report carries the move, its text on the position before it, the problem's number and the
// display text; the end report carries no text.
TEST(ReportSolutionFound, PassesTheMoveItsTextAndTheProblem)
{
    TChessProblem problem;
    problem.m_nNumber = 42;
    problem.m_pfnProgress = &Reports::OnSolution;
    Reports::seen.clear();
    Reports::texts.clear();
    uint8_t squares[64] = {};
    squares[Sq("d1")] = WHITE_QUEEN;
    squares[Sq("h5")] = BLACK_PAWN;
    const TMove move = MoveFromText("d1h5");
    ReportSolutionFound(problem, move, squares, "display");
    ReportSolutionsEnd(problem, move);
    ASSERT_EQ(Reports::seen.size(), 2u);
    EXPECT_EQ(Reports::texts[0], "Qd1:h5");
    EXPECT_EQ(Reports::seen[0].problemNumber, 42u);
    EXPECT_STREQ(Reports::seen[0].displayText, "display");
    EXPECT_EQ(Reports::seen[0].move, Reports::seen[1].move);
    EXPECT_EQ(Reports::seen[1].moveText, nullptr);
    EXPECT_EQ(SolutionDisplayText(problem), nullptr);
}

}  // namespace
