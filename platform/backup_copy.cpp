#include "platform/backup_copy.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool CopyToBackupFile(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    std::string backup = path + ".BAK";
    fs::remove(backup, error);
    for (unsigned n = 1; fs::exists(fs::symlink_status(backup, error)) && n < 100000; ++n)
        backup = path + ".BAK" + std::to_string(n);
    fs::create_hard_link(path, backup, error);
    if (!error)
        return true;
    return fs::copy_file(path, backup, fs::copy_options::none, error) && !error;
}

}  // namespace platform
