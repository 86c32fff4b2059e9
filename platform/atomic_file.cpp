#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

std::atomic<unsigned> g_temporaryCounter{0};

}  // namespace

AtomicFile::AtomicFile(const std::string& targetPath) : m_wsTargetPath(targetPath)
{
    // open with O_EXCL and mode 0666 so the umask applies as it would to fopen
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = targetPath + ".tmp" + std::to_string(getpid()) + "_" +
            std::to_string(g_temporaryCounter.fetch_add(1, std::memory_order_relaxed));
        int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        m_pFile = fdopen(fd, "w+b");
        if (m_pFile == nullptr) {
            close(fd);
            unlink(candidate.c_str());
            return;
        }
        m_wsTemporaryPath = std::move(candidate);
        return;
    }
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard()
{
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_wsTemporaryPath.empty()) {
        unlink(m_wsTemporaryPath.c_str());
        m_wsTemporaryPath.clear();
    }
}

bool AtomicFile::Commit()
{
    if (m_pFile == nullptr)
        return false;
    bool ok = std::fflush(m_pFile) == 0 && fsync(fileno(m_pFile)) == 0;
    ok = (std::fclose(m_pFile) == 0) && ok;
    m_pFile = nullptr;
    if (ok && rename(m_wsTemporaryPath.c_str(), m_wsTargetPath.c_str()) == 0) {
        m_wsTemporaryPath.clear();
        return true;
    }
    Discard();
    return false;
}

}  // namespace platform
