#include "platform/thread.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/process_priority.h"

namespace {

// The stack size of the calling thread; 0 when the system does not tell.
size_t OwnStackSize()
{
    size_t size = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

}  // namespace

TEST(PlatformThread, RunsTheBodyWithTheRequestedStack)
{
    constexpr size_t kStack = 3 << 20;
    std::atomic<size_t> stack{0};
    std::atomic<uint32_t> id{0};
    auto thread = platform::Thread::Start(
        [&] {
            stack.store(OwnStackSize());
            id.store(platform::CurrentThreadId());
        },
        kStack, platform::kPriorityBelowNormal);
    ASSERT_NE(thread, nullptr);
    thread->Join();
    EXPECT_TRUE(thread->HasEnded());
    EXPECT_GE(stack.load(), kStack);
    EXPECT_NE(id.load(), 0u);
    EXPECT_EQ(thread->Id(), id.load());
    EXPECT_NE(id.load(), platform::CurrentThreadId());
    thread->Join();  // a second join does nothing
}

TEST(PlatformThread, TinyStackRequestsAreRaisedToTheMinimum)
{
    std::atomic<bool> ran{false};
    auto thread = platform::Thread::Start([&] { ran.store(true); }, 1, platform::kPriorityNormal);
    ASSERT_NE(thread, nullptr);
    thread.reset();  // destruction joins
    EXPECT_TRUE(ran.load());
}

// A refused thread gives null without running the body, and its half-built object goes away
// without a join of a handle that was never set; the next start is asked for again.
TEST(PlatformThread, ARefusedStartGivesNullAndRunsNothing)
{
    static std::atomic<size_t> asked{0};
    asked.store(0);
    const platform::TThreadStartGate previous =
        platform::SetThreadStartGate([](size_t stackBytes) { return asked.exchange(stackBytes) != 0; });
    std::atomic<bool> ran{false};
    auto refused = platform::Thread::Start([&] { ran.store(true); }, 1 << 20, platform::kPriorityNormal);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(asked.load(), size_t{1} << 20);
    auto started = platform::Thread::Start([&] { ran.store(true); }, 1 << 20, platform::kPriorityNormal);
    platform::SetThreadStartGate(previous);
    ASSERT_NE(started, nullptr);
    started->Join();
    EXPECT_TRUE(ran.load());
}

// The start that throws as std::thread does: a refusal is a std::system_error and runs nothing;
// a started body runs with the default stack.
TEST(PlatformThread, StartThreadThrowsWhenRefused)
{
    const platform::TThreadStartGate previous = platform::SetThreadStartGate([](size_t) { return false; });
    std::atomic<bool> ran{false};
    EXPECT_THROW(platform::StartThread([&] { ran.store(true); }), std::system_error);
    platform::SetThreadStartGate(previous);
    EXPECT_FALSE(ran.load());

    std::atomic<size_t> stack{0};
    auto thread = platform::StartThread([&] { stack.store(OwnStackSize()); });
    thread->Join();
    EXPECT_GE(stack.load(), platform::kDefaultStackBytes);
}

// A detached body runs on after its object is gone.
TEST(PlatformThread, ADetachedBodyOutlivesItsObject)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
        auto thread = platform::StartThread([release, done] {
            while (!release->load())
                std::this_thread::yield();
            done->store(true);
        });
        thread->Detach();
    }  // no join here: the body is still waiting
    EXPECT_FALSE(done->load());
    release->store(true);
    while (!done->load())
        std::this_thread::yield();
}

// An unpooled body's thread ends with it: its thread-local objects go, as a TLS library's
// state must before the program ends.
namespace {
std::atomic<bool> g_bThreadLocalGone{false};
struct TThreadLocalMark {
    ~TThreadLocalMark() { g_bThreadLocalGone.store(true); }
};
}  // namespace

TEST(PlatformThread, AnUnpooledBodyEndsItsThread)
{
    g_bThreadLocalGone.store(false);
    auto thread = platform::StartThread(
        [] {
            thread_local TThreadLocalMark mark;
            (void)mark;
        },
        platform::kDefaultStackBytes, false);
    thread->Detach();
    while (!g_bThreadLocalGone.load())
        std::this_thread::yield();
}

// A join of a thread of its own waits for the thread's end, as std::thread's does: its
// thread-local objects are gone when the join returns, however long they take to go.
namespace {
std::atomic<bool> g_bSlowThreadLocalGone{false};
struct TSlowThreadLocalMark {
    ~TSlowThreadLocalMark()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_bSlowThreadLocalGone.store(true);
    }
};
}  // namespace

TEST(PlatformThread, AJoinOfAnOwnThreadWaitsForItsThreadLocalObjects)
{
    g_bSlowThreadLocalGone.store(false);
    auto thread = platform::StartOwnThread([] {
        thread_local TSlowThreadLocalMark mark;
        (void)mark;
    });
    thread->Join();
    EXPECT_TRUE(g_bSlowThreadLocalGone.load());
    EXPECT_TRUE(thread->HasEnded());
    thread->Join();  // a second join returns at once
}

TEST(PlatformThread, PrioritiesMapToNiceValues)
{
    struct Case {
        int priority, nice;
    };
    const Case cases[] = {{platform::kPriorityIdle, 19}, {platform::kPriorityLowest, 10},
        {platform::kPriorityBelowNormal, 5}, {platform::kPriorityNormal, 0}, {platform::kPriorityAboveNormal, -5},
        {platform::kPriorityHighest, -10}, {platform::kPriorityTimeCritical, -20}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::NiceValueForPriority(c.priority), c.nice) << c.priority;
}

namespace {

struct RunFacts {
    uint32_t id = 0;
    size_t stack = 0;
    int nice = 0;
};

// Runs one body with the stack and priority and answers what the body saw of its thread.
RunFacts RunOnce(size_t stackBytes, int priority)
{
    RunFacts facts;
    auto thread = platform::Thread::Start(
        [&facts] {
            facts.id = platform::CurrentThreadId();
            facts.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(facts.id));
            pthread_attr_t attr;
            if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                pthread_attr_getstacksize(&attr, &facts.stack);
                pthread_attr_destroy(&attr);
            }
        },
        stackBytes, priority);
    EXPECT_NE(thread, nullptr);
    if (thread)
        thread->Join();
    return facts;
}

}  // namespace

// A body started after another has been joined runs on the thread made for the first one; a
// body asking for a larger stack, or for a higher priority than that thread has now, gets a
// thread that fits.
TEST(PlatformThread, ThreadsAreMadeOnceAndReused)
{
    const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
    const RunFacts first = RunOnce(1 << 16, platform::kPriorityNormal);
    const RunFacts second = RunOnce(1 << 16, platform::kPriorityNormal);
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.nice, callerNice);

    constexpr size_t kLarge = 6 << 20;
    const RunFacts large = RunOnce(kLarge, platform::kPriorityNormal);
    EXPECT_GE(large.stack, kLarge);

    const RunFacts low = RunOnce(1 << 16, platform::kPriorityLowest);
    EXPECT_EQ(low.nice, std::max(callerNice, platform::NiceValueForPriority(platform::kPriorityLowest)));
    const RunFacts normal = RunOnce(1 << 16, platform::kPriorityNormal);
    EXPECT_EQ(normal.nice, callerNice);
}

// Joining a body waits for its captures to go, so a reused thread holds nothing of it.
TEST(PlatformThread, AJoinedBodyKeepsNoCaptures)
{
    auto shared = std::make_shared<int>(7);
    auto thread = platform::Thread::Start([held = shared] { EXPECT_EQ(*held, 7); }, 1 << 16, platform::kPriorityNormal);
    ASSERT_NE(thread, nullptr);
    thread->Join();
    EXPECT_EQ(shared.use_count(), 1);
}

namespace {

// Threads that each run until the test lets them end.
class HeldThreads {
public:
    explicit HeldThreads(int count) : m_release(static_cast<size_t>(count))
    {
        for (int i = 0; i < count; ++i) {
            std::atomic<bool>* release = &m_release[static_cast<size_t>(i)];
            m_threads.push_back(platform::Thread::Start(
                [release] {
                    while (!release->load())
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                },
                1 << 16, platform::kPriorityNormal));
            m_list.push_back(m_threads.back().get());
        }
    }
    ~HeldThreads()
    {
        for (auto& release : m_release)
            release.store(true);
    }
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    // Lets thread i end and waits until it has.
    void End(int i)
    {
        m_release[static_cast<size_t>(i)].store(true);
        while (!m_threads[static_cast<size_t>(i)]->HasEnded())
            std::this_thread::yield();
    }
    void Release(int i) { m_release[static_cast<size_t>(i)].store(true); }
    const std::vector<const platform::Thread*>& List() const { return m_list; }
    const platform::Thread& operator[](int i) const { return *m_threads[static_cast<size_t>(i)]; }

private:
    std::vector<std::atomic<bool>> m_release;
    std::vector<std::unique_ptr<platform::Thread>> m_threads;
    std::vector<const platform::Thread*> m_list;
};

}  // namespace

TEST(WaitForThreads, AnyAnswersTheLowestEndedIndex)
{
    HeldThreads threads(4);
    EXPECT_EQ(platform::WaitForThreads(threads.List(), false, 0), platform::kWaitTimedOut);
    threads.End(2);
    EXPECT_EQ(platform::WaitForThreads(threads.List(), false, 0), 2);
    threads.End(1);
    // Both ended: the lower index comes first, as often as it is asked.
    EXPECT_EQ(platform::WaitForThreads(threads.List(), false, platform::kWaitForever), 1);
    EXPECT_EQ(platform::WaitForThreads(threads.List(), false, 1000), 1);
}

TEST(WaitForThreads, AllWaitsForTheLastOne)
{
    HeldThreads threads(3);
    threads.End(0);
    threads.End(2);
    EXPECT_EQ(platform::WaitForThreads(threads.List(), true, 0), platform::kWaitTimedOut);
    EXPECT_EQ(platform::WaitForThreads(threads.List(), true, 1), platform::kWaitTimedOut);
    // A thread that ends while the waiter sleeps wakes it long before the time-out.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        threads.Release(1);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::WaitForThreads(threads.List(), true, 60000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    late.join();
    EXPECT_EQ(platform::WaitForThreads(threads.List(), true, platform::kWaitForever), 0);
}

TEST(WaitForThreads, TimeOutsAreKept)
{
    HeldThreads threads(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::WaitForThreads(threads.List(), false, 50), platform::kWaitTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(platform::WaitForThread(threads[0], 0));
    EXPECT_FALSE(platform::WaitForThread(threads[0], 1));
    threads.Release(0);
    EXPECT_TRUE(platform::WaitForThread(threads[0], platform::kWaitForever));
    EXPECT_TRUE(platform::WaitForThread(threads[0], 0));
}

TEST(WaitForThreads, AWaitForOneThreadWakesAtItsEndWhileOthersRun)
{
    HeldThreads threads(3);
    // A wait for several threads is under way beside it and keeps its own answer.
    std::atomic<int> any{platform::kWaitFailed};
    std::thread several([&] { any.store(platform::WaitForThreads(threads.List(), false, 60000)); });
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        threads.Release(1);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::WaitForThread(threads[1], 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    late.join();
    several.join();
    EXPECT_EQ(any.load(), 1);
    EXPECT_FALSE(threads[0].HasEnded());
    EXPECT_FALSE(threads[2].HasEnded());
    EXPECT_FALSE(platform::WaitForThread(threads[2], 1));
}

TEST(WaitForThreads, AWaitForOneUnpooledThreadWakesAtItsEnd)
{
    std::atomic<bool> release{false};
    auto thread = platform::StartThread(
        [&] {
            while (!release.load())
                std::this_thread::yield();
        },
        platform::kDefaultStackBytes, false);
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(platform::WaitForThread(*thread, 1));
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.store(true);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::WaitForThread(*thread, 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    late.join();
}

TEST(WaitForThreads, RefusesListsItCannotWaitFor)
{
    HeldThreads threads(1);
    std::vector<const platform::Thread*> list;
    EXPECT_EQ(platform::WaitForThreads(list, true, 0), platform::kWaitFailed);
    list.assign(platform::kMaxWaitThreads + 1, &threads[0]);
    EXPECT_EQ(platform::WaitForThreads(list, false, 0), platform::kWaitFailed);
    list.assign(platform::kMaxWaitThreads, &threads[0]);
    EXPECT_EQ(platform::WaitForThreads(list, false, 0), platform::kWaitTimedOut);
    list.back() = nullptr;
    EXPECT_EQ(platform::WaitForThreads(list, true, platform::kWaitForever), platform::kWaitFailed);
}

namespace {

// Whether a thread of this process may lower its nice value again: a helper thread raises its
// own to 19 and tries to go back.
bool CanLowerNiceValues()
{
    bool lowered = false;
    std::thread probe([&] {
        const id_t self = static_cast<id_t>(platform::CurrentThreadId());
        const int own = getpriority(PRIO_PROCESS, self);
        lowered = own < 19 && setpriority(PRIO_PROCESS, self, 19) == 0 && setpriority(PRIO_PROCESS, self, own) == 0;
    });
    probe.join();
    return lowered;
}

// Stack sizes no other test asks for, one per test, so that the pool's choice among idle
// threads of a size is the test's own.
constexpr size_t OwnStack(int test) { return (size_t{1} << 16) + static_cast<size_t>(test) * 8192 + 123; }

}  // namespace

// A thread left at a high nice value by one body takes a body asking for a lower one where the
// system lets it lower its value, and runs it at that value; elsewhere the body gets a thread
// that can take it.
TEST(PlatformThread, AThreadOfHigherNiceValueTakesALowerOneWhereAllowed)
{
    const size_t kOwnStack = OwnStack(1);
    const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
    const bool canLower = CanLowerNiceValues();
    const RunFacts idle = RunOnce(kOwnStack, platform::kPriorityIdle);
    EXPECT_EQ(idle.nice, 19);
    const RunFacts below = RunOnce(kOwnStack, platform::kPriorityBelowNormal);
    EXPECT_GE(below.stack, kOwnStack);
    if (canLower) {
        EXPECT_EQ(below.id, idle.id);
        EXPECT_EQ(below.nice, platform::NiceValueForPriority(platform::kPriorityBelowNormal));
    } else {
        EXPECT_NE(below.id, idle.id);
        EXPECT_EQ(below.nice, std::max(callerNice, platform::NiceValueForPriority(platform::kPriorityBelowNormal)));
    }
    // The normal priority is the starter's own value.
    const RunFacts normal = RunOnce(kOwnStack, platform::kPriorityNormal);
    EXPECT_EQ(normal.nice, callerNice);
}

// Setting the process's nice value moves every idle thread: a body asking for the value an idle
// thread had before still gets it, and a normal body the starter's new one.
TEST(PlatformThread, BodiesSeeTheProcessNiceValueSetMeanwhile)
{
    const size_t kOwnStack = OwnStack(2);
    const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
    const bool canLower = CanLowerNiceValues();
    const int below = platform::NiceValueForPriority(platform::kPriorityBelowNormal);
    const RunFacts before = RunOnce(kOwnStack, platform::kPriorityBelowNormal);
    EXPECT_EQ(before.nice, canLower ? below : std::max(callerNice, below));

    const int raised = std::max(10, callerNice);
    platform::SetProcessNiceValue(raised);
    const RunFacts after = RunOnce(kOwnStack, platform::kPriorityBelowNormal);
    EXPECT_EQ(after.nice, canLower ? below : raised);
    const RunFacts normal = RunOnce(kOwnStack, platform::kPriorityNormal);
    EXPECT_EQ(normal.nice, raised);
    platform::SetProcessNiceValue(callerNice);
}

// The ends of bodies that return at once race with the waits for them: the waiter counts
// itself as an end publishes its flag. No wait may miss an end, for one thread, for all of
// several or for any of them.
TEST(WaitForThreads, NoWaitMissesAnEndThatRacesWithIt)
{
    constexpr int kRounds = 300;
    // A missed wake shows only as a wait that lasts until its time-out, far beyond any end.
    constexpr int64_t kLongMs = 15000;
    constexpr auto kMissed = std::chrono::seconds(10);
    for (int round = 0; round < kRounds; ++round) {
        std::unique_ptr<platform::Thread> threads[3];
        const platform::Thread* list[3];
        for (int i = 0; i < 3; ++i) {
            threads[i] = platform::Thread::Start([] {}, 1 << 16, platform::kPriorityNormal);
            ASSERT_NE(threads[i], nullptr);
            list[i] = threads[i].get();
        }
        const auto start = std::chrono::steady_clock::now();
        switch (round % 3) {
        case 0: ASSERT_TRUE(platform::WaitForThread(*threads[0], kLongMs)) << round; break;
        case 1: ASSERT_EQ(platform::WaitForThreads(list, true, kLongMs), 0) << round; break;
        default: ASSERT_NE(platform::WaitForThreads(list, false, kLongMs), platform::kWaitTimedOut) << round; break;
        }
        ASSERT_LT(std::chrono::steady_clock::now() - start, kMissed) << round;
        EXPECT_EQ(platform::WaitForThreads(list, true, kLongMs), 0) << round;
    }
}

// A thread idle for a while ends; a later body still starts, on a new thread.
TEST(PlatformThread, AnIdleThreadEndsAndALaterBodyStillRuns)
{
    const size_t kOwnStack = OwnStack(3);
    const RunFacts first = RunOnce(kOwnStack, platform::kPriorityNormal);
    const std::string task = "/proc/self/task/" + std::to_string(first.id);
    // An idle thread ends after 2 s; give it ten times that.
    for (int i = 0; i < 400 && std::filesystem::exists(task); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(task));
    const RunFacts later = RunOnce(kOwnStack, platform::kPriorityNormal);
    EXPECT_NE(later.id, 0u);
    EXPECT_NE(later.id, first.id);
    EXPECT_GE(later.stack, kOwnStack);
}

namespace {

// Takes from this thread the capability to lower nice values, and from the process the room
// RLIMIT_NICE gives: threads this one starts from now on have neither.
bool GiveUpLoweringNiceValues()
{
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NICE, &none) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

// The exit code of a run of bodies where no thread may lower its nice value: 0 when each got a
// thread that could take its value.
int RunWithoutLoweringNiceValues()
{
    if (!GiveUpLoweringNiceValues() || CanLowerNiceValues())
        return 2;
    const size_t stack = OwnStack(4);
    const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
    const RunFacts idle = RunOnce(stack, platform::kPriorityIdle);
    const RunFacts below = RunOnce(stack, platform::kPriorityBelowNormal);
    const RunFacts normal = RunOnce(stack, platform::kPriorityNormal);
    if (idle.nice != 19)
        return 3;
    if (below.id == idle.id || below.nice != std::max(callerNice, 5))
        return 4;
    if (normal.id == idle.id || normal.nice != callerNice || (callerNice < 5 && normal.id == below.id))
        return 5;
    return 0;
}

}  // namespace

// Where no thread may lower its nice value, a thread left at a higher value than a body asks
// for does not take it: the body gets a new thread at the starter's value. Run in a process of
// its own, which gives up the right.
TEST(PlatformThread, WithoutTheRightToLowerNiceValuesABodyGetsAThreadThatCanTakeIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunWithoutLoweringNiceValues()), testing::ExitedWithCode(0), "");
}
