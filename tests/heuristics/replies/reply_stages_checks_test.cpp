/*
 * Tests how the black reply builder reacts to a checking reply that mates and to a heuristic
 * violated in a partly verified forced-mate node. The verdict on a check is first tested alone on
 * a child made by hand, then through the builder, whose result is a negative code when the call
 * ends early and otherwise the number of replies. The plain, logged and refutation-storing forms
 * run on the same positions, so the tests also fix what each form leaves behind in the thread
 * data, the problem and the log file.
 */
#include "heuristics/replies/reply_stages_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/replies/black_reply_lists.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

PositionOptions BlackToMove(uint16_t halfMoves)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.problem = true;
    o.keepOfficers = false;
    return o;
}

// The white king boxed in on h1 by its own pawns: the rook's check on the first rank mates.
constexpr const char* kBackRank = "Kh1 Ra4 Pg2 Ph2 kh8 re8 pa7";
// The rook's check on e1 the white king meets by stepping out.
constexpr const char* kOpenKing = "Kh1 Ra4 Pg2 kh8 re8 pa7";

// Returned by value because the builder gets a writable pointer to the moves; every call should
// start from a fresh copy with the mating check in front of the quiet pawn move.
std::vector<TMove> MateFirst() { return {MoveFromText("e8e1"), MoveFromText("a7a6")}; }

}  // namespace

TEST(JudgeCheckingReply, MateIsLostAndAnOpenKingIsNot)
{
    struct Case {
        const char* position;
        uint8_t expected;
    };
    const Case cases[] = {{kBackRank, 2}, {kOpenKing, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TestPosition pos(c.position, BlackToMove(20));
        TChessboard& child = NextNodeSlot(pos.Node());
        TMove check = MoveFromText("e8e1");
        // The verdict reads the child, so the move has to be made in the slot first. Both asserts
        // stop the case early, since a refused move or one that gives no check would make the
        // comparison below meaningless.
        ASSERT_NE(MakeBlackMove(child, check, false), kMoveRefused);
        ASSERT_TRUE(IsCheckCode(child.whiteKingCheck));
        EXPECT_EQ(JudgeCheckingReply(pos.Node(), child, check.to), c.expected);
    }
}

// The check verdict needs the builder out of reduced mode only: 14 half-moves are enough, 12 are
// not. The store forms keep the mating reply as the refutation.
TEST(BuildBlackReplyList, CheckingReplyWhiteCannotMeetEndsTheCall)
{
    struct Case {
        uint16_t halfMoves;
        int expected;
    };
    // With 14 half-moves the mate ends the call with -2; with 12 the verdict is skipped and both
    // listed moves are counted, giving 2.
    const Case cases[] = {{14, -2}, {12, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfMoves);
        TestPosition pos(kBackRank, BlackToMove(c.halfMoves));
        std::vector<TMove> list = MateFirst();
        EXPECT_EQ(BuildBlackReplyList(pos.Node(), 2, list.data()), c.expected);
        if (c.expected == -2) {
            list = MateFirst();
            // Emptied first, so that the e8 to e1 move read back below must have been stored by
            // this call.
            pos.Problem().RefutationMove()->store(TMove{});
            EXPECT_EQ(BuildBlackReplyListVerifiedStoreRefutation(pos.Node(), 2, list.data()), -2);
            const TMove stored = pos.Problem().RefutationMove()->load();
            EXPECT_EQ(stored.from, Sq("e8"));
            EXPECT_EQ(stored.to, Sq("e1"));
        }
        // Checked for both rows, because the early exit has to reset this mark just as the normal
        // one does.
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
}

namespace {

// A FindForcedMate node that verifies the other heuristics in part, with the surrounded-king
// heuristic in its set on entry; the black king on a8 has five flights in node and child.
class PartialForcedMateCheck : public testing::Test {
protected:
    void SetUp() override
    {
        TThreadAnalysisData& data = pos.Data();
        data.FfmWithOtherHeuristics = -1;
        data.m_bFfmCustom = 0;
        node().heuristics = SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED;
        node().relaxationStage = 1;
        data.m_uiResponsibleHeuristic = 0;
    }
    TChessboard& node() { return pos.Node(); }
    int Build(bool logged)
    {
        // Both candidates are pawn moves, so the black king stands on the same square in the node
        // and in the child.
        std::vector<TMove> list = {MoveFromText("h7h6"), MoveFromText("h7h5")};
        return logged ? BuildBlackReplyListLogged(node(), 2, list.data()) : BuildBlackReplyList(node(), 2, list.data());
    }
    TestPosition pos{"Kh1 Ra1 kd5 ph7", BlackToMove(20)};
};

}  // namespace

TEST_F(PartialForcedMateCheck, ViolationEndsTheCallAndOnlyTheLoggedFormNamesTheHeuristic)
{
    // The set is compared after each call because the builder must hand the node back with its
    // heuristics unchanged, even when a violation ends the call. The plain form runs first: once
    // the logged form has written the responsible heuristic, a check for 0 would prove nothing.
    const uint32_t set = node().heuristics;
    EXPECT_EQ(Build(false), -1);
    EXPECT_EQ(pos.Data().m_uiResponsibleHeuristic, 0u);
    EXPECT_EQ(node().heuristics, set);
    EXPECT_EQ(Build(true), -1);
    EXPECT_EQ(pos.Data().m_uiResponsibleHeuristic, SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_EQ(node().heuristics, set);
}

TEST_F(PartialForcedMateCheck, RunsOnlyForThePartialVerificationOfTheFirstPass)
{
    struct Case {
        const char* name;
        int8_t withOthers;
        uint8_t custom;
        uint8_t stage;
    };
    // Each row changes one of the three values from SetUp, and that is enough to skip the check:
    // the same node that gave -1 now returns 2, both pawn moves kept.
    const Case cases[] = {
        {"AllOthers", 1, 0, 1},
        {"NoOthers", 0, 0, 1},
        {"FirstVerificationSwitch", -1, 1, 1},
        {"SecondSolvingPass", -1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pos.Data().FfmWithOtherHeuristics = c.withOthers;
        pos.Data().m_bFfmCustom = c.custom;
        node().relaxationStage = c.stage;
        EXPECT_EQ(Build(false), 2);
    }
}

namespace {

// Switches on move logging, which is a global, and points it at a scratch working directory. The
// problem number 7 and thread number 1 set here make up the file name that Log() looks for.
class BuilderMovesLog : public testing::Test {
protected:
    void SetUp() override
    {
        LogMoves = 1;
        pos.Problem().m_nNumber = 7;
        pos.Data().m_shThreadNumber = 1;
    }
    void TearDown() override
    {
        // Detaches the log while the scratch directory still exists, as the fixture's members are
        // destroyed after TearDown. Resetting LogMoves below keeps logging from leaking into later
        // tests in the same process.
        pos.Data().AdoptMovesLog(nullptr);
        LogMoves = 0;
    }
    std::string Log()
    {
        // The stream is buffered, so without the flush the file could be read before the last line
        // reaches it. A file that was never created reads as an empty string, which the test takes
        // as nothing logged.
        if (pos.Data().m_pMovesLog)
            std::fflush(pos.Data().m_pMovesLog);
        const std::string file = dir.File("MovesLogger_problem7_thread1.log");
        return std::filesystem::exists(file) ? ScratchDir::Read(file) : std::string();
    }
    // Declared before the position so that it is built first and destroyed last.
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    TestPosition pos{kBackRank, BlackToMove(14)};
};

}  // namespace

TEST_F(BuilderMovesLog, LoggedFormWritesOneLineForTheMatingReply)
{
    std::vector<TMove> list = MateFirst();
    // The plain form has to come first: the empty log after it shows that the line found later was
    // written by the logged form.
    EXPECT_EQ(BuildBlackReplyList(pos.Node(), 2, list.data()), -2);
    EXPECT_EQ(Log(), "");
    list = MateFirst();
    EXPECT_EQ(BuildBlackReplyListLogged(pos.Node(), 2, list.data()), -2);
    // One move line (the file opens with a separator line).
    const std::string log = Log();
    const size_t at = log.find("Re8-e1");
    EXPECT_NE(at, std::string::npos) << log;
    // Looks for another tab starting two characters after the first, so with the first at index 40
    // the search begins at 42. A hit would mean a second move line.
    EXPECT_EQ(log.find('\t', log.find('\t') + 2), std::string::npos) << log;
}
