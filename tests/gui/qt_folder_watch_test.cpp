/*
 * Checks a folder watch against real file changes in a scratch folder: quiet at first, it must
 * report a change, fall quiet when re-armed and report the next one. A table of changes drives the
 * parameterized test, and two plain tests cover a watch made and dropped on another thread and a
 * folder that doesn't exist. Waiting is done by running Qt's events on the test's own thread, so
 * work queued for that thread can proceed.
 */
#include "gui/qt_folder_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/thread.h"
#include "support/scratch_dir.h"

namespace {

// Runs the GUI thread's events until the watch reports a change; false after two seconds.
bool ReportsChange(platform::IFolderWatch& watch)
{
    QElapsedTimer timer;
    timer.start();
    while (!watch.HasChanged()) {
        if (timer.elapsed() > 2000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending, so this sleep keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

void RunEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A change made to a folder that holds a.cp.
struct ChangeCase {
    const char* name;
    void (*change)(const ScratchDir& folder);
};

class QtFolderWatchTest : public testing::TestWithParam<ChangeCase> {};

}  // namespace

TEST_P(QtFolderWatchTest, ReportsTheChangeUntilRearmed)
{
    ScratchDir folder;
    folder.Write("a.cp", "1 #2\n");
    std::unique_ptr<platform::IFolderWatch> watch = MakeQtFolderWatch(folder.Path());
    ASSERT_NE(watch, nullptr);
    // Gives a false report caused by the set-up's own write time to arrive before the check for
    // quiet.
    RunEvents(100);
    EXPECT_FALSE(watch->HasChanged());

    GetParam().change(folder);
    ASSERT_TRUE(ReportsChange(*watch));
    watch->Rearm();
    EXPECT_FALSE(watch->HasChanged());
    // Watched on after the change: the file is written in place again.
    std::ofstream(folder.File("a.cp"), std::ios::app) << "more\n";
    // After the rename and removal rows a.cp is a new file under the old name, so a watch tied to
    // the old file would fail here.
    EXPECT_TRUE(ReportsChange(*watch));
}

const ChangeCase kChangeCases[] = {
    {"Emptied", [](const ScratchDir& folder) { std::ofstream(folder.File("a.cp"), std::ios::trunc).flush(); }},
    {"Appended", [](const ScratchDir& folder) { std::ofstream(folder.File("a.cp"), std::ios::app) << "x\n"; }},
    {"SavedByRename",
        [](const ScratchDir& folder) {
            folder.Write("a.cp.new", "2 #2\n");
            std::filesystem::rename(folder.File("a.cp.new"), folder.File("a.cp"));
        }},
    {"OtherFileMade", [](const ScratchDir& folder) { folder.Write("b.txt", "b"); }},
    {"Removed",
        [](const ScratchDir& folder) {
            std::filesystem::remove(folder.File("a.cp"));
            folder.Write("a.cp", "3 #2\n");
        }},
};

INSTANTIATE_TEST_SUITE_P(QtFolderWatch, QtFolderWatchTest, testing::ValuesIn(kChangeCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(QtFolderWatch, MadeAndDroppedOnAnotherThread)
{
    ScratchDir folder;
    folder.Write("a.cp", "1 #2\n");
    std::unique_ptr<platform::IFolderWatch> watch;
    // Set after watch is assigned, so this thread can poll it without touching watch before the
    // join.
    std::atomic<bool> made{false};
    auto loader = platform::StartOwnThread([&] {
        watch = MakeQtFolderWatch(folder.Path());
        made = true;
    });
    // The watch is made on the GUI thread while the other thread waits for it.
    QElapsedTimer timer;
    timer.start();
    while (!made && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining before the loop would block the thread whose events the making needs.
    loader->Join();
    ASSERT_NE(watch, nullptr);
    std::ofstream(folder.File("a.cp"), std::ios::app) << "x\n";
    EXPECT_TRUE(ReportsChange(*watch));
    // Joined at once, so the drop must finish while this thread runs no events.
    platform::StartOwnThread([&] { watch.reset(); })->Join();
    RunEvents(50);
}

TEST(QtFolderWatch, MissingFolderIsNotWatched)
{
    ScratchDir folder;
    EXPECT_EQ(MakeQtFolderWatch(folder.File("no such folder")), nullptr);
}
