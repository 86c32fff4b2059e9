#pragma once
// Change notification on a folder. The core asks for a watch through this interface; the
// window installs the factory that makes real ones. Without a factory nothing is watched.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Reports changes of last-write times, sizes and names of the files and folders in one folder
// (not in its subfolders). Destroying the watch closes it.
class IFolderWatch {
public:
    virtual ~IFolderWatch() = default;
    // True when something changed since the watch was made or last re-armed.
    virtual bool HasChanged() = 0;
    // Arms the watch for the next change.
    virtual void Rearm() = 0;
};

using FolderWatchFactory = std::function<std::unique_ptr<IFolderWatch>(const std::string& folder)>;

// Installs the factory (an empty one: folders are not watched). Called once at start-up.
void SetFolderWatchFactory(FolderWatchFactory factory);
// A new watch on `folder`; null when no factory is installed or the folder cannot be watched.
std::unique_ptr<IFolderWatch> WatchFolder(const std::string& folder);

}  // namespace platform
