/*
 * Checks that CopyToBackupFile leaves the file in place and puts its content under the same name
 * with ".BAK" added, or with ".BAK1", ".BAK2" and so on when that name cannot be had. The result
 * tells whether a copy was made.
 */
#include "platform/backup_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

TEST(CopyToBackupFile, KeepsTheFileAndReplacesTheOldBackup)
{
    ScratchDir folder;
    const std::string path = folder.Write("a.cspdb", "new");
    folder.Write("a.cspdb.BAK", "old");
    EXPECT_TRUE(platform::CopyToBackupFile(path));
    EXPECT_EQ(ScratchDir::Read(path), "new");
    EXPECT_EQ(ScratchDir::Read(path + ".BAK"), "new");
    EXPECT_FALSE(fs::exists(path + ".BAK1"));
}

// The saves replace the file by a commit, which must leave the backup's content alone.
TEST(CopyToBackupFile, TheBackupKeepsTheOldContentAfterACommitReplacesTheFile)
{
    ScratchDir folder;
    const std::string path = folder.Write("a.cpdb", "old");
    // The new text is pending but not committed, so the path still holds "old" when the backup is
    // taken. Copying after the commit would save "new" instead.
    platform::AtomicFile file(path);
    std::fputs("new", file.Get());
    EXPECT_TRUE(platform::CopyToBackupFile(path));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ScratchDir::Read(path), "new");
    EXPECT_EQ(ScratchDir::Read(path + ".BAK"), "old");
}

TEST(CopyToBackupFile, TakesTheNextFreeNameWhenTheOldBackupCannotBeRemoved)
{
    ScratchDir folder;
    const std::string path = folder.Write("a.cspdb", "new");
    // A folder with something in it cannot be removed by a plain remove, so ".BAK" stays taken.
    // ".BAK1" is taken as well, which leaves ".BAK2".
    fs::create_directory(path + ".BAK");
    folder.Write("a.cspdb.BAK/keep", "");
    folder.Write("a.cspdb.BAK1", "older");
    EXPECT_TRUE(platform::CopyToBackupFile(path));
    EXPECT_EQ(ScratchDir::Read(path + ".BAK1"), "older");
    EXPECT_EQ(ScratchDir::Read(path + ".BAK2"), "new");
    EXPECT_EQ(ScratchDir::Read(path), "new");
}

TEST(CopyToBackupFile, LeavesMissingPathsAndFoldersAlone)
{
    ScratchDir folder;
    EXPECT_FALSE(platform::CopyToBackupFile(folder.File("missing")));
    EXPECT_FALSE(fs::exists(folder.File("missing.BAK")));
    fs::create_directory(folder.File("dir"));
    EXPECT_FALSE(platform::CopyToBackupFile(folder.File("dir")));
    EXPECT_FALSE(fs::exists(folder.File("dir.BAK")));
}
