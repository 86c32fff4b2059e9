#include "platform/backup_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(CreateBackupFile, RenamesTheFileAndReplacesTheOldBackup)
{
    ScratchDir folder;
    const std::string path = folder.File("a.cspdb");
    Write(path, "new");
    Write(path + ".BAK", "old");
    platform::CreateBackupFile(path, true);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Read(path + ".BAK"), "new");
}

TEST(CreateBackupFile, KeepsAnOldBackupWithoutTheFlag)
{
    ScratchDir folder;
    const std::string path = folder.File("a.cpdb");
    Write(path, "new");
    Write(path + ".BAK", "old");
    platform::CreateBackupFile(path, false);
    EXPECT_EQ(Read(path + ".BAK"), "old");
    EXPECT_EQ(Read(path + ".BAK1"), "new");
}

TEST(CreateBackupFile, LeavesMissingPathsAndFoldersAlone)
{
    ScratchDir folder;
    platform::CreateBackupFile(folder.File("missing"), true);
    EXPECT_FALSE(fs::exists(folder.File("missing.BAK")));
    fs::create_directory(folder.File("dir"));
    platform::CreateBackupFile(folder.File("dir"), true);
    EXPECT_TRUE(fs::is_directory(folder.File("dir")));
    EXPECT_FALSE(fs::exists(folder.File("dir.BAK")));
}
