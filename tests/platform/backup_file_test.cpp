#include "platform/backup_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() : m_path(fs::temp_directory_path() / ("brennack_backup_" + std::to_string(std::random_device{}())))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(CreateBackupFile, RenamesTheFileAndReplacesTheOldBackup)
{
    ScratchFolder folder;
    const std::string path = folder.File("a.cspdb");
    Write(path, "new");
    Write(path + ".BAK", "old");
    platform::CreateBackupFile(path, true);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Read(path + ".BAK"), "new");
}

TEST(CreateBackupFile, KeepsAnOldBackupWithoutTheFlag)
{
    ScratchFolder folder;
    const std::string path = folder.File("a.cpdb");
    Write(path, "new");
    Write(path + ".BAK", "old");
    platform::CreateBackupFile(path, false);
    EXPECT_EQ(Read(path + ".BAK"), "old");
    EXPECT_EQ(Read(path + ".BAK1"), "new");
}

TEST(CreateBackupFile, LeavesMissingPathsAndFoldersAlone)
{
    ScratchFolder folder;
    platform::CreateBackupFile(folder.File("missing"), true);
    EXPECT_FALSE(fs::exists(folder.File("missing.BAK")));
    fs::create_directory(folder.File("dir"));
    platform::CreateBackupFile(folder.File("dir"), true);
    EXPECT_TRUE(fs::is_directory(folder.File("dir")));
    EXPECT_FALSE(fs::exists(folder.File("dir.BAK")));
}
