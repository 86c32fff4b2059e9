/*
 * Checks that a file written through AtomicFile replaces its target as a whole or not at all. The
 * tests open it in a scratch folder, write through the stdio stream that Get returns, then commit
 * or let the object go out of scope. Afterwards they look at the target's content and at the names
 * left in the folder, so a damaged target and a stray temporary file both show up.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/refused_writes.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The second part is 20000 - 8192 = 11808 bytes. It must be more than the stream will buffer,
// since the short-write case needs fwrite itself to come back short.
constexpr size_t kWhole = 20000;
constexpr size_t kFirstPart = 8192;

size_t FilesIn(const std::string& folder)
{
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    return files;
}

// How the writes of a save go wrong, if at all.
enum class Fault { None, ShortWriteBeforeCommit, RefusedFinalFlush };

struct CommitCase {
    const char* name;
    Fault fault;
};

const CommitCase kCommitCases[] = {
    {"WholeWrite", Fault::None},
    // A write fails after the first part reached the file; the stream drops its buffer, so the
    // final flush has nothing left to fail on.
    {"ShortWriteBeforeCommit", Fault::ShortWriteBeforeCommit},
    {"RefusedFinalFlush", Fault::RefusedFinalFlush},
};

class AtomicFileCommitTest : public testing::TestWithParam<CommitCase> {};

}  // namespace

TEST_P(AtomicFileCommitTest, ReplacesTheTargetOnlyWhenEveryWriteReachedTheFile)
{
    const Fault fault = GetParam().fault;
    ScratchDir folder;
    const std::string target = folder.Write("data.cspdb", "old");
    const std::string bytes(kWhole, 'n');
    bool committed;
    {
        // The inner scope destroys the AtomicFile before the folder is counted, so its cleanup is
        // tested too.
        platform::AtomicFile file(target);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(std::fwrite(bytes.data(), 1, kFirstPart, file.Get()), kFirstPart);
        ASSERT_EQ(std::fflush(file.Get()), 0);
        if (fault == Fault::ShortWriteBeforeCommit) {
            // The refusal ends with this block, before Commit runs, so Commit has to report a
            // failure that happened earlier.
            RefusedWrites refused(file.Get());
            EXPECT_LT(std::fwrite(bytes.data() + kFirstPart, 1, kWhole - kFirstPart, file.Get()), kWhole - kFirstPart);
        } else {
            ASSERT_EQ(std::fwrite(bytes.data() + kFirstPart, 1, kWhole - kFirstPart, file.Get()), kWhole - kFirstPart);
        }
        if (fault == Fault::RefusedFinalFlush) {
            FailingCommits failing;
            committed = file.Commit();
        } else {
            committed = file.Commit();
        }
    }
    EXPECT_EQ(committed, fault == Fault::None);
    const std::string kept = ScratchDir::Read(target);
    const std::string expected = fault == Fault::None ? bytes : "old";
    EXPECT_EQ(kept.size(), expected.size());
    // Compared as a bool so that a mismatch does not print up to 20000 bytes.
    EXPECT_TRUE(kept == expected);
    EXPECT_EQ(FilesIn(folder.Path()), 1u);  // no temporary file is left
}

INSTANTIATE_TEST_SUITE_P(Platform, AtomicFileCommitTest, testing::ValuesIn(kCommitCases),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AtomicFile, ACommitMakesAMissingTargetAndAFileLeftUncommittedLeavesNoTrace)
{
    ScratchDir folder;
    const std::string target = folder.File("new.cpdb");
    {
        platform::AtomicFile file(target);
        ASSERT_TRUE(file.IsOpen());
        std::fputs("abc", file.Get());
    }
    EXPECT_EQ(FilesIn(folder.Path()), 0u);
    platform::AtomicFile file(target);
    std::fputs("abc", file.Get());
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ScratchDir::Read(target), "abc");
    EXPECT_FALSE(file.Commit());  // only once
}

// The temporary files of a target's killed saves go at its next save; those of a process that
// still runs, of another target and anything else of a similar name stay.
TEST(AtomicFile, ASaveRemovesTheTargetsLeftoverTemporaryFiles)
{
    ScratchDir folder;
    // Gets the id of a process that has ended. The wait matters: an unreaped child stays in the
    // process table and could still pass for a running one. _exit keeps the child from running the
    // test program's exit handlers.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), alive = std::to_string(getpid());

    const std::vector<std::string> removed = {"t.cp.tmp" + dead + "_0", "t.cp.tmp" + dead + "_17"};
    // Apart from the target "t.cp" itself, each name misses the pattern target + ".tmp" + dead id
    // + "_" + number in one way: a live id, another target, a missing id or number, or text after
    // the number.
    const std::vector<std::string> kept = {"t.cp.tmp" + alive + "_3", "other.cp.tmp" + dead + "_1",
        "t.cpx.tmp" + dead + "_1", "t.cp.tmp" + dead, "t.cp.tmp" + dead + "_1.keep", "t.cp.tmp_1",
        "t.cp.tmp" + dead + "_", "xt.cp.tmp" + dead + "_1", "t.cp"};
    for (const std::string& name : removed)
        folder.Write(name, "left over");
    for (const std::string& name : kept)
        folder.Write(name, "mine");
    // This name fits the pattern, but a folder must stay.
    fs::create_directory(folder.File("t.cp.tmp" + dead + "_99"));

    platform::AtomicFile file(folder.File("t.cp"));
    ASSERT_TRUE(file.IsOpen());
    std::fputs("new", file.Get());
    ASSERT_TRUE(file.Commit());
    for (const std::string& name : removed)
        EXPECT_FALSE(fs::exists(folder.File(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder.File(name))) << name;
    EXPECT_TRUE(fs::is_directory(folder.File("t.cp.tmp" + dead + "_99")));
    EXPECT_EQ(ScratchDir::Read(folder.File("t.cp")), "new");
}
