#include "platform/backup_file.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string CreateBackupFile(const std::string& path, bool removeOldBackup)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status) || fs::is_directory(status))
        return std::string();
    std::string backup = path + ".BAK";
    // Only a file is deleted; a folder of that name stays and a numbered name is taken.
    if (removeOldBackup && !fs::is_directory(fs::symlink_status(backup, error)))
        fs::remove(backup, error);
    // A name counts as taken by anything under it, a dangling link included, so that the
    // rename never replaces an entry.
    for (unsigned n = 1; fs::exists(fs::symlink_status(backup, error)); ++n)
        backup = path + ".BAK" + std::to_string(n);
    error.clear();
    fs::rename(path, backup, error);
    return error ? std::string() : backup;
}

}  // namespace platform
