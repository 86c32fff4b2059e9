#pragma once
// Test helper: write failures on a stdio stream, as a full disk gives them. The stream's
// descriptor is pointed at a read-only one, so the stream's next write to its file fails.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/atomic_file.h"

// Makes every later write of `file` fail; the descriptor it had is closed.
inline void RefuseWrites(std::FILE* file)
{
    const int refusing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(refusing, fileno(file));
    close(refusing);
}

// Makes the writes of `file` fail while it lives; afterwards they reach the file again.
class RefusedWrites {
public:
    explicit RefusedWrites(std::FILE* file) : m_nDescriptor(fileno(file)), m_nSaved(dup(fileno(file)))
    {
        RefuseWrites(file);
    }
    ~RefusedWrites()
    {
        dup2(m_nSaved, m_nDescriptor);
        close(m_nSaved);
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

private:
    int m_nDescriptor;
    int m_nSaved;
};

// Makes every platform::AtomicFile commit fail at its final flush while it lives.
class FailingCommits {
public:
    FailingCommits() : m_pPrevious(platform::InstallAtomicFileCommitHook(&RefuseWrites)) {}
    ~FailingCommits() { platform::InstallAtomicFileCommitHook(m_pPrevious); }
    FailingCommits(const FailingCommits&) = delete;
    FailingCommits& operator=(const FailingCommits&) = delete;

private:
    platform::AtomicFileCommitHook m_pPrevious;
};
