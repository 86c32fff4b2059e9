#pragma once
// The single-instance lock: an exclusive lock on a file named after the program, held for the
// life of the process. The system drops it when the process ends, however it ends, so a crashed
// instance never leaves a stale lock behind.

#include <atomic>
#include <string>

// True when another instance of the program was running at start-up. Set once by the shell
// before other threads run; saved tablebase answers are then read-only.
extern std::atomic<bool> g_bSecondInstance;

namespace platform {

// The name of the program's lock.
constexpr const char* kProgramInstanceName = "VovaruzoVururivoByTovrelin";

class InstanceLock {
public:
    // Tries to take the lock `name` in `folder`; an empty folder means $XDG_RUNTIME_DIR, or the
    // system's temporary folder when that is not set.
    explicit InstanceLock(const std::string& name, const std::string& folder = std::string());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another holder had the lock. A lock file that cannot be made counts as free.
    bool HeldElsewhere() const { return m_bHeldElsewhere; }
    bool IsHeld() const { return m_nFd >= 0; }

private:
    int m_nFd = -1;
    bool m_bHeldElsewhere = false;
};

// Takes the program's lock for the rest of the process (the first call decides; `folder` as
// above) and sets g_bSecondInstance. Answers g_bSecondInstance.
bool TakeProgramInstanceLock(const std::string& folder = std::string());

}  // namespace platform
