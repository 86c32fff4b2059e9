#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>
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

// The lock and condition variable of the waits on several threads; never destroyed, so a
// thread that ends while the program exits still finds them. Such a wait counts itself in each
// of its threads (Thread::State::groupWaiters), and an end takes the lock and wakes the waits
// only when its own count is not 0: the ends of the threads no such wait is for (most bodies)
// never touch the lock. A count is raised under the lock before the waiter looks, and an end
// reads it after publishing its flag, both sequentially consistent, so that either the waiter
// sees the flag or the end sees the waiter.
struct EndSignal {
    std::mutex lock;
    std::condition_variable ended;
};

EndSignal& Ends()
{
    static EndSignal* const signal = new EndSignal;
    return *signal;
}

size_t RoundedStackSize(size_t bytes)
{
    static const size_t pageSize = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t{4096};
    }();
    bytes = std::max<size_t>(bytes, PTHREAD_STACK_MIN) * kStackFactor;
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

// The nice value of thread `id` as the system tells it; a failure counts as the default.
int ReadNiceValue(uint32_t id)
{
    // -1 is a valid nice value: only errno tells a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
    return nice == -1 && errno != 0 ? 0 : nice;
}

// The nice values this code set are kept, so that a start and an end ask the system for none.
// A setting of the whole process's value moves the epoch on, and every value kept under an
// older epoch is read again.
std::atomic<uint32_t> NiceEpoch{1};

struct KnownNice {
    uint32_t epoch = 0;  // 0: never read
    int nice = 0;
};
thread_local KnownNice OwnNice;

int CurrentNiceValue()
{
    const uint32_t epoch = NiceEpoch.load(std::memory_order_acquire);
    if (OwnNice.epoch != epoch)
        OwnNice = {epoch, ReadNiceValue(CurrentThreadId())};
    return OwnNice.nice;
}

// The lowest nice value a thread of this process may take. Raising a value is always allowed;
// lowering it needs the capability or room under RLIMIT_NICE (down to 20 - limit). Asked once:
// the limit is read, and a trial lowering of the caller's own value, undone at once, tells
// whether the capability lets it go further.
int LowestNiceValue()
{
    static const int lowest = [] {
        constexpr int kLowest = -20, kHighest = 19;
        rlimit limit{};
        int floor = kHighest + 1;  // no lowering at all
        if (getrlimit(RLIMIT_NICE, &limit) == 0)
            floor = limit.rlim_cur == RLIM_INFINITY
                ? kLowest
                : kHighest + 1 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kHighest + 1 - kLowest));
        floor = std::clamp(floor, kLowest, kHighest + 1);
        if (floor == kLowest)
            return kLowest;
        const uint32_t self = CurrentThreadId();
        const int own = ReadNiceValue(self);
        // A value the limit does not allow: only the capability lets the trial pass.
        const int trial = std::min(floor, own) - 1;
        if (trial < kLowest || setpriority(PRIO_PROCESS, static_cast<id_t>(self), trial) != 0)
            return floor;
        setpriority(PRIO_PROCESS, static_cast<id_t>(self), own);
        return kLowest;
    }();
    return lowest;
}

// Threads are made once and reused: a body runs on an idle pooled thread whose stack is large
// enough and whose nice value the thread can take (any, where the process may lower nice values;
// else one not below the thread's own, as a thread may raise its value, not lower it again), else
// on a new one. A thread idle for kIdle ends.
constexpr auto kIdle = std::chrono::seconds(2);

// A pooled thread's record. Records are never freed: the record of an ended thread is kept for
// the next thread made, so that a starter's late wake of a thread that has ended meanwhile still
// finds a record (and only wakes its next thread to no purpose).
struct PooledThread {
    bool pooled = true;  // false: the thread ends with its one body
    size_t stackBytes = 0;
    uint32_t id = 0;
    // The thread's nice value between bodies and the epoch it was known in; written by the thread
    // while it runs a body, read by starters under the pool's lock while it is idle.
    int nice = 0;
    uint32_t niceEpoch = 0;
    // The body handed over, under `lock`; null while idle. `handed` tells a spinning thread that
    // one is there.
    std::mutex lock;
    std::condition_variable wake;
    std::shared_ptr<Thread::State> state;
    std::atomic<bool> handed{false};
};

struct ThreadPool {
    std::mutex lock;
    std::vector<PooledThread*> idle;   // most recently idle last
    std::vector<PooledThread*> spare;  // records of ended threads
};

ThreadPool& Pool()
{
    static ThreadPool* const pool = new ThreadPool;
    return *pool;
}

// The end of a body, pooled or not: its flag, then the wakes of the waits for it that are under
// way (see EndSignal). The waiter holds the lock from raising its count to its sleep, so taking
// the lock once before the wake is enough for it not to miss the wake.
void MarkEnded(Thread::State& state)
{
    state.ended.store(true, std::memory_order_seq_cst);
    if (state.waiters.load(std::memory_order_seq_cst) > 0) {
        {
            std::lock_guard<std::mutex> own(state.endLock);
        }
        state.endSignal.notify_all();
    }
    if (state.groupWaiters.load(std::memory_order_seq_cst) > 0) {
        EndSignal& ends = Ends();
        {
            std::lock_guard<std::mutex> ended(ends.lock);
        }
        ends.ended.notify_all();
    }
}

// Gives the thread the nice value its body asks for, as far as the system allows, and keeps the
// value the thread has then.
void TakeNiceValue(PooledThread& self, int nice)
{
    const uint32_t epoch = NiceEpoch.load(std::memory_order_acquire);
    const bool known = self.niceEpoch == epoch;
    if (!known || self.nice != nice) {
        // Lowering a value may need a capability; a refusal leaves the thread where it is.
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(self.id), nice) == 0)
            self.nice = nice;
        else if (!known)
            self.nice = ReadNiceValue(self.id);
        self.niceEpoch = epoch;
    }
    OwnNice = {epoch, self.nice};
}

// Before a thread sleeps on a handover it looks a few times, yielding the processor between the
// looks: a wake after a sleep costs far more than a short body or a quick next start. Only where
// the process may run on more than one processor: on one, the awaited thread needs that one.
constexpr int kSpinLooks = 100;

// The answer is kept per thread: the system's question takes a lock of the task and showed in
// the profiles of many threads. The program's own change of its processors moves the epoch on;
// a change from outside is seen at the latest kSpinAnswerLooks waits later.
constexpr uint32_t kSpinAnswerLooks = 1024;
std::atomic<uint32_t> AffinityEpoch{1};

struct KnownSpinAnswer {
    uint32_t epoch = 0;  // 0: never asked
    uint32_t uses = 0;
    bool several = false;
};
thread_local KnownSpinAnswer OwnSpinAnswer;

bool SpinWaitsPay()
{
    KnownSpinAnswer& known = OwnSpinAnswer;
    const uint32_t epoch = AffinityEpoch.load(std::memory_order_acquire);
    if (known.epoch != epoch || ++known.uses >= kSpinAnswerLooks) {
        cpu_set_t set;
        CPU_ZERO(&set);
        known = {epoch, 0, sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1};
    }
    return known.several;
}

template <typename Done>
bool SpinBriefly(Done done)
{
    if (!SpinWaitsPay())
        return done();
    for (int look = 0; look < kSpinLooks; ++look) {
        if (done())
            return true;
        sched_yield();
    }
    return done();
}

// Waits for the next body; false when none came within kIdle and the thread has left the pool.
bool WaitForBody(PooledThread& self, std::shared_ptr<Thread::State>& state)
{
    SpinBriefly([&] { return self.handed.load(std::memory_order_acquire); });
    std::unique_lock<std::mutex> lock(self.lock);
    while (!self.state) {
        if (self.wake.wait_for(lock, kIdle, [&] { return self.state != nullptr; }))
            break;
        // A starter may have taken the thread from the idle list and be about to hand it a body:
        // only a thread still on the list may end.
        lock.unlock();
        {
            ThreadPool& pool = Pool();
            std::lock_guard<std::mutex> poolLock(pool.lock);
            auto it = std::find(pool.idle.begin(), pool.idle.end(), &self);
            if (it != pool.idle.end()) {
                pool.idle.erase(it);
                pool.spare.push_back(&self);
                return false;
            }
        }
        lock.lock();
    }
    state = std::move(self.state);
    self.handed.store(false, std::memory_order_relaxed);
    return true;
}

// Runs the bodies handed to the thread: the priority each asks for, the body, then the thread
// goes back to the idle list before the body's end is signalled (so that a start after a join
// finds it), and waits for the next body. The body's captures go before the end is signalled, so
// nothing of them outlives a join.
void* PooledThreadEntry(void* arg)
{
    PooledThread& self = *static_cast<PooledThread*>(arg);
    std::unique_ptr<PooledThread> unpooled(self.pooled ? nullptr : &self);
    ThreadPool& pool = Pool();
    self.id = CurrentThreadId();
    std::shared_ptr<Thread::State> state;
    {
        std::lock_guard<std::mutex> lock(self.lock);
        state = std::move(self.state);
    }
    do {
        state->id.store(self.id, std::memory_order_release);
        TakeNiceValue(self, state->nice);
        state->body();
        state->body = nullptr;
        if (self.pooled) {
            std::lock_guard<std::mutex> lock(pool.lock);
            pool.idle.push_back(&self);
        }
        MarkEnded(*state);
        state.reset();
    } while (self.pooled && WaitForBody(self, state));
    return nullptr;
}

// Hands the body to an idle thread that fits; false when none does.
bool HandToIdleThread(const std::shared_ptr<Thread::State>& state, size_t stackBytes)
{
    ThreadPool& pool = Pool();
    PooledThread* thread = nullptr;
    const bool anyNice = state->nice >= LowestNiceValue();
    {
        std::lock_guard<std::mutex> lock(pool.lock);
        const uint32_t epoch = NiceEpoch.load(std::memory_order_acquire);
        // The smallest stack that fits, so that large stacks stay free for the deep searches; of
        // equal ones a thread at the asked nice value (it need not change it), then the one idle
        // for the shortest time.
        size_t best = pool.idle.size();
        bool bestSameNice = false;
        for (size_t i = pool.idle.size(); i-- > 0;) {
            PooledThread& candidate = *pool.idle[i];
            if (candidate.stackBytes < stackBytes)
                continue;
            if (!anyNice && candidate.niceEpoch != epoch) {
                // The process's value was set since this thread last took one.
                candidate.nice = ReadNiceValue(candidate.id);
                candidate.niceEpoch = epoch;
            }
            const bool sameNice = candidate.niceEpoch == epoch && candidate.nice == state->nice;
            if (!anyNice && candidate.nice > state->nice)
                continue;
            if (best == pool.idle.size() || candidate.stackBytes < pool.idle[best]->stackBytes ||
                (candidate.stackBytes == pool.idle[best]->stackBytes && sameNice && !bestSameNice)) {
                best = i;
                bestSameNice = sameNice;
            }
        }
        if (best == pool.idle.size())
            return false;
        thread = pool.idle[best];
        pool.idle.erase(pool.idle.begin() + static_cast<std::ptrdiff_t>(best));
    }
    // Off the pool's lock: the woken thread needs only its own.
    {
        std::lock_guard<std::mutex> lock(thread->lock);
        thread->state = state;
        thread->handed.store(true, std::memory_order_release);
    }
    thread->wake.notify_one();
    return true;
}

// A record for a new thread: an ended thread's, else a new one.
PooledThread* NewRecord()
{
    ThreadPool& pool = Pool();
    {
        std::lock_guard<std::mutex> lock(pool.lock);
        if (!pool.spare.empty()) {
            PooledThread* record = pool.spare.back();
            pool.spare.pop_back();
            return record;
        }
    }
    return new PooledThread;
}

void KeepRecord(PooledThread* record)
{
    ThreadPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.lock);
    pool.spare.push_back(record);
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

void NoteProcessNiceValueSet() { NiceEpoch.fetch_add(1, std::memory_order_acq_rel); }

void NoteProcessAffinitySet() { AffinityEpoch.fetch_add(1, std::memory_order_acq_rel); }

bool WaitsLookBeforeSleeping() { return SpinWaitsPay(); }

TThreadStartGate SetThreadStartGate(TThreadStartGate gate) { return StartGate.exchange(gate); }

std::unique_ptr<Thread> Thread::Start(std::function<void()> body, size_t stackBytes, int priority, bool pooled)
{
    std::unique_ptr<Thread> thread(new Thread);
    thread->m_spState = std::make_shared<State>();
    thread->m_spState->body = std::move(body);
    // Priority 0 keeps the nice value of the thread that starts the body, as a new thread would.
    const int nice = NiceValueForPriority(priority);
    const int ownNice = CurrentNiceValue();
    thread->m_spState->nice = nice != 0 ? nice : ownNice;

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
    // An unpooled thread's record goes with it; a pooled one's is kept.
    PooledThread* made = pooled ? NewRecord() : new PooledThread;
    made->pooled = pooled;
    made->stackBytes = stack;
    // A new thread starts with its maker's value.
    made->nice = ownNice;
    made->niceEpoch = OwnNice.epoch;
    {
        std::lock_guard<std::mutex> lock(made->lock);
        made->state = thread->m_spState;
    }
    pthread_t handle;
    const int rc = pthread_create(&handle, &attr, PooledThreadEntry, made);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        made->state.reset();
        if (pooled)
            KeepRecord(made);
        else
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

namespace {

// Sleeps on `signal` under `lock` (held) until `ready`, for at most timeoutMs (> 0, or
// kWaitForever: no limit), counted meanwhile by `count` (+1, then -1): the count is raised before
// the first look (see EndSignal).
template <class Count, class Ready>
void WaitCounted(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, Count count, int64_t timeoutMs,
    Ready ready)
{
    count(1);
    if (timeoutMs < 0)
        signal.wait(lock, ready);
    else
        signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    count(-1);
}

}  // namespace

int WaitForThreads(std::span<const Thread* const> threads, bool all, int64_t timeoutMs)
{
    if (threads.empty() || threads.size() > kMaxWaitThreads ||
        std::any_of(threads.begin(), threads.end(), [](const Thread* t) { return t == nullptr; }))
        return kWaitFailed;
    // Sequentially consistent, as the counts of waiters are (see EndSignal).
    auto ended = [](const Thread* t) { return t->m_spState->ended.load(std::memory_order_seq_cst); };
    // The answer once the threads have ended as asked: 0 for all, else the lowest ended index.
    auto answer = [&]() -> int {
        if (all)
            return std::all_of(threads.begin(), threads.end(), ended) ? 0 : kWaitTimedOut;
        for (size_t i = 0; i < threads.size(); ++i)
            if (ended(threads[i]))
                return static_cast<int>(i);
        return kWaitTimedOut;
    };
    int result = answer();
    if (result != kWaitTimedOut || timeoutMs == 0)
        return result;
    auto ready = [&] { return (result = answer()) != kWaitTimedOut; };
    if (threads.size() == 1) {
        // A wait for one thread sleeps on that thread's own signal, after a short look: most
        // bodies waited for end soon.
        if (SpinBriefly([&] { return ended(threads[0]); }))
            return 0;
        Thread::State& state = *threads[0]->m_spState;
        std::unique_lock<std::mutex> lock(state.endLock);
        WaitCounted(
            lock, state.endSignal, [&](int step) { state.waiters.fetch_add(step, std::memory_order_seq_cst); },
            timeoutMs, ready);
        return result;
    }
    EndSignal& ends = Ends();
    std::unique_lock<std::mutex> lock(ends.lock);
    auto count = [&](int step) {
        for (const Thread* t : threads)
            t->m_spState->groupWaiters.fetch_add(step, std::memory_order_seq_cst);
    };
    WaitCounted(lock, ends.ended, count, timeoutMs, ready);
    return result;
}

bool WaitForThread(const Thread& thread, int64_t timeoutMs)
{
    const Thread* const one[1] = {&thread};
    return WaitForThreads(one, true, timeoutMs) == 0;
}

}  // namespace platform
