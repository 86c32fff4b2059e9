#include "platform/gui_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <string_view>

namespace {

std::mutex g_logMutex;  // one writer of this process at a time, and the path
std::string g_logPath = kGuiLogFileName;

std::string FillFormat(std::string_view format, std::string_view argument)
{
    std::string text;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
            // One argument: a second "%s" stays as written.
            if (format[i + 1] == 's' && !filled) {
                text += argument;
                filled = true;
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

}  // namespace

void SetGuiLogPath(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_logMutex);
    g_logPath = path;
}

void WriteGuiLog(const char* format, const char* argument)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[128] = "";
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::string line = std::string(stamp) + ", " + std::to_string(getpid()) + ": ";
    if (format != nullptr)
        line += argument != nullptr ? FillFormat(format, argument) : std::string(format);
    line += '\n';

    const std::lock_guard<std::mutex> lock(g_logMutex);
    const int fd = open(g_logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return;
    // O_APPEND puts each write at the end as one piece; only a short write (a full disk) needs a
    // second one.
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    close(fd);
}
