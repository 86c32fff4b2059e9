#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace platform {

namespace {

std::atomic<unsigned> g_temporaryCounter{0};
std::atomic<AtomicFileCommitHook> g_commitHook{nullptr};

// Makes a rename in the folder of `path` durable. A failure is not reported: the file is in place
// by then, and a false answer would tell the caller that the old one stayed.
void SyncFolderOf(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

AtomicFileCommitHook InstallAtomicFileCommitHook(AtomicFileCommitHook hook) { return g_commitHook.exchange(hook); }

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
    if (const AtomicFileCommitHook hook = g_commitHook.load())
        hook(m_pFile);
    // A write that failed earlier may have dropped its buffered bytes, so the flush can succeed on
    // a short file: the stream's error flag is then the only trace.
    bool ok = std::fflush(m_pFile) == 0 && std::ferror(m_pFile) == 0 && fsync(fileno(m_pFile)) == 0;
    ok = (std::fclose(m_pFile) == 0) && ok;
    m_pFile = nullptr;
    if (!ok || rename(m_wsTemporaryPath.c_str(), m_wsTargetPath.c_str()) != 0) {
        Discard();
        return false;
    }
    m_wsTemporaryPath.clear();
    SyncFolderOf(m_wsTargetPath);
    return true;
}

}  // namespace platform
