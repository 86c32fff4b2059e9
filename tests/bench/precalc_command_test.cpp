// brennack-precalc run as a user runs it, each run a child process of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text_utils.h"
#include "support/scratch_dir.h"

namespace {

// Runs brennack-precalc with `arguments`, its output thrown away, and kills it after `delay`
// microseconds (a negative delay lets it end). Answers the wait status.
int RunPrecalc(const std::vector<std::string>& arguments, long delay)
{
    // The argument vector is made before the fork: the child only duplicates and executes.
    std::vector<std::string> words{BRENNACK_PRECALC_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(BRENNACK_PRECALC_EXE, argv.data());
        _exit(127);
    }
    if (delay >= 0) {
        timespec pause{delay / 1000000, (delay % 1000000) * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// A regeneration over good data killed at any moment leaves the type its packed file, the old one
// or the new one (the same bytes), and its plain file whole: the kills are spread over a whole run.
TEST(BrennackPrecalc, KilledGenerateLeavesThePackedFile)
{
    ScratchDir dir;
    const std::vector<std::string> generate{"--dir", dir.Path(), "--threads", "2", "generate", "R"};
    const int first = RunPrecalc(generate, -1);
    ASSERT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0);
    const std::string plainPath = dir.File("Precalc/R.precalc");
    const std::string packedPath = plainPath + ".packed.lzw";
    const std::string plain = ScratchDir::Read(plainPath);
    const std::string packed = ScratchDir::Read(packedPath);
    ASSERT_EQ(plain.size(), 40960u);
    ASSERT_FALSE(packed.empty());

    // The killed runs are regenerations, so the run they are spread over is one too: the shortest
    // of a few, as a busy machine only makes a run longer.
    constexpr int kCalibrationRuns = 3;
    long runMicroseconds = 0;
    for (int i = 0; i < kCalibrationRuns; ++i) {
        const uint64_t started = platform::SteadyNanoseconds();
        const int status = RunPrecalc(generate, -1);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const long run = std::max<long>(1, static_cast<long>((platform::SteadyNanoseconds() - started) / 1000));
        runMicroseconds = i == 0 ? run : std::min(runMicroseconds, run);
    }

    // Kill k of a round falls at (k + 1) / (kKills + 1) of the run. A run that ended before its kill
    // took less than that delay, which becomes the run's length, so the later delays are shorter.
    // The rounds go on until more than half of the planned kills have fallen inside a run.
    constexpr int kKills = 24;
    constexpr int kMaxTries = 4 * kKills;
    int killed = 0;
    int tries = 0;
    for (; tries < kMaxTries && (tries < kKills || killed <= kKills / 2); ++tries) {
        const long delay = runMicroseconds * (tries % kKills + 1) / (kKills + 1);
        SCOPED_TRACE("kill " + std::to_string(tries) + " after " + std::to_string(delay) + " us");
        const int status = RunPrecalc(generate, delay);
        if (WIFSIGNALED(status))
            ++killed;
        else
            runMicroseconds = std::max<long>(1, delay);
        if (!std::filesystem::exists(packedPath)) {
            ADD_FAILURE() << "no packed file";
            continue;
        }
        EXPECT_EQ(ScratchDir::Read(packedPath), packed);
        EXPECT_EQ(ScratchDir::Read(plainPath), plain);
    }
    EXPECT_GT(killed, kKills / 2) << "kills inside a run after " << tries << " tries";
}

// The standard output of brennack-precalc run with `arguments` to its end.
std::string PrecalcOutput(const std::string& arguments)
{
    const std::string command = std::string(BRENNACK_PRECALC_EXE) + " " + arguments + " 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

// A data file shorter than its type's positions (a cut copy) is listed as missing, as verify
// refuses it; the whole file is not.
TEST(BrennackPrecalc, MissingListsACutDataFile)
{
    ScratchDir dir;
    const int generated = RunPrecalc({"--dir", dir.Path(), "--threads", "2", "generate", "R"}, -1);
    ASSERT_TRUE(WIFEXITED(generated) && WEXITSTATUS(generated) == 0);
    std::filesystem::remove(dir.File("Precalc/R.precalc.packed.lzw"));
    const std::string missing = "missing --dir " + dir.Path();
    EXPECT_EQ(PrecalcOutput(missing).rfind("3 men without pawns: Q\n", 0), 0u);
    std::filesystem::resize_file(dir.File("Precalc/R.precalc"), 100);
    EXPECT_EQ(PrecalcOutput(missing).rfind("3 men without pawns: Q; R\n", 0), 0u);
}

// A type name too long for any type is quoted by its first letters, in each command's error line.
TEST(BrennackPrecalc, OverLongTypeNameIsQuotedShort)
{
    ScratchDir dir;
    const std::string name(100000, 'Q');
    const std::string quoted = std::string(kMaxQuotedInput, 'Q') + "...";
    const struct {
        const char* command;
        const char* failure;
    } cases[] = {{"generate", "generation failed"}, {"verify", "verification failed"}, {"check", "check failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string line = PrecalcOutput("--dir " + dir.Path() + " " + c.command + " " + name);
        // The whole line on a failure would be the name again.
        EXPECT_TRUE(line == quoted + ": " + c.failure + ": not a plain type of three to five men: \"" + quoted + "\"\n")
            << line.size() << " bytes: " << line.substr(0, 120);
    }
}

}  // namespace
