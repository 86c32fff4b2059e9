#pragma once
// Test helper: installs a folder-watch factory that records the folders it watches and how
// many watches are open, for the life of a scope.

#include <memory>
#include <string>
#include <vector>

#include "platform/folder_watch.h"

class FakeFolderWatches {
public:
    FakeFolderWatches()
    {
        Folders().clear();
        Open() = 0;
        platform::SetFolderWatchFactory([](const std::string& folder) -> std::unique_ptr<platform::IFolderWatch> {
            Folders().push_back(folder);
            return std::make_unique<Watch>();
        });
    }
    ~FakeFolderWatches() { platform::SetFolderWatchFactory(nullptr); }
    FakeFolderWatches(const FakeFolderWatches&) = delete;
    FakeFolderWatches& operator=(const FakeFolderWatches&) = delete;

    // Every folder a watch was made for, in order, and the watches not yet closed.
    static std::vector<std::string>& Folders()
    {
        static std::vector<std::string> folders;
        return folders;
    }
    static int& Open()
    {
        static int open = 0;
        return open;
    }

private:
    class Watch : public platform::IFolderWatch {
    public:
        Watch() { ++Open(); }
        ~Watch() override { --Open(); }
        bool HasChanged() override { return false; }
        void Rearm() override {}
    };
};
