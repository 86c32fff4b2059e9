#pragma once
// Backups that leave the file in place, for files about to be replaced by an AtomicFile commit:
// the file's name never goes missing, even when the commit fails or the process dies before it.

#include <string>

namespace platform {

// Makes the backup of an existing file (not a folder) at `path` under the name CreateBackupFile
// would give it (an old path + ".BAK" is deleted first; when a file of that name is still there,
// the first free name among path + ".BAK1", ".BAK2", ... is taken), while the file itself stays.
// The backup is a hard link where the file system allows one, else a copy: a link shares the
// file's data, so it is a backup only for a file that is replaced by rename, never rewritten in
// place. Answers whether a backup was made; nothing happens for a missing path.
bool CopyToBackupFile(const std::string& path);

}  // namespace platform
