/*
 * Checks the end of what WriteProblemLogLine leaves in the log: placement, mate length, optional
 * solutions mark, then the formatted message.
 */
#include "problems/problem_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gui_log.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

TEST(WriteProblemLogLine, PutsThePlacementAndTheTaskBeforeTheMessage)
{
    const struct {
        const char* name;
        // The expected mate length is halfMoves / 2 + 1 in whole numbers, so 5 gives #3 and 6
        // gives #4.
        uint16_t halfMoves;
        bool allSolutions;
        const char* ending;
    } cases[] = {
        {"ThreeMoverAllSolutions", 5, true, ": 4k3/8/8/8/8/8/8/4K3 #3 (AllSolutions) : solved in 12 s\n"},
        {"ThreeMover", 5, false, ": 4k3/8/8/8/8/8/8/4K3 #3: solved in 12 s\n"},
        {"BlackToMove", 6, false, ": 4k3/8/8/8/8/8/8/4K3 #4: solved in 12 s\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir folder(ScratchOptions{.workingDirectory = true});
        const TChessboard board = BoardOf("Ke1 ke8", {.halfMoves = c.halfMoves});
        WriteProblemLogLine(board, "solved in %s", "12 s", c.allSolutions);
        const std::string log = ScratchDir::Read(kGuiLogFileName);
        const std::string ending = c.ending;
        // Ends the test before a shorter log could make the unsigned subtraction wrap and substr
        // throw.
        ASSERT_GE(log.size(), ending.size());
        EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
        // The first newline is also the last character, so the log holds one line.
        EXPECT_EQ(log.find('\n'), log.size() - 1);
    }
}

}  // namespace
