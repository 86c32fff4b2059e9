// Several threads inserting, looking up, evicting and clearing sub-registers at once. Run under
// the sanitizer build, these find use after free, lost counts and lock-order deadlocks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <vector>

#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_test_support.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

constexpr int kThreads = 6;
constexpr int kOperations = 40000;
constexpr uint32_t kPositions = 4000;

void RunThreads(const std::function<void(int)>& body)
{
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(platform::StartOwnThread([&body, t] { body(t); }));
    for (const auto& thread : threads)
        thread->Join();
}

}  // namespace

TEST(RegisterStress, InsertsLookupsEvictionsAndClearsTogether)
{
    TChessProblem problem;
    TRegister& reg = problem.m_regTemporary;
    reg.SetHashTableSize(256, true);
    reg.SetCapacity(3000);  // small, so that inserts keep running into evictions
    std::atomic<long> answers{0};
    RunThreads([&](int t) {
        std::mt19937 rng(1234u + static_cast<unsigned>(t));
        for (int i = 0; i < kOperations; ++i) {
            const TSquares position = NumberedPosition(rng() % kPositions);
            const uint16_t p = static_cast<uint16_t>(3 + 2 * (rng() % 20));
            const uint32_t set = rng() % 4;
            const uint32_t op = rng() % 100;
            if (op < 35) {
                if (reg.GetElementsIn() >= reg.GetCapacity())
                    reg.EmptySomeDataWhenRegisterFull(false);
                reg.Insert(p, position.data(), (rng() & 1) != 0);
            } else if (op < 55) {
                reg.InsertIntoSubregister(p, position.data(), set, 0);
            } else if (op < 70) {
                answers += reg.Lookup(p, position.data(), set, 0) == TRegister::kMate;
            } else if (op < 80) {
                answers += reg.LookupWithBounds(p, static_cast<uint16_t>(p + 4), position.data(), set, 0) > 0;
            } else if (op < 85) {
                answers += reg.LookupShortestMate(p, position.data(), set, 0) > 0;
            } else if (op < 89) {
                reg.Clear(-1);
            } else if (op < 92) {
                reg.ProtectSubproblem(set, 0);
            } else if (op < 95) {
                reg.RemoveDoubtful(set, 0);
            } else if (op < 98) {
                reg.EmptySomeDataWhenRegisterFull(true);
            } else if (op < 99) {
                reg.RemoveAllDoubtful();
            } else {
                reg.Clear(1);
            }
        }
    });
    // At rest every counter matches its table.
    EXPECT_EQ(static_cast<uint64_t>(reg.GetTableCount()), reg.Table().CountItems());
    int64_t subregisterItems = 0;
    for (const auto& [key, sub] : reg.Subregisters()) {
        EXPECT_EQ(static_cast<uint64_t>(sub->GetTableCount()), sub->Table().CountItems());
        subregisterItems += sub->GetTableCount();
    }
    EXPECT_EQ(reg.GetDoubtfulElementsIn(), subregisterItems);
    EXPECT_GT(answers.load(), 0);
}

// The table's lock stripes guard slots: while one thread switches the slot count between fewer
// slots than stripes and many, the others insert into and look up the same slots. At rest the
// count matches the table.
TEST(RegisterStress, TableStripesHoldWhileTheSlotCountChanges)
{
    TChessProblem problem;
    TRegister& reg = problem.m_regTemporary;
    reg.SetHashTableSize(4, true);
    reg.SetCapacity(1000000);
    RunThreads([&](int t) {
        std::mt19937 rng(777u + static_cast<unsigned>(t));
        for (int i = 0; i < kOperations / 2; ++i) {
            if (t == 0 && i % 400 == 0) {
                reg.SetHashTableSize((i / 400) % 2 != 0 ? 4 : 1024, true);
                continue;
            }
            const TSquares position = NumberedPosition(rng() % kPositions);
            if (rng() % 3 != 0)
                reg.Insert(5, position.data(), true);
            else
                reg.Lookup(5, position.data(), 0, 0);
        }
    });
    EXPECT_EQ(static_cast<uint64_t>(reg.GetTableCount()), reg.Table().CountItems());
}

// Concurrent inserts of mate and defence entries with lookups by other threads: the insert holds
// the register lock exclusively and never takes it twice. The entries follow one truth, so no
// answer may contradict it.
TEST(RegisterStress, SolvedPositionsInsertsBesideLookups)
{
    TChessboardRegister<bool> reg;
    reg.SetFileless(true);
    constexpr uint32_t kSolvedPositions = 300;
    auto mateLength = [](uint32_t n) { return static_cast<uint16_t>(2 * (n % 10) + 1); };
    auto holdLength = [](uint32_t n) { return static_cast<uint16_t>(2 * (n % 7) + 2); };
    std::atomic<long> wrong{0};
    RunThreads([&](int t) {
        std::mt19937 rng(99u + static_cast<unsigned>(t));
        for (int i = 0; i < kOperations / 3; ++i) {
            const uint32_t n = rng() % kSolvedPositions;
            const TSquares position = NumberedPosition(n);
            const uint16_t odd = static_cast<uint16_t>(1 + 2 * (rng() % 12));
            const uint16_t even = static_cast<uint16_t>(2 + 2 * (rng() % 12));
            switch (rng() % 4) {
            case 0: reg.Insert(odd, position.data(), odd >= mateLength(n), nullptr, false); break;
            case 1: reg.InsertDefence(even, position.data(), even <= holdLength(n), nullptr, false); break;
            case 2: {
                const uint8_t answer = reg.LookupMate(odd, position.data(), nullptr);
                if (answer != kSolvedUnknown && (answer == kSolvedYes) != (odd >= mateLength(n)))
                    ++wrong;
                break;
            }
            default: {
                const uint8_t answer = reg.LookupDefence(even, position.data(), nullptr);
                if (answer != kSolvedUnknown && (answer == kSolvedYes) != (even <= holdLength(n)))
                    ++wrong;
                break;
            }
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(reg.GetElementsIn(), 0);
}
