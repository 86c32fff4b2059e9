#pragma once
// The priority of the whole process. On this system a priority belongs to each thread, so the
// process's priority is the nice value of every one of its threads; a thread made later starts
// with the value of the thread that made it.

#include <optional>

namespace platform {

// The nice values that stand for the priority classes.
constexpr int kHighNiceValue = -10;
constexpr int kAboveNormalNiceValue = -5;
constexpr int kNormalNiceValue = 0;
constexpr int kBelowNormalNiceValue = 10;
constexpr int kIdleNiceValue = 19;

// Gives every thread of the process the nice value `nice`. False when some thread refused it
// (raising a priority needs a capability); the others keep the new value.
bool SetProcessNiceValue(int nice);
// The calling thread's nice value, which the process's threads share; empty when it cannot be
// read.
std::optional<int> GetProcessNiceValue();

}  // namespace platform
