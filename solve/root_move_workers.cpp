#include "solve/root_move_workers.h"
#include "solve/moves_log_scope.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "board/heuristics_scope.h"
#include "board/make_move.h"
#include "ffm/ffm_root_analysis.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/ordering/board_predicates.h"
#include "heuristics/position/loop_node_tests.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/analysis_nodes.h"
#include "search/search_control.h"
#include "search/white_move_filters.h"
#include "solve/engine_context.h"
#include "solve/global_register_bit.h"
#include "solve/root_move_entry.h"
#include "solve/solution_moves.h"
#include "solve/white_move_analysis.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

// A request for every worker is waited out this long, so that each has left its deeper loops
// before the saved pair comes back.
constexpr std::chrono::milliseconds kAllThreadsRequestWait{500};
// Steps of the pause wait and of the sea-snake synchronisation.
constexpr std::chrono::milliseconds kWorkerPoll{100};

std::atomic<TRootMoveWorkerLoop> g_pfnWorkerLoop{nullptr};

// Counts one start of a first move under the node's (key, set) pair.
void CountHeuristicSetUse(TChessProblem& problem, const TChessboard& node)
{
    const uint64_t pair = (static_cast<uint64_t>(static_cast<uint32_t>(node.heuristicsKey)) << 32) |
        static_cast<uint64_t>(node.heuristics);
    std::lock_guard<std::mutex> lock(problem.m_cs);
    ++problem.m_mapRunData[pair];
}

// Gives a move back after the catch-up: its pass and in-work counts go down again.
void ReturnRootMove(TRootChessboard& root, int index)
{
    std::lock_guard<std::mutex> lock(root.m_csRootMoves);
    --root.m_vMovePasses[index];
    --root.m_vMoveThreads[index];
}

// Writes a worker's verdict on a move and lowers its in-work count, unless another worker has
// settled the move meanwhile: then the move keeps its status and counts.
void WriteVerdict(TRootChessboard& root, int index, uint8_t status)
{
    std::lock_guard<std::mutex> lock(root.m_csRootMoves);
    if ((root.m_vMoveStates[index] & kRootMoveOpenBit) == 0)
        return;
    root.m_vMoveStates[index] = status;
    --root.m_vMoveThreads[index];
}

// A move given back without an analysis: open for a later pass while the heuristics may still
// be relaxed, refuted once nothing is left to relax.
void GiveBack(TRootChessboard& root, int index, const TChessboard& node)
{
    WriteVerdict(root, index,
        node.relaxationStage >= 2 ? static_cast<uint8_t>(kNodeNoMate) : static_cast<uint8_t>(kNodeUndecided));
}

// The sea-snake synchronisation: waits while an open first move has had fewer passes, unless a
// stop concerns the worker, or a steering request concerns it that aims above the task.
void WaitForOpenPasses(TRootChessboard& root, const TChessProblem& problem, const TChessboard& node, int16_t self)
{
    const TSearchControl& control = problem.m_ctl;
    while (root.MinOpenPassCount() == 0) {
        if (control.IsStopFor(self))
            return;
        if (control.State() == CS_REQUEST && control.IsFor(self) && node.taskHalfMoves < control.RequestLevel())
            return;
        std::this_thread::sleep_for(kWorkerPoll);
    }
}

enum class TWorkerControl : uint8_t { Go, Stop };

// The control block before a first move is analysed: a request for this worker is waited out
// (half a second when it is for all) and the saved pair restored; a pause is waited out; a stop
// for this worker ends it.
TWorkerControl ServeWorkerControl(TChessProblem& problem, const TThreadAnalysisData& data)
{
    TSearchControl& control = problem.m_ctl;
    const int16_t self = data.m_shThreadNumber;
    for (;;) {
        const uint8_t state = control.State();
        if (state == CS_RUN || !control.IsFor(self))
            return TWorkerControl::Go;
        if (state >= CS_STOP)
            return TWorkerControl::Stop;
        if (state == CS_PAUSE) {
            control.WaitWhilePaused(self, kWorkerPoll);
            continue;
        }
        if (control.Thread() == kAllThreads)
            std::this_thread::sleep_for(kAllThreadsRequestWait);
        while (!control.TryRestoreSavedPair()) {
            // Another worker's own stop holds the block until that worker ends.
            if (control.IsStopFor(self) || data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark)
                return TWorkerControl::Stop;
            std::this_thread::yield();
        }
    }
}

template <bool Logged>
int8_t WorkerLoop(TRootMoveEntry& entry)
{
    TChessboard& node = *entry.m_pNode;
    TRootChessboard& root = *entry.m_pRoot;
    TChessProblem& problem = *node.problem;
    TThreadAnalysisData& data = *node.analysisData;
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    const TMovesLogScope<Logged> movesLog(data);
    const uint16_t level = node.halfMovesLeft;

    // The root node; the entry runs.
    if (node.halfMovesLeft == node.taskHalfMoves)
        data.m_pRootNode = &node;
    entry.m_nResult = kRootWorkerRunning;
    // Settle the register bit and the root heuristics.
    SettleGlobalRegisterBit(node);
    data.m_uiRootHeuristics = node.heuristics;
    const uint32_t startSet = node.heuristics;

    // The single-queen mate.
    if ((node.heuristics & SH_SINGLEQUEENMATE) && !(node.stateFlags & SF_GLOBALREGISTER)) {
        CountHeuristicSetUse(problem, node);
        if (TrySingleQueenMateAtRoot(node, &entry.m_vFoundMoves, true)) {
            entry.m_nResult = kRootWorkerSolved;
            return 1;
        }
    }

    // Count the heuristic set's use.
    if (node.heuristics != 0)
        CountHeuristicSetUse(problem, node);
    {
        std::lock_guard<std::mutex> lock(root.m_csRootMoves);
        problem.m_byProgressFactor.store(static_cast<uint8_t>(root.m_vRootMoves.Size()), std::memory_order_relaxed);
    }

    // The passes.
    bool found = false;
    uint8_t passLevel = 0;
    bool onlyFreeMoves = false;
    for (;;) {
        // Take a move.
        TTakenRootMove taken;
        if (!TakeRootMove(root, passLevel, NodeOptions(root).LetAnalyzeTheSameMoveInTwoThreads != 0 && !onlyFreeMoves,
                taken))
            break;
        onlyFreeMoves = false;
        // The list does not change while the workers run.
        const TMove move = root.m_vRootMoves.moves[static_cast<size_t>(taken.index)];

        // Catch up with the move's pass.
        bool takeAgain = false;
        while (passLevel < taken.passBefore) {
            reg.RemoveDoubtful(node.heuristics, node.heuristicsKey);
            ++passLevel;
            if (data.m_bSeaSnakeSync && (startSet & SH_SEASNAKE))
                WaitForOpenPasses(root, problem, node, data.m_shThreadNumber);
            if (problem.m_bFirstSolutionFound.load(std::memory_order_relaxed))
                continue;
            // With all keys wanted the pass without heuristics follows at once: it takes the move
            // anyway.
            const bool dropped = RelaxationGivesWayToPassTwo(problem, data);
            if (dropped) {
                node.heuristics = 0;
                node.heuristicsKey = 0;
            }
            const int8_t relaxed = dropped ? 0 : TryRelaxSpecialHeuristics(node);
            if (relaxed != 0) {
                if (relaxed < 0)
                    problem.AddHeuristicSet(node.heuristics, static_cast<uint32_t>(node.heuristicsKey));
                data.m_uiRootHeuristics = node.heuristics;
                node.relaxationStage = 1;
                CountHeuristicSetUse(problem, node);
                continue;
            }
            node.relaxationStage = 2;
            if (taken.inWorkAfter > 1) {
                // Another worker has the move with its heuristics relaxed as far: leave it to
                // that one and take a move nobody holds.
                ReturnRootMove(root, taken.index);
                takeAgain = true;
                break;
            }
        }
        if (takeAgain) {
            onlyFreeMoves = true;
            continue;
        }

        // Nothing left to relax and no pass without heuristics: the move keeps its mark.
        if (node.relaxationStage >= 2 && !data.m_bRunPass2)
            break;
        // Serve the control.
        if (ServeWorkerControl(problem, data) == TWorkerControl::Stop)
            break;
        // The move's analysis in the problem's pass log, however it ends.
        TPassLogScope logged(problem.m_passLog, passLevel, node.relaxationStage, node.heuristics, &data);
        logged.CountMove();

        bool mates = false;
        if ((node.heuristics & SH_FINDFORCEDMATE) && node.halfMovesLeft > 1) {
            // The forced-mate root.
            RecordRootMove(data, move, taken.index, level);
            int8_t result;
            {
                const THeuristicsScope keep(node);
                if (data.m_bFfmSurroundedSwitch == 0)
                    SwitchBandToSurrounded(node);
                data.m_bInFfmStage = 1;
                try {
                    result = Logged ? FfmRootDispatchLogged(node) : FfmRootDispatch(node);
                } catch (...) {
                    data.m_bInFfmStage = 0;
                    throw;
                }
                data.m_bInFfmStage = 0;
            }
            if (result == 0) {
                GiveBack(root, taken.index, node);
                problem.IncrementProgress();
                continue;
            }
            mates = true;
        } else {
            // The child.
            if ((node.heuristics & SH_ZUGZWANG) && !IsZugzwangReturnMove(problem, move) &&
                !HasZugzwangReturnWildcard(problem)) {
                GiveBack(root, taken.index, node);
                problem.IncrementProgress();
                continue;
            }
            TChessboard& child = NextNodeSlot(node);
            TMove made = move;
            if (MakeWhiteMove(child, made) == kMoveRefused) {
                WriteVerdict(root, taken.index, static_cast<uint8_t>(kNodeNoMate));
                problem.IncrementProgress();
                continue;
            }
            RecordRootMove(data, move, taken.index, level);
            if constexpr (Logged)
                LogMove(child, move, true);
            // The screen, then Black's replies.
            bool refused = false;
            if ((node.heuristics & kRootScreenedHeuristics) && node.relaxationStage == 1)
                if (const uint32_t pruned = ScreenWhiteMove(node, child, RootScreenSwitches(data))) {
                    if constexpr (Logged) {
                        data.m_uiResponsibleHeuristic = pruned;
                        LogResult(child, kNodeUndecided);
                    }
                    refused = true;
                }
            if (!refused && (child.heuristics & SH_SEASNAKE)) {
                ClearKeyFigureAndFfmHeuristics(child);
                refused = !IsMoveInAllowedMoveSet(child, move);
            }
            if (refused) {
                GiveBack(root, taken.index, node);
                problem.IncrementProgress();
                continue;
            }
            const int8_t verdict = Logged ? AnalyzeBlackToMoveLogged(child) : AnalyzeBlackToMove(child);
            if (verdict == kNodeMate) {
                mates = true;
            } else {
                // A doubt is final once nothing is left to relax.
                const int8_t status = verdict < 0 && node.relaxationStage >= 2 ? kNodeNoMate : verdict;
                WriteVerdict(root, taken.index, static_cast<uint8_t>(status));
            }
        }

        // A solution.
        if (mates) {
            found = true;
            entry.m_vFoundMoves.Add(move);
            WriteVerdict(root, taken.index, static_cast<uint8_t>(kNodeMate));
            problem.RememberSolvingHeuristics(node);
            if (StopsAtFirstSolution(problem)) {
                entry.m_nResult = kRootWorkerSolved;
                return 1;
            }
            if (problem.m_bStopRelaxOnFirstSolution)
                problem.m_bFirstSolutionFound.store(1, std::memory_order_relaxed);
            ReportSolutionFound(problem, move, node.squares, SolutionDisplayText(problem));
            problem.AddSolutionMove(move);
        }
        // Report the progress.
        if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_acquire)) {
            progress(&root, 0);
            data.m_ullLastProgressTick = platform::TickCount();
        }
        problem.IncrementProgress();
    }

    // The entry's result.
    entry.m_nResult = found ? kRootWorkerSolved : kRootWorkerFinished;
    return found ? 1 : 0;
}

}  // namespace

bool TakeRootMove(TRootChessboard& root, uint8_t passLevel, bool shareMoves, TTakenRootMove& taken)
{
    std::lock_guard<std::mutex> lock(root.m_csRootMoves);
    int best = -1;
    for (size_t i = 0; i < root.m_vMoveStates.size(); ++i) {
        const uint8_t passes = root.m_vMovePasses[i];
        if ((root.m_vMoveStates[i] & kRootMoveOpenBit) == 0 || passes < passLevel || passes >= kRootMovePassLimit)
            continue;
        if (!shareMoves && root.m_vMoveThreads[i] != 0)
            continue;
        if (best < 0 || passes < root.m_vMovePasses[static_cast<size_t>(best)])
            best = static_cast<int>(i);
        if (passes == 0)
            break;
    }
    if (best < 0)
        return false;
    const auto at = static_cast<size_t>(best);
    taken.index = best;
    taken.passBefore = root.m_vMovePasses[at]++;
    taken.inWorkAfter = ++root.m_vMoveThreads[at];
    return true;
}

int8_t RootMoveWorkerLoop(TRootMoveEntry& entry) { return WorkerLoop<false>(entry); }

int8_t RootMoveWorkerLoopLogged(TRootMoveEntry& entry) { return WorkerLoop<true>(entry); }

std::mutex& RootWorkerLock()
{
    static std::mutex lock;
    return lock;
}

uint32_t RootMoveWorkerThreadProc(void* parameter)
{
    TRootMoveEntry& entry = *static_cast<TRootMoveEntry*>(parameter);
    TChessboard& node = *entry.m_pNode;
    TChessProblem& problem = *node.problem;
    TThreadAnalysisData& data = *node.analysisData;

    // An exception ends this worker and stops the others; the runner reports the first one.
    auto fail = [&](const std::string& message) {
        entry.m_nResult = kRootWorkerFinished;
        problem.m_ctl.StopAll();
        if (entry.m_pFailure)
            entry.m_pFailure->Record(message);
    };
    try {
        if (const TRootMoveWorkerLoop loop = g_pfnWorkerLoop.load(std::memory_order_acquire))
            loop(entry);
        else if (problem.Options().LogMoves)
            RootMoveWorkerLoopLogged(entry);
        else
            RootMoveWorkerLoop(entry);
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("Unknown error in a root worker.");
    }

    // Reset the per-ply tables and register the worker.
    TThreadAnalysisData::ResetPerPlyTables(data);
    {
        std::lock_guard<std::mutex> lock(RootWorkerLock());
        problem.m_byFinishedThreads.fetch_add(1, std::memory_order_relaxed);
    }
    WithdrawOwnStop(problem, data);
    // Done.
    std::this_thread::yield();
    return 1;
}

TRootMoveWorkerLoop SetRootMoveWorkerLoop(TRootMoveWorkerLoop loop) { return g_pfnWorkerLoop.exchange(loop); }
