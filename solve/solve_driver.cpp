#include "solve/solve_driver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "board/fen.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "heuristics/setup/task_start_position.h"
#include "platform/clock.h"
#include "platform/debug_out.h"
#include "platform/prompt.h"
#include "platform/run_clock.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "search/black_reply_loop.h"
#include "solve/engine_context.h"
#include "solve/engine_move.h"
#include "solve/first_move_runners.h"
#include "solve/global_register_bit.h"
#include "solve/root_preanalysis.h"
#include "solve/solution_moves.h"
#include "solve/solve_records.h"
#include "solve/white_move_analysis.h"
#include "tablebase/tablebase_queries.h"
#include "threads/processor_count.h"
#include "threads/progress_line.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

// Per thread: a solve runs on its caller's thread, which reads the count after it returns.
static thread_local int64_t t_llLastSolveRegisterElements = 0;

std::atomic<int32_t> SolveTimeLimitSeconds{0};

namespace {

// Stops the problem's search once the solve time limit has passed on the run's clock, unless it
// is dismissed first: the time the run was paused does not count, and a paused run is not cut
// before it goes on.
class TSolveTimeLimit {
public:
    TSolveTimeLimit(TChessProblem& problem, int32_t seconds) : m_watch(problem.m_runClock)
    {
        if (seconds <= 0)
            return;
        constexpr size_t kWatchStack = 65536;
        const uint64_t limitMs = static_cast<uint64_t>(seconds) * 1000;
        m_pThread = platform::Thread::Start(
            [this, &problem, limitMs] {
                std::unique_lock lock(m_lock);
                for (;;) {
                    const uint64_t used = m_watch.ElapsedMs();
                    if (used >= limitMs && !problem.m_runClock.Paused())
                        break;
                    // The run's clock stands still while paused, and a test's clock is not the one
                    // waited on: the limit looks again at least every kLimitPoll.
                    const uint64_t left = used < limitMs ? limitMs - used : kLimitPoll.count();
                    const auto step = std::min(std::chrono::milliseconds(left), kLimitPoll);
                    if (m_cv.wait_for(lock, step, [this] { return m_bDismissed; }))
                        return;
                }
                CutAtTimeLimit(problem);
            },
            kWatchStack, platform::kPriorityNormal);
    }
    ~TSolveTimeLimit()
    {
        {
            std::lock_guard guard(m_lock);
            m_bDismissed = true;
        }
        m_cv.notify_all();
        m_pThread.reset();
    }
    TSolveTimeLimit(const TSolveTimeLimit&) = delete;
    TSolveTimeLimit& operator=(const TSolveTimeLimit&) = delete;

private:
    // How often the limit looks at the run's clock.
    static constexpr std::chrono::milliseconds kLimitPoll{100};

    const platform::RunStopwatch m_watch;
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_bDismissed = false;
    std::unique_ptr<platform::Thread> m_pThread;
};

constexpr uint16_t kLongTaskHalfMoves = 15;
constexpr uint8_t kMaxRootThreads = 64;
// Men (kings included) up to which a long task's root is asked of the tablebase.
constexpr int kTablebaseMen = 7;
// How long the root query of the tablebase may keep a solve waiting.
constexpr uint64_t kTablebaseWaitMs = 60000;
constexpr std::chrono::milliseconds kThreadWaitPoll{50};

int LanguageIndex() { return LanguageId >= 0 && LanguageId <= 2 ? LanguageId : 1; }

const char* WarningCaption()
{
    static const char* const captions[] = {"Ostrzeżenie", "Warning", "Увага"};
    return captions[LanguageIndex()];
}

const char* QuestionCaption()
{
    static const char* const captions[] = {"Pytanie", "Question", "Питання"};
    return captions[LanguageIndex()];
}

std::string RenegotiationQuestion(int threads)
{
    const std::string n = std::to_string(threads);
    switch (LanguageIndex()) {
    case 0: return "Silnik chce wymusić inną liczbę wątków (" + n + "). Czy akceptujesz?";
    case 2: return "Двигун хоче форсувати різну кількість потоків (" + n + "). Ви приймаєте? ";
    default: return "Engine wants to force a different number of threads (" + n + "). Do you accept it?";
    }
}

bool IsTablebaseUseOn(const TChessProblem& problem)
{
    return problem.Options().LichessLevels >= 0 || problem.m_shLichessLevels >= 1;
}

TMove StoredKey(const TSolvedProblemHeader& header)
{
    TMove key = MakeMove(header.moveFrom, header.moveTo);
    key.flags = static_cast<uint8_t>(header.moveFlags & 0x1F);
    return key;
}

TStoredSolutionInfo InfoOf(const TSolveStamp& stamp)
{
    return TStoredSolutionInfo{stamp.date, stamp.time, stamp.version, stamp.ms};
}

// The stored result when it is valid for the task.
bool TakeStoredResult(TChessProblem& problem, uint16_t halfMoves, TSolveResult& result, TStoredSolutionInfo* info)
{
    const TSolvedProblemHeader& header = problem.m_regSolved.GetSolvedProblemHeader();
    const auto p = static_cast<int16_t>(halfMoves);
    if (header.IsSolvedFor(p)) {
        result.moves = problem.m_regSolved.GetSolutionMoves();
        if (info)
            *info = InfoOf(header.solution);
        return true;
    }
    if (header.IsUnsolvedFor(p)) {
        result.Clear();
        if (header.movePresent)
            result.Add(StoredKey(header));
        if (info)
            *info = InfoOf(header.noSolution);
        return true;
    }
    return false;
}

// Everything the call changes for its duration, put back on every exit.
class TCallSaves {
public:
    TCallSaves(TChessProblem& problem, uint32_t requiredHeuristics)
        : m_rProblem(problem), m_nRequiredHeuristics(problem.m_nRequiredHeuristics),
          m_pfnProgress(g_pfnSearchProgress.load(std::memory_order_acquire))
    {
        problem.m_nRequiredHeuristics = requiredHeuristics;
    }
    ~TCallSaves()
    {
        if (m_bIdleSaved)
            m_rProblem.m_ctl.m_bIdle.store(m_byIdle, std::memory_order_release);
        ReleaseSolveSlot(SolveSlotPool(), m_rProblem);
        m_rProblem.m_nRequiredHeuristics = m_nRequiredHeuristics;
        // The console callback of the root service goes with the call; the caller's comes back.
        g_pfnSearchProgress.store(m_pfnProgress, std::memory_order_release);
    }
    TCallSaves(const TCallSaves&) = delete;
    TCallSaves& operator=(const TCallSaves&) = delete;

    // The idle byte becomes 0 for the run; the value it had before comes back at the end.
    void MarkBusy()
    {
        if (!m_bIdleSaved) {
            m_byIdle = m_rProblem.m_ctl.m_bIdle.load(std::memory_order_acquire);
            m_bIdleSaved = true;
        }
        m_rProblem.m_ctl.m_bIdle.store(0, std::memory_order_release);
    }

private:
    TChessProblem& m_rProblem;
    uint32_t m_nRequiredHeuristics;
    uint8_t m_byIdle = 1;
    bool m_bIdleSaved = false;
    TSearchProgressCallback m_pfnProgress;
};

// The root service of long tasks with few men: the global register, else the online
// tablebase, whose answer is waited for. The wait is not the run's time.
void ServeLongTaskRoot(TChessProblem& problem, TChessboard& root, uint16_t halfMoves)
{
    if (halfMoves < kLongTaskHalfMoves || CountOccupiedSquares(root) > kTablebaseMen)
        return;
    SettleGlobalRegisterBit(root);
    if ((root.stateFlags & SF_GLOBALREGISTER) || !IsTablebaseUseOn(problem))
        return;
    const platform::RunClock::Wait wait(&problem.m_runClock);
    LoadTablebaseData(root, true);
    {
        TTablebaseWaitList& list = TablebaseWaitList();
        std::lock_guard lock(list.cs);
        list.problems.push_back(&problem);
        problem.m_shBusyThreads.fetch_add(1, std::memory_order_acq_rel);
    }
    if (StartTablebaseQueryThread(root, &OnRootTablebaseAnswer, problem.Options().LichessLevels))
        WaitForProblemThreads(problem, true, kTablebaseWaitMs);
    // An answer that never came (no query, a time-out, a stop) must not touch a later run.
    WithdrawFromTablebaseWait(problem);
}

// The sort indications in use.
void SetRunSortIndications(TChessProblem& problem, TChessboard& root)
{
    const TProblemTexts* texts = problem.GetLanguageTexts();
    if (problem.m_bUseMainVariantAsSortIndications && texts && !texts->GetMainVariantMoves().empty()) {
        try {
            ParseSortIndicationsText(problem.m_sortIndicationsRun, BuildSortIndicationsFromMainVariant(*texts, root));
            return;
        } catch (const std::runtime_error&) {
            // A main variant that gives no readable indications leaves the problem's own.
        }
    }
    problem.m_sortIndicationsRun = problem.m_sortIndications;
}

using TRunner = int8_t (*)(TChessboard&, uint16_t, TSolveResult*, bool);

TRunner PickRunner(bool window, bool logMoves)
{
    if (window)
        return logMoves ? &RunFirstMoveThreadsLogged : &RunFirstMoveThreads;
    return logMoves ? &RunFirstMoveThreadsNoWindowLogged : &RunFirstMoveThreadsNoWindow;
}

int8_t RunSingleThread(TChessboard& root, uint16_t halfMoves, TSolveResult& result, bool allowEarlyVerdicts,
    bool clearRegister)
{
    if (NodeOptions(root).LogMoves)
        return AnalyseWhiteMovesLogged(root, halfMoves, &result, false, allowEarlyVerdicts, clearRegister, false, true);
    return AnalyseWhiteMoves(root, halfMoves, &result, false, allowEarlyVerdicts, clearRegister, false, true);
}

// The four relaxation permissions the heuristic set-up leaves in the root thread's data.
void ClearRelaxationPermissions(TChessboard& root)
{
    if (TThreadAnalysisData* data = root.analysisData)
        std::fill(std::begin(data->m_abRelaxationCandidates), std::end(data->m_abRelaxationCandidates), 0);
}

}  // namespace

TSolveSlot* TSolveSlotPool::Acquire()
{
    while (m_ullTaken.load(std::memory_order_acquire) < kSlots) {
        for (TSolveSlot& slot : m_aSlots) {
            if (slot.taken.exchange(1, std::memory_order_acq_rel) == 0) {
                slot.reserved.store(0, std::memory_order_relaxed);
                slot.published.store(0, std::memory_order_release);
                m_ullTaken.fetch_add(1, std::memory_order_acq_rel);
                return &slot;
            }
        }
        std::this_thread::yield();
    }
    return nullptr;
}

void TSolveSlotPool::Release(TSolveSlot* slot)
{
    if (!slot)
        return;
    slot->taken.store(0, std::memory_order_release);
    m_ullTaken.fetch_sub(1, std::memory_order_acq_rel);
}

TSolveSlotPool& SolveSlotPool()
{
    static TSolveSlotPool pool;
    return pool;
}

TSolveSlot* AcquireSolveSlot(TSolveSlotPool& pool, TChessProblem& problem)
{
    problem.m_pRunningSlot = pool.Acquire();
    return problem.m_pRunningSlot;
}

void ReleaseSolveSlot(TSolveSlotPool& pool, TChessProblem& problem)
{
    TSolveSlot* slot = problem.m_pRunningSlot;
    problem.m_pRunningSlot = nullptr;
    pool.Release(slot);
}

TTablebaseWaitList& TablebaseWaitList()
{
    static TTablebaseWaitList list;
    return list;
}

void OnRootTablebaseAnswer(const std::string& key, int8_t /*result*/)
{
    const std::string placement = key.substr(0, key.find('_'));
    TTablebaseWaitList& list = TablebaseWaitList();
    std::lock_guard lock(list.cs);
    for (auto it = list.problems.begin(); it != list.problems.end(); ++it) {
        TChessProblem* problem = *it;
        const TChessboard* root = problem->GetStartBoard();
        if (root && ToFENString(*root, true).starts_with(placement)) {
            problem->m_shBusyThreads.fetch_sub(1, std::memory_order_acq_rel);
            list.problems.erase(it);
            list.answered.notify_all();
            return;
        }
    }
}

bool WithdrawFromTablebaseWait(TChessProblem& problem)
{
    TTablebaseWaitList& list = TablebaseWaitList();
    std::lock_guard lock(list.cs);
    const auto it = std::find(list.problems.begin(), list.problems.end(), &problem);
    if (it == list.problems.end())
        return false;
    list.problems.erase(it);
    problem.m_shBusyThreads.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

bool WaitForProblemThreads(TChessProblem& problem, bool wait, uint64_t timeoutMs)
{
    const uint64_t start = platform::SteadyNanoseconds();
    TTablebaseWaitList& list = TablebaseWaitList();
    std::unique_lock lock(list.cs);
    while (wait && problem.m_shBusyThreads.load(std::memory_order_acquire) > 0) {
        if (problem.m_ctl.IsStopAll() || (platform::SteadyNanoseconds() - start) / 1000000 >= timeoutMs)
            break;
        list.answered.wait_for(lock, kThreadWaitPoll);
    }
    return problem.m_shBusyThreads.load(std::memory_order_acquire) == 0;
}

void SetProblemThreadCount(TChessProblem& problem, uint8_t threads)
{
    size_t count = problem.m_chThreadsOption >= 0 ? static_cast<size_t>(problem.m_chThreadsOption) : threads;
    if (count == 0)
        count = GetLogicalProcessorCount(false, true);
    // Each root thread clones a whole node stack: keep the count within 1 to 64.
    const auto d = static_cast<uint8_t>(std::clamp<size_t>(count, 1, kMaxRootThreads));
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

void SetRootThreadCount(TChessboard& root, int16_t count)
{
    const TChessProblem* problem = root.problem;
    if (problem && problem->GetRootBoard() == &root)
        problem->GetRootBoard()->SetThreadCount(count);
}

uint32_t GetPreviousRootThreadCount(const TChessProblem& problem)
{
    const TRootChessboard* root = problem.GetRootBoard();
    return problem.m_byBoardThreads > 1 && root ? root->m_uiPreviousThreadCount : 0;
}

std::string BuildSortIndicationsFromMainVariant(const TProblemTexts& texts, TChessboard& root)
{
    std::string text;
    TChessboard* node = &root;
    const std::vector<TVariantMove>& moves = texts.GetMainVariantMoves();
    for (size_t i = 0; i < moves.size() && node->halfMovesLeft > 0; ++i) {
        const bool white = i % 2 == 0;
        TChessboard& child = NextNodeSlot(*node);
        TMove move = moves[i].move;
        const PieceCode mover = node->squares[move.from];
        const bool capture =
            node->squares[move.to] != 0 || ((mover & 0x3F) == KIND_PAWN && FileOf(move.from) != FileOf(move.to));
        const uint8_t made =
            white ? MakeWhiteMoveNoKnightsCut(child, move) : MakeBlackMoveNoMinorPieceCuts(child, move);
        if (made == kMoveRefused)
            break;
        if (white) {
            if (!text.empty())
                text += "; ";
            text += std::to_string(i / 2 + 1) + "." + FormatMove(move, mover, capture);
            if (IsCheckCode(child.blackKingCheck))
                text += "+";
        }
        node = &child;
    }
    return text;
}

uint64_t IntegerPower(uint64_t a, unsigned n)
{
    uint64_t power = 1;
    for (unsigned i = 0; i < n; ++i)
        power *= a;
    return power;
}

bool SolveEngineMove(TChessboard& position, TMoveVector& moves)
{
    SetUpPosition(position, false);
    moves.distinctMoves = 1;
    return FindEngineMove(position, moves);
}

int SolveBlackDefence(TChessProblem& problem, TChessboard& node)
{
    if (!TryApplyHeuristicsSnapshot(problem, node) && node.heuristics == 0) {
        node.heuristics = static_cast<uint32_t>(AnalyseWhiteMovesOnCopy(problem, nullptr));
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    TThreadAnalysisData::ResetPerPlyTables(*node.analysisData);
    int r = BlackReplyLoopLevel1(node);
    while (r < 0 && problem.m_ctl.State() < CS_STOP && TryRelaxSpecialHeuristics(node) != 0) {
        TThreadAnalysisData::ResetPerPlyTables(*node.analysisData);
        r = BlackReplyLoopLevel1(node);
    }
    if (r < 0 && problem.m_ctl.State() < CS_STOP) {
        const uint32_t heuristics = node.heuristics;
        const int32_t key = node.heuristicsKey;
        node.relaxationStage = 2;
        node.heuristics = 0;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        TThreadAnalysisData::ResetPerPlyTables(*node.analysisData);
        SettleGlobalRegisterBit(node);
        r = BlackReplyLoopLevel1(node);
        node.relaxationStage = 1;
        node.heuristics = heuristics;
        node.heuristicsKey = key;
        if (r == -3)
            r = 0;
    }
    return r;
}

void SolveWhiteKeysAtDepth(TChessboard& node, uint16_t plies, bool distinct, TMoveVector& keys)
{
    keys.distinctMoves = distinct ? 1 : 0;
    AnalyseWhiteMoves(node, plies, &keys, false, false, false, false, false);
}

int64_t LastSolveRegisterElements() { return t_llLastSolveRegisterElements; }

const TSolveResult& SolveProblem(TChessProblem& problem, TSolveResult& result, platform::IPrompt* window,
    uint64_t* elapsedMs, bool useStoredSolution, TStoredSolutionInfo* storedInfo, uint32_t requiredHeuristics,
    bool regressionRunning, TRegressionStillRunning regressionStillRunning)
{
    // Call set-up. The stop-requested byte is left alone: the window clears it when it
    // dispatches the solve, so a stop found set here was given for this run and stands.
    t_llLastSolveRegisterElements = 0;
    // A console solve copies the options and begins its run's record here; the window did both
    // when it dispatched the solve, on its own thread, before it prepared the start board.
    if (!window) {
        problem.TakeOptions();
        problem.m_runRecord.Begin(0, false);
        problem.m_runClock.Reset();
    }
    const TSolveOptions& options = problem.Options();
    TCallSaves saves(problem, requiredHeuristics);
    problem.m_ctl.m_bRenegotiated.store(0, std::memory_order_relaxed);
    problem.m_ctl.ClearSteered();
    problem.m_arrRunStats.fill(0);
    // A repeated solve counts its passes from nothing: the last run's count would show above 100 %.
    problem.ResetProgress();
    problem.m_byRunStatsFlag = 0;
    problem.m_ullRunStat = 0;
    problem.m_mapRunData.clear();
    problem.ClearSubproblemCosts();
    problem.m_passLog.Clear();
    const uint16_t halfMoves = problem.m_shPlies;
    // The deepest node-stack slot a task uses is its own half-move count.
    if (halfMoves < 1 || halfMoves > kMaxHalfMoves)
        throw ChessException("The task is too long: at most " + std::to_string(kMaxHalfMoves) + " half-moves.");
    problem.m_regTemporary.SetHashTableSize(TAggregatedTemporaryChessboardRegister::SlotsForTask(halfMoves), false);

    // The memory quota of the global register.
    GlobalRegisterManager().SetMemoryQuota(GlobalRegisterQuotaForProblem(problem.m_wFlags, problem.m_nGlobRegMB,
        DefaultGlobalRegisterQuota(options.MaxMemRatioForPrecalculatedData)));

    // A problem solved only mirrored is not searched here.
    result.Clear();
    result.steered = 0;
    if ((problem.m_wFlags & PF_MIRRORONLY) && !regressionRunning)
        return result;
    if (problem.m_ctl.m_bStopRequested.load(std::memory_order_relaxed) != 0) {
        problem.m_ctl.StopAll();
        return result;
    }

    // Run set-up.
    if (SearchesAllSolutions(problem) && !AcquireSolveSlot(SolveSlotPool(), problem) && window) {
        window->Ask(WarningCaption(), "Too many problems being solved at the same time.",
            platform::PromptIcon::Information, platform::PromptButtons::Ok);
    }
    problem.m_bQuickModeOff = (!options.QuickMode || (problem.m_wFlags & PF_SAFEMODE)) ? 1 : 0;
    problem.m_ctl.m_bRenegotiated.store(0, std::memory_order_relaxed);
    uint8_t requestedThreads = 0;
    // The run's time on its clock: without the user's pauses and the waits for questions and the
    // tablebase.
    platform::RunStopwatch watch(problem.m_runClock);

    bool storedUsed = false;
    int8_t code = 0;
    TChessboard* root = nullptr;
    for (;;) {
        // Preparation, again after a renegotiation in one thread.
        if (!window || requestedThreads != 0 || regressionRunning) {
            problem.PrepareRun(requestedThreads);
            g_pfnSearchProgress.store(&PrintProgressCallback, std::memory_order_release);
            if (window && problem.m_pfnPassDone) {
                const TRunStartReport report{requestedThreads};
                problem.m_pfnPassDone(&problem, &report);
            }
        }
        g_nConsoleProblemNumber.store(problem.m_nNumber, std::memory_order_relaxed);
        g_nConsoleSeconds.store(0, std::memory_order_relaxed);
        saves.MarkBusy();
        problem.m_byFinishedThreads.store(0, std::memory_order_relaxed);
        root = problem.PrepareAnalysisData();
        root->analysisData->m_pRootNode = root;
        CheckTaskStartPosition(*root, halfMoves, true);
        // The check cleared the set; a caller's own set replaces it.
        ApplyGivenRootSet(*root);
        ServeLongTaskRoot(problem, *root, halfMoves);
        const int16_t levels = problem.m_shSchedulerLevels >= 0 ? problem.m_shSchedulerLevels : options.SchedulerLevels;
        problem.m_bySchedulerLevels = static_cast<uint8_t>(LimitByTaskLength(*root, levels));
        if (problem.m_bySchedulerLevels == 0)
            problem.m_bCustomScheduler = 0;
        problem.m_bUseMainVariantAsSortIndications =
            (options.UseMainVariantAsSortIndications || (problem.m_wFlags & PF_USEMAINVARIANTASSORTINDICATIONS)) ? 1
                                                                                                                 : 0;
        result.Clear();
        problem.m_bRootTablebaseCut = 0;
        problem.m_bRootTablebaseCutOff = 0;
        if (!regressionRunning && !problem.ConfirmUnusualPosition(window))
            return result;

        // Sort indications in use.
        SetRunSortIndications(problem, *root);

        // A stored result valid for the task.
        if (useStoredSolution && TakeStoredResult(problem, root->taskHalfMoves, result, storedInfo)) {
            storedUsed = true;
            break;
        }

        // The root's global-register bit.
        SettleGlobalRegisterBit(*root);

        // The search, with renegotiations of the thread count.
        bool renegotiate = problem.m_chThreadsOption < 0;
        bool again = false;
        const TSolveTimeLimit limit(problem, SolveTimeLimitSeconds.load(std::memory_order_relaxed));
        for (;;) {
            const uint8_t askOnce = problem.m_bAskHeuristicsOnce;
            problem.m_ullRunTick = watch.Start();
            problem.m_ullRelaxBaseTick = watch.Start();
            const bool single = problem.m_byThreads < 2;
            code = single
                ? RunSingleThread(*root, halfMoves, result, renegotiate, options.ClearRegisterOnStartSolving != 0)
                : PickRunner(window != nullptr, options.LogMoves != 0)(*root, halfMoves, &result, renegotiate);
            // A runner starts with the control reset; a stop given meanwhile is raised again.
            if (problem.m_ctl.m_bStopRequested.load(std::memory_order_relaxed) != 0)
                problem.m_ctl.StopAll();
            if (code >= 0 || code == -1 || problem.m_ctl.IsStopAll())
                break;
            const int n = -code;
            problem.m_bAskHeuristicsOnce = askOnce;
            bool accepted = true;
            if (window && !regressionRunning) {
                // The time the question stays open is not the run's.
                const platform::RunClock::Wait question(&problem.m_runClock);
                accepted = window->Ask(QuestionCaption(), RenegotiationQuestion(n), platform::PromptIcon::Question,
                               platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
            }
            if (!accepted) {
                ClearRelaxationPermissions(*root);
                watch.Restart();
                result.Clear();
                code = single ? RunSingleThread(*root, halfMoves, result, false, true)
                              : PickRunner(window != nullptr, options.LogMoves != 0)(*root, halfMoves, &result, false);
                break;
            }
            requestedThreads = static_cast<uint8_t>(n);
            result.Clear();
            if (!single) {
                SetRootThreadCount(*root, static_cast<int16_t>(n));
                problem.m_byBoardThreads = static_cast<uint8_t>(n);
                renegotiate = false;
                continue;
            }
            again = true;
            break;
        }
        // Claimed mates of a saved tablebase answer that the search disproved do not make the
        // answer: the search over every first move does.
        if (!again && problem.m_bRootTablebaseCut && code >= 0 && result.Empty() && !problem.m_ctl.IsStopAll()) {
            platform::DebugOut("The tablebase answer's mates at the root were not found: every first move is searched");
            problem.m_bRootTablebaseCutOff = 1;
            result.Clear();
            code = problem.m_byThreads < 2
                ? RunSingleThread(*root, halfMoves, result, false, true)
                : PickRunner(window != nullptr, options.LogMoves != 0)(*root, halfMoves, &result, false);
            problem.m_bRootTablebaseCutOff = 0;
        }
        if (!again)
            break;
    }

    // End and elapsed time. How the run ended is fixed here, before anything tells it.
    const uint64_t elapsed = watch.ElapsedMs();
    SettleRunEnding(problem);
    result.steered = problem.m_ctl.Steered() ? 1 : 0;
    problem.m_vecSolutions = result;

    // The solved-problem record.
    RecordSolvedProblem(problem, result, code, storedUsed, elapsed);

    // The position after the key, and the report.
    if (!result.Empty()) {
        TChessboard& afterKey = NextNodeSlot(*root);
        problem.m_pSolutionTree = &afterKey;
        TMove key = result.moves.front();
        MakeWhiteMove(afterKey, key);
    }
    if (elapsedMs)
        *elapsedMs = elapsed;
    t_llLastSolveRegisterElements = problem.m_regTemporary.GetElementsIn();
    if (window && !regressionRunning)
        return result;
    ClearSavedTablebaseData();
    WriteSolveResultLine(problem, result, elapsed, regressionRunning, regressionStillRunning);
    if (!window && !storedUsed) {
        problem.m_regTemporary.Clear(0, false);
        GlobalRegisterManager().UnloadAll();
    }
    // The saves go back as `saves` ends.
    return result;
}
