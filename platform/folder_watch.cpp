#include "platform/folder_watch.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex g_factoryLock;

FolderWatchFactory& Factory()
{
    static FolderWatchFactory factory;
    return factory;
}

}  // namespace

void SetFolderWatchFactory(FolderWatchFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryLock);
    Factory() = std::move(factory);
}

std::unique_ptr<IFolderWatch> WatchFolder(const std::string& folder)
{
    FolderWatchFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryLock);
        factory = Factory();
    }
    return factory ? factory(folder) : nullptr;
}

}  // namespace platform
