#include "platform/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {
namespace {

static_assert(std::is_integral_v<pthread_t> && sizeof(pthread_t) <= sizeof(uintptr_t),
    "Thread keeps an unpooled thread's handle as an integer");

// Sanitizers grow every frame (red zones, shadow bookkeeping), and unoptimised builds keep every
// local in its own slot: those builds give each thread this many times the stack asked for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackFactor = 4;
#elif !defined(NDEBUG)
constexpr size_t kStackFactor = 2;
#else
constexpr size_t kStackFactor = 1;
#endif

// The lock and condition variable of every thread's end, for the waits on several threads;
// never destroyed, so a thread that ends while the program exits still finds them. `waiters`
// (under the lock) counts those waits, so that an end wakes them only when there are any.
struct EndSignal {
    std::mutex lock;
    std::condition_variable ended;
    int waiters = 0;
};

EndSignal& Ends()
{
    static EndSignal* const signal = new EndSignal;
    return *signal;
}

size_t RoundedStackSize(size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    bytes = std::max<size_t>(bytes, PTHREAD_STACK_MIN) * kStackFactor;
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

int CurrentNiceValue()
{
    // -1 is a valid nice value: only errno tells a failure, which counts as the default.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()));
    return nice == -1 && errno != 0 ? 0 : nice;
}

// Threads are made once and reused: a body runs on an idle pooled thread whose stack is large
// enough and whose nice value is not above the one the body asks for (a thread may lower its
// priority, not raise it again), else on a new one. A thread idle for kIdle ends.
constexpr auto kIdle = std::chrono::seconds(2);

struct PooledThread {
    bool pooled = true;  // false: the thread ends with its one body
    size_t stackBytes = 0;
    int nice = 0;                          // the thread's nice value between bodies
    std::shared_ptr<Thread::State> state;  // the body to run; null while idle
    std::condition_variable wake;
};

struct ThreadPool {
    std::mutex lock;
    std::vector<PooledThread*> idle;
};

ThreadPool& Pool()
{
    static ThreadPool* const pool = new ThreadPool;
    return *pool;
}

// Runs the bodies handed to the thread: the priority each asks for, the body, then the thread
// goes back to the idle list before the body's end is signalled (so that a start after a join
// finds it), and waits for the next body. The body's captures go before the end is signalled, so
// nothing of them outlives a join.
void* PooledThreadEntry(void* arg)
{
    std::unique_ptr<PooledThread> self(static_cast<PooledThread*>(arg));
    ThreadPool& pool = Pool();
    EndSignal& ends = Ends();
    const uint32_t id = CurrentThreadId();
    // The end of a body, pooled or not: set under both locks, so that a waiter that has just
    // looked cannot miss the wake; the waits for several threads are woken only when there are any.
    auto markEnded = [&ends](Thread::State& state) {
        bool othersWait = false;
        {
            std::lock_guard<std::mutex> own(state.endLock);
            std::lock_guard<std::mutex> ended(ends.lock);
            state.ended.store(true, std::memory_order_release);
            othersWait = ends.waiters > 0;
        }
        state.endSignal.notify_all();
        if (othersWait)
            ends.ended.notify_all();
    };
    std::unique_lock<std::mutex> lock(pool.lock);
    for (;;) {
        std::shared_ptr<Thread::State> state = std::move(self->state);
        lock.unlock();
        state->id.store(id, std::memory_order_release);
        // Raising a priority needs a capability; a refusal leaves the thread where it is.
        if (state->nice != self->nice)
            setpriority(PRIO_PROCESS, static_cast<id_t>(id), state->nice);
        state->body();
        state->body = nullptr;
        if (!self->pooled) {
            markEnded(*state);
            return nullptr;
        }
        const int nice = CurrentNiceValue();
        lock.lock();
        self->nice = nice;
        pool.idle.push_back(self.get());
        lock.unlock();
        markEnded(*state);
        state.reset();
        lock.lock();
        if (!self->wake.wait_for(lock, kIdle, [&] { return self->state != nullptr; })) {
            pool.idle.erase(std::find(pool.idle.begin(), pool.idle.end(), self.get()));
            return nullptr;
        }
    }
}

// Hands the body to an idle thread that fits; false when none does.
bool HandToIdleThread(const std::shared_ptr<Thread::State>& state, size_t stackBytes)
{
    ThreadPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.lock);
    // The smallest stack that fits, so that large stacks stay free for the deep searches; of
    // equal ones the thread idle for the shortest time.
    size_t best = pool.idle.size();
    for (size_t i = pool.idle.size(); i-- > 0;) {
        const PooledThread* candidate = pool.idle[i];
        if (candidate->stackBytes >= stackBytes && candidate->nice <= state->nice &&
            (best == pool.idle.size() || candidate->stackBytes < pool.idle[best]->stackBytes))
            best = i;
    }
    if (best == pool.idle.size())
        return false;
    PooledThread* thread = pool.idle[best];
    pool.idle.erase(pool.idle.begin() + static_cast<std::ptrdiff_t>(best));
    thread->state = state;
    thread->wake.notify_one();
    return true;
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

std::unique_ptr<Thread> Thread::Start(std::function<void()> body, size_t stackBytes, int priority, bool pooled)
{
    std::unique_ptr<Thread> thread(new Thread);
    thread->m_spState = std::make_shared<State>();
    thread->m_spState->body = std::move(body);
    // Priority 0 keeps the nice value of the thread that starts the body, as a new thread would.
    const int nice = NiceValueForPriority(priority);
    thread->m_spState->nice = nice != 0 ? nice : CurrentNiceValue();

    // The gate stands for the system: it is asked for every body, pooled or not.
    const TThreadStartGate gate = StartGate.load(std::memory_order_acquire);
    if (gate && !gate(stackBytes)) {
        thread->m_bJoined = true;
        return nullptr;
    }
    const size_t stack = RoundedStackSize(stackBytes);
    if (pooled && HandToIdleThread(thread->m_spState, stack))
        return thread;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        thread->m_bJoined = true;
        return nullptr;
    }
    pthread_attr_setstacksize(&attr, stack);
    // A pooled thread outlives its bodies and is never joined; an unpooled one is, by Join.
    if (pooled)
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    auto* made = new PooledThread;
    made->pooled = pooled;
    made->stackBytes = stack;
    made->nice = CurrentNiceValue();
    made->state = thread->m_spState;
    pthread_t handle;
    const int rc = pthread_create(&handle, &attr, PooledThreadEntry, made);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete made;
        // Nothing to wait for: the body never started.
        thread->m_bJoined = true;
        return nullptr;
    }
    if (!pooled) {
        thread->m_bOwnThread = true;
        thread->m_hOwnThread = static_cast<uintptr_t>(handle);
    }
    return thread;
}

std::unique_ptr<Thread> StartThread(std::function<void()> body, size_t stackBytes, bool pooled)
{
    std::unique_ptr<Thread> thread = Thread::Start(std::move(body), stackBytes, kPriorityNormal, pooled);
    if (!thread)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return thread;
}

Thread::~Thread() { Join(); }

void Thread::Join()
{
    if (m_bJoined)
        return;
    m_bJoined = true;
    // The thread of an unpooled body ends with it: its end is the thread's, thread-local objects
    // included.
    if (m_bOwnThread) {
        pthread_join(static_cast<pthread_t>(m_hOwnThread), nullptr);
        return;
    }
    // The pooled thread lives on; joining is waiting for the end of this body.
    WaitForThread(*this, kWaitForever);
}

void Thread::Detach()
{
    if (!m_bJoined && m_bOwnThread)
        pthread_detach(static_cast<pthread_t>(m_hOwnThread));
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
    if (threads.size() == 1) {
        Thread::State& state = *threads[0]->m_spState;
        std::unique_lock<std::mutex> lock(state.endLock);
        auto ended = [&] { return state.ended.load(std::memory_order_acquire); };
        if (timeoutMs < 0)
            state.endSignal.wait(lock, ended);
        else if (timeoutMs > 0)
            state.endSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
        return ended() ? 0 : kWaitTimedOut;
    }
    EndSignal& ends = Ends();
    std::unique_lock<std::mutex> lock(ends.lock);
    int result = answer();
    if (result != kWaitTimedOut || timeoutMs == 0)
        return result;
    auto ready = [&] { return (result = answer()) != kWaitTimedOut; };
    ++ends.waiters;
    if (timeoutMs < 0)
        ends.ended.wait(lock, ready);
    else
        ends.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    --ends.waiters;
    return result;
}

bool WaitForThread(const Thread& thread, int64_t timeoutMs)
{
    const Thread* const one[1] = {&thread};
    return WaitForThreads(one, true, timeoutMs) == 0;
}

}  // namespace platform
