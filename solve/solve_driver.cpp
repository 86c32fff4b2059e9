#include "solve/solve_driver.h"

#include <algorithm>

#include "problems/chess_problem.h"
#include "threads/processor_count.h"
#include "threads/root_chessboard.h"

void SetProblemThreadCount(TChessProblem& problem, uint8_t threads)
{
    size_t count = problem.m_chThreadsOption >= 0 ? static_cast<size_t>(problem.m_chThreadsOption) : threads;
    if (count == 0)
        count = std::min<size_t>(GetLogicalProcessorCount(false, true), 255);
    const uint8_t d = static_cast<uint8_t>(count);
    const TRootChessboard* root = problem.GetRootBoard();
    const bool fits =
        problem.GetStartBoard() && (d < 2 ? root == nullptr : root != nullptr && root->m_shThreadCount == d);
    if (d == problem.m_byThreads && d == problem.m_byBoardThreads && fits)
        return;
    problem.m_byThreads = d;
    problem.m_byBoardThreads = d;
    if (!fits)
        problem.RebuildStartBoard(d);
}
