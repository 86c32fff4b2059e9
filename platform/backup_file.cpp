#include "platform/backup_file.h"

#include <filesystem>
#include <system_error>

namespace platform {

void CreateBackupFile(const std::string& path, bool removeOldBackup)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return;
    std::string backup = path + ".BAK";
    if (removeOldBackup)
        fs::remove(backup, error);
    for (unsigned n = 1; fs::exists(backup, error) && n < 100000; ++n)
        backup = path + ".BAK" + std::to_string(n);
    fs::rename(path, backup, error);
}

}  // namespace platform
