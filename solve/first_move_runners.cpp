#include "solve/first_move_runners.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "board/king_flights.h"
#include "board/make_move.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/white_piece_moves.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/probes/null_move_threats.h"
#include "search/probes/pinned_rook_probe.h"
#include "search/search_control.h"
#include "solve/engine_context.h"
#include "solve/root_move_entry.h"
#include "solve/root_move_workers.h"
#include "solve/root_preanalysis.h"
#include "solve/solution_moves.h"
#include "solve/white_move_analysis.h"
#include "threads/console_output.h"
#include "threads/processor_count.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"
#include "threads/shown_moves_scope.h"
#include "threads/thread_analysis_data.h"

std::atomic<uint32_t> g_nConsoleProblemNumber{0};
std::atomic<uint32_t> g_nConsoleSeconds{0};

namespace {

// Slots of the temporary register's hash table: long tasks get 32 times those of short ones.
// Tasks of more half-moves than these get the pre-analysis and the pre-passes, may ask for
// another thread count, and get the pinned-rook probe.
constexpr uint16_t kPreAnalysisHalfMoves = 3;
constexpr uint16_t kRenegotiationHalfMoves = 13;
constexpr uint16_t kPinnedRookHalfMoves = 20;
constexpr int kMostThreadsAsked = 127;
constexpr int kMaxRootThreads = 64;
// Worker stacks: 2048 bytes per half-move of the task, at least 1 MiB.
constexpr size_t kStackPerHalfMove = 2048;
constexpr size_t kMinWorkerStack = size_t{1} << 20;
// The runners without a window wait in slices of this length and write the seconds line after each.
constexpr int64_t kConsoleSliceMs = 1000;

std::atomic<TRootWorkerStartGate> g_pfnStartGate{nullptr};

// "<problem>... <seconds> sec(s)..." on standard error; each line raises the seconds counter.
void WriteSecondsLine()
{
    const uint32_t seconds = g_nConsoleSeconds.fetch_add(1, std::memory_order_relaxed) + 1;
    char line[80];
    std::snprintf(line, sizeof line, "%d%s... %d sec(s)...     \r",
        static_cast<int>(g_nConsoleProblemNumber.load(std::memory_order_relaxed)), "", static_cast<int>(seconds));
    WriteConsoleErrorText(line);
}

// The thread count the engine asks for, or 0. Each rule that answers marks the run as
// renegotiated, so that it asks once.
int8_t AskForThreads(TRootChessboard& root, uint16_t plies, uint8_t count, const TMove* moves, bool allowRenegotiation)
{
    TChessProblem& problem = *root.problem;
    TSearchControl& control = problem.m_ctl;
    if (plies <= kRenegotiationHalfMoves || !allowRenegotiation || root.analysisData->m_bNoEarlyVerdicts ||
        control.m_bRenegotiated.load(std::memory_order_relaxed))
        return 0;
    const int c = count;
    const int t = root.m_shThreadCount;
    const int cores = static_cast<int>(std::min<size_t>(GetLogicalProcessorCount(false, true), kMostThreadsAsked));
    auto ask = [&](int n) {
        control.m_bRenegotiated.store(1, std::memory_order_relaxed);
        return static_cast<int8_t>(-n);
    };
    // Few more moves than threads.
    if (t < c && c <= 2 * t && 2 * cores > t)
        return ask(std::min({2 * t, c, 2 * cores, kMostThreadsAsked}));
    // Marked moves, two thirds of the forcing ones above them added.
    int marked = CountMarkedFirstMoves(count, moves);
    const int forcing = CountForcingFirstMoves(root, count, moves);
    if (forcing > marked)
        marked += 2 * (forcing - marked) / 3;
    // More of them than threads: up to three times the threads when Black has only one heavy
    // piece to move and his king no flight.
    if (marked > t) {
        int k = 0;
        TSquareList64 mobile;
        if (CountMobileBlackPieces(root, &mobile) == 1 && mobile.count == 1) {
            const PieceCode piece = root.squares[mobile.squares[0] & 0x3F];
            if ((piece == BLACK_ROOK || piece == BLACK_QUEEN) &&
                !BlackKingHasFlight(root, root.blackKingFile, root.blackKingRank))
                k = 1;
        }
        return ask(std::min({marked, std::min((k + 2) * t, 255), kMostThreadsAsked}));
    }
    // Nothing forcing among many moves.
    if (marked == 0 && c > 8 * t)
        return ask(t + t / 2);
    return 0;
}

// The black officers of a kind that the blocked-figure search left unblocked; a count it has
// not made (255) stands for none blocked.
int UnblockedBlackOfficers(const TChessboard& root, const TThreadAnalysisData& data, int kind)
{
    const uint8_t counts[4] = {root.blackQueenCount, root.blackRookCount, root.blackBishopCount, root.blackKnightCount};
    const uint8_t blocked = data.m_aucBlockedBlackCounts[kind];
    return counts[kind] - (blocked == 255 ? 0 : blocked);
}

// A lone white queen against exactly one free black rook more than the blocked ones is
// searched without multithreading levels, outside safe mode.
void LimitLevels(TChessProblem& problem, const TChessboard& root, const TThreadAnalysisData& data)
{
    if (problem.m_byLevels <= 1 || problem.m_bQuickModeOff != 0)
        return;
    if (root.whiteQueenCount != 1 || root.whiteRookCount != 0 || root.whiteBishopCount != 0 ||
        root.whiteKnightCount != 0)
        return;
    constexpr int kRooks = 1;
    int surplus = 0;
    for (int kind = 0; kind < 4; ++kind)
        surplus += UnblockedBlackOfficers(root, data, kind);
    if (surplus == 1 && UnblockedBlackOfficers(root, data, kRooks) == 1)
        problem.m_byLevels = 1;
}

// The root as it was before the one-colour pre-pass simplified it, written back on every exit
// once armed, an exception's too: the root is the problem's start board.
class TRootWriteBack {
public:
    explicit TRootWriteBack(TChessboard& root) : m_rRoot(root), m_brdSaved(root) {}
    ~TRootWriteBack() { WriteBack(); }
    TRootWriteBack(const TRootWriteBack&) = delete;
    TRootWriteBack& operator=(const TRootWriteBack&) = delete;

    void Arm() { m_bArmed = true; }
    void WriteBack()
    {
        if (!m_bArmed)
            return;
        m_rRoot = m_brdSaved;
        m_bArmed = false;
    }

private:
    TChessboard& m_rRoot;
    const TChessboard m_brdSaved;
    bool m_bArmed = false;
};

// The root workers of one run: their entries and threads. Whatever way the run ends, the
// threads still running are stopped and joined before the entries go.
class TWorkerTeam {
public:
    explicit TWorkerTeam(TRootChessboard& root) : m_rRoot(root) {}
    ~TWorkerTeam()
    {
        if (std::any_of(m_vThreads.begin(), m_vThreads.end(), [](const auto& t) { return t && !t->HasEnded(); }))
            m_rRoot.problem->m_ctl.StopAll();
        Dissolve();
    }
    TWorkerTeam(const TWorkerTeam&) = delete;
    TWorkerTeam& operator=(const TWorkerTeam&) = delete;

    // Builds the entries and starts their threads; false when none could start.
    template <bool Logged>
    bool Start(int threads, TRootWorkerFailure& failure)
    {
        TChessProblem& problem = *m_rRoot.problem;
        const uint16_t level = m_rRoot.halfMovesLeft;
        try {
            m_vEntries.reserve(static_cast<size_t>(threads));
            m_vThreads.reserve(static_cast<size_t>(threads));
            m_vStarted.reserve(static_cast<size_t>(threads));
            m_vStartedIndex.reserve(static_cast<size_t>(threads));
            m_rRoot.m_vWorkers.assign(static_cast<size_t>(threads), nullptr);
        } catch (const std::bad_alloc&) {
            throw ChessException("Out of memory.");
        }
        problem.m_byFinishedThreads.store(0, std::memory_order_relaxed);
        const size_t stack = std::max(kMinWorkerStack, kStackPerHalfMove * m_rRoot.taskHalfMoves);
        const TRootWorkerStartGate gate = g_pfnStartGate.load(std::memory_order_acquire);
        for (int i = 0; i < threads; ++i) {
            TRootMoveEntry* entry = m_vEntries.emplace_back(std::make_unique<TRootMoveEntry>(m_rRoot)).get();
            TChessboard& node = *entry->m_pNode;
            TThreadAnalysisData& data = *node.analysisData;
            entry->m_ucWorkerNumber = static_cast<uint8_t>(i);
            entry->m_pRoot = &m_rRoot;
            entry->m_pFailure = &failure;
            node.problem = &problem;
            data.m_shThreadNumber = static_cast<int16_t>(i);
            data.m_ucThreadsPerLevel = static_cast<uint8_t>(threads);
            data.m_aucPlyMoveCount[level].store(static_cast<uint8_t>(m_rRoot.m_vRootMoves.Size()),
                std::memory_order_relaxed);
            data.m_apPlyMoves[level].store(m_rRoot.m_vRootMoves.moves.data(), std::memory_order_release);
            // Each worker writes a moves log of its own.
            if constexpr (Logged)
                data.AdoptMovesLog(nullptr);
            m_rRoot.m_vWorkers[static_cast<size_t>(i)] = entry;
            std::unique_ptr<platform::Thread> thread;
            if (!gate || gate(static_cast<uint8_t>(i)))
                thread = platform::Thread::Start([entry] { RootMoveWorkerThreadProc(entry); }, stack,
                    problem.m_nThreadPriority);
            if (thread) {
                m_vStarted.push_back(thread.get());
                m_vStartedIndex.push_back(i);
            } else {
                // Never started: finished without a solution, and never waited for.
                entry->m_nResult = kRootWorkerFinished;
                std::lock_guard<std::mutex> lock(RootWorkerLock());
                problem.m_byFinishedThreads.fetch_add(1, std::memory_order_relaxed);
            }
            m_vThreads.push_back(std::move(thread));
        }
        return !m_vStarted.empty();
    }

    // Waits until every started thread has ended; the copies without a window write the seconds
    // line once a second meanwhile.
    void WaitForAll(bool window)
    {
        if (m_vStarted.empty())
            return;
        if (window) {
            platform::WaitForThreads(m_vStarted, true, platform::kWaitForever);
            return;
        }
        while (platform::WaitForThreads(m_vStarted, true, kConsoleSliceMs) == platform::kWaitTimedOut)
            WriteSecondsLine();
    }

    // Waits until a worker ends with a solution, or every worker has ended.
    void WaitForFirstSolution(bool window)
    {
        std::vector<const platform::Thread*> remaining = m_vStarted;
        std::vector<int> index = m_vStartedIndex;
        while (!remaining.empty()) {
            const int ended =
                platform::WaitForThreads(remaining, false, window ? platform::kWaitForever : kConsoleSliceMs);
            if (ended == platform::kWaitTimedOut) {
                WriteSecondsLine();
                continue;
            }
            if (ended < 0)
                return;
            const auto at = static_cast<size_t>(ended);
            const int32_t result = m_vEntries[static_cast<size_t>(index[at])]->m_nResult;
            remaining.erase(remaining.begin() + ended);
            index.erase(index.begin() + ended);
            if (result == kRootWorkerSolved)
                return;
        }
    }

    // The entries in index order; read their results only after WaitForAll.
    std::vector<TRootMoveEntry*> Entries() const
    {
        std::vector<TRootMoveEntry*> entries;
        for (const auto& entry : m_vEntries)
            entries.push_back(entry.get());
        return entries;
    }

    // Joins the threads, closes the workers' moves logs and frees the entries.
    void Dissolve()
    {
        for (auto& thread : m_vThreads)
            if (thread)
                thread->Join();
        m_vThreads.clear();
        m_vStarted.clear();
        m_vStartedIndex.clear();
        for (auto& entry : m_vEntries) {
            TThreadAnalysisData& data = *entry->m_pNode->analysisData;
            if (data.OwnsMovesLog())
                data.AdoptMovesLog(nullptr);
        }
        m_vEntries.clear();
        m_rRoot.m_vWorkers.clear();
    }

private:
    TRootChessboard& m_rRoot;
    std::vector<std::unique_ptr<TRootMoveEntry>> m_vEntries;
    std::vector<std::unique_ptr<platform::Thread>> m_vThreads;  // null for a worker that never started
    std::vector<const platform::Thread*> m_vStarted;
    std::vector<int> m_vStartedIndex;
};

// The worker phase on the open first moves.
template <bool Window, bool Logged>
int8_t RunWorkers(TRootChessboard& root, const TMove* moves, uint8_t count, TSolveResult* solutions)
{
    TChessProblem& problem = *root.problem;
    TThreadAnalysisData& data = *root.analysisData;
    const uint16_t level = root.halfMovesLeft;

    // The thread count.
    const int threads = std::clamp<int>(root.m_shThreadCount, 1, kMaxRootThreads);
    if (root.m_shThreadCount <= 1)
        problem.m_byLevels = 1;

    // The root-move table.
    {
        std::lock_guard<std::mutex> lock(root.m_csRootMoves);
        root.m_vRootMoves.Clear();
        root.m_vRootMoves.distinctMoves = 1;
        for (int i = 0; i < count; ++i)
            root.m_vRootMoves.Add(moves[i]);
        const size_t open = root.m_vRootMoves.Size();
        root.m_vMoveStates.assign(open, kRootMoveFresh);
        root.m_vMoveThreads.assign(open, 0);
        root.m_vMovePasses.assign(open, 0);
    }
    data.m_pRootMoveStates.store(&root.m_vMoveStates, std::memory_order_relaxed);
    data.m_pRootMoveThreads.store(&root.m_vMoveThreads, std::memory_order_relaxed);
    data.m_pRootMovePasses.store(&root.m_vMovePasses, std::memory_order_relaxed);
    data.m_aucPlyMoveCount[level].store(static_cast<uint8_t>(root.m_vRootMoves.Size()), std::memory_order_relaxed);
    data.m_apPlyMoves[level].store(root.m_vRootMoves.moves.data(), std::memory_order_release);

    // Start the workers.
    TRootWorkerFailure failure;
    int8_t answer = 0;
    {
        TWorkerTeam team(root);
        if (!team.Start<Logged>(threads, failure))
            throw ChessException("Out of memory.");
        const std::vector<TRootMoveEntry*> entries = team.Entries();
        if (problem.m_byRunMode & RM_ALLSOLUTIONS) {
            // Wait for all and merge their moves.
            team.WaitForAll(Window);
            answer = MergeFoundMoves(entries, solutions) ? 1 : 0;
        } else {
            // Wait for the first solution, then stop the rest.
            team.WaitForFirstSolution(Window);
            problem.m_ctl.StopAll();
            team.WaitForAll(true);
            for (const TRootMoveEntry* entry : entries)
                if (entry->m_nResult == kRootWorkerSolved && !entry->m_vFoundMoves.Empty()) {
                    if (solutions)
                        solutions->Add(entry->m_vFoundMoves.moves.front());
                    break;
                }
        }
        // Dissolve the team.
        team.Dissolve();
    }
    if (failure.Failed())
        throw ChessException(failure.Message());
    if (problem.m_pfnProgress)
        ReportSolutionsEnd(problem, root.m_vRootMoves.Empty() ? TMove{} : root.m_vRootMoves.moves.front());
    return answer;
}

template <bool Window, bool Logged>
int8_t RunRootThreads(TChessboard& node, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    TChessProblem& problem = *node.problem;
    TRootChessboard* rootBoard = problem.GetRootBoard();
    if (rootBoard == nullptr || static_cast<TChessboard*>(rootBoard) != &node) {
        // No root-move table to share: the first moves are analysed in this thread.
        if constexpr (Logged)
            return AnalyseWhiteMovesLogged(node, plies, solutions, false, allowRenegotiation, true, false, true);
        else
            return AnalyseWhiteMoves(node, plies, solutions, false, allowRenegotiation, true, false, true);
    }
    TRootChessboard& root = *rootBoard;
    TThreadAnalysisData& data = *root.analysisData;
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    const uint16_t level = root.halfMovesLeft;

    // Reset the control; the root node.
    problem.m_ctl.ResetForPass();
    if (root.halfMovesLeft == root.taskHalfMoves)
        data.m_pRootNode = &root;
    if (problem.Options().ClearRegisterOnStartSolving)
        reg.Clear(0);
    reg.SetHashTableSize(TAggregatedTemporaryChessboardRegister::SlotsForTask(root.taskHalfMoves), true);
    problem.ClearSolutions();
    ReinsertKeptPositions(problem);
    data.m_bRelaxationDone = 0;

    // White's moves.
    TMove moves[kMaxMoves];
    uint8_t count = GenerateWhiteMovesBounded(root, moves);
    root.relaxationStage = 1;

    const bool preAnalysed = plies > kPreAnalysisHalfMoves;
    if (preAnalysed) {
        // Pre-analyse the moves and set up the context.
        uint8_t mates = 0;
        count = PreAnalyseRootMoves(root, count, moves, mates);
        const TRelaxationSteps steps = SetUpEngineContext(root, false);
        problem.m_ullProgressTotal.store(ExpectedRootPasses(root, steps, false), std::memory_order_relaxed);
        if (mates != 0) {
            if (solutions)
                for (int i = 0; i < mates; ++i)
                    solutions->Add(moves[i]);
            if (StopsAtFirstSolution(problem) || IsSolutionCountFinal(problem, solutions))
                return 1;
            if (problem.m_pfnProgress && solutions)
                for (const TMove& found : solutions->moves) {
                    problem.AddSolutionMove(found);
                    ReportSolutionFound(problem, found, root.squares, nullptr);
                }
            count = RemoveFoundSolutions(count, moves, solutions);
        }
        if ((root.heuristics & problem.m_nRequiredHeuristics) != problem.m_nRequiredHeuristics)
            return 127;
        // Ask for the threads.
        if (const int8_t asked = AskForThreads(root, plies, count, moves, allowRenegotiation))
            return asked;
    }

    // The relaxation clock, the levels, the forced-mate set.
    problem.m_ullRelaxBaseTick = problem.m_runClock.Now();
    LimitLevels(problem, root, data);
    ApplyPreliminaryFfmSet(root);
    const TShownMovesScope shown(data, level);
    data.m_aucPlyMoveCount[level].store(count, std::memory_order_relaxed);
    data.m_apPlyMoves[level].store(moves, std::memory_order_release);
    TRootWriteBack saved(root);

    if (preAnalysed) {
        // The one-colour pre-pass.
        if (SimplifyToOneColour(root)) {
            saved.Arm();
            const int8_t found = Logged
                ? AnalyseWhiteMovesLogged(root, plies, solutions, false, false, true, false, false)
                : AnalyseWhiteMoves(root, plies, solutions, false, false, true, false, false);
            saved.WriteBack();
            if (found == kNodeMate) {
                if (StopsAtFirstSolution(problem) || IsSolutionCountFinal(problem, solutions))
                    return 1;
                count = RemoveFoundSolutions(count, moves, solutions);
            }
        }
        // A white queen pinning a black rook.
        if (root.halfMovesLeft > kPinnedRookHalfMoves) {
            TMove pinnedRookMate{};
            if (ProbeMateWithPinnedBlackRook(root, &pinnedRookMate)) {
                if (solutions)
                    solutions->Add(data.m_bPinnedRookMoveStored ? data.m_LevelMove : pinnedRookMate);
                if (StopsAtFirstSolution(problem))
                    return 1;
                count = RemoveFoundSolutions(count, moves, solutions);
            }
            if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_acquire))
                progress(nullptr, reinterpret_cast<uint64_t>(&data));
        }
    }

    // Reset the progress.
    problem.m_fProgressPercent.store(0.0f, std::memory_order_relaxed);
    if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_acquire)) {
        progress(&root, 0);
        data.m_ullLastProgressTick = platform::TickCount();
    }

    // Run the workers on the moves.
    if (count == 0 || problem.m_ctl.State() >= CS_STOP)
        return 0;
    if (problem.m_bPassWithoutHeuristicsOnly)
        root.relaxationStage = 2;
    return RunWorkers<Window, Logged>(root, moves, count, solutions);
}

}  // namespace

int8_t RunFirstMoveThreads(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    return RunRootThreads<true, false>(root, plies, solutions, allowRenegotiation);
}

int8_t RunFirstMoveThreadsLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    return RunRootThreads<true, true>(root, plies, solutions, allowRenegotiation);
}

int8_t RunFirstMoveThreadsNoWindow(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    return RunRootThreads<false, false>(root, plies, solutions, allowRenegotiation);
}

int8_t RunFirstMoveThreadsNoWindowLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions,
    bool allowRenegotiation)
{
    return RunRootThreads<false, true>(root, plies, solutions, allowRenegotiation);
}

uint8_t CountForcingFirstMoves(TChessboard& root, uint8_t count, const TMove* moves)
{
    uint8_t forcing = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(root);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (IsCheckCode(child.blackKingCheck) || ThreatensMateInOne(child) || ThreatensMateInTwo(child))
            ++forcing;
    }
    return forcing;
}

bool MergeFoundMoves(std::span<TRootMoveEntry* const> entries, TSolveResult* solutions)
{
    bool any = false;
    TMoveSet merged;
    for (const TRootMoveEntry* entry : entries)
        for (const TMove& move : entry->m_vFoundMoves.moves) {
            any = true;
            if (InsertMoveIntoSet(merged, move).second && solutions)
                solutions->Add(move);
        }
    return any;
}

TRootWorkerStartGate SetRootWorkerStartGate(TRootWorkerStartGate gate) { return g_pfnStartGate.exchange(gate); }
