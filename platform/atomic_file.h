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

    // Flushes, syncs and closes the file, then renames it over the target. False on any
    // failure; the temporary file is removed then and the target is left as it was.
    bool Commit();

private:
    void Discard();

    std::string m_wsTargetPath;
    std::string m_wsTemporaryPath;
    std::FILE* m_pFile = nullptr;
};

}  // namespace platform
