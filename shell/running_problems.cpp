/*
 * Tracks by number which problems run and which running ones are noted as stopping, and caches a
 * flag for the painting. A mark inserts one entry; an unmark erases the number from both sets, so
 * a stopping note ends with its run. RunningProblemsLock is taken first and a set's own lock
 * inside it, and the menus are refreshed only after both are released.
 */
#include "shell/running_problems.h"

#include "shell/program_globals.h"
#include "shell/shell_view.h"

using namespace shell;

TRunningProblems RunningProblems;
TRunningProblems StoppingProblems;
std::recursive_mutex RunningProblemsLock;
std::atomic<uint8_t> CurrentProblemSolving{0};

size_t TRunningProblems::EraseAll(uint32_t number)
{
    // Erasing by key removes duplicates too: a number inserted twice answers 2 and is gone, so one
    // unmark ends all its marks.
    TRegisterWriteGuard guard(lock);
    return numbers.erase(number);
}

void SetCurrentProblemRunning(bool running)
{
    {
        std::lock_guard guard(RunningProblemsLock);
        const TChessProblem* problem = CurrentProblemPtr();
        CurrentProblemSolving.store(running ? 1 : 0, std::memory_order_relaxed);
        if (problem) {
            if (running) {
                TRegisterWriteGuard write(RunningProblems.lock);
                RunningProblems.numbers.insert(problem->m_nNumber);
            } else {
                RunningProblems.EraseAll(problem->m_nNumber);
                StoppingProblems.EraseAll(problem->m_nNumber);
            }
        }
    }
    // Called directly, so the caller must be on the window's thread; MarkProblemRunning hands the
    // refresh over instead.
    RefreshMenuState();
}

void MarkProblemRunning(bool running, uint32_t number)
{
    {
        std::lock_guard guard(RunningProblemsLock);
        CurrentProblemSolving.store(running ? 1 : 0, std::memory_order_relaxed);
        if (running) {
            TRegisterWriteGuard write(RunningProblems.lock);
            RunningProblems.numbers.insert(number);
        } else {
            RunningProblems.EraseAll(number);
            StoppingProblems.EraseAll(number);
        }
    }
    // Solving threads unmark their problems too: the menus are the GUI thread's.
    RunOnGuiThread([] { RefreshMenuState(); });
}

bool IsProblemRunning(uint32_t number, bool markStopping)
{
    std::lock_guard guard(RunningProblemsLock);
    bool running = false;
    {
        TRegisterReadGuard read(RunningProblems.lock);
        running = RunningProblems.numbers.count(number) != 0;
    }
    // The read lock is already released here; RunningProblemsLock, still held, makes an unmark
    // wait, so no number is noted as stopping after its run was erased.
    if (running && markStopping) {
        TRegisterWriteGuard write(StoppingProblems.lock);
        StoppingProblems.numbers.insert(number);
    }
    return running;
}

bool IsCurrentProblemRunning()
{
    std::lock_guard guard(RunningProblemsLock);
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return false;
    TRegisterReadGuard read(RunningProblems.lock);
    return RunningProblems.numbers.count(problem->m_nNumber) != 0;
}

bool IsAnyProblemRunning()
{
    std::lock_guard guard(RunningProblemsLock);
    TRegisterReadGuard read(RunningProblems.lock);
    return !RunningProblems.numbers.empty();
}
