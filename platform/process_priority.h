#pragma once
// The priority of the whole process. On this system a priority belongs to each thread, so the
// process's priority is the nice value of every one of its threads; a thread made later starts
// with the value of the thread that made it.

namespace platform {

// The nice value of a process running below normal priority.
constexpr int kBelowNormalNiceValue = 10;

// Gives every thread of the process the nice value `nice`. False when some thread refused it
// (raising a priority needs a capability); the others keep the new value.
bool SetProcessNiceValue(int nice);

}  // namespace platform
