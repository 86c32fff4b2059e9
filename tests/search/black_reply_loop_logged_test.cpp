#include "search/black_reply_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "heuristics/moves_log.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

class BlackReplyLoopLevel2LoggedTest : public testing::Test {
protected:
    void SetUp() override
    {
        LogMoves = 1;
        p.Problem().m_nNumber = 7;
        p.Data().m_shThreadNumber = 2;
    }
    void TearDown() override
    {
        p.Data().AdoptMovesLog(nullptr);
        LogMoves = 0;
    }
    std::string Log()
    {
        if (p.Data().m_pMovesLog != nullptr)
            std::fflush(p.Data().m_pMovesLog);
        return ScratchDir::Read(dir.File("MovesLogger_problem7_thread2.log"));
    }
    // The squares after Black's king steps from `from` to `to`.
    std::vector<uint8_t> After(const char* from, const char* to)
    {
        std::vector<uint8_t> squares(p.Node().squares, p.Node().squares + 64);
        squares[Sq(to)] = squares[Sq(from)];
        squares[Sq(from)] = 0;
        return squares;
    }
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    TestPosition p{"Kg6 Rb1 kh8", {.halfMoves = 4, .task = 11, .problem = true, .originalPlies = kPliesOfNewProblem}};
};

}  // namespace

// Black's only reply Kg8 is known as mated: the logged loop answers as the plain one and says why.
TEST_F(BlackReplyLoopLevel2LoggedTest, RegisterMateIsLogged)
{
    const std::vector<uint8_t> afterKg8 = After("h8", "g8");
    p.Problem().m_regTemporary.Insert(3, afterKg8.data(), true);
    EXPECT_EQ(BlackReplyLoopLevel2Logged(p.Node()), 1);
    EXPECT_NE(Log().find("Mate found (pos.in temp.reg.)"), std::string::npos) << Log();
}

// Without a register entry the same answer comes from the search, and no register line is written.
TEST_F(BlackReplyLoopLevel2LoggedTest, AnswersAsThePlainLoop)
{
    const int8_t plain = BlackReplyLoopLevel2(p.Node());
    EXPECT_EQ(BlackReplyLoopLevel2Logged(p.Node()), plain);
    EXPECT_EQ(BlackReplyLoopLevel2LoggedWithKingBand(p.Node()), BlackReplyLoopLevel2WithKingBand(p.Node()));
    EXPECT_EQ(Log().find("Mate found (pos.in temp.reg.)"), std::string::npos);
}
