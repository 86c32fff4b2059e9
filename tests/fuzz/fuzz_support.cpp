/*
 * Gives each process one scratch folder, where input bytes become files for readers that take a
 * path. WriteInput and WorkInProcessFolder both reach it through ProcessFolder, so either may come
 * first. A failed Expect aborts, which skips destructors and leaves the folder on disk.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fuzz {

namespace {

namespace fs = std::filesystem;

class ProcessScratchFolder {
public:
    ProcessScratchFolder()
    {
        std::string pattern =
            (fs::temp_directory_path() / ("brennack_fuzz_" + std::to_string(getpid()) + "_XXXXXX")).string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real path only
        // after this call succeeds.
        if (!mkdtemp(pattern.data())) {
            std::perror("brennack fuzz: no temporary folder");
            std::abort();
        }
        m_path = pattern;
    }
    ~ProcessScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

const fs::path& ProcessFolder()
{
    static ProcessScratchFolder folder;
    return folder.Path();
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = (ProcessFolder() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so the check below also catches a write that fails only
    // at the flush.
    out.close();
    Expect(out.good(), "the input file could not be written");
    return path;
}

WorkInProcessFolder::WorkInProcessFolder() : m_previous(fs::current_path()) { fs::current_path(ProcessFolder()); }

WorkInProcessFolder::~WorkInProcessFolder()
{
    // The error_code overload keeps a failed return to the old folder from throwing out of the
    // destructor, which would terminate the process.
    std::error_code ignored;
    fs::current_path(m_previous, ignored);
}

void SilenceStandardOutput()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::perror("brennack fuzz: standard output stays open");
}

platform::PromptAnswer SilentPrompt::Ask(const std::string&, const std::string&, platform::PromptIcon,
    platform::PromptButtons)
{
    return platform::PromptAnswer::Ok;
}

void SilentPrompt::Notify(const std::string&, const std::string&, platform::PromptIcon) {}

void Expect(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "brennack fuzz finding: %s\n", what);
    std::abort();
}

}  // namespace fuzz
