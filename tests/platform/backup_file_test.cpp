/*
 * Checks CreateBackupFile, which moves a file to a backup name instead of copying it, so the
 * original name is gone afterwards. Each case builds a folder from a list of entries, makes one
 * call, and compares the returned path and the complete folder listing, so an entry too many fails
 * as surely as a missing one.
 */
#include "platform/backup_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Folder entries by name: "<dir>" is a folder, "->target" a symbolic link, anything else the
// content of a file.
using TEntries = std::vector<std::pair<std::string, std::string>>;

// Entries are made in list order, so a folder must come before the files in it, as "a.BAK" does
// before "a.BAK/keep". A link's target need not exist.
void Create(const ScratchDir& folder, const TEntries& entries)
{
    for (const auto& [name, content] : entries) {
        if (content == "<dir>")
            fs::create_directory(folder.File(name));
        else if (content.rfind("->", 0) == 0)
            fs::create_symlink(content.substr(2), folder.File(name));
        else
            folder.Write(name, content);
    }
}

std::map<std::string, std::string> List(const ScratchDir& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        // Links are tested first because is_directory follows them: a link to a folder would be
        // listed as "<dir>", and a dangling one would be read as a file.
        if (entry.is_symlink())
            entries[name] = "->" + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "<dir>";
        else
            entries[name] = ScratchDir::Read(entry.path().string());
    }
    return entries;
}

struct BackupCase {
    const char* name;
    TEntries before;
    const char* path;
    bool removeOldBackup;
    const char* backup;  // the answer, relative to the folder; empty when no backup is made
    std::map<std::string, std::string> after;
};

// In NumbersPastTakenNames "a.BAK" is a folder and "a.BAK1" a file, so "a" becomes "a.BAK2"; the
// flag does not clear numbered names. "a.BAK/keep" is missing from the expected listing because
// List stays at the top level. NeverDeletesAFolder uses an empty folder, which a plain remove
// would delete.
const BackupCase kBackupCases[] = {
    {"FirstBackup", {{"a", "new"}}, "a", true, "a.BAK", {{"a.BAK", "new"}}},
    {"ReplacesTheOldBackup", {{"a", "new"}, {"a.BAK", "old"}}, "a", true, "a.BAK", {{"a.BAK", "new"}}},
    {"KeepsTheOldBackupWithoutTheFlag", {{"a", "new"}, {"a.BAK", "old"}}, "a", false, "a.BAK1",
        {{"a.BAK", "old"}, {"a.BAK1", "new"}}},
    {"NumbersPastTakenNames", {{"a", "new"}, {"a.BAK", "<dir>"}, {"a.BAK/keep", ""}, {"a.BAK1", "x"}}, "a", true,
        "a.BAK2", {{"a.BAK", "<dir>"}, {"a.BAK1", "x"}, {"a.BAK2", "new"}}},
    {"NeverDeletesAFolder", {{"a", "new"}, {"a.BAK", "<dir>"}}, "a", true, "a.BAK1",
        {{"a.BAK", "<dir>"}, {"a.BAK1", "new"}}},
    {"ADanglingLinkTakesTheName", {{"a", "new"}, {"a.BAK", "->nowhere"}}, "a", false, "a.BAK1",
        {{"a.BAK", "->nowhere"}, {"a.BAK1", "new"}}},
    {"LeavesAMissingPathAlone", {}, "missing", true, "", {}},
    {"LeavesAFolderAlone", {{"d", "<dir>"}}, "d", true, "", {{"d", "<dir>"}}},
};

class CreateBackupFileTest : public testing::TestWithParam<BackupCase> {};

}  // namespace

TEST_P(CreateBackupFileTest, RenamesToTheFirstFreeBackupName)
{
    const BackupCase& c = GetParam();
    ScratchDir folder;
    Create(folder, c.before);
    const std::string answer = platform::CreateBackupFile(folder.File(c.path), c.removeOldBackup);
    EXPECT_EQ(answer, *c.backup ? folder.File(c.backup) : std::string());
    EXPECT_EQ(List(folder), c.after);
}

INSTANTIATE_TEST_SUITE_P(Platform, CreateBackupFileTest, testing::ValuesIn(kBackupCases),
    [](const auto& param) { return std::string(param.param.name); });
