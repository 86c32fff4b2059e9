#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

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
        folder = std::string(".");
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// `name` is `stem` + ".tmp" + a process id + "_" + a number: a temporary file of that target;
// answers the process id, or 0 for another name.
pid_t TemporaryFileOwner(const std::string& name, const std::string& stem)
{
    const std::string prefix = stem + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string rest = name.substr(prefix.size());
    const size_t underscore = rest.find('_');
    auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (underscore == std::string::npos || !digits(rest.substr(0, underscore)) || !digits(rest.substr(underscore + 1)))
        return 0;
    const unsigned long pid = std::stoul(rest.substr(0, underscore));
    return pid == 0 || pid > 0x7FFFFFFF ? 0 : static_cast<pid_t>(pid);
}

}  // namespace

void RemoveLeftoverTemporaryFiles(const std::string& targetPath)
{
    namespace fs = std::filesystem;
    const fs::path target(targetPath);
    const std::string stem = target.filename().string();
    if (stem.empty())
        return;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = std::string(".");
    std::error_code error;
    fs::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const pid_t owner = TemporaryFileOwner(name, stem);
        if (owner == 0)
            continue;
        // A process that still runs may be about to commit its file; only a dead one's goes.
        if (kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code ignored;
        if (fs::is_regular_file(it->symlink_status(ignored)))
            fs::remove(it->path(), ignored);
    }
}

AtomicFileCommitHook InstallAtomicFileCommitHook(AtomicFileCommitHook hook) { return g_commitHook.exchange(hook); }

AtomicFile::AtomicFile(const std::string& targetPath) : m_wsTargetPath(targetPath)
{
    RemoveLeftoverTemporaryFiles(targetPath);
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
