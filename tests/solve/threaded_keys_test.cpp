// Root threads do not change the keys: the keys of sample and random tasks solved with 2, 4 and 8
// root threads against those of one thread, in exact mode; in one-solution mode the key found is
// one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/random_tasks.h"
#include "problems/epd.h"
#include "problems/program_options.h"
#include "solve/key_search.h"
#include "threads/console_output.h"
#include "threads/level_launcher.h"

namespace {

const std::string kSampleEpd = std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd";
constexpr uint8_t kThreadCounts[] = {2, 4, 8};

// Quick mode off: the nodes work in exact mode. Quick mode may miss a key now and then, and
// which one may depend on the order in which the threads fill the register.
class QuickModeScope {
public:
    explicit QuickModeScope(uint8_t quick) : m_byPrevious(QuickMode) { QuickMode = quick; }
    ~QuickModeScope() { QuickMode = m_byPrevious; }
    QuickModeScope(const QuickModeScope&) = delete;
    QuickModeScope& operator=(const QuickModeScope&) = delete;

private:
    uint8_t m_byPrevious;
};

// The solves' console lines go nowhere while a test runs.
class QuietConsole {
public:
    QuietConsole() : m_pfnPrevious(SetConsoleWriter(&DiscardConsoleText)) {}
    ~QuietConsole() { SetConsoleWriter(m_pfnPrevious); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    TConsoleWriter m_pfnPrevious;
};

std::vector<std::string> Keys(const TKeySearchPosition& task, uint8_t threads, bool firstKeyOnly = false,
    uint8_t levels = 1)
{
    TKeySearchLimits limits;
    limits.threads = threads;
    limits.levels = levels;
    limits.firstKeyOnly = firstKeyOnly;
    std::vector<std::string> keys;
    for (const TMove& key : FindKeys(task, limits).keys)
        keys.push_back(LongAlgebraicText(key));
    return keys;
}

TKeySearchPosition TaskOf(const TEpdProblem& epd)
{
    TKeySearchPosition task;
    std::copy(std::begin(epd.squares), std::end(epd.squares), task.squares);
    std::copy(std::begin(epd.castling), std::end(epd.castling), task.castling);
    task.enPassant = epd.enPassant;
    task.mateMoves = epd.mateMoves;
    return task;
}

std::vector<TEpdProblem> SampleProblems()
{
    std::ifstream in(kSampleEpd);
    EXPECT_TRUE(in) << kSampleEpd;
    std::vector<TEpdProblem> problems;
    for (std::string line; std::getline(in, line);)
        if (!IsEpdSkipLine(line))
            problems.push_back(ParseEpdLine(line));
    return problems;
}

// The keys with each thread count against one thread's, and the one-solution key among them.
void ExpectSameKeys(const TKeySearchPosition& task)
{
    const std::vector<std::string> one = Keys(task, 1);
    for (uint8_t threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(threads) << " threads");
        EXPECT_EQ(Keys(task, threads), one);
        const std::vector<std::string> first = Keys(task, threads, true);
        if (one.empty()) {
            EXPECT_TRUE(first.empty());
            continue;
        }
        ASSERT_EQ(first.size(), 1u);
        EXPECT_NE(std::find(one.begin(), one.end(), first[0]), one.end()) << first[0];
    }
}

TEST(ThreadedSolve, SampleKeysAreThoseOfOneThread)
{
    const QuietConsole quiet;
    const QuickModeScope exact(0);
    for (const TEpdProblem& epd : SampleProblems()) {
        SCOPED_TRACE(epd.id);
        ExpectSameKeys(TaskOf(epd));
    }
}

// 100 seeded random tasks of up to seven men, mate in two or three.
TEST(ThreadedSolve, RandomTaskKeysAgreeWithOneThread)
{
    const QuietConsole quiet;
    const QuickModeScope exact(0);
    std::mt19937 rng(20260730);
    int tasks = 0, withKeys = 0;
    while (tasks < 100) {
        const int moves = tasks % 2 == 0 ? 2 : 3;
        reference::Position p;
        if (!reference::DrawTask(rng, 7, p))
            continue;
        TKeySearchPosition task;
        try {
            task = TaskOf(ParseEpdLine(reference::ToFen(p) + " dm " + std::to_string(moves) + ";"));
        } catch (const std::exception&) {
            continue;  // a castling right or en-passant field the position cannot have
        }
        std::vector<std::string> keys;
        try {
            keys = Keys(task, 1);
        } catch (const std::exception&) {
            continue;  // not a position a direct-mate task may start from
        }
        // Most tasks without a key are drawn again, so that many have keys.
        if (keys.empty() && rng() % 8 != 0)
            continue;
        ++tasks;
        SCOPED_TRACE(testing::Message() << "task " << tasks << ": " << reference::ToFen(p) << " dm " << moves);
        withKeys += !keys.empty();
        ExpectSameKeys(task);
    }
    EXPECT_GT(withKeys, 50);
}

// A task whose pre-analysis marks 17 of its 25 first moves as leaving few answers (the marks by
// which a solve asks for threads): the root threads keep the keys.
TEST(ThreadedSolve, MarkedFirstMovesKeepTheKeys)
{
    const QuietConsole quiet;
    const QuickModeScope exact(0);
    const TKeySearchPosition task = TaskOf(ParseEpdLine("7k/7p/8/8/8/8/8/KR4R1 w - - dm 3; id \"two-rooks\";"));
    ASSERT_FALSE(Keys(task, 1).empty());
    ExpectSameKeys(task);
}

// The scheduler levels option for a scope (held as the file's value plus one; 0 turns them off).
class SchedulerLevelsScope {
public:
    explicit SchedulerLevelsScope(int16_t held) : m_shPrevious(SchedulerLevels) { SchedulerLevels = held; }
    ~SchedulerLevelsScope() { SchedulerLevels = m_shPrevious; }
    SchedulerLevelsScope(const SchedulerLevelsScope&) = delete;
    SchedulerLevelsScope& operator=(const SchedulerLevelsScope&) = delete;

private:
    int16_t m_shPrevious;
};

// Scheduler levels (open at nodes with 15 or more half-moves left) do not change the keys of a
// long direct mate: the default levels against none, with one and four root threads. One case
// stays here, where it costs seconds; bench/problems/time_scheduler.sh times longer ones.
TEST(ThreadedSolve, SchedulerLevelsKeepTheKeysOfALongMate)
{
    const QuietConsole quiet;
    const QuickModeScope exact(0);
    const TKeySearchPosition task = TaskOf(ParseEpdLine("k7/8/8/8/8/8/8/KQ6 w - - 0 1 dm 9; id \"queen-corner\";"));
    std::vector<std::string> off;
    {
        const SchedulerLevelsScope none(0);
        off = Keys(task, 1);
    }
    ASSERT_FALSE(off.empty());
    const SchedulerLevelsScope standard(6);
    for (uint8_t threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(threads) << " threads");
        EXPECT_EQ(Keys(task, threads), off);
    }
}

// Counts the level workers that start.
std::atomic<int> g_nLevelWorkers{0};
bool CountLevelWorker(uint8_t /*index*/)
{
    ++g_nLevelWorkers;
    return true;
}

// Long enough that the White nodes one full move below the root hand their moves to level
// workers, with little enough material to stay quick.
const char* const kLevelTasks[] = {
    "8/8/8/8/8/2k5/8/K6Q w - - dm 8;",
};

TEST(ThreadedSolve, TwoLevelKeysAreThoseOfOneThread)
{
    const QuietConsole quiet;
    const QuickModeScope exact(0);
    const TLevelWorkerStartGate previous = SetLevelWorkerStartGate(&CountLevelWorker);
    for (const char* text : kLevelTasks) {
        SCOPED_TRACE(text);
        const TKeySearchPosition task = TaskOf(ParseEpdLine(text));
        const std::vector<std::string> one = Keys(task, 1);
        for (uint8_t threads : {2, 4}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(threads) << " threads per level");
            g_nLevelWorkers = 0;
            EXPECT_EQ(Keys(task, threads, false, 2), one);
            EXPECT_GT(g_nLevelWorkers.load(), 0);
        }
    }
    SetLevelWorkerStartGate(previous);
}

// Quick mode is left out of the equality: any difference is printed.
TEST(ThreadedSolve, QuickModeDifferencesArePrinted)
{
    const QuietConsole quiet;
    const QuickModeScope quick(1);
    int differences = 0;
    for (const TEpdProblem& epd : SampleProblems()) {
        const TKeySearchPosition task = TaskOf(epd);
        const std::vector<std::string> one = Keys(task, 1);
        for (uint8_t threads : kThreadCounts) {
            const std::vector<std::string> keys = Keys(task, threads);
            if (keys == one)
                continue;
            ++differences;
            std::cout << "quick mode, " << epd.id << ", " << static_cast<int>(threads)
                      << " threads: " << testing::PrintToString(keys) << " instead of " << testing::PrintToString(one)
                      << "\n";
        }
    }
    std::cout << "quick mode differences: " << differences << "\n";
}

}  // namespace
