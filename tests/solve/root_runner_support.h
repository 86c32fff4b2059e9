#pragma once
// Test helper for the root runners and workers: problems whose start board is a root board,
// prepared as the solve driver prepares a run, and scripted worker loops.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "heuristics/setup/task_start_position.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "solve/root_move_entry.h"
#include "solve/root_move_workers.h"
#include "support/test_position.h"
#include "threads/console_output.h"
#include "threads/root_chessboard.h"
#include "threads/thread_analysis_data.h"

namespace root_runner {

// A problem with a root board for `threads` root threads (above 64 the board is told so after
// the preparation, which keeps at most 64), the position of `text` set up for a task of
// `halfMoves` half-moves, solved in `mode` (RM_FIRSTSOLUTION or RM_ALLSOLUTIONS), without files.
inline std::unique_ptr<TChessProblem> Problem(const PositionText& text, uint16_t halfMoves, int threads, uint8_t mode)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_chThreadsOption = static_cast<int8_t>(std::min(threads, 64));
    problem->m_byRequestedMode = mode;
    problem->RebuildStartBoard(static_cast<uint8_t>(std::min(threads, 64)));
    const TChessboard board = BoardOf(text);
    std::copy(std::begin(board.squares), std::end(board.squares), problem->m_pStartBoard->squares);
    problem->m_shPlies = halfMoves;
    problem->m_shOriginalPlies = static_cast<int16_t>(halfMoves);
    problem->m_regSolved.SetFileless(true);
    problem->m_regTemporary.SetCapacity(1u << 20);
    problem->PrepareRun(0);
    TRootChessboard& root = *problem->GetRootBoard();
    if (threads > 64)
        root.SetThreadCount(static_cast<int16_t>(threads));
    root.analysisData->m_pRootNode = &root;
    CheckTaskStartPosition(root, halfMoves, true);
    return problem;
}

// Whether a stop of every thread comes within `limit`.
inline bool WaitForStopAll(const TChessProblem& problem, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const uint64_t start = platform::SteadyNanoseconds();
    while (!problem.m_ctl.IsStopAll()) {
        if (platform::SecondsSince(start) >= std::chrono::duration<double>(limit).count())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs `body` as every root worker's loop while the scope lasts.
class ScriptedWorkers {
public:
    explicit ScriptedWorkers(std::function<int8_t(TRootMoveEntry&)> body)
    {
        Body() = std::move(body);
        m_pfnPrevious = SetRootMoveWorkerLoop(&Run);
    }
    ~ScriptedWorkers()
    {
        SetRootMoveWorkerLoop(m_pfnPrevious);
        Body() = nullptr;
    }
    ScriptedWorkers(const ScriptedWorkers&) = delete;
    ScriptedWorkers& operator=(const ScriptedWorkers&) = delete;

private:
    static std::function<int8_t(TRootMoveEntry&)>& Body()
    {
        static std::function<int8_t(TRootMoveEntry&)> body;
        return body;
    }
    static int8_t Run(TRootMoveEntry& entry) { return Body()(entry); }

    TRootMoveWorkerLoop m_pfnPrevious;
};

// Collects the console lines of the solves of one test, from any thread.
class ConsoleLines {
public:
    ConsoleLines() : m_pfnPrevious(SetConsoleWriter(&Collect))
    {
        std::lock_guard<std::mutex> lock(Lock());
        Text().clear();
    }
    ~ConsoleLines() { SetConsoleWriter(m_pfnPrevious); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    static std::string Get()
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Text();
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static void Collect(const char* text)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Text() += text;
    }

    TConsoleWriter m_pfnPrevious;
};

}  // namespace root_runner
