#pragma once
// Backups of files about to be overwritten: the old file is renamed to its backup name.

#include <string>

namespace platform {

// Renames an existing file (anything but a folder) at `path` to path + ".BAK" and answers the
// backup's name. With `removeOldBackup` a file of that name is deleted first; when the name is
// still taken (no flag, a folder, a failed delete), the first free name among path + ".BAK1",
// ".BAK2", ... is used. Nothing happens for a missing path or a folder. Failures are not
// reported beyond the answer, which is empty when no backup was made.
std::string CreateBackupFile(const std::string& path, bool removeOldBackup);

}  // namespace platform
