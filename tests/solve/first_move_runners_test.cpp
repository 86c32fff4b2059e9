#include "solve/first_move_runners.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/chessboard.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/white_piece_moves.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "solve/root_move_entry.h"
#include "solve/root_runner_support.h"
#include "solve/white_move_analysis.h"
#include "support/fake_processors.h"
#include "support/notation.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

using root_runner::Problem;
using root_runner::ScriptedWorkers;
using root_runner::WaitForStopAll;

// Rook mate on the back rank in two: 1.Ra1-a7 or 1.Rb1-b7, then the other rook to the eighth rank.
constexpr const char* kMateInTwo = "7k/8/8/8/8/8/8/RR4K1 w - -";

std::set<std::string> TextSet(const TSolveResult& result)
{
    std::set<std::string> texts;
    for (const TMove& move : result.moves)
        texts.insert(SquareName(move.from) + SquareName(move.to));
    return texts;
}

std::vector<std::string> Texts(const TSolveResult& result)
{
    return MoveTexts(result.moves.data(), static_cast<int>(result.moves.size()));
}

// Raises a stop of every thread at the runner's progress call for the root, so that the worker
// phase is skipped and a long task is not searched.
struct StopBeforeWorkers {
    static inline TChessProblem* problem = nullptr;
    static inline int calls = 0;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        if (node && node == problem->GetStartBoard()) {
            ++calls;
            problem->m_ctl.StopAll();
        }
    }
    explicit StopBeforeWorkers(TChessProblem& p)
    {
        problem = &p;
        calls = 0;
        g_pfnSearchProgress.store(&OnProgress);
    }
    ~StopBeforeWorkers() { g_pfnSearchProgress.store(nullptr); }
    StopBeforeWorkers(const StopBeforeWorkers&) = delete;
    StopBeforeWorkers& operator=(const StopBeforeWorkers&) = delete;
};

TEST(CountForcingFirstMoves, CountsChecksAndMateThreats)
{
    struct Case {
        const char* name;
        const char* fen;
        int forcing;
    };
    const Case cases[] = {
        // Ka1-a2, Ka1-b1, b2-b3, b2-b4: nothing threatens the king behind his pawns.
        {"Quiet", "7k/6pp/8/8/8/8/1P6/K7 w - -", 0},
        // Of the 17 moves every rook and king move keeps a rook mate on the eighth rank ready,
        // Ra1-a8 checks, but Ra1-f1 is shut out by the f-pawn.
        {"BackRank", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", 16},
        // The pinned rook's move to c8 would check, but it is illegal and counts nothing.
        {"PinnedRookCheck", "k7/8/8/8/8/8/8/K1R4r w - -", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problem = Problem(c.fen, 15, 2, RM_FIRSTSOLUTION);
        TChessboard& root = *problem->GetStartBoard();
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateWhiteMovesBounded(root, moves);
        EXPECT_EQ(CountForcingFirstMoves(root, count, moves), c.forcing);
    }
}

TEST(RunFirstMoveThreads, RenegotiationRules)
{
    struct Case {
        const char* name;
        const char* fen;  // its pseudo-legal first moves in the comment
        platform::ProcessorCounts processors;
        int8_t answer;
    };
    // Five root threads, a task of 15 half-moves.
    const Case cases[] = {
        // 8 moves: t < c <= 2t and 2P > t: min(2t, c, 2P).
        {"FewMovesMoreThanThreads", "7k/8/8/8/8/1P6/4P1P1/K7 w - -", {8, 4}, -8},
        {"FewMovesTooFewCores", "7k/8/8/8/8/1P6/4P1P1/K7 w - -", {4, 2}, 0},
        // 41 and 40 quiet moves, none forcing: above 8t, t + t / 2.
        {"ManyQuietMoves", "6rk/6pp/8/8/3N4/2N5/PP1B1PPP/2R1KB1R w - -", {8, 4}, -7},
        {"ExactlyEightTimesTheThreads", "6rk/6pp/8/8/3N4/2N5/PP1B1PPP/1R2KB1R w - -", {8, 4}, 0},
        // 28 moves, 27 forcing: two thirds of them, 18, against at most twice the threads.
        {"ManyForcingMoves", "7k/6pp/8/8/3Q4/8/8/K7 w - -", {8, 4}, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessors fake(c.processors);
        auto problem = Problem(c.fen, 15, 5, RM_FIRSTSOLUTION);
        const StopBeforeWorkers stop(*problem);
        TSolveResult result;
        EXPECT_EQ(RunFirstMoveThreadsNoWindow(*problem->GetStartBoard(), 15, &result, true), c.answer);
        EXPECT_EQ(problem->m_ctl.m_bRenegotiated.load(), c.answer < 0 ? 1 : 0);
        // An answer comes before the worker phase; without one the runner went on to it.
        EXPECT_EQ(StopBeforeWorkers::calls, c.answer < 0 ? 0 : 1);
    }
}

// The pre-analysis marks 17 of the 25 first moves as leaving few answers; with the 23 forcing
// moves that makes 21 against ten root threads: twice the threads are asked for. Without the
// marks the forcing moves alone would make 15.
TEST(RunFirstMoveThreads, MarkedFirstMovesAskForTwiceTheThreads)
{
    FakeProcessors fake({8, 4});
    auto problem = Problem("7k/7p/8/8/8/8/8/KR4R1 w - -", 15, 10, RM_FIRSTSOLUTION);
    const StopBeforeWorkers stop(*problem);
    TSolveResult result;
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(*problem->GetStartBoard(), 15, &result, true), -20);
    EXPECT_EQ(problem->m_ctl.m_bRenegotiated.load(), 1);
    EXPECT_EQ(StopBeforeWorkers::calls, 0);
}

TEST(RunFirstMoveThreads, AsksForThreadsOnlyOncePerRunAndOnlyForLongTasks)
{
    FakeProcessors fake({8, 4});
    const char* eightMoves = "7k/8/8/8/8/1P6/4P1P1/K7 w - -";
    auto problem = Problem(eightMoves, 15, 5, RM_FIRSTSOLUTION);
    const StopBeforeWorkers stop(*problem);
    TSolveResult result;
    TChessboard& root = *problem->GetStartBoard();
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(root, 15, &result, true), -8);
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(root, 15, &result, true), 0);
    problem->m_ctl.m_bRenegotiated.store(0);
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(root, 15, &result, false), 0);
    root.analysisData->m_bNoEarlyVerdicts = 1;
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(root, 15, &result, true), 0);
    root.analysisData->m_bNoEarlyVerdicts = 0;
    auto shorter = Problem(eightMoves, 13, 5, RM_FIRSTSOLUTION);
    const StopBeforeWorkers stopShorter(*shorter);
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(*shorter->GetStartBoard(), 13, &result, true), 0);
}

TEST(RunFirstMoveThreads, ATaskOfThreeHalfMovesSkipsThePreAnalysis)
{
    for (uint16_t halfMoves : {3, 5}) {
        SCOPED_TRACE(halfMoves);
        auto problem = Problem(kMateInTwo, halfMoves, 2, RM_ALLSOLUTIONS);
        // The pre-analysis sets the expected pass count.
        problem->m_ullProgressTotal.store(99);
        TSolveResult result;
        EXPECT_EQ(RunFirstMoveThreads(*problem->GetStartBoard(), halfMoves, &result, true), 1);
        EXPECT_EQ(problem->m_ullProgressTotal.load() == 99, halfMoves == 3);
        EXPECT_TRUE(TextSet(result).contains("a1a7"));
    }
}

TEST(RunFirstMoveThreads, SeventyRootThreadsRunAsSixtyFour)
{
    auto problem = Problem(kMateInTwo, 3, 70, RM_ALLSOLUTIONS);
    ASSERT_EQ(problem->GetRootBoard()->m_shThreadCount, 70);
    TSolveResult result;
    EXPECT_EQ(RunFirstMoveThreadsNoWindow(*problem->GetStartBoard(), 3, &result, false), 1);
    EXPECT_EQ(problem->m_byFinishedThreads.load(), 64);
    EXPECT_EQ(TextSet(result), (std::set<std::string>{"a1a7", "b1b7"}));
    EXPECT_TRUE(problem->GetRootBoard()->m_vWorkers.empty());
}

TEST(RunFirstMoveThreads, OneSolutionModeEndsAtTheFirstWorkerWithASolution)
{
    auto problem = Problem(kMateInTwo, 3, 4, RM_FIRSTSOLUTION);
    std::atomic<bool> stoppedInTime{true};
    // Worker 0 ends at once without a solution, which must not end the wait; worker 1 finds its
    // key a little later, unless the stop came first; 2 and 3 run until the stop, and 3 then
    // claims a key of its own, which comes after worker 1's in entry order.
    const ScriptedWorkers script([&](TRootMoveEntry& entry) -> int8_t {
        TChessProblem& p = *entry.m_pNode->problem;
        switch (entry.m_ucWorkerNumber) {
        case 0: entry.m_nResult = kRootWorkerFinished; return 0;
        case 1:
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (p.m_ctl.IsStopAll()) {
                entry.m_nResult = kRootWorkerFinished;
                return 0;
            }
            entry.m_vFoundMoves.Add(MoveFromText("b1b7"));
            entry.m_nResult = kRootWorkerSolved;
            return 1;
        default:
            if (!WaitForStopAll(p))
                stoppedInTime = false;
            if (entry.m_ucWorkerNumber == 3) {
                entry.m_vFoundMoves.Add(MoveFromText("a1a7"));
                entry.m_nResult = kRootWorkerSolved;
                return 1;
            }
            entry.m_nResult = kRootWorkerFinished;
            return 0;
        }
    });
    TSolveResult result;
    EXPECT_EQ(RunFirstMoveThreads(*problem->GetStartBoard(), 3, &result, false), 0);
    EXPECT_TRUE(stoppedInTime.load());
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"b1b7"}));
    EXPECT_TRUE(problem->m_ctl.IsStopAll());
    EXPECT_EQ(problem->m_byFinishedThreads.load(), 4);
}

TEST(RunFirstMoveThreads, AllSolutionsModeMergesTheKeysInEntryOrder)
{
    auto problem = Problem(kMateInTwo, 3, 4, RM_ALLSOLUTIONS);
    // The workers end in the opposite order of their numbers.
    const ScriptedWorkers script([](TRootMoveEntry& entry) -> int8_t {
        static const std::vector<std::vector<const char*>> kFound = {{"a1a7", "b1b7"}, {"b1b7", "g1g2"}, {},
            {"a1a6", "a1a7"}};
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * (3 - entry.m_ucWorkerNumber)));
        for (const char* move : kFound[entry.m_ucWorkerNumber])
            entry.m_vFoundMoves.Add(MoveFromText(move));
        const bool found = !entry.m_vFoundMoves.Empty();
        entry.m_nResult = found ? kRootWorkerSolved : kRootWorkerFinished;
        return found ? 1 : 0;
    });
    TSolveResult result;
    EXPECT_EQ(RunFirstMoveThreads(*problem->GetStartBoard(), 3, &result, false), 1);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"a1a7", "b1b7", "g1g2", "a1a6"}));
    EXPECT_EQ(problem->m_ctl.State(), CS_RUN);
}

TEST(RunFirstMoveThreads, AllSolutionsModeWithoutAKeyAnswersZero)
{
    auto problem = Problem(kMateInTwo, 3, 3, RM_ALLSOLUTIONS);
    const ScriptedWorkers script([](TRootMoveEntry& entry) -> int8_t {
        entry.m_nResult = kRootWorkerFinished;
        return 0;
    });
    TSolveResult result;
    EXPECT_EQ(RunFirstMoveThreads(*problem->GetStartBoard(), 3, &result, false), 0);
    EXPECT_TRUE(result.Empty());
}

TEST(RunFirstMoveThreads, AWorkersExceptionComesBackOnceEveryWorkerHasEnded)
{
    auto problem = Problem(kMateInTwo, 3, 4, RM_ALLSOLUTIONS);
    std::atomic<int> ended{0};
    const ScriptedWorkers script([&](TRootMoveEntry& entry) -> int8_t {
        TChessProblem& p = *entry.m_pNode->problem;
        if (entry.m_ucWorkerNumber == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            throw ChessException("Error in GetAnswerCountFromMap!");
        }
        const bool stopped = WaitForStopAll(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended.fetch_add(1);
        if (stopped && entry.m_ucWorkerNumber == 2)
            throw std::runtime_error("a later failure");
        entry.m_nResult = kRootWorkerFinished;
        return 0;
    });
    TSolveResult result;
    try {
        RunFirstMoveThreads(*problem->GetStartBoard(), 3, &result, false);
        ADD_FAILURE() << "no exception";
    } catch (const ChessException& e) {
        EXPECT_EQ(e.Message(), "Error in GetAnswerCountFromMap!");
    }
    EXPECT_EQ(ended.load(), 3);
    EXPECT_EQ(problem->m_byFinishedThreads.load(), 4);
    EXPECT_TRUE(problem->GetRootBoard()->m_vWorkers.empty());
}

// Refuses the threads of the workers with odd numbers, or of every worker.
bool RefuseOddWorkers(uint8_t index) { return index % 2 == 0; }
bool RefuseEveryWorker(uint8_t) { return false; }

class StartGate {
public:
    explicit StartGate(TRootWorkerStartGate gate) : m_pfnPrevious(SetRootWorkerStartGate(gate)) {}
    ~StartGate() { SetRootWorkerStartGate(m_pfnPrevious); }
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

private:
    TRootWorkerStartGate m_pfnPrevious;
};

TEST(RunFirstMoveThreads, WorkersWithoutAThreadAreNotWaitedFor)
{
    const StartGate gate(&RefuseOddWorkers);
    for (uint8_t mode : {RM_FIRSTSOLUTION, RM_ALLSOLUTIONS}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto problem = Problem(kMateInTwo, 3, 4, mode);
        TSolveResult result;
        RunFirstMoveThreadsNoWindow(*problem->GetStartBoard(), 3, &result, false);
        EXPECT_FALSE(result.Empty());
        for (const std::string& key : TextSet(result))
            EXPECT_TRUE(key == "a1a7" || key == "b1b7") << key;
        // The two that never ran count as finished.
        EXPECT_EQ(problem->m_byFinishedThreads.load(), 4);
    }
}

TEST(RunFirstMoveThreads, NoWorkerThreadIsOutOfMemory)
{
    const StartGate gate(&RefuseEveryWorker);
    auto problem = Problem(kMateInTwo, 3, 4, RM_ALLSOLUTIONS);
    TSolveResult result;
    try {
        RunFirstMoveThreads(*problem->GetStartBoard(), 3, &result, false);
        ADD_FAILURE() << "no exception";
    } catch (const ChessException& e) {
        EXPECT_EQ(e.Message(), "Out of memory.");
    }
    EXPECT_TRUE(problem->GetRootBoard()->m_vWorkers.empty());
}

// Throws at the first move the one-colour pre-pass reports, while the root lacks its bishop.
struct ThrowInPrePass {
    static inline TChessboard* root = nullptr;
    static inline bool bishopGone = false;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        if (node != root)
            return;
        bishopGone = root->blackBishopCount == 0;
        throw ChessException("Error in GetAnswerCountFromMap!");
    }
};

bool OneColourTestsPass(const TChessboard&, Square, int) { return true; }

TEST(RunFirstMoveThreads, TheOneColourPrePassGivesTheRootBackOnAnException)
{
    // Bishops on squares of opposite colours, the root two moves below the task's start.
    auto problem = Problem("7k/4bp2/8/8/8/8/8/KB6 w - -", 15, 2, RM_ALLSOLUTIONS);
    TChessboard& root = *problem->GetStartBoard();
    root.halfMovesLeft = 13;
    root.heuristics |= SH_ONECOLORPLAYPOSSIBLE;
    root.officerSquaresKept = 1;
    // Every node the pre-pass starts ends at once.
    root.analysisData->m_ucStopState.store(kCancelMark);
    const TChessboard before = root;
    const TOneColourTests previous = SetOneColourTests(&OneColourTestsPass);
    ThrowInPrePass::root = &root;
    ThrowInPrePass::bishopGone = false;
    g_pfnSearchProgress.store(&ThrowInPrePass::OnProgress);
    TSolveResult result;
    EXPECT_THROW(RunFirstMoveThreads(root, 13, &result, false), ChessException);
    g_pfnSearchProgress.store(nullptr);
    SetOneColourTests(previous);
    EXPECT_TRUE(ThrowInPrePass::bishopGone);
    EXPECT_EQ(root.squares[Sq("e7")], BLACK_BISHOP);
    EXPECT_EQ(root.blackBishopCount, before.blackBishopCount);
    EXPECT_EQ(root.colourMode, before.colourMode);
    // The pre-analysis prepared the set before the pre-pass; the key given back is the set's.
    EXPECT_EQ(root.heuristicsKey, ComputeHeuristicsKey(root));
}

TEST(RunFirstMoveThreads, CopiesWithoutAWindowWriteTheSecondsLine)
{
    const root_runner::ConsoleLines console;
    const ScriptedWorkers script([](TRootMoveEntry& entry) -> int8_t {
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        entry.m_nResult = kRootWorkerFinished;
        return 0;
    });
    for (bool window : {true, false}) {
        SCOPED_TRACE(window);
        auto problem = Problem(kMateInTwo, 3, 2, RM_ALLSOLUTIONS);
        g_nConsoleProblemNumber.store(17);
        g_nConsoleSeconds.store(0);
        TSolveResult result;
        if (window)
            RunFirstMoveThreads(*problem->GetStartBoard(), 3, &result, false);
        else
            RunFirstMoveThreadsNoWindow(*problem->GetStartBoard(), 3, &result, false);
        const std::string text = root_runner::ConsoleLines::Get();
        EXPECT_EQ(text.find("17... 1 sec(s)...     \r") != std::string::npos, !window) << text;
        EXPECT_EQ(g_nConsoleSeconds.load(), window ? 0u : 1u);
    }
}

TEST(MergeFoundMoves, KeepsEntryOrderWithoutDuplicates)
{
    auto problem = Problem(kMateInTwo, 3, 2, RM_ALLSOLUTIONS);
    std::vector<std::unique_ptr<TRootMoveEntry>> entries;
    const std::vector<std::vector<const char*>> found = {{}, {"b1b7", "a1a7"}, {"a1a7", "g1h1"}};
    std::vector<TRootMoveEntry*> list;
    for (const auto& moves : found) {
        list.push_back(entries.emplace_back(std::make_unique<TRootMoveEntry>(*problem->GetStartBoard())).get());
        for (const char* move : moves)
            list.back()->m_vFoundMoves.Add(MoveFromText(move));
    }
    TSolveResult result;
    EXPECT_TRUE(MergeFoundMoves(list, &result));
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"b1b7", "a1a7", "g1h1"}));
    TSolveResult none;
    EXPECT_FALSE(MergeFoundMoves(std::span<TRootMoveEntry* const>(list.data(), 1), &none));
    EXPECT_TRUE(none.Empty());
}

}  // namespace
