// A steered solve stores no verdict and marks its answer; the next solve, with the register
// kept, starts unsteered and finds only its own entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "search/search_control.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

// Answers nothing is asked of; a window keeps the register after the solve.
class SilentPrompt : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string&, const std::string&, platform::PromptIcon,
        platform::PromptButtons) override
    {
        return platform::PromptAnswer::Yes;
    }
    void Notify(const std::string&, const std::string&, platform::PromptIcon) override {}
};

// The user's request of the first moves, written as the run starts.
void SteerAtRunStart(TChessProblem* problem, const void*)
{
    SendSearchControlRequest(*problem, kRequestLevelFirstMove, kAllThreads, RQ_SKIP);
}

bool NotLogged(uint32_t) { return false; }

// Rook mate in two (1.Kg6 Kg8 2.Rb8) as a task of `moves` moves, in one thread.
std::unique_ptr<TChessProblem> RookMate(int moves)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_chThreadsOption = 1;
    problem->RebuildStartBoard(1);
    const TChessboard board = BoardOf("7k/8/5K2/8/8/8/8/1R6 w - -");
    std::copy(std::begin(board.squares), std::end(board.squares), problem->m_pStartBoard->squares);
    problem->SetMateMoves(moves);
    problem->m_regSolved.SetFileless(true);
    problem->m_regTemporary.SetCapacity(1u << 20);
    return problem;
}

// A solve with a window, run as a regression case so that the run-start callback is called; the
// register is neither cleared at the start nor at the end.
std::vector<std::string> Solve(TChessProblem& problem, TSolveResult& result, bool steer)
{
    SilentPrompt window;
    problem.m_pfnPassDone = steer ? &SteerAtRunStart : nullptr;
    const uint8_t clear = ClearRegisterOnStartSolving;
    ClearRegisterOnStartSolving = 0;
    SolveProblem(problem, result, &window, nullptr, false, nullptr, 0, true, &NotLogged);
    ClearRegisterOnStartSolving = clear;
    std::vector<std::string> texts;
    for (const TMove& move : result.moves)
        texts.push_back(SquareName(move.from) + SquareName(move.to));
    return texts;
}

TEST(SteeredSolve, StoresNothingAndTheNextSolveFindsOnlyItsOwnEntries)
{
    // An unsteered solve from an empty register: its key and its entries.
    auto reference = RookMate(6);
    TSolveResult unsteered;
    const std::vector<std::string> key = Solve(*reference, unsteered, false);
    ASSERT_EQ(key.size(), 1u);
    const int64_t entries = reference->m_regTemporary.GetElementsIn();
    ASSERT_GT(entries, 0);

    auto problem = RookMate(6);
    TSolveResult steered;
    EXPECT_EQ(Solve(*problem, steered, true), key);
    EXPECT_EQ(steered.steered, 1);
    EXPECT_TRUE(problem->m_ctl.Steered());
    EXPECT_EQ(problem->m_regTemporary.GetElementsIn(), 0);

    // The next solve, register kept, clears the mark and stores what a solve of its own stores.
    TSolveResult plain;
    EXPECT_EQ(Solve(*problem, plain, false), key);
    EXPECT_EQ(plain.steered, 0);
    EXPECT_FALSE(problem->m_ctl.Steered());
    EXPECT_EQ(problem->m_regTemporary.GetElementsIn(), entries);
}

// A key found by a steered run of a recorded length is not written to the solved-problem record;
// the same run unsteered is.
TEST(SteeredSolve, ASteeredResultIsNotRecorded)
{
    for (const uint8_t steeredRun : {0, 1}) {
        SCOPED_TRACE(steeredRun);
        ScratchDir scratch{ScratchOptions{.workingDirectory = true, .solvedProblemsDB = true}};
        TChessProblem problem;
        TChessboard& root = *problem.GetStartBoard();
        PlacePieces(root, "Kc1 Qd1 Pe5 ke8 rd8 pd5");
        root.taskHalfMoves = root.halfMovesLeft = kMinRecordedHalfMoves;
        problem.m_shPlies = kMinRecordedHalfMoves;
        problem.m_byRunMode = RM_FIRSTSOLUTION;
        problem.m_byBoardThreads = 1;
        problem.m_regSolved.LoadSolvedProblem(root.squares);
        TSolveResult result;
        result.moves.push_back(MoveFromText("d1h5"));
        result.steered = steeredRun;
        RecordSolvedProblem(problem, result, 1, false, 1234);
        EXPECT_EQ(std::filesystem::exists(problem.m_regSolved.CpdbPath()), steeredRun == 0);
    }
}

}  // namespace
