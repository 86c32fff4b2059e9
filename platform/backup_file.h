#pragma once
// Backups of files about to be overwritten: the old file is renamed to its backup name.

#include <string>

namespace platform {

// Renames an existing file (not a folder) at `path` to path + ".BAK". With `removeOldBackup` an
// old file of that name is deleted first; when a file of that name is still there, the first
// free name among path + ".BAK1", ".BAK2", ... is taken. Nothing happens for a missing path;
// failures are not reported, so the writer then overwrites the file in place.
void CreateBackupFile(const std::string& path, bool removeOldBackup);

}  // namespace platform
