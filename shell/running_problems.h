#pragma once
// The problems whose solve, analysis or engine move runs, by number. Readers take a set's
// shared lock, changes its exclusive lock; RunningProblemsLock is taken around every compound
// use of the two sets, before either set's lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

#include "platform/register_spin_lock.h"

struct TRunningProblems {
    std::multiset<uint32_t> numbers;
    mutable TRegisterSpinLock lock;

    // Under the exclusive lock: erases every entry of `number`; answers how many there were.
    size_t EraseAll(uint32_t number);
};

extern TRunningProblems RunningProblems;
extern TRunningProblems StoppingProblems;
extern std::recursive_mutex RunningProblemsLock;
// Whether the shown problem is being solved, cached for the painting.
extern std::atomic<uint8_t> CurrentProblemSolving;

// Under RunningProblemsLock: marks the current problem running (true) or ends its entries in
// both sets (false), then refreshes the menus.
void SetCurrentProblemRunning(bool running);
// The same for problem `number`.
void MarkProblemRunning(bool running, uint32_t number);
// Whether `number` runs; when it does and `markStopping` is set, it is noted as stopping.
bool IsProblemRunning(uint32_t number, bool markStopping);
// Whether the current problem runs; false without a current problem.
bool IsCurrentProblemRunning();
// Whether any problem runs.
bool IsAnyProblemRunning();
