/*
 * Plays real moves on a small test position, passes the resulting boards to the moves log and
 * compares the text in the file with the expected lines. The fixture switches logging on and fixes
 * the problem and thread numbers that form the file name. The first logged move then opens that
 * file in a scratch directory. Indentation comes from the board: the tabs equal task half-moves
 * minus half-moves left, so a test shapes the layout by playing moves or by changing those two
 * fields.
 */
#include "heuristics/moves_log.h"

#include <string>

#include <gtest/gtest.h>

#include "board/chessboard_id.h"
#include "heuristics/heuristic_flags.h"
#include "problems/program_options.h"
#include "support/play_move.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

std::string IdOf(const TChessboard& node)
{
    TChessboardId id;
    id.Encode(node.squares);
    return ToAlphanum6(id);
}

class MovesLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        LogMoves = 1;
        p.Problem().m_nNumber = 12;
        p.Data().m_shThreadNumber = 3;
    }
    void TearDown() override
    {
        // The stream is let go while the scratch directory still exists. LogMoves is a global, so
        // left at 1 it would carry over into later tests.
        p.Data().AdoptMovesLog(nullptr);
        LogMoves = 0;
    }
    std::string Log(uint32_t problem = 12, int thread = 3)
    {
        // The file is read by name, so text still in the stream's buffer would be missing without
        // this flush.
        std::fflush(p.Data().m_pMovesLog);
        return ScratchDir::Read(
            dir.File("MovesLogger_problem" + std::to_string(problem) + "_thread" + std::to_string(thread) + ".log"));
    }
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    TestPosition p{"Ke1 Qd1 ke8 pa7", {.halfMoves = 5, .task = 5, .problem = true}};
    const std::string kSeparator = "----------------------------------------------------\n";  // 52 dashes
};

}  // namespace

TEST_F(MovesLogTest, FirstWhiteMoveNamesThePass)
{
    TChessboard* child = PlayMove(p.Node(), "d1d7");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->relaxationStage, 1);
    LogMove(*child, child->lastMove, true);
    // The expected text stops at "Heur=", because what follows depends on the heuristics chosen
    // for the node.
    const std::string head = kSeparator + "\t1.Qd1-d7 " + IdOf(*child) + " Pass 1a Heur=";
    EXPECT_EQ(Log().substr(0, head.size()), head) << Log();

    p.Data().AdoptMovesLog(nullptr);
    // With the stream released and the file gone, the next LogMove starts a fresh file, so the
    // separator is expected again.
    std::filesystem::remove(dir.File("MovesLogger_problem12_thread3.log"));
    child->relaxationStage = 2;
    LogMove(*child, child->lastMove, true);
    EXPECT_EQ(Log(), kSeparator + "\t1.Qd1-d7 " + IdOf(*child) + " Pass 2\n");
}

TEST_F(MovesLogTest, BlackReplyAndVerdictsAreIndentedByPly)
{
    TChessboard* white = PlayMove(p.Node(), "d1d7");
    ASSERT_NE(white, nullptr);
    LogMove(*white, white->lastMove, true);
    TChessboard* black = PlayMove(*white, "e8f8");
    ASSERT_NE(black, nullptr);
    LogMove(*black, black->lastMove, true);
    // With false the move is logged as one not yet made on this board: one tab deeper, without
    // piece letter or board ID.
    LogMove(*black, MoveFromText("d7d8"), false);
    LogMoveText(*black, "note");
    LogResult(*black, 1);
    LogResult(*white, 0);
    p.Data().m_uiResponsibleHeuristic = SH_DONTLETKINGOUTOFBAND;
    LogResult(*black, -1);
    // With no single heuristic responsible, the same verdict -1 is explained by the temporary
    // register instead of a flag name.
    p.Data().m_uiResponsibleHeuristic = ~0u;
    LogResult(*black, -1);
    LogResult(*black, -3);
    LogResult(*black, 7);
    const std::string log = Log();
    // The separator ends in a newline itself, so the search starts behind it and finds the end of
    // the first move line.
    const std::string afterFirst = log.substr(log.find('\n', kSeparator.size()) + 1);
    EXPECT_EQ(afterFirst,
        "\t\t1 ... Ke8-f8 " + IdOf(*black) +
            "\n"
            "\t\t\t2.d7-d8\n"
            "\t\tnote\n"
            "\t\t1 ...mate\n"
            "\t1.no mate\n"
            "\t\t1 ...doubtful (SH_DONTLETKINGOUTOFBAND)\n"
            "\t\t1 ...doubtful (-1 (temp.reg.))\n"
            "\t\t1 ...position repetition\n"
            "\t\t1 ...result error\n");
}

TEST_F(MovesLogTest, WritesNothingDeeperThan600OrWhileSwitchedOff)
{
    TChessboard* white = PlayMove(p.Node(), "d1d7");
    ASSERT_NE(white, nullptr);
    LogMove(*white, white->lastMove, true);
    const std::string before = Log();
    TChessboard deep = *white;
    deep.taskHalfMoves = 700;
    deep.halfMovesLeft = 98;  // ply 601
    LogResult(deep, 1);
    LogMoveText(deep, "deep");
    deep.halfMovesLeft = 99;  // ply 600 is still written
    LogResult(deep, 1);
    LogMoves = 0;
    LogResult(*white, 1);
    LogMoves = 1;
    // Each switch is put back before the next one is tried, so every suppressed call has exactly
    // one cause.
    p.Data().m_ucQuickerMateNesting = 1;
    LogResult(*white, 1);
    p.Data().m_ucQuickerMateNesting = 0;
    p.Data().m_bMovesLogEnabled = 0;
    LogResult(*white, 1);
    p.Data().m_bMovesLogEnabled = 1;
    // 700 - 99 gives 601 tabs, and (601 + 1) / 2 gives move number 301.
    EXPECT_EQ(Log(), before + std::string(601, '\t') + "301.mate\n");
}

TEST_F(MovesLogTest, NewThreadNumberOpensItsOwnFileWithAMark)
{
    TChessboard* white = PlayMove(p.Node(), "d1d7");
    ASSERT_NE(white, nullptr);
    LogMove(*white, white->lastMove, true);
    p.Data().m_shThreadNumber = 4;
    LogMove(*white, white->lastMove, true);
    // The mark has 35 characters; with its newline and the first tab of the move line that makes
    // 37.
    EXPECT_EQ(Log(12, 4).substr(0, kSeparator.size() + 37), kSeparator + "NextMultithreadingLevel analysis...\n\t");
    EXPECT_EQ(Log(12, 3).find("NextMultithreadingLevel"), std::string::npos);
}

TEST_F(MovesLogTest, ThreadWithoutRootWritesToProblemZero)
{
    TChessboard* white = PlayMove(p.Node(), "d1d7");
    ASSERT_NE(white, nullptr);
    p.Data().m_pRootNode = nullptr;
    LogMove(*white, white->lastMove, true);
    EXPECT_EQ(Log(0, 3).substr(0, kSeparator.size()), kSeparator);
    p.Data().m_pRootNode = &p.Node();
}
