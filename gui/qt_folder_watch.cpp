#include "gui/qt_folder_watch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>

#include <atomic>

#include "gui/gui_thread.h"

namespace {

class FolderWatcher : public QFileSystemWatcher {
public:
    FolderWatcher(const QString& folder, std::shared_ptr<std::atomic<bool>> changed)
        : m_folder(folder), m_spChanged(std::move(changed))
    {
        setObjectName("folderWatcher");
        connect(this, &QFileSystemWatcher::directoryChanged, this, [this] {
            m_spChanged->store(true, std::memory_order_release);
            WatchFiles();
        });
        // A file replaced by a rename leaves the watch with its old self: the new one is added.
        connect(this, &QFileSystemWatcher::fileChanged, this, [this] {
            m_spChanged->store(true, std::memory_order_release);
            WatchFiles();
        });
    }

    bool Start()
    {
        if (!addPath(m_folder))
            return false;
        WatchFiles();
        return true;
    }

private:
    // Adds the folder's files that are not watched yet: new ones, and those saved by a rename,
    // which the watcher dropped with the old file.
    void WatchFiles()
    {
        const QStringList watched = files();
        QStringList added;
        const QDir dir(m_folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = dir.filePath(name);
            if (!watched.contains(path))
                added.append(path);
        }
        if (!added.isEmpty())
            addPaths(added);
    }

    QString m_folder;
    std::shared_ptr<std::atomic<bool>> m_spChanged;
};

class QtFolderWatch : public platform::IFolderWatch {
public:
    QtFolderWatch(FolderWatcher* watcher, std::shared_ptr<std::atomic<bool>> changed)
        : m_pWatcher(watcher), m_spChanged(std::move(changed))
    {}
    ~QtFolderWatch() override
    {
        // The watcher belongs to the GUI thread: other threads leave its deletion to it.
        if (IsGuiThread() || !QCoreApplication::instance())
            delete m_pWatcher;
        else
            m_pWatcher->deleteLater();
    }
    QtFolderWatch(const QtFolderWatch&) = delete;
    QtFolderWatch& operator=(const QtFolderWatch&) = delete;

    bool HasChanged() override { return m_spChanged->load(std::memory_order_acquire); }
    void Rearm() override { m_spChanged->store(false, std::memory_order_release); }

private:
    FolderWatcher* m_pWatcher;
    std::shared_ptr<std::atomic<bool>> m_spChanged;
};

// GUI thread only.
std::unique_ptr<platform::IFolderWatch> MakeWatchHere(const QString& folder)
{
    auto changed = std::make_shared<std::atomic<bool>>(false);
    auto* watcher = new FolderWatcher(folder, changed);
    if (!watcher->Start()) {
        delete watcher;
        return nullptr;
    }
    return std::make_unique<QtFolderWatch>(watcher, std::move(changed));
}

}  // namespace

std::unique_ptr<platform::IFolderWatch> MakeQtFolderWatch(const std::string& folder)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    const QString qFolder = QString::fromStdString(folder);
    if (IsGuiThread())
        return MakeWatchHere(qFolder);
    // Handed back through our own lock: Qt's blocking connection is not seen by ThreadSanitizer,
    // and the watch is written on the GUI thread and read here.
    std::unique_ptr<platform::IFolderWatch> watch;
    RunOnGuiThreadAndWait([&]() noexcept {
        try {
            watch = MakeWatchHere(qFolder);
        } catch (...) {
            // A watch that cannot be made leaves the folder unwatched, as a failed start does.
            watch.reset();
        }
    });
    return watch;
}

void InstallQtFolderWatchFactory() { platform::SetFolderWatchFactory(&MakeQtFolderWatch); }
