/*
 * Tells whether another instance runs by trying, without waiting, for an exclusive flock on a
 * per-name file. The open descriptor is the lock: the object keeps it while held, and closing it
 * lets go. The file itself stays on disk, since its existence means nothing.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::atomic<bool> g_bSecondInstance{false};

namespace platform {

namespace {

std::string LockPath(const std::string& name, const std::string& folder)
{
    if (!folder.empty())
        return folder + "/" + name + ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0')
        return std::string(runtime) + "/" + name + ".lock";
    // The temporary folder is shared between users: one lock per user.
    return "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

InstanceLock::InstanceLock(const std::string& name, const std::string& folder)
{
    // Close-on-exec: a program started from this one must not inherit the lock.
    const int fd = open(LockPath(name, folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_nFd = fd;
        return;
    }
    // Only EWOULDBLOCK means another holder; other failures count as free. It is read before
    // close, which may change errno.
    m_bHeldElsewhere = errno == EWOULDBLOCK;
    close(fd);
}

InstanceLock::~InstanceLock()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

bool TakeProgramInstanceLock(const std::string& folder)
{
    // Built on the first call and kept until exit; later calls ignore their folder and repeat the
    // first result.
    static const InstanceLock lock(kProgramInstanceName, folder);
    g_bSecondInstance.store(lock.HeldElsewhere(), std::memory_order_relaxed);
    return lock.HeldElsewhere();
}

}  // namespace platform
