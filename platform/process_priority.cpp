#include "platform/process_priority.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/thread.h"

namespace platform {
namespace {

bool SetEveryThreadsNiceValue(int nice)
{
    // Every task of the process is listed under /proc/self/task by its thread id.
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/self/task", error);
    if (error)
        return setpriority(PRIO_PROCESS, 0, nice) == 0;
    bool all = true;
    for (const auto& entry : tasks) {
        char* end = nullptr;
        const std::string name = entry.path().filename().string();
        const unsigned long id = std::strtoul(name.c_str(), &end, 10);
        if (end == name.c_str() || *end != '\0')
            continue;
        // A thread that ended since the listing has no priority to set.
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(id), nice) != 0 && errno != ESRCH)
            all = false;
    }
    return all;
}

}  // namespace

bool SetProcessNiceValue(int nice)
{
    const bool all = SetEveryThreadsNiceValue(nice);
    // The pool keeps its threads' values: they are read again.
    NoteProcessNiceValueSet();
    return all;
}

std::optional<int> GetProcessNiceValue()
{
    // -1 is a valid nice value: only errno tells a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (nice == -1 && errno != 0)
        return std::nullopt;
    return nice;
}

}  // namespace platform
