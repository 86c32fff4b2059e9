#pragma once
// Test helper: scratch folders. A test program keeps one folder of its own under the system's
// temporary folder, named with its process id: ctest runs every test in a process of its own, and
// test runs of two checkouts may share a machine. The folder goes with its content when the
// program ends. A ScratchDir is a fresh folder inside it, named after the running test, removed
// with its content when the helper goes out of scope.

#include <filesystem>
#include <string>

struct ScratchOptions {
    bool workingDirectory = false;  // the process works in the folder while the helper lives
    bool solvedProblemsDB = false;  // with an empty SolvedProblemsDB folder inside
};

class ScratchDir {
public:
    ScratchDir() : ScratchDir(ScratchOptions{}) {}
    explicit ScratchDir(const ScratchOptions& options);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Writes `bytes` to the named file and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    static std::string Read(const std::string& path);

private:
    std::string m_path;
    std::filesystem::path m_previousWorkingDirectory;  // empty: the working directory stays
};
