/*
 * Checks WriteGuiLog, which appends one line with time and process id per call to the current log
 * file. The tests write through it in a scratch working directory, read the file back with Lines
 * and match each line with IsStampedLine. The log path is shared by the whole process, so a test
 * that changes it has to put it back.
 */
#include "platform/gui_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

namespace {

// The log lines of the file, without their line feeds; fails the test on a missing last one.
std::vector<std::string> Lines(const std::string& path)
{
    const std::string text = ScratchDir::Read(path);
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "YYYY-MM-DD hh:mm:ss, <pid>: " + message.
bool IsStampedLine(const std::string& line, const std::string& message)
{
    // Here 'd' stands for a digit and other characters for themselves. Only the shape is checked,
    // so a month of 99 would pass.
    const std::string stamp = "dddd-dd-dd dd:dd:dd";
    const std::string rest = ", " + std::to_string(getpid()) + ": " + message;
    // The length is compared first, so substr never starts past the end of a short line.
    if (line.size() != stamp.size() + rest.size() || line.substr(stamp.size()) != rest)
        return false;
    for (size_t i = 0; i < stamp.size(); ++i)
        if (stamp[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != stamp[i])
            return false;
    return true;
}

struct FormatCase {
    const char* name;
    const char* format;
    const char* argument;
    const char* message;
};

// Without an argument the format is written as it is, "%%" included. With one, "%%" becomes "%"
// and the first "%s" is filled: "%% of %s, then %s" with "a" gives "% of a, then %s". The inserted
// text is not scanned again.
const FormatCase kFormatCases[] = {
    {"Filled", "Program opened (%s)", "/opt/brennack/brennack", "Program opened (/opt/brennack/brennack)"},
    {"NoArgument", "100%s done %%", nullptr, "100%s done %%"},
    {"PercentWithArgument", "%% of %s, then %s", "a", "% of a, then %s"},
    {"ArgumentWithPercent", "file %s", "%s%d", "file %s%d"},
};

TEST(WriteGuiLog, AppendsOneStampedLinePerCall)
{
    const ScratchDir folder(ScratchOptions{.workingDirectory = true});
    for (const FormatCase& c : kFormatCases)
        WriteGuiLog(c.format, c.argument);
    const std::vector<std::string> lines = Lines(kGuiLogFileName);
    ASSERT_EQ(lines.size(), std::size(kFormatCases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kFormatCases[i].name);
        EXPECT_TRUE(IsStampedLine(lines[i], kFormatCases[i].message)) << lines[i];
    }
}

TEST(WriteGuiLog, ALogThatCannotBeOpenedLosesTheLineSilently)
{
    const ScratchDir folder(ScratchOptions{.workingDirectory = true});
    // A folder under the log's name makes opening it for writing fail.
    std::filesystem::create_directory(kGuiLogFileName);
    WriteGuiLog("Program opened (%s)", "x");
    EXPECT_TRUE(std::filesystem::is_directory(kGuiLogFileName));

    SetGuiLogPath(folder.File("missing/zeduzEDI.log"));
    WriteGuiLog("Program close (%s)", "x");
    // Later tests read kGuiLogFileName, so the path must be restored.
    SetGuiLogPath(kGuiLogFileName);
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

// Eight threads write 200 lines each, so 1600 lines must arrive, each holding the text of a single
// writer.
TEST(WriteGuiLog, LinesOfManyWritersNeverMix)
{
    const ScratchDir folder(ScratchOptions{.workingDirectory = true});
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    const std::string payload(300, 'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&payload, t] {
            // The writer's number comes first, then 300 times 'x', so a line mixed from two calls
            // would have the wrong length or content.
            const std::string argument = std::to_string(t) + payload;
            for (int i = 0; i < kLinesEach; ++i)
                WriteGuiLog("writer %s end", argument.c_str());
        });
    for (std::thread& writer : writers)
        writer.join();
    const std::vector<std::string> lines = Lines(kGuiLogFileName);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
    std::vector<int> perWriter(kThreads, 0);
    for (const std::string& line : lines) {
        const size_t at = line.find("writer ");
        ASSERT_NE(at, std::string::npos) << line;
        // "writer " is 7 characters long, so the digit follows at + 7. Reading one digit works
        // only while kThreads is at most 10.
        const int writer = line[at + 7] - '0';
        ASSERT_TRUE(writer >= 0 && writer < kThreads) << line;
        ASSERT_TRUE(IsStampedLine(line, "writer " + std::to_string(writer) + payload + " end")) << line;
        ++perWriter[writer];
    }
    for (const int count : perWriter)
        EXPECT_EQ(count, kLinesEach);
}

}  // namespace
