/*
 * Exercises a named lock kept in a folder, first between holders in one process and then between
 * two processes. Each test has its own ScratchDir, so only the name and folder chosen there decide
 * who competes. Results are read through two flags, which are both false when the lock could not
 * be taken for a reason other than another holder.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/scratch_dir.h"

namespace {

TEST(InstanceLock, ASecondHolderFindsTheLockTakenUntilTheFirstLetsGo)
{
    const ScratchDir folder;
    {
        const platform::InstanceLock first("Program", folder.Path());
        EXPECT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.HeldElsewhere());
        const platform::InstanceLock second("Program", folder.Path());
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(second.HeldElsewhere());
        const platform::InstanceLock other("OtherProgram", folder.Path());
        EXPECT_TRUE(other.IsHeld());
    }
    const platform::InstanceLock again("Program", folder.Path());
    EXPECT_TRUE(again.IsHeld());
    EXPECT_FALSE(again.HeldElsewhere());
}

TEST(InstanceLock, AnotherProcessFindsTheLockTaken)
{
    const ScratchDir folder;
    const platform::InstanceLock mine("Program", folder.Path());
    ASSERT_TRUE(mine.IsHeld());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const platform::InstanceLock theirs("Program", folder.Path());
        // _exit ends the child without running the parent's copied destructors or exit handlers;
        // the exit status alone carries the result, 0 for a lock found taken.
        _exit(theirs.HeldElsewhere() && !theirs.IsHeld() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileCountsAsFree)
{
    const ScratchDir folder;
    const platform::InstanceLock lock("Program", folder.File("missing"));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.HeldElsewhere());
}

TEST(TakeProgramInstanceLock, SetsTheSecondInstanceFlagWhenAnotherHolderHasTheLock)
{
    const ScratchDir folder;
    const platform::InstanceLock running(platform::kProgramInstanceName, folder.Path());
    ASSERT_TRUE(running.IsHeld());
    // Cleared first, so that the true read below can only come from the call.
    g_bSecondInstance = false;
    EXPECT_TRUE(platform::TakeProgramInstanceLock(folder.Path()));
    EXPECT_TRUE(g_bSecondInstance.load());
}

}  // namespace
