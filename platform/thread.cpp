#include "platform/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace platform {
namespace {

static_assert(sizeof(pthread_t) == sizeof(unsigned long), "the handle is kept as unsigned long");

struct StartBlock {
    std::shared_ptr<Thread::State> state;
};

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
    state.ended.store(true, std::memory_order_release);
    return nullptr;
}

size_t RoundedStackSize(size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    bytes = std::max<size_t>(bytes, PTHREAD_STACK_MIN);
    return (bytes + pageSize - 1) / pageSize * pageSize;
}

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

std::unique_ptr<Thread> Thread::Start(std::function<void()> body, size_t stackBytes, int priority)
{
    std::unique_ptr<Thread> thread(new Thread);
    thread->m_spState = std::make_shared<State>();
    thread->m_spState->body = std::move(body);
    thread->m_spState->nice = NiceValueForPriority(priority);

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return nullptr;
    pthread_attr_setstacksize(&attr, RoundedStackSize(stackBytes));
    auto* block = new StartBlock{thread->m_spState};
    pthread_t handle;
    const int rc = pthread_create(&handle, &attr, ThreadEntry, block);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete block;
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
    pthread_join(static_cast<pthread_t>(m_hThread), nullptr);
    m_bJoined = true;
}

}  // namespace platform
