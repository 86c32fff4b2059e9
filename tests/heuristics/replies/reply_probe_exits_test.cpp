#include "heuristics/replies/black_reply_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/replies/reply_fixture.h"
#include "heuristics/replies/reply_probes.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The pawn promotes on b1 with check to the king on c2. The queen is defended by the black king,
// so it does not hang; White's one legal answer, Nxb1, stalemates the king on a2, which the short
// mate probe proves at once.
constexpr const char* kStalematingPromotion = "Kc2 Nd2 Bc3 ka2 pb2";
// The same with a black queen on b8 and a white pawn on h2.
constexpr const char* kQueenChecks = "Kc2 Nd2 Bc3 Ph2 ka2 qb8";

// The moves log of problem 7, thread 1, written in a scratch working directory.
class MovesLogFile : public testing::Test {
protected:
    void SetUp() override { LogMoves = 1; }
    void TearDown() override { LogMoves = 0; }
    static void Name(TestPosition& pos)
    {
        pos.Problem().m_nNumber = 7;
        pos.Data().m_shThreadNumber = 1;
    }
    std::string Log(TestPosition& pos)
    {
        if (pos.Data().m_pMovesLog)
            std::fflush(pos.Data().m_pMovesLog);
        const std::string file = dir.File("MovesLogger_problem7_thread1.log");
        std::string text = std::filesystem::exists(file) ? ScratchDir::Read(file) : std::string();
        pos.Data().AdoptMovesLog(nullptr);
        return text;
    }
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
};

}  // namespace

// The move verdicts are off, so the call can end early only through the probe.
TEST_F(MovesLogFile, PromotionProbeEndsTheLoggedFormsWithoutAMoveLine)
{
    for (auto build : {BuildBlackReplyListVerifiedLogged, BuildBlackReplyListVerifiedStoreRefutationLogged,
             BuildBlackReplyListBasicVerifiedLogged}) {
        TestPosition pos(kStalematingPromotion, BlackToMove(14, 20));
        Name(pos);
        pos.Problem().m_bNoMoveVerdicts = true;
        pos.Node().relaxationStage = 1;
        pos.Problem().RefutationMove()->store(TMove{});
        std::vector<TMove> list = Replies({"a2a3", "b2b1=12"});
        const int result = build(pos.Node(), 2, list.data());
        EXPECT_EQ(result, -2);
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
        const std::string log = Log(pos);
        EXPECT_EQ(log.find("b1"), std::string::npos) << log;
        if (build == BuildBlackReplyListVerifiedStoreRefutationLogged) {
            const TMove stored = pos.Problem().RefutationMove()->load();
            EXPECT_EQ(stored.from, Sq("b2"));
            EXPECT_EQ(stored.to, Sq("b1"));
        }
    }
}

// The same log file gets the line of a check verdict's exit: the rook's mate on the back rank.
TEST_F(MovesLogFile, CheckVerdictExitWritesItsMoveLine)
{
    TestPosition pos("Kh1 Ra4 Pg2 Ph2 kh8 re8 pa7", BlackToMove(14, 20));
    Name(pos);
    std::vector<TMove> list = Replies({"e8e1", "a7a6"});
    EXPECT_EQ(BuildBlackReplyListVerifiedLogged(pos.Node(), 2, list.data()), -2);
    const std::string log = Log(pos);
    EXPECT_NE(log.find("e1"), std::string::npos) << log;
}

// The first solving pass probes the checking promotion (code 2), the second does not.
TEST(PromotionProbe, SecondSolvingPassMakesNoProbe)
{
    for (auto build : {BuildBlackReplyListVerified, BuildBlackReplyListBasicVerified}) {
        for (const uint8_t stage : {1, 2}) {
            SCOPED_TRACE(stage);
            TestPosition pos(kStalematingPromotion, BlackToMove(14, 20));
            pos.Problem().m_bNoMoveVerdicts = true;
            pos.Node().relaxationStage = stage;
            std::vector<TMove> list = Replies({"a2a3", "b2b1=12"});
            EXPECT_EQ(build(pos.Node(), 2, list.data()), stage == 1 ? -2 : 2);
        }
    }
}

// Both queen moves to b1 and h2 leave White refuted at once (code 2): Qb1+ allows only Nxb1,
// stalemate. Qb1+ sorts first and stage A never probes the first reply; it probes Qxh2 next, and
// the store forms keep that reply, not the first.
TEST(KeptReplyProbes, StoreFormsKeepTheProbedReplyNotTheFirst)
{
    for (auto build : {BuildBlackReplyListVerifiedStoreRefutation, BuildBlackReplyListVerifiedStoreRefutationLogged}) {
        TestPosition pos(kQueenChecks, BlackToMove(14, 20));
        pos.Node().relaxationStage = 1;
        pos.Node().heuristics = SH_AREKINGSNEAR;
        pos.Problem().RefutationMove()->store(TMove{});
        std::vector<TMove> list = Replies({"b8b1", "b8h8", "b8b7", "b8h2", "b8e5"});
        EXPECT_EQ(build(pos.Node(), 5, list.data()), -2);
        EXPECT_EQ(MoveTexts(list.data(), 2), (std::vector<std::string>{"b8b1", "b8h2"}));
        const TMove stored = pos.Problem().RefutationMove()->load();
        EXPECT_EQ(stored.from, Sq("b8"));
        EXPECT_EQ(stored.to, Sq("h2"));
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
}

// The basic verified forms probe the kept replies as the large ones (14 half-moves left, 6
// played); the logged one writes the probed reply's line and both leave the list alike.
TEST_F(MovesLogFile, BasicVerifiedLoggedFormWritesTheProbedReplysLine)
{
    std::vector<std::string> orders;
    for (auto build : {BuildBlackReplyListBasicVerified, BuildBlackReplyListBasicVerifiedLogged}) {
        TestPosition pos(kQueenChecks, BlackToMove(14, 20));
        Name(pos);
        pos.Node().relaxationStage = 1;
        pos.Node().heuristics = SH_AREKINGSNEAR;
        std::vector<TMove> list = Replies({"b8b1", "b8h8", "b8b7", "b8h2", "b8e5"});
        EXPECT_EQ(build(pos.Node(), 5, list.data()), -2);
        EXPECT_EQ(MoveTexts(list.data(), 2), (std::vector<std::string>{"b8b1", "b8h2"}));
        const std::string log = Log(pos);
        if (build == BuildBlackReplyListBasicVerified)
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find("h2"), std::string::npos) << log;
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
}

// With one kept reply stage A probes nothing; stage B starts at 2 half-moves, below its last depth
// of 6, and probes the first reply.
TEST(ProbeKeptReplies, OneKeptReplyIsProbedInTheDeeperStage)
{
    TestPosition pos(kQueenChecks, BlackToMove(14, 20));
    pos.Node().relaxationStage = 1;
    pos.Node().heuristics = SH_AREKINGSNEAR;
    const std::vector<TMove> list = Replies({"b8b1"});
    const TKeptReplyProbe probe = ProbeKeptReplies(pos.Node(), list.data(), 1, false, 2, 1);
    EXPECT_EQ(probe.code, 2);
    EXPECT_EQ(probe.index, 0);
    EXPECT_EQ(pos.Data().m_usShortMateProbeDepth, 0);
}
