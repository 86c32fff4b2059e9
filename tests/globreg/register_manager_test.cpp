#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_loader.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

// Bytes a loaded three-man register takes in memory (40,960 one-byte entries).
constexpr uint64_t kThreeManBytes = 40960;

// A loader that succeeds without files, counting its calls.
struct CountingLoader {
    // Atomic because the loader runs on whichever thread asked first, while the test reads the
    // count from its own.
    std::atomic<int> calls{0};
    bool answer = true;
    std::chrono::milliseconds delay{0};

    // The returned function keeps `this`, so the object must stay in place while a manager may
    // still load through it. It attaches no data; the manager counts 40,960 bytes for a three-man
    // type all the same, as the eviction tests show.
    GlobalRegisterLoader Loader()
    {
        return [this](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) {
            calls.fetch_add(1);
            std::this_thread::sleep_for(delay);
            return answer;
        };
    }
};

// A working set above any usage here: the reservation's second chance never grants.
uint64_t LargeWorkingSet() { return uint64_t(1) << 40; }

TEST(TGlobalRegisterManager, TwoThreadsAskingForANewTypeShareOneLoad)
{
    TGlobalRegisterManager manager;
    CountingLoader loader;
    // Keeps the first load open long enough for the other thread to ask for the same type while it
    // is still pending.
    loader.delay = std::chrono::milliseconds(50);
    manager.SetLoader(loader.Loader());
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");

    // Each thread writes its own slot, and the slots are read only after both joins, so they need
    // no lock.
    TGlobalRegister* got[2] = {nullptr, nullptr};
    auto first = platform::StartOwnThread([&] { got[0] = GetGlobalSubregister(manager, board); });
    auto second = platform::StartOwnThread([&] { got[1] = GetGlobalSubregister(manager, board); });
    first->Join();
    second->Join();

    EXPECT_EQ(loader.calls.load(), 1);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_TRUE(got[0]->IsLoaded());
    // The thread that waited is counted like the one that loaded, so two releases are needed
    // before the register is unused.
    EXPECT_EQ(manager.UseCountOf(got[0]), 2);
    manager.StampAccess(got[0], false);
    EXPECT_EQ(manager.UseCountOf(got[0]), 1);
    manager.StampAccess(got[1], false);
    EXPECT_EQ(manager.UseCountOf(got[0]), 0);
}

// A thread that misses the map just before another thread's load ends must take that register, not load a
// second one that replaces it in the map (the first would stay outside the manager).
TEST(TGlobalRegisterManager, ThreadsRacingAQuickLoadShareOneRegister)
{
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");
    constexpr int kThreads = 4;
    // The window between a missed look-up and the end of another thread's load is narrow, so the
    // race is run many times, each with a new manager and thus an empty map.
    for (int round = 0; round < 300; ++round) {
        TGlobalRegisterManager manager;
        CountingLoader loader;
        manager.SetLoader(loader.Loader());
        // The threads spin on this flag, so that their look-ups start close together instead of in
        // the order the threads were created.
        std::atomic<bool> go{false};
        TGlobalRegister* got[kThreads] = {};
        std::vector<std::unique_ptr<platform::Thread>> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.push_back(platform::StartOwnThread([&, i] {
                while (!go.load())
                    std::this_thread::yield();
                got[i] = GetGlobalSubregister(manager, board);
            }));
        go.store(true);
        for (const auto& t : threads)
            t->Join();
        // `ASSERT` ends the test at the first bad round and names it, instead of reporting up to
        // 300 failures.
        ASSERT_EQ(loader.calls.load(), 1) << "round " << round;
        for (TGlobalRegister* reg : got) {
            ASSERT_EQ(reg, got[0]) << "round " << round;
            manager.StampAccess(reg, false);
        }
        ASSERT_EQ(manager.UseCountOf(got[0]), 0);
    }
}

TEST(TGlobalRegisterManager, AFailedTypeAnswersNullUntilReleased)
{
    // The real loader over a folder without data files.
    ScratchDir scratch;
    const std::filesystem::path startup = PrecalcStartupDirectory();
    SetPrecalcStartupDirectory(scratch.Path());
    TGlobalRegisterManager manager;
    manager.SetMemoryQuota(1 << 30);
    std::atomic<int> calls{0};
    // Counts the calls and passes them on to the real loader, so the failure is a genuine one: the
    // folder holds no file for the type.
    manager.SetLoader([&](TGlobalRegisterManager& m, TGlobalRegister& reg, bool busy, bool probe) {
        ++calls;
        return LoadGlobalSubregister(m, reg, busy, probe);
    });
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");

    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
    // The null entry left by the first look-up answers the node look-up as well, hence a single
    // loader call for three questions.
    EXPECT_EQ(GetGlobalSubregisterForNode(manager, board), nullptr);
    EXPECT_EQ(calls.load(), 1);
    std::vector<RegisterLoadedInfo> rows;
    manager.ListLoadedRegistersByUse(rows);
    // A failed type is still listed: its row has no register and the largest 64-bit value as its
    // size, so code that sums or prints rows has to check for null first.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_pRegister, nullptr);
    EXPECT_EQ(rows[0].m_ullMemorySize, UINT64_MAX);

    // Releasing by board removes the null entry too, and that is what lets the next look-up try
    // the loader again.
    manager.ReleaseGlobalSubregister(board);
    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
    EXPECT_EQ(calls.load(), 2);
    SetPrecalcStartupDirectory(startup);
}

TEST(NodeLookupMayLoad, FollowsTheHalfMoveThresholds)
{
    // `h` is the number of half-moves and `m` the number of men besides the two kings. `lower`
    // stands for the mode bit that reduces the bounds.
    struct Case {
        unsigned h;
        unsigned m;
        bool band;
        bool queen;
        bool lower;
        bool loads;
    };
    // The first two groups apply only when there is a White queen and no band heuristics; lacking
    // either condition leads to the other bounds. So 16 half-moves with 2 men load in the first
    // group, while 16 with 1 man and band heuristics do not, as those bounds begin at 17.
    const Case cases[] = {
        // With a White queen and no band heuristics: above 18 loads, below 15 never, else m <= 2.
        {19, 5, false, true, false, true},
        {16, 3, false, true, false, false},
        {16, 2, false, true, false, true},
        {14, 1, false, true, false, false},
        // The mode bit lowers the bounds to 12 and 9.
        {13, 5, false, true, true, true},
        {10, 2, false, true, true, true},
        {10, 3, false, true, true, false},
        {8, 1, false, true, true, false},
        // Otherwise 21, 19-20 for m <= 2, 17-18 with a queen and m <= 2.
        {21, 5, true, false, false, true},
        {19, 2, true, false, false, true},
        {20, 3, true, false, false, false},
        {17, 2, true, true, false, true},
        {17, 2, false, false, false, false},
        {16, 1, true, true, false, false},
        // And 15, 13, 11 with the mode bit.
        {15, 5, true, false, true, true},
        {13, 2, true, false, true, true},
        {11, 2, true, true, true, true},
        {11, 2, true, false, true, false},
        {10, 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " half-moves, " + std::to_string(c.m) + " men");
        EXPECT_EQ(NodeLookupMayLoad(c.h, c.m, c.band, c.queen, c.lower), c.loads);
    }
}

TEST(TGlobalRegisterManager, NodeLookupsRefuseUnworthyLoadsBeforeLoading)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        TNodeLookupFlags flags;
        bool loads;
    };
    // The first three names count the men besides the kings, the limited ones count all men. The
    // same position, Ka1 Qb3 Rc3 Nd3 kh8, is therefore three men in the first row and five in the
    // fourth. With 31 half-moves the limited rows lie far above the thresholds, so the limit
    // decides them.
    const Case cases[] = {
        {"ThreeMenAt16", "Ka1 Qb3 Rc3 Nd3 kh8", 16, {}, false},
        {"TwoMenAt16", "Ka1 Qb3 Rc3 kh8", 16, {}, true},
        {"TwoMenAt14", "Ka1 Qb3 Rc3 kh8", 14, {}, false},
        // Under a limit flag five men need the packed files in use.
        {"FiveMenLimited", "Ka1 Qb3 Rc3 Nd3 kh8", 31, {true, false, false}, true},
        {"SixMenLimited", "Ka1 Qb3 Rc3 Nd3 Ne3 kh8", 31, {false, true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlobalRegisterManager manager;
        CountingLoader loader;
        manager.SetLoader(loader.Loader());
        PositionOptions options;
        options.halfMoves = c.halfMoves;
        const TChessboard board = BoardOf(c.position, options);
        // Heuristics on the board could select the other set of thresholds, and the expected
        // results above assume none.
        ASSERT_EQ(board.heuristics, 0u);
        TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, board, c.flags);
        EXPECT_EQ(reg != nullptr, c.loads);
        // A refusal must come before the loader runs; a null result after a failed load would look
        // the same to the caller but cost the load.
        EXPECT_EQ(loader.calls.load(), c.loads ? 1 : 0);
        // In the refused cases `reg` is null, so this call also relies on the manager accepting a
        // null register.
        manager.StampAccess(reg, false);
    }
}

TEST(GlobalRegisterQuota, IsComputedIn64Bits)
{
    // Pretends the machine has 1 TiB (2^40 bytes), so the expected values do not depend on where
    // the test runs.
    platform::ScopedPhysicalMemory memory(uint64_t(1) << 40);
    const uint8_t ratio = MaxMemRatioForPrecalculatedData;
    MaxMemRatioForPrecalculatedData = 20;
    // 20 percent of 1,099,511,627,776 is 219,902,325,555.2, rounded down. A 32-bit product would
    // lose the upper bits.
    EXPECT_EQ(DefaultGlobalRegisterQuota(), 219902325555u);
    EXPECT_EQ(GlobalRegisterQuotaForProblem(0, -1), 219902325555u);
    // The limit of a problem is in megabytes: 4096 * 2^20 = 2^32, one more than 32 bits can hold.
    // A limit of -1 falls back to the default, 0 means no memory at all, and the problem flag wins
    // over any limit.
    EXPECT_EQ(GlobalRegisterQuotaForProblem(0, 4096), 4294967296u);
    EXPECT_EQ(GlobalRegisterQuotaForProblem(0, 0), 0u);
    EXPECT_EQ(GlobalRegisterQuotaForProblem(PF_NOGLOBREG, 4096), 0u);
    MaxMemRatioForPrecalculatedData = ratio;
}

// Four loaded three-man types: B never released, then R, Q and N released in that order.
class RegisterEvictionTest : public testing::Test {
protected:
    // Ends with four types loaded under a quota of five. The clock starts at 1000 and moves by 10
    // before each release, so R, Q and N are stamped 1010, 1020 and 1030, while B keeps the use
    // from its load.
    void SetUp() override
    {
        m_previousWorkingSet = platform::InstallWorkingSetSource(&LargeWorkingSet);
        m_manager.SetLoader(m_loader.Loader());
        m_manager.SetMemoryQuota(5 * kThreeManBytes);
        // The order fixes the indexes in `m_regs`: B is 0, and the tests release it through that
        // index.
        for (const char* name : {"B", "R", "Q", "N"})
            m_regs.push_back(Load(name));
        const char* released[] = {"R", "Q", "N"};
        for (const char* name : released) {
            m_clock.Advance(10);
            m_manager.StampAccess(Find(name), false);
        }
    }
    void TearDown() override { platform::InstallWorkingSetSource(m_previousWorkingSet); }

    // Adds one use on every call, also for a type already loaded, and the caller has to give it
    // back.
    TGlobalRegister* Load(const char* name)
    {
        const std::string position = std::string("Ka1 ") + name + "b3 kh8";
        TGlobalRegister* reg = GetGlobalSubregister(m_manager, BoardOf(position.c_str()));
        EXPECT_NE(reg, nullptr);
        return reg;
    }
    // Looks the register up without adding a use; otherwise the release that follows in SetUp
    // would leave the count at one and the type could not be evicted.
    TGlobalRegister* Find(const char* name)
    {
        const std::string position = std::string("Ka1 ") + name + "b3 kh8";
        return m_manager.FindLoaded(BoardOf(position.c_str()));
    }
    std::vector<std::string> Listed()
    {
        std::vector<RegisterLoadedInfo> rows;
        m_manager.ListLoadedRegistersByUse(rows);
        std::vector<std::string> names;
        for (const RegisterLoadedInfo& row : rows)
            names.push_back(row.m_pRegister ? row.m_pRegister->TypeName() : "-");
        // Failed types have no register to name, so they would show as a dash.
        return names;
    }

    // Members are built in this order and destroyed in reverse. The clock must precede the scoped
    // clock that refers to it, and the loader precedes the manager that calls it, so both outlive
    // their users.
    platform::FakeClock m_clock{1000};
    platform::ScopedClock m_scopedClock{m_clock};
    platform::WorkingSetSource m_previousWorkingSet = nullptr;
    CountingLoader m_loader;
    TGlobalRegisterManager m_manager;
    std::vector<TGlobalRegister*> m_regs;
};

TEST_F(RegisterEvictionTest, ListsTheNeverReleasedFirstThenTheOldestRelease)
{
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B", "R", "Q", "N"}));
    // The four types take 4 * 40,960 = 163,840 bytes of the 204,800 allowed.
    EXPECT_EQ(m_manager.GlobalRegisterMemoryInUse(), 4 * kThreeManBytes);
    std::map<std::string, RegisterLoadedInfo> byName;
    m_manager.ListLoadedRegistersByName(byName);
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_EQ(byName["B"].m_nUseCount, 1);
    EXPECT_EQ(byName["N"].m_ullLastRelease, 1030u);
}

TEST_F(RegisterEvictionTest, ARequestOfTheQuotaIsRefusedWithoutEviction)
{
    // A request as large as the quota could fit only with everything gone, so it is turned down up
    // front and no register is lost for it.
    EXPECT_FALSE(m_manager.ReserveGlobalRegisterMemory(5 * kThreeManBytes, 0));
    EXPECT_EQ(Listed().size(), 4u);
}

TEST_F(RegisterEvictionTest, EvictsTheOldestUnusedRegistersUntilTheRequestFits)
{
    // Room for one type; two more must go, and B is in use.
    EXPECT_TRUE(m_manager.ReserveGlobalRegisterMemory(3 * kThreeManBytes, 0));
    // Three more types fit only if two at most remain. R and Q have the oldest releases, so they
    // go, and N stays although it is unused too.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B", "N"}));
    // Nothing more can go: B keeps its use.
    EXPECT_FALSE(m_manager.ReserveGlobalRegisterMemory(4 * kThreeManBytes + 1, 0));
    // Even B alone leaves room for just four types, one byte less than asked. N has been evicted
    // on the way, so a refused request can still cost registers.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B"}));
    m_manager.StampAccess(m_regs[0], false);
}

TEST_F(RegisterEvictionTest, AUsageAboveALoweredQuotaLeavesNoRoom)
{
    // Every register in use: nothing can be evicted, and a quota below the usage grants nothing.
    for (const char* name : {"R", "Q", "N"})
        Load(name);
    // Usage is now four types against a quota of two. Free room computed as quota minus usage in
    // unsigned numbers would wrap to a huge value and grant the request.
    m_manager.SetMemoryQuota(2 * kThreeManBytes);
    EXPECT_FALSE(m_manager.ReserveGlobalRegisterMemory(1000, 0));
    EXPECT_EQ(Listed().size(), 4u);
    for (TGlobalRegister* reg : m_regs)
        m_manager.StampAccess(reg, false);
}

TEST_F(RegisterEvictionTest, UnloadAllRefusesWhileARegisterIsInUse)
{
    // Without the argument it is all or nothing: one held register makes it return false and
    // leaves even the unused ones loaded. With true it drops the unused ones and keeps B.
    EXPECT_FALSE(m_manager.UnloadAll());
    EXPECT_EQ(Listed().size(), 4u);
    EXPECT_TRUE(m_manager.UnloadAll(true));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B"}));
    m_manager.StampAccess(m_regs[0], false);
    EXPECT_TRUE(m_manager.UnloadAll());
    EXPECT_TRUE(Listed().empty());
}

TEST(TGlobalRegisterManager, ALoadThatThrowsLeavesNothingBehind)
{
    TGlobalRegisterManager manager;
    manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister& reg, bool, bool) -> bool {
        // The register already owns a buffer when the exception leaves the loader, so the cleanup
        // has to cover a partly loaded register.
        reg.AttachData(AllocateHeapBuffer(kThreeManBytes), kThreeManBytes);
        throw std::runtime_error("read failed");
    });
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");
    // LeakSanitizer reports the register if it stays.
    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
    // Neither a pending mark nor counted bytes may stay behind, and the exception itself does not
    // reach the caller, who just gets null.
    EXPECT_EQ(manager.CountPendingLoads(), 0u);
    EXPECT_EQ(manager.GlobalRegisterMemoryInUse(), 0u);
    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
}

TEST(TGlobalRegisterManager, PlainInMemoryIsAnsweredWithoutHandingOutTheRegister)
{
    TGlobalRegisterManager manager;
    manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister& reg, bool, bool) {
        reg.AttachData(AllocateZeroedHeapBuffer(kThreeManBytes), kThreeManBytes);
        return true;
    });
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");
    EXPECT_FALSE(manager.IsLoadedPlainInMemory(board));
    TGlobalRegister* reg = GetGlobalSubregister(manager, board);
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(manager.IsLoadedPlainInMemory(board));
    // One release is enough for the unload below to succeed, which shows that asking
    // `IsLoadedPlainInMemory` added no use.
    manager.StampAccess(reg, false);
    EXPECT_TRUE(manager.UnloadAll());
    EXPECT_FALSE(manager.IsLoadedPlainInMemory(board));
}

// The answer is asked at every move and kept by each thread between changes: every change of
// the map, by any thread and of a new manager in the same place, shows in the next answer.
TEST(TGlobalRegisterManager, APlainInMemoryAnswerFollowsEveryChangeOfTheMap)
{
    auto plain = [](TGlobalRegisterManager&, TGlobalRegister& reg, bool, bool) {
        reg.AttachData(AllocateZeroedHeapBuffer(kThreeManBytes), kThreeManBytes);
        return true;
    };
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");
    // An optional lets the manager be destroyed and built again at the same address, so an answer
    // remembered by address alone would be exposed as stale.
    std::optional<TGlobalRegisterManager> manager(std::in_place);
    manager->SetLoader(plain);
    // Ends by asking the question, so that this thread holds a fresh answer of true when the
    // removal runs. The use is given back first, as the unloads would refuse a held register.
    auto load = [&] {
        TGlobalRegister* reg = GetGlobalSubregister(*manager, board);
        ASSERT_NE(reg, nullptr);
        manager->StampAccess(reg, false);
        EXPECT_TRUE(manager->IsLoadedPlainInMemory(board));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> removals = {
        {"released", [&] { manager->ReleaseGlobalSubregister(board); }},
        {"unloaded, keeping used ones", [&] { EXPECT_TRUE(manager->UnloadAll(true)); }},
        {"unloaded", [&] { EXPECT_TRUE(manager->UnloadAll()); }},
        {"unloaded by another thread",
            [&] { platform::StartOwnThread([&] { EXPECT_TRUE(manager->UnloadAll()); })->Join(); }},
        {"a new manager in its place",
            [&] {
                manager.reset();
                // The new manager starts without the test's loader, so it is set again to keep
                // later rounds working.
                manager.emplace();
                manager->SetLoader(plain);
            }},
    };
    for (const auto& [name, remove] : removals) {
        SCOPED_TRACE(name);
        load();
        remove();
        EXPECT_FALSE(manager->IsLoadedPlainInMemory(board));
    }
}

// A failed load leaves a null register, which later look-ups answer without a load; once the map
// changes, a look-up loads again.
TEST(TGlobalRegisterManager, AFailedLoadIsAnsweredUntilTheMapChanges)
{
    TGlobalRegisterManager manager;
    // A plain int is enough: both loads run on the test's thread, and the other thread only
    // unloads and is joined at once.
    int loads = 0;
    bool succeed = false;
    manager.SetLoader([&](TGlobalRegisterManager&, TGlobalRegister& reg, bool, bool) {
        ++loads;
        if (succeed)
            reg.AttachData(AllocateZeroedHeapBuffer(kThreeManBytes), kThreeManBytes);
        return succeed;
    });
    const TChessboard board = BoardOf("Ka1 Qb3 kh8");
    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
    EXPECT_EQ(GetGlobalSubregister(manager, board), nullptr);
    EXPECT_EQ(loads, 1);
    succeed = true;
    // The unload runs on another thread, so the failure remembered by this one has to be dropped
    // because of a change it did not make itself.
    platform::StartOwnThread([&] { EXPECT_TRUE(manager.UnloadAll()); })->Join();
    TGlobalRegister* reg = GetGlobalSubregister(manager, board);
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(loads, 2);
    manager.StampAccess(reg, false);
}

TEST(TGlobalRegisterManager, UsesAreCountedWhileBusy)
{
    TGlobalRegisterManager manager;
    CountingLoader loader;
    manager.SetLoader(loader.Loader());
    manager.MarkTypeBusy("Q", true);
    EXPECT_TRUE(manager.IsBusy());
    TGlobalRegister* reg = GetGlobalSubregister(manager, BoardOf("Ka1 Qb3 kh8"));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(manager.UseCountOf(reg), 1);
    // A held register is not unloaded by an unload of the unused ones.
    EXPECT_TRUE(manager.UnloadAll(true));
    EXPECT_EQ(manager.UseCountOf(reg), 1);
    // `StampAccessOnRelease` clears the pointer it is given, so a copy is passed and `reg` stays
    // usable for reading the count.
    TGlobalRegister* held = reg;
    manager.StampAccessOnRelease(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(manager.UseCountOf(reg), 0);
    manager.MarkTypeBusy("Q", false);
    EXPECT_FALSE(manager.IsBusy());
}

}  // namespace

// A node look-up without explicit flags takes them from the node's thread and problem.
TEST(TGlobalRegisterManager, NodeLookupFlagsComeFromTheThreadAndTheProblem)
{
    PositionOptions options;
    options.halfMoves = 31;
    options.problem = true;
    TestPosition position("Ka1 Qb3 Rc3 Nd3 Ne3 kh8", options);
    TChessboard& node = position.Node();
    EXPECT_EQ(NodeLookupFlagsOf(node), (TNodeLookupFlags{}));

    position.Data().m_bSecondLookupLimitFlag = 1;
    // The value 2 sets the mode bit, which arrives as the third flag; the thread's limit arrives
    // as the second. The first stays false, as nothing here sets its source.
    position.Problem().m_bySearchModeFlags = 2;
    EXPECT_EQ(NodeLookupFlagsOf(node), (TNodeLookupFlags{false, true, true}));

    // Six men under the limit: refused before any load.
    TGlobalRegisterManager manager;
    CountingLoader loader;
    manager.SetLoader(loader.Loader());
    EXPECT_EQ(GetGlobalSubregisterForNode(manager, node), nullptr);
    EXPECT_EQ(loader.calls.load(), 0);
    // Only the limit is lifted and the mode bit stays set, so the load that follows shows that the
    // limit alone caused the refusal.
    position.Data().m_bSecondLookupLimitFlag = 0;
    TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node);
    EXPECT_NE(reg, nullptr);
    EXPECT_EQ(loader.calls.load(), 1);
    manager.StampAccess(reg, false);
}
