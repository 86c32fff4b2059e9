#pragma once
// Test helper: the program started as at start-up, in a scratch folder that is the current
// folder (options.ini, the GUI log and the default problem file are made there) and with a lock
// folder of its own, so that test programs running side by side are not second instances of
// each other. The window's boxes go to a scripted prompt. Shut down after each test.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "globreg/global_register.h"
#include "gui/collection_files.h"
#include "gui/main_window.h"
#include "gui/startup.h"
#include "gui/status_line.h"
#include "problems/program_options.h"
#include "scripted_chooser.h"
#include "scripted_prompt.h"
#include "shell/program_globals.h"
#include "support/scratch_dir.h"
#include "view_fixture.h"

class ProgramFixture : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ResetProgramState();
        scratch = std::make_unique<ScratchDir>(ScratchOptions{.workingDirectory = true});
        prompt = std::make_unique<ScriptedPrompt>();
    }
    void TearDown() override
    {
        ShutDownProgram();
        prompt.reset();
        ResetProgramState();
        ViewFixture::TearDown();
        scratch.reset();
    }

    static void ResetProgramState()
    {
        WindowState().paint.menusAttached = false;
        WindowState().paint.loadedProblemCount = 0;
        SetStatusText("");
        // The warning depends on the fonts of the machine that runs the tests.
        WindowState().paint.scalingWarningShown = true;
        WindowState().paint.nonStandardScaling = false;
        MainSolveRunning = false;
        WhiteAnalysisThreadCount = 0;
        BlackDefenceThreadCount = 0;
        AnimationCount = 0;
        RegressionThreadAlive = false;
    }

    // Starts the program on `file` (empty: the default file) and waits for the loader.
    MainWindow* Start(const std::string& file = std::string())
    {
        TStartupSettings settings;
        settings.problemFile = file;
        settings.programPath = "/opt/brennack/brennack";
        settings.lockFolder = scratch->Path();
        MainWindow* window = StartProgram(settings);
        EXPECT_TRUE(WaitFor([] { return StartupLoaderFinished(); }));
        return window;
    }

    // Runs the GUI thread's events until `done` holds; false after `ms` milliseconds. The default
    // leaves room for a ThreadSanitizer build on a machine busy with other tests.
    static bool WaitFor(const std::function<bool()>& done, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }
    // Runs the GUI thread's events for `ms` milliseconds.
    static void RunEvents(int ms)
    {
        WaitFor([] { return false; }, ms);
    }

    // A direct mate in `moves` (two unless told) of the collection file, its header ending in
    // `keywords`.
    static std::string ProblemEntry(int number, const char* fen, const char* keywords = "", int moves = 2)
    {
        return std::to_string(number) + " #" + std::to_string(moves) + keywords + "\n{\n\tDescription: problem " +
            std::to_string(number) + "\n\tFEN: " + fen + "\n}\n";
    }
    // A collection of `count` direct mates in two, numbered from 1.
    static std::string Collection(int count)
    {
        std::string text = "UTF-8\n";
        for (int i = 1; i <= count; ++i) {
            text += std::to_string(i) + " #2\n{\n\tDescription: problem " + std::to_string(i) +
                "\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n";
        }
        return text;
    }
    // Saves the open collection under a new name and answers the file's text.
    std::string SavedAs()
    {
        const std::string target = scratch->File("saved.cp");
        ScriptedChooser chooser({target});
        EXPECT_TRUE(SaveProblemFileAs());
        return ScratchDir::Read(target);
    }
    // How many global registers of type `type` are loaded. The painting looks up the shown
    // positions' types too: a test counts the type it loads itself.
    static size_t LoadedGlobalRegisters(const std::string& type)
    {
        std::map<std::string, RegisterLoadedInfo> rows;
        GlobalRegisterManager().ListLoadedRegistersByName(rows);
        return rows.count(type);
    }

    std::unique_ptr<ScratchDir> scratch;
    std::unique_ptr<ScriptedPrompt> prompt;
};
