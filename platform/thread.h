#pragma once
// Engine threads with a chosen stack size and priority. std::thread cannot set a stack size,
// and the search recurses deeply, so workers are started here.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

namespace platform {

// Thread priorities as the engine keeps them (idle -15 … time-critical 15).
constexpr int kPriorityIdle = -15;
constexpr int kPriorityLowest = -2;
constexpr int kPriorityBelowNormal = -1;
constexpr int kPriorityNormal = 0;
constexpr int kPriorityAboveNormal = 1;
constexpr int kPriorityHighest = 2;
constexpr int kPriorityTimeCritical = 15;

// The nice value a priority is given on this system.
int NiceValueForPriority(int priority);
// The system's id of the calling thread.
uint32_t CurrentThreadId();

// The stack of a thread that does no deep search: the usual main-thread stack limit.
constexpr size_t kDefaultStackBytes = size_t{8} << 20;

// A body run on an engine thread. Threads are pooled: a body runs on an idle thread made for an
// earlier body when one fits, so a search that starts a body per slot or move creates each
// thread once; idle threads end after a short while.
class Thread {
public:
    // Starts `body` on a thread with at least `stackBytes` of stack, at `priority`.
    // Null when the system refuses the thread. `body` must not throw. Unpooled, the body gets a
    // thread of its own that ends with it, and what the body left in thread-local storage (a TLS
    // library's state, say) goes with it: a join waits for that too, as std::thread's does.
    static std::unique_ptr<Thread> Start(std::function<void()> body, size_t stackBytes, int priority,
        bool pooled = true);

    // Joins the body when that has not happened yet.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits until the body has returned and its captures are gone; for an unpooled body, until
    // its thread has ended.
    void Join();
    // Lets the body run on without anyone waiting for it: the object may go at once.
    void Detach();
    // True once the body has returned; the thread may still be finishing. Join after seeing it.
    bool HasEnded() const { return m_spState->ended.load(std::memory_order_acquire); }
    // The system's id of the thread; 0 until it has started running.
    uint32_t Id() const { return m_spState->id.load(std::memory_order_acquire); }

    struct State {
        std::function<void()> body;
        int nice = 0;  // the nice value the body runs at
        std::atomic<uint32_t> id{0};
        std::atomic<bool> ended{false};
        // The end of this body alone: a wait for one thread sleeps here and is not woken by
        // the ends of all the others. `waiters` counts those waits, `groupWaiters` the waits
        // for several threads this one is among; the end wakes only the kinds that are counted.
        std::mutex endLock;
        std::condition_variable endSignal;
        std::atomic<int> waiters{0};
        std::atomic<int> groupWaiters{0};
    };

private:
    Thread() = default;
    friend int WaitForThreads(std::span<const Thread* const> threads, bool all, int64_t timeoutMs);

    std::shared_ptr<State> m_spState;
    bool m_bJoined = false;
    bool m_bOwnThread = false;  // unpooled: m_hOwnThread is the system's handle, joined once
    uintptr_t m_hOwnThread = 0;
};

// Starts `body` as Thread::Start does at the starting thread's priority, and throws
// std::system_error, as std::thread does, when the system refuses the thread.
std::unique_ptr<Thread> StartThread(std::function<void()> body, size_t stackBytes = kDefaultStackBytes,
    bool pooled = true);
// Starts `body` as StartThread does on a thread of its own that ends with it, as std::thread
// does: nothing the body leaves in thread-local storage reaches a later body, and a join waits
// for the thread's end.
inline std::unique_ptr<Thread> StartOwnThread(std::function<void()> body)
{
    return StartThread(std::move(body), kDefaultStackBytes, false);
}

// Tells the pool that the nice value of every thread of the process was set: the values it keeps
// for its threads and their starters are read from the system again.
void NoteProcessNiceValueSet();
// Tells the pool that the processors of the process were set: whether a wait looks a few times
// before it sleeps (only where the process may run on more than one) is asked again.
void NoteProcessAffinitySet();
// Whether a wait of the calling thread looks a few times, yielding, before it sleeps.
bool WaitsLookBeforeSleeping();

// Decides whether the system is asked for a thread; tests install one that refuses, and Start
// then fails as when the system refuses.
using TThreadStartGate = bool (*)(size_t stackBytes);
// Installs `gate` (null: every thread is asked for); returns the previous gate.
TThreadStartGate SetThreadStartGate(TThreadStartGate gate);

// Waits on the ends of threads. A thread's end is its "ended" flag, set as its last act. A wait
// for one thread sleeps on that thread's own condition variable; a wait for several on a
// program-wide one, which the end of any thread such a wait is for wakes (a waiter looks at the
// threads it waits for, so a wake for another wait's thread only costs it a look). A waiter
// counts itself in each of its threads under the lock before it looks, and an end looks at its
// counts after setting its flag: an end takes a lock and wakes only when a wait for it is
// counted, and no wait misses an end.
constexpr size_t kMaxWaitThreads = 64;
constexpr int64_t kWaitForever = -1;
constexpr int kWaitTimedOut = -1;
constexpr int kWaitFailed = -2;

// Waits until every thread of `threads` has ended (`all`) or until any has, for at most
// `timeoutMs` milliseconds (0: look once; kWaitForever: no limit). Answers 0 when all have
// ended, the lowest index of an ended thread when any has, kWaitTimedOut when the time ran out
// first, and kWaitFailed for an empty list, more than kMaxWaitThreads threads or a null entry.
int WaitForThreads(std::span<const Thread* const> threads, bool all, int64_t timeoutMs);
// Waits for one thread as WaitForThreads does; true once it has ended.
bool WaitForThread(const Thread& thread, int64_t timeoutMs);

}  // namespace platform
