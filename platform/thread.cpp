#include "platform/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

static_assert(sizeof(pthread_t) == sizeof(unsigned long), "the handle is kept as unsigned long");

// Sanitizers grow every frame (red zones, shadow bookkeeping), and unoptimised builds keep every
// local in its own slot: those builds give each thread this many times the stack asked for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackFactor = 4;
#elif !defined(NDEBUG)
constexpr size_t kStackFactor = 2;
#else
constexpr size_t kStackFactor = 1;
#endif

struct StartBlock {
    std::shared_ptr<Thread::State> state;
};

// The lock and condition variable of every thread's end; never destroyed, so a thread that ends
// while the program exits still finds them.
struct EndSignal {
    std::mutex lock;
    std::condition_variable ended;
};

EndSignal& Ends()
{
    static EndSignal* const signal = new EndSignal;
    return *signal;
}

void* ThreadEntry(void* arg)
{
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(arg));
    Thread::State& state = *block->state;
    const uint32_t id = CurrentThreadId();
    state.id.store(id, std::memory_order_release);
    // Raising a priority needs a capability; a refusal leaves the thread at the default.
    if (state.nice != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(id), state.nice);
    state.body();
    EndSignal& ends = Ends();
    {
        // Set under the lock: a waiter that has just looked cannot miss the wake.
        std::lock_guard<std::mutex> lock(ends.lock);
        state.ended.store(true, std::memory_order_release);
    }
    ends.ended.notify_all();
    return nullptr;
}

size_t RoundedStackSize(size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    bytes = std::max<size_t>(bytes, PTHREAD_STACK_MIN) * kStackFactor;
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

std::atomic<TThreadStartGate> StartGate{nullptr};

}  // namespace

int NiceValueForPriority(int priority)
{
    if (priority <= kPriorityIdle)
        return 19;
    if (priority >= kPriorityTimeCritical)
        return -20;
    return std::clamp(-5 * priority, -10, 10);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(gettid()); }

TThreadStartGate SetThreadStartGate(TThreadStartGate gate) { return StartGate.exchange(gate); }

std::unique_ptr<Thread> Thread::Start(std::function<void()> body, size_t stackBytes, int priority)
{
    std::unique_ptr<Thread> thread(new Thread);
    thread->m_spState = std::make_shared<State>();
    thread->m_spState->body = std::move(body);
    thread->m_spState->nice = NiceValueForPriority(priority);

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        thread->m_bJoined = true;
        return nullptr;
    }
    pthread_attr_setstacksize(&attr, RoundedStackSize(stackBytes));
    auto* block = new StartBlock{thread->m_spState};
    pthread_t handle;
    const TThreadStartGate gate = StartGate.load(std::memory_order_acquire);
    const int rc = gate && !gate(stackBytes) ? EAGAIN : pthread_create(&handle, &attr, ThreadEntry, block);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete block;
        // Nothing to join: the handle was never set.
        thread->m_bJoined = true;
        return nullptr;
    }
    thread->m_hThread = handle;
    return thread;
}

Thread::~Thread() { Join(); }

void Thread::Join()
{
    if (m_bJoined)
        return;
    // Only a started thread is left to join; a refused start marks itself joined.
    assert(m_hThread != 0);
    pthread_join(static_cast<pthread_t>(m_hThread), nullptr);
    m_bJoined = true;
}

int WaitForThreads(std::span<const Thread* const> threads, bool all, int64_t timeoutMs)
{
    if (threads.empty() || threads.size() > kMaxWaitThreads ||
        std::any_of(threads.begin(), threads.end(), [](const Thread* t) { return t == nullptr; }))
        return kWaitFailed;
    // The answer once the threads have ended as asked: 0 for all, else the lowest ended index.
    auto answer = [&]() -> int {
        if (all)
            return std::all_of(threads.begin(), threads.end(), [](const Thread* t) { return t->HasEnded(); })
                ? 0
                : kWaitTimedOut;
        for (size_t i = 0; i < threads.size(); ++i)
            if (threads[i]->HasEnded())
                return static_cast<int>(i);
        return kWaitTimedOut;
    };
    EndSignal& ends = Ends();
    std::unique_lock<std::mutex> lock(ends.lock);
    int result = answer();
    if (result != kWaitTimedOut || timeoutMs == 0)
        return result;
    auto ready = [&] { return (result = answer()) != kWaitTimedOut; };
    if (timeoutMs < 0)
        ends.ended.wait(lock, ready);
    else
        ends.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    return result;
}

bool WaitForThread(const Thread& thread, int64_t timeoutMs)
{
    const Thread* const one[1] = {&thread};
    return WaitForThreads(one, true, timeoutMs) == 0;
}

}  // namespace platform
