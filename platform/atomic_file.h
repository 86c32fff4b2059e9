#pragma once
// A file written under a temporary name in the target's folder and renamed over the target only
// when the whole write succeeded, so a failed or interrupted save never leaves a partial file
// under the final name.

#include <cstdio>
#include <string>

namespace platform {

class AtomicFile {
public:
    // Creates the temporary file (mode "w+b"); IsOpen() tells whether that worked.
    explicit AtomicFile(const std::string& targetPath);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    std::FILE* Get() const { return m_pFile; }
    const std::string& TemporaryPath() const { return m_wsTemporaryPath; }

    // Flushes, syncs and closes the file, then renames it over the target and syncs the folder.
    // False on any failure, a write error seen earlier on the stream included; the temporary
    // file is removed then and the target is left as it was.
    bool Commit();

private:
    void Discard();

    std::string m_wsTargetPath;
    std::string m_wsTemporaryPath;
    std::FILE* m_pFile = nullptr;
};

// Removes the temporary files an interrupted save of `targetPath` left beside it: regular files
// named after the target with ".tmp", a process id, "_" and a number, whose process no longer
// runs. Every AtomicFile of the target does this first. Failures are not reported.
void RemoveLeftoverTemporaryFiles(const std::string& targetPath);

// For tests only: a function that every Commit calls first with the open stream, so that a test
// can make the commit's writes fail (for instance by pointing the stream's descriptor at one that
// refuses them). Null: none. Answers the hook it replaces.
using AtomicFileCommitHook = void (*)(std::FILE* file);
AtomicFileCommitHook InstallAtomicFileCommitHook(AtomicFileCommitHook hook);

}  // namespace platform
