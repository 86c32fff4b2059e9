#pragma once
// Test helper: every report of a run tells the one ending its record holds. A run leaves reports in
// several places: its lines in the GUI log, the status line while the window stays on its problem,
// its line in RegressionTest.log, the solved-problem records it stored, the boxes naming it. Each
// says how the run ended, or says nothing of it; every one that says something must agree with
// the ending fixed in the run's record (RunEndingOf, taken as the run's thread ended).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scripted_prompt.h"
#include "shell/solve_reports.h"
#include "solve/solve_records.h"
#include "support/scratch_dir.h"

// Named in a failure's message.
inline void PrintTo(TRunEnding ending, std::ostream* out)
{
    switch (ending) {
    case TRunEnding::Completed: *out << "Completed"; return;
    case TRunEnding::Stopped: *out << "Stopped"; return;
    case TRunEnding::Cut: *out << "Cut"; return;
    case TRunEnding::Failed: *out << "Failed"; return;
    }
}

namespace run_agreement {

// A problem's run lines of the GUI log, without their stamps and times; lines beginning with
// `otherPlacement` (another problem's) are left out.
struct RunLines {
    std::vector<std::string> completed;
    std::vector<std::string> stoppedWithKeys;
    std::vector<std::string> stoppedWithoutKeys;
};
inline RunLines RunLinesOf(const std::string& log, const std::string& otherPlacement)
{
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d, \d+: )");
    RunLines lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        line = std::regex_replace(line, stamp, "");
        if (line.empty() || line.rfind(otherPlacement, 0) == 0)
            continue;
        if (line.find(": Engine has completed: ") != std::string::npos)
            lines.completed.push_back(line);
        if (const size_t at = line.find(": Engine stopped: "); at != std::string::npos)
            (line.compare(at + 18, 2, " (") == 0 ? lines.stoppedWithoutKeys : lines.stoppedWithKeys).push_back(line);
    }
    return lines;
}

// RegressionTest.log's lines of problem 1.
inline std::vector<std::string> TestLinesOfProblemOne(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("] Prob.#1 ") != std::string::npos || line.find("] Test #1 ") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The files of a folder with their bytes: what is stored of solved problems.
inline std::map<std::string, std::string> FolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ScratchDir::Read(entry.path().string());
    return files;
}

// What a run left, as a cell gathers it.
struct RunReports {
    RunLines guiLog;                            // the run's problem's lines
    std::optional<std::string> status;          // the status line, where it is the run's report
    std::optional<std::string> regressionLine;  // the run's line in RegressionTest.log
    bool recordsChanged = false;                // the solved-problem records are not as before
    std::vector<ScriptedPrompt::Box> boxes;     // every box of the cell
    uint32_t number = 1;                        // the run's problem
};

// Each report that tells an ending, with the endings it may mean.
struct ToldEnding {
    std::string source;
    std::set<TRunEnding> means;
};
inline std::vector<ToldEnding> ToldEndings(const RunReports& reports)
{
    using E = TRunEnding;
    std::vector<ToldEnding> told;
    for (const std::string& line : reports.guiLog.completed)
        told.push_back({"GUI log: " + line, {E::Completed}});
    for (const std::string& line : reports.guiLog.stoppedWithKeys)
        told.push_back({"GUI log: " + line, {E::Stopped, E::Cut}});
    for (const std::string& line : reports.guiLog.stoppedWithoutKeys)
        told.push_back({"GUI log: " + line, {}});
    if (reports.status && !reports.status->empty()) {
        const std::string& status = *reports.status;
        if (status.rfind(kAnalysisStoppedText, 0) == 0)
            told.push_back({"status: " + status, {E::Stopped}});
        else if (status.rfind(kAnalysisCutText, 0) == 0)
            told.push_back({"status: " + status, {E::Cut}});
        else
            told.push_back({"status: " + status, {E::Completed}});
    }
    if (reports.regressionLine) {
        const std::string& line = *reports.regressionLine;
        if (line.find(" error: ") != std::string::npos)
            told.push_back({"RegressionTest.log: " + line, {E::Failed}});
        else if (line.find(" stopped by the time limit") != std::string::npos)
            told.push_back({"RegressionTest.log: " + line, {E::Cut}});
        else if (line.find(" stopped") != std::string::npos)
            told.push_back({"RegressionTest.log: " + line, {E::Stopped}});
        else
            told.push_back({"RegressionTest.log: " + line, {E::Completed}});
    }
    if (reports.recordsChanged)
        told.push_back({"solved-problem records", {E::Completed}});
    const std::string number = std::to_string(reports.number);
    for (const ScriptedPrompt::Box& box : reports.boxes) {
        const auto has = [&box](const std::string& head) {
            return box.caption.rfind(head, 0) == 0 || box.text.rfind(head, 0) == 0;
        };
        if (has("Thread solving problem " + number + " completed successfully."))
            told.push_back({"box: " + box.caption, {E::Completed}});
        if (has("Thread solving problem " + number + " completed with error."))
            told.push_back({"box: " + box.caption, {E::Failed}});
        // What only a search that ran to its end finds.
        for (const char* claim : {"Not found any solutions", "Result of analysis", "No valid move found",
                 "No move found on chessboard", "A thread has completed."})
            if (has(claim))
                told.push_back({"box: " + box.caption + ": " + box.text, {E::Completed}});
    }
    return told;
}

// Every report that tells an ending tells `ending`.
inline void ExpectOneEnding(TRunEnding ending, const RunReports& reports)
{
    for (const ToldEnding& told : ToldEndings(reports))
        EXPECT_TRUE(told.means.count(ending) != 0)
            << told.source << " disagrees with the run's record: " << testing::PrintToString(ending);
}

}  // namespace run_agreement
