/*
 * Gives each ScratchDir a folder of its own below one folder per process. The constructor asks
 * ProgramFolder for the shared parent, adds a name from FolderName and may move the process into
 * the result. The destructor undoes this in reverse: working directory first, then the folder.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The program's folder: made at first use, removed at exit.
class ProgramScratchFolder {
public:
    ProgramScratchFolder()
    {
        // mkdtemp replaces the six X in place, so the same string afterwards holds the real folder
        // name. On failure m_path stays empty, which ScratchDir's constructor tests for.
        std::string pattern =
            (fs::temp_directory_path() / ("brennack_tests_" + std::to_string(getpid()) + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ProgramScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

const fs::path& ProgramFolder()
{
    static ProgramScratchFolder folder;
    return folder.Path();
}

// "Suite_Test_<n>" for the running test; parameterised names lose their slashes.
std::string FolderName()
{
    static std::atomic<int> counter{0};
    std::string name = "scratch";
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "_" + test->name();
    // A slash would nest folders: "Inst/Suite" and "Case/0" become "Inst_Suite_Case_0_1". The
    // counter keeps two helpers in one test apart.
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name + "_" + std::to_string(++counter);
}

}  // namespace

ScratchDir::ScratchDir(const ScratchOptions& options)
{
    const fs::path& program = ProgramFolder();
    if (program.empty()) {
        ADD_FAILURE() << "no scratch folder under " << fs::temp_directory_path();
        return;
    }
    const fs::path path = program / FolderName();
    fs::create_directories(path);
    if (options.solvedProblemsDB)
        fs::create_directory(path / "SolvedProblemsDB");
    m_path = path.string();
    if (options.workingDirectory) {
        m_previousWorkingDirectory = fs::current_path();
        fs::current_path(path);
    }
}

ScratchDir::~ScratchDir()
{
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    if (!m_previousWorkingDirectory.empty())
        fs::current_path(m_previousWorkingDirectory, ignored);
    if (!m_path.empty())
        fs::remove_all(m_path, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = File(name);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ScratchDir::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
