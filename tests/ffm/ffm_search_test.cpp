/*
 * Runs single FfmSearch nodes on small hand-set positions and judges them by their answer and by
 * the recorded Entry, Probe and Store events, which show whether a mate in one, the register, a
 * probe or the candidate moves settled the node. The template arguments are, in order, FfmType,
 * VerifyHeuristics, bLogMoves, bUseTemporaryRegister, bQueenMoveDepthCap and
 * m_shLookForQuickerMateDepth. The events gather in the shared g_vSeen, so loops that read them
 * clear it before each case. Where only the choice of probe matters, g_bStopAtProbe makes the
 * probe throw ProbeStopped as it starts. The last tests hold the instance table against the source
 * text and enter its rows through their dispatch slots.
 */
#include "ffm/ffm_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_level_launcher.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "problems/program_options.h"
#include "registers/register_probes.h"
#include "support/ffm_search_harness.h"
#include "support/scratch_dir.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"
#include "threads/search_progress.h"

namespace {

// The mate in one settles the node before a child is searched, so the node counter rises by
// exactly one and a single entry is recorded. A position that needed replies would add its
// children to both.
TEST_F(FfmSearchTest, CountsEveryNodeAndRecordsItsTupleAndBudget)
{
    TestPosition p(kMateInOne, {.halfMoves = 1, .task = 11, .problem = true});
    const uint64_t before = p.Data().m_ullFfmNodeCount;
    // The inner parentheses keep the commas of the template argument list from splitting the
    // macro's arguments.
    EXPECT_EQ((FfmSearch<0, -1, 0, 1, 1, 11>(p.Node(), 1234)), 1);
    EXPECT_EQ(p.Data().m_ullFfmNodeCount, before + 1);
    const std::vector<Seen> entries = Events(FfmSearchEvent::Entry);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].tuple.FfmType, 0);
    EXPECT_EQ(entries[0].tuple.VerifyHeuristics, -1);
    EXPECT_EQ(entries[0].tuple.bLogMoves, 0);
    EXPECT_EQ(entries[0].tuple.bUseTemporaryRegister, 1);
    EXPECT_EQ(entries[0].tuple.bQueenMoveDepthCap, 1);
    EXPECT_EQ(entries[0].tuple.m_shLookForQuickerMateDepth, 11);
    // The entry records the budget as it was passed, not the cap in half-moves worked out from it.
    EXPECT_EQ(entries[0].budget, 1234);
}

// Short tasks: a mate in one, or with min(cap, half-moves left) = 3 the register probe, and the
// moves-log line.
struct ShortTaskCase {
    const char* name;
    const char* position;
    // Half-moves left at the node. The shorter of this and the cap decides whether the task is a
    // short one.
    uint16_t halfMoves;
    // Counted in White moves: a budget of n caps the search at 2n - 1 half-moves, so 1 gives 1, 2
    // gives 3 and 3 gives 5. kFfmWorkerBudget stands for no cap.
    uint16_t budget;
    bool probesRegister;  // after the mate-in-one test
    // True where the cap, not the node, sets the length: with 7 left and a budget of 2 the probe
    // must see 3 half-moves, and the node itself must keep its 7.
    bool probesCopy;      // the register probe runs on a copy cut to 3 half-moves left
    int8_t result;
    // "end of FindForcedMate depth" belongs to a failure at the cap while the node had more
    // half-moves left; "no mate" to one that used up the node's own half-moves.
    const char* logged;
};

// Budget 2 with 7 left gives min(3, 7) = 3, hence the register probe on a copy; an unlimited
// budget with 3 left gives 3 as well, but the node already has that length and is probed itself.
// Budget 1 or 1 half-move left gives 1, so only the mate-in-one test runs.
const ShortTaskCase kShortTasks[] = {
    {"BudgetOneTestsMateInOneOnly", kMateInTwo, 7, 1, false, false, 0, "end of FindForcedMate depth"},
    {"BudgetOneMateInOne", kMateInOne, 7, 1, false, false, 1, "mate"},
    {"BudgetTwoProbesACutCopy", kMateInTwo, 7, 2, true, true, 1, "mate"},
    {"BudgetTwoWithoutMateEndsTheDepth", kNoMate, 7, 2, true, true, 0, "end of FindForcedMate depth"},
    {"ThreeLeftProbesTheNodeItself", kMateInTwo, 3, kFfmWorkerBudget, true, false, 1, "mate"},
    {"ThreeLeftWithoutMateIsNoMate", kNoMate, 3, kFfmWorkerBudget, true, false, 0, "no mate"},
    {"OneLeftTestsMateInOneOnly", kNoMate, 1, kFfmWorkerBudget, false, false, 0, "no mate"},
};

// LogMoves is a program-wide switch, so it is on only between SetUp and TearDown; left at 1 it
// would make later tests in the same process log too.
class FfmShortTaskTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        LogMoves = 1;
    }
    void TearDown() override
    {
        LogMoves = 0;
        FfmSearchTest::TearDown();
    }
    // As a member of the fixture it is built before SetUp and destroyed after TearDown, so the
    // directory exists for the whole test body, in which the log is opened and removed.
    ScratchDir m_dir{ScratchOptions{.workingDirectory = true}};
};

// Each case checks four things: the answer, that the node is left as it was, which probes ran in
// what order, and the closing line of the moves log.
TEST_F(FfmShortTaskTest, AnswersByMateInOneOrTheThreeHalfMoveProbe)
{
    for (const ShortTaskCase& c : kShortTasks) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 11, .problem = true});
        // Problem number 4 and thread number 2 make up the log's file name,
        // MovesLogger_problem4_thread2.log, which is read back below. Change them together.
        p.Problem().m_nNumber = 4;
        p.Data().m_shThreadNumber = 2;
        p.Data().m_ucHandOverMode = 2;  // a handed list is ignored by a short task
        {
            // The inner scope gives the lock back before the search starts. A std::mutex must not
            // be locked twice by one thread, so the search is not entered with it held.
            const std::lock_guard<std::mutex> lock(MovesLogLock);
            OpenMovesLog(p.Data());
        }
        TChessboard& node = p.Node();
        // The third argument, 1, picks the logging instance; without it there would be no closing
        // line to compare.
        EXPECT_EQ((FfmSearch<0, 0, 1, 1, 0, 9>(node, c.budget)), c.result);
        // The cut to 3 half-moves is made on a copy, so the node still shows its own count
        // afterwards.
        EXPECT_EQ(node.halfMovesLeft, c.halfMoves);
        // Ignored does not mean kept: the mode set to 2 above must be back at 0, or a later node
        // could take the list for its own.
        EXPECT_EQ(p.Data().m_ucHandOverMode, 0);

        const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
        // The mate-in-one test comes first in all cases; the register probe follows only when that
        // test fails and 3 half-moves are available.
        ASSERT_EQ(probes.size(), c.probesRegister ? 2u : 1u);
        EXPECT_EQ(probes[0].probe, FfmProbe::MateInOne);
        EXPECT_EQ(probes[0].node, &node);
        if (c.probesRegister) {
            EXPECT_EQ(probes[1].probe, FfmProbe::RegisterProbe);
            // 3 in both variants: the copy was cut to it and the uncopied node had it from the
            // start.
            EXPECT_EQ(probes[1].halfMovesLeft, 3);
            EXPECT_EQ(probes[1].node != &node, c.probesCopy);
            // The copy hangs under the same parent as the node, so the line of moves before it
            // reads the same from either.
            EXPECT_EQ(probes[1].parent, node.parent);
        }

        // The log is still open for writing, and lines waiting in its buffer would be absent from
        // the file read next.
        std::fflush(p.Data().m_pMovesLog);
        const std::string log = ScratchDir::Read(m_dir.File("MovesLogger_problem4_thread2.log"));
        p.Data().AdoptMovesLog(nullptr);
        // The next case uses the same file name, so the file has to go; lines left in it could
        // satisfy the next case's comparison.
        std::filesystem::remove(m_dir.File("MovesLogger_problem4_thread2.log"));
        // The dot before and the newline after pin the text to the end of a line: ".mate" is not
        // found in ".no mate", though "mate" alone would be.
        EXPECT_NE(log.find(std::string(".") + c.logged + "\n"), std::string::npos) << log;
        if (std::string(c.logged) != "end of FindForcedMate depth") {
            EXPECT_EQ(log.find("end of FindForcedMate depth"), std::string::npos) << log;
        }
    }
}

// The entry lookup asks for min(half-moves left, cap).
TEST_F(FfmSearchTest, RegisterEntryDecidesForTheLengthAsked)
{
    struct Case {
        const char* name;
        // A budget of 3 caps the search at 5 half-moves, fewer than the 7 left at the node.
        uint16_t budget;
        // Length in half-moves of the mate registered for the position.
        uint16_t stored;
        bool decides;
    };
    // An unlimited budget asks for min(7, no cap) = 7, which a mate in 5 meets. A budget of 3 asks
    // for min(7, 5) = 5: a stored mate in 7 is too long to answer that, a stored mate in 5 just
    // fits.
    const Case cases[] = {
        {"UnlimitedBudgetAsksSeven", kFfmWorkerBudget, 5, true},
        {"BudgetThreeAsksFive", 3, 7, false},
        {"BudgetThreeWithAMateInFive", 3, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        TestPosition p(kNoMate, {.halfMoves = 7, .task = 11, .problem = true});
        p.Problem().m_regTemporary.Insert(c.stored, p.Node().squares, true);
        // The undecided case returns 0, so the position yields no mate of its own within the cap
        // and an answer of 1 can only come from the register.
        EXPECT_EQ((FfmSearch<0, 0, 0, 1, 0, 9>(p.Node(), c.budget)), c.decides ? 1 : 0);
        // The entry decides before any probe; otherwise the probe runs for min(5 - 2, 7, 11).
        const std::vector<Seen> probes = Events(FfmSearchEvent::Probe, &p.Node());
        if (c.decides) {
            EXPECT_TRUE(probes.empty());
        } else {
            // Events is narrowed to this node, since the candidates searched after a failed probe
            // may start probes of their own.
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0].probe, FfmProbe::MateWithinPlies);
            EXPECT_EQ(probes[0].plies, 3);
        }
    }
}

// A registered mate of 5 half-moves answers the node with the register parameter in every task of
// kRegisterTaskMinimum half-moves or more, and never without the parameter or in a shorter task.
TEST_F(FfmSearchTest, RegisterIsLeftAloneWithoutItsParameterOrForAShortTask)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        bool used;
    };
    // The rows with 9 half-moves left show that the limit goes by the length of the task and not
    // by what is left at the node: both have the same 9 left, and one half-move of task decides.
    const Case cases[] = {
        {"TaskOfEleven", 7, 11, true},
        {"ShortestTaskTheRegisterTakes", 7, kRegisterTaskMinimum, true},
        {"NineLeftInTheShortestTask", 9, kRegisterTaskMinimum, true},
        {"LongestShortTask", 7, kRegisterTaskMinimum - 1, false},
        {"NineLeftInTheLongestShortTask", 9, kRegisterTaskMinimum - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(kNoMate, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        p.Problem().m_regTemporary.Insert(5, p.Node().squares, true);
        // Budget 3 caps at 5 half-moves, so the registered mate of 5 is just short enough. The
        // same position and entry are searched with the parameter off and then on, so nothing but
        // the parameter can change the answer.
        EXPECT_EQ((FfmSearch<0, 0, 0, 0, 0, 9>(p.Node(), 3)), 0);
        EXPECT_EQ((FfmSearch<0, 0, 0, 1, 0, 9>(p.Node(), 3)), c.used ? 1 : 0);
    }
    // With the 3 half-moves left that a look-up needs, the short task's probe answers: it reads a
    // registered mate of 3 half-moves in the shortest task the register takes, and leaves it alone
    // in a shorter one.
    for (const auto& [task, used] :
        {std::pair<uint16_t, bool>{kRegisterTaskMinimum - 1, false}, {kRegisterTaskMinimum, true}}) {
        SCOPED_TRACE(task);
        TestPosition p(kNoMate, {.halfMoves = 3, .task = task, .problem = true});
        p.Problem().m_regTemporary.Insert(3, p.Node().squares, true);
        // Here min(3, 5) = 3, which takes the short-task path: the answer comes from the
        // three-half-move probe and not from the look-up at the node's entry.
        EXPECT_EQ((FfmSearch<0, 0, 0, 1, 0, 9>(p.Node(), 3)), used ? 1 : 0);
    }
}

// A doubtful sub-register answer ends the node only when it entered under the FindForcedMate
// heuristic.
TEST_F(FfmSearchTest, RegisterDoubtEndsTheNodeOnlyUnderTheEntryMark)
{
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        g_vSeen.clear();
        TestPosition p(kNoMate, {.halfMoves = 7, .task = 11, .problem = true});
        TChessboard& node = p.Node();
        node.heuristics = marked ? SH_FINDFORCEDMATE : SH_SWEEPINGWHITEROOK;
        // The key is derived from the heuristic set, so it has to be computed again after the set
        // is changed by hand; the entry below is filed under both.
        node.heuristicsKey = ComputeHeuristicsKey(node);
        p.Problem().m_regTemporary.InsertIntoSubregister(7, node.squares, node.heuristics, node.heuristicsKey);
        EXPECT_EQ((FfmSearch<0, 0, 0, 1, 0, 9>(node, 3)), 0);
        // Both cases answer 0, so the result cannot tell them apart. The probes can: under the
        // mark the node ends before one starts, without it the search goes on to probe.
        EXPECT_EQ(Events(FfmSearchEvent::Probe).empty(), marked);
    }
}

// After a black double step beside a white pawn the register is not used unless the check by
// another piece rules the capture out.
TEST_F(FfmSearchTest, RegisterIsNotUsedWhenEnPassantIsPossible)
{
    struct Case {
        const char* name;
        const char* position;
        // Also tells whether White is in check, because the check is what makes the register
        // usable here.
        bool used;
    };
    // After e7-e5 the pawn on d5 could take on e6. With a rook on a1 the king on h1 is in check
    // along the first rank, the capture does not answer that check, and the placement alone
    // describes the position again.
    const Case cases[] = {
        {"NotInCheck", "Kh1 Pd5 kh8 pe7", false},
        {"InCheckFromARook", "Kh1 Pd5 kh8 pe7 ra1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Black moves first, so the count is even: 8 left before e7-e5 and 7 with White to move
        // after it.
        TestPosition p(c.position, {.halfMoves = 8, .task = 11, .markedLine = false, .problem = true});
        TChessboard& node = p.PlayByHand("e7", "e5", Derive::Reference);
        ASSERT_TRUE(node.IsWhiteToMove());
        // Guards the set-up: without the expected check the case would test something other than
        // its name says.
        ASSERT_EQ(node.whiteKingCheck != kNoCheck, c.used);
        p.Problem().m_regTemporary.Insert(3, node.squares, true);
        EXPECT_EQ((FfmSearch<1, 0, 0, 1, 0, 9>(node, 3)), c.used ? 1 : 0);
    }
}

// King e1 and rook h1 stand as at the start; when the rook went away and came back during the
// line the castling right is gone, and the register is not used.
TEST_F(FfmSearchTest, RegisterIsNotUsedWhenACastlingRightWasLost)
{
    struct Case {
        const char* name;
        // Four half-moves as from and to squares, White first.
        const char* moves[4][2];
        bool used;
    };
    // Both lines end with the king on e1 and a rook on h1. Only the first moved the rook on the
    // way, so only the history tells them apart.
    const Case cases[] = {
        {"RookCameBack", {{"h1", "h2"}, {"a8", "b8"}, {"h2", "h1"}, {"b8", "a8"}}, false},
        {"RookUntouched", {{"a2", "a3"}, {"a8", "b8"}, {"a3", "a4"}, {"b8", "a8"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line starts with 11 half-moves left and uses 4, which leaves the 7 asserted below.
        TestPosition p("Ke1 Rh1 Pa2 ka8", {.halfMoves = 11, .task = 11, .markedLine = false, .problem = true});
        TChessboard* node = &p.Node();
        for (const auto& move : c.moves)
            node = &p.PlayByHand(move[0], move[1], Derive::Reference);
        ASSERT_EQ(node->halfMovesLeft, 7);
        // The entry is made from the squares alone, in which a lost castling right does not show.
        // The search has to find the loss in the line of moves before it trusts the entry.
        p.Problem().m_regTemporary.Insert(3, node->squares, true);
        EXPECT_EQ((FfmSearch<0, 1, 0, 1, 0, 11>(*node, 3)), c.used ? 1 : 0);
    }
}

// A quicker mate is stored as min(half-moves left, probe plies) plus the additional moves of an
// enclosing quicker-mate search.
TEST_F(FfmSearchTest, ProbeStoreAddsTheAdditionalMoves)
{
    struct Case {
        const char* name;
        // Switches the addition on; with 0 the count is ignored.
        uint8_t flag;
        // Additional moves of the enclosing search, each worth two half-moves in the stored
        // length.
        int16_t count;
        uint16_t length;
    };
    // The probe covers min(13, 9) = 9 half-moves. With the flag clear 9 is stored despite the
    // count of 2; with it set, 9 + 2 * 2 = 13.
    const Case cases[] = {
        {"FlagClear", 0, 2, 9},
        {"FlagSetCountTwo", 1, 2, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        TestPosition p(kMateInTwo, {.halfMoves = 13, .task = 13, .problem = true});
        // Inside an enclosing quicker-mate search, whose counters the probe gives back.
        p.Data().m_ucQuickerMateNesting = 1;
        p.Data().m_bQuickerMateCap = c.flag;
        // Index 1 matches the nesting level of 1 set above; a bound at another index would belong
        // to another level.
        p.Data().m_ashQuickerMateBounds[1] = c.count;
        EXPECT_EQ((FfmSearch<0, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget)), 1);
        const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
        ASSERT_FALSE(probes.empty());
        EXPECT_EQ(probes.back().probe, FfmProbe::Depth9);
        EXPECT_EQ(probes.back().plies, 9);
        const std::vector<Seen> stores = Events(FfmSearchEvent::Store);
        ASSERT_EQ(stores.size(), 1u);
        EXPECT_EQ(stores[0].plies, c.length);
    }
}

// Without the register parameter a probe's mate is not stored. With it the mate is stored, with
// the half-moves left, in every task of kRegisterTaskMinimum half-moves or more, and in no
// shorter task.
TEST_F(FfmSearchTest, ProbeStoreIsLeftOutWithoutTheRegisterOrForAShortTask)
{
    struct Case {
        const char* name;
        uint16_t task;
        bool registerOn;
        bool stored;
    };
    // The last three rows differ only in the task and bracket the limit: one half-move below it
    // nothing is stored, at it and above it the mate is.
    const Case cases[] = {
        {"NoRegister", 13, false, false},
        {"NoRegisterInTheShortestTask", kRegisterTaskMinimum, false, false},
        {"LongestShortTask", kRegisterTaskMinimum - 1, true, false},
        {"ShortestTaskTheRegisterTakes", kRegisterTaskMinimum, true, true},
        {"TaskOfThirteen", 13, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        TestPosition p(kMateInTwo, {.halfMoves = 9, .task = c.task, .problem = true});
        // The register switch is a template argument, so a run-time flag can only choose between
        // two instances.
        const int8_t result = c.registerOn ? FfmSearch<0, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget)
                                           : FfmSearch<0, 0, 0, 0, 0, 9>(p.Node(), kFfmWorkerBudget);
        // The mate is found in all rows; only whether it is stored differs.
        EXPECT_EQ(result, 1);
        const std::vector<Seen> stores = Events(FfmSearchEvent::Store);
        ASSERT_EQ(stores.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            // The node has 9 left and the probe looks 9 deep, so min(9, 9) = 9 is stored, with no
            // enclosing search to add to it.
            EXPECT_EQ(stores[0].plies, 9);
        }
    }
}

// The probe chosen, stopped as it starts.
struct ProbeCase {
    const char* name;
    const char* position;
    uint16_t halfMoves;
    uint16_t task;
    // Caps at 2 * budget - 1 half-moves: 8 gives 15 and 4 gives 7. Only with kFfmWorkerBudget do
    // the pattern rules choose the probe.
    uint16_t budget;
    // Picks the instance in SearchWithDepth, 9 or 11.
    int16_t depth;
    FfmProbe probe;
    // Under a cap this is min(cap - 2, half-moves left, 11): cap 15 gives min(13, 13, 11) = 11 and
    // cap 7 gives min(5, 13, 11) = 5. Without a cap it is the probe's depth, cut to the half-moves
    // left.
    uint16_t plies;
};

// The uncapped rows step through the patterns. A quiet node gets the depth of its instance, and 11
// half-moves left raise a depth-9 node to 11. A queen's check that White can answer by taking the
// queen gets 13. If the queen is protected, by its king on e3 or the rook on h2, or if a rook
// gives the check, it is 11.
const ProbeCase kProbes[] = {
    {"CapFifteen", kNoMate, 13, 21, 8, 9, FfmProbe::MateWithinPlies, 11},
    {"CapSeven", kNoMate, 13, 21, 4, 9, FfmProbe::MateWithinPlies, 5},
    {"CapFifteenDepthEleven", kNoMate, 13, 21, 8, 11, FfmProbe::MateWithinPlies, 11},
    {"NineLeft", kNoMate, 9, 21, kFfmWorkerBudget, 9, FfmProbe::Depth9, 9},
    {"SevenLeft", kNoMate, 7, 21, kFfmWorkerBudget, 9, FfmProbe::Depth9, 7},
    {"ElevenLeft", kNoMate, 11, 21, kFfmWorkerBudget, 9, FfmProbe::Depth11, 11},
    {"QuietNode", kNoMate, 13, 21, kFfmWorkerBudget, 9, FfmProbe::Depth9, 9},
    {"DepthElevenPlan", kNoMate, 13, 21, kFfmWorkerBudget, 11, FfmProbe::Depth11, 11},
    {"DepthElevenPlanSevenLeft", kNoMate, 7, 21, kFfmWorkerBudget, 11, FfmProbe::Depth11, 7},
    {"QueenCheckWonByAKnight", "Ke1 Nc3 qe2 kh8", 13, 21, kFfmWorkerBudget, 9, FfmProbe::Depth13, 13},
    {"QueenCheckWonByTheKing", "Ke1 qe2 kh8", 13, 21, kFfmWorkerBudget, 9, FfmProbe::Depth13, 13},
    {"QueenCheckBesideItsKing", "Ke1 qe2 ke3", 13, 21, kFfmWorkerBudget, 9, FfmProbe::Depth11, 11},
    {"QueenCheckDefended", "Ke1 qe2 kh8 rh2", 13, 21, kFfmWorkerBudget, 9, FfmProbe::Depth11, 11},
    {"RookCheck", "Ke1 re2 kh8 Ra3", 13, 21, kFfmWorkerBudget, 9, FfmProbe::Depth11, 11},
};

// Depth is a template argument, so the table's value is turned into one of two instances; values
// other than 9 run depth 11. Register and log are off, so no stored entry can settle the node
// before its probe.
int8_t SearchWithDepth(TChessboard& node, uint16_t budget, int16_t depth)
{
    return depth == 9 ? FfmSearch<1, 0, 0, 0, 0, 9>(node, budget) : FfmSearch<1, 0, 0, 0, 0, 11>(node, budget);
}

// The exception leaves the node as the chosen probe starts, so exactly one probe is recorded and
// the cases with 13 half-moves left cost no real search.
TEST_F(FfmSearchTest, ChoosesTheProbeByCapDepthAndPattern)
{
    g_bStopAtProbe = true;
    for (const ProbeCase& c : kProbes) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        EXPECT_THROW(SearchWithDepth(p.Node(), c.budget, c.depth), ProbeStopped);
        const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].probe, c.probe);
        EXPECT_EQ(probes[0].plies, c.plies);
    }
}

// Black's king stepped from its corner to an inner square on the first move pair.
TEST_F(FfmSearchTest, KingLeavingItsCornerGetsTheDepthElevenProbe)
{
    g_bStopAtProbe = true;
    struct Case {
        const char* name;
        // The node has 13 half-moves left after Black's move, so a task of 15 means 2 were played,
        // the first pair, and a task of 17 means 4.
        uint16_t task;
        FfmProbe probe;
    };
    const Case cases[] = {{"FirstPair", 15, FfmProbe::Depth11}, {"LaterPair", 17, FfmProbe::Depth9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        // Black is to move with 14 left; h8-g7 takes the king off its corner and leaves 13 with
        // White to move.
        TestPosition p("Kc3 Rb1 kh8", {.halfMoves = 14, .task = c.task, .markedLine = false, .problem = true});
        TChessboard& node = p.PlayByHand("h8", "g7", Derive::Reference);
        EXPECT_THROW((FfmSearch<1, 0, 0, 0, 0, 9>(node, kFfmWorkerBudget)), ProbeStopped);
        ASSERT_EQ(Events(FfmSearchEvent::Probe).size(), 1u);
        EXPECT_EQ(Events(FfmSearchEvent::Probe)[0].probe, c.probe);
    }
}

// White's last move took Black's last queen; without a grandparent the rule does not apply.
TEST_F(FfmSearchTest, CapturedQueenGetsTheDepthThirteenProbe)
{
    g_bStopAtProbe = true;
    for (const bool withGrandparent : {true, false}) {
        SCOPED_TRACE(withGrandparent);
        g_vSeen.clear();
        // The rook's capture on b7 and Black's reply h7-h6 use 2 of the 15 half-moves, which
        // leaves 13.
        TestPosition p("Kc1 Rb1 qb7 kh8 ph7", {.halfMoves = 15, .task = 21, .markedLine = false, .problem = true});
        p.PlayByHand("b1", "b7", Derive::Reference);
        TChessboard& node = p.PlayByHand("h7", "h6", Derive::Reference);
        ASSERT_EQ(node.halfMovesLeft, 13);
        // The only black queen fell on b7; the count is set to agree with the board, whatever the
        // hand-played moves left in it.
        node.blackQueenCount = 0;
        // The node's parent is the position after the capture and the parent's parent the one that
        // still had the queen. Cutting that link takes away the position to compare with, and the
        // quiet node's depth-9 probe is expected instead.
        if (!withGrandparent)
            node.parent->parent = nullptr;
        EXPECT_THROW((FfmSearch<1, 0, 0, 0, 0, 9>(node, kFfmWorkerBudget)), ProbeStopped);
        ASSERT_EQ(Events(FfmSearchEvent::Probe).size(), 1u);
        EXPECT_EQ(Events(FfmSearchEvent::Probe)[0].probe, withGrandparent ? FfmProbe::Depth13 : FfmProbe::Depth9);
    }
}

// The heuristic set during the probe, and the node's set, key and STRICT option after it, also
// when the probe throws.
struct HeuristicsCase {
    const char* name;
    int8_t verify;
    const char* position;
    // The node's own set on entry, which must stand again after the probe.
    uint32_t set;
    // Put into m_bFfmCustom; with VerifyHeuristics 1 it also takes SH_ASSERTBLACKKINGSURROUNDED
    // out of the probe's set.
    uint8_t custom;
    // Put into m_bKingBandStrict. With VerifyHeuristics -1 it has a say in which heuristic the
    // probe gets.
    uint8_t strict;
    uint32_t probeSet;
    uint8_t probeStrict;
};

// VerifyHeuristics 0 clears the set and 1 removes single heuristics from it; both leave the STRICT
// option alone. With -1 the probe gets one heuristic chosen by White's pieces and runs with STRICT
// at 0: queen and bishop give the surrounded king, queen and rook the king's band. The last row
// has queen and bishop again, but STRICT was 0 on entry, and the band is chosen.
const HeuristicsCase kHeuristics[] = {
    {"VerifyZeroEmptiesTheSet", 0, "Ke1 Qd1 Bc1 ke5", SH_FINDFORCEDMATE | SH_SWEEPINGWHITEROOK, 0, 1, 0, 1},
    {"VerifyOneDropsFindForcedMate", 1, "Ke1 Qd1 Bc1 ke5", SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED, 0, 1,
        SH_ASSERTBLACKKINGSURROUNDED, 1},
    {"VerifyOneCustomDropsSurrounded", 1, "Ke1 Qd1 Bc1 ke5", SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED, 1, 1, 0,
        1},
    {"MinusOneQueenAndBishop", -1, "Ke1 Qd1 Bc1 ke5", SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND, 0, 1,
        SH_ASSERTBLACKKINGSURROUNDED, 0},
    {"MinusOneQueenAndRook", -1, "Ke1 Qd1 Rc1 ke5", SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND, 0, 1,
        SH_DONTLETKINGOUTOFBAND, 0},
    {"MinusOneWithoutStrict", -1, "Ke1 Qd1 Bc1 ke5", SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND, 0, 0,
        SH_DONTLETKINGOUTOFBAND, 0},
};

// Turns the table's value into a template argument; values other than -1 and 0 run the instance
// for 1. The register is off, so the node cannot be answered before its probe.
int8_t SearchWithVerify(TChessboard& node, uint16_t budget, int8_t verify)
{
    switch (verify) {
    case -1: return FfmSearch<0, -1, 0, 0, 0, 9>(node, budget);
    case 0: return FfmSearch<0, 0, 0, 0, 0, 9>(node, budget);
    default: return FfmSearch<0, 1, 0, 0, 0, 9>(node, budget);
    }
}

// The start position less a black pawn White took, in the node or (six half-moves played) in its
// grandparent, gets the depth-13 probe.
TEST_F(FfmSearchTest, StartPositionLessAPawnGetsTheDepthThirteenProbe)
{
    g_bStopAtProbe = true;
    struct Case {
        const char* name;
        const TLineMoves& moves;
        // Whether the line records that White took the missing pawn. The same placement without
        // that record gets the ordinary depth-9 probe.
        bool captureRecorded;
        FfmProbe probe;
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, FfmProbe::Depth13},
        {"Grandparent", kGrandparentBackToStart, true, FfmProbe::Depth13},
        {"NoCaptureRecorded", kBackToStart, false, FfmProbe::Depth9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vSeen.clear();
        // The line owns its boards and node points into it, so it has to outlive the search below.
        const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.moves, c.captureRecorded);
        TChessboard* node = line->last;
        ASSERT_EQ(node->halfMovesLeft, 13);
        EXPECT_THROW((FfmSearch<1, 0, 0, 0, 0, 9>(*node, kFfmWorkerBudget)), ProbeStopped);
        ASSERT_EQ(Events(FfmSearchEvent::Probe).size(), 1u);
        EXPECT_EQ(Events(FfmSearchEvent::Probe)[0].probe, c.probe);
    }
}

// Under the sweeping-rook heuristic only White's rooks count as takers of the checking queen; with
// VerifyHeuristics 0 the probe's set is empty, so the knight takes it.
TEST_F(FfmSearchTest, SweepingRookFilterOnlyWhereTheProbeKeepsTheHeuristic)
{
    g_bStopAtProbe = true;
    for (const int8_t verify : {0, 1}) {
        SCOPED_TRACE(int{verify});
        g_vSeen.clear();
        TestPosition p("Ke1 Nc3 qe2 kh8", {.halfMoves = 13, .task = 21, .problem = true});
        // The queen on e2 can be taken by the knight or the king but by no rook, as White has
        // none. If the filter applies, the queen counts as not takeable.
        p.Node().heuristics = SH_SWEEPINGWHITEROOK;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        EXPECT_THROW(SearchWithVerify(p.Node(), kFfmWorkerBudget, verify), ProbeStopped);
        ASSERT_EQ(Events(FfmSearchEvent::Probe).size(), 1u);
        // With 0 the heuristic is gone during the probe, the knight may take, and the depth is 13.
        // With 1 it stays in force, no taker is left, and the check gets 11.
        EXPECT_EQ(Events(FfmSearchEvent::Probe)[0].probe, verify == 0 ? FfmProbe::Depth13 : FfmProbe::Depth11);
    }
}

// Looks at the set, key and STRICT option twice: as the probe starts, from the recorded event, and
// on the node after the search has returned or thrown. The throwing round shows that they are
// given back on the way out of an exception too.
TEST_F(FfmSearchTest, ProbeRunsUnderItsOwnHeuristicsAndGivesThemBack)
{
    for (const bool throws : {true, false}) {
        g_bStopAtProbe = throws;
        for (const HeuristicsCase& c : kHeuristics) {
            SCOPED_TRACE(std::string(c.name) + (throws ? " throwing" : ""));
            g_vSeen.clear();
            TestPosition p(c.position, {.halfMoves = 9, .task = 21, .problem = true});
            TChessboard& node = p.Node();
            node.heuristics = c.set;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            // The key belongs to the set; restoring one without the other would leave later
            // look-ups with a key that does not match the node's heuristics.
            const int32_t key = node.heuristicsKey;
            p.Data().m_bFfmCustom = c.custom;
            p.Data().m_bKingBandStrict = c.strict;
            if (throws)
                EXPECT_THROW(SearchWithVerify(node, 3, c.verify), ProbeStopped);
            else
                EXPECT_EQ(SearchWithVerify(node, 3, c.verify), 0);
            // Narrowed to this node: in the round that does not throw, the search goes on to the
            // candidates, whose nodes may probe as well.
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe, &node);
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0].heuristics, c.probeSet);
            EXPECT_EQ(probes[0].strict, c.probeStrict);
            EXPECT_EQ(node.heuristics, c.set);
            EXPECT_EQ(node.heuristicsKey, key);
            EXPECT_EQ(p.Data().m_bKingBandStrict, c.strict);
        }
    }
}

// The progress callback at 11 half-moves left, only in the depth-9 nodes.
int g_nProgressCalls = 0;
// Only the number of calls matters, so the arguments are ignored; they are there to fit the
// callback type.
void CountProgress(TChessboard* /*node*/, uint64_t /*worker*/) { ++g_nProgressCalls; }

TEST_F(FfmSearchTest, ProgressIsCalledAtElevenLeftByDepthNineNodesOnly)
{
    g_bStopAtProbe = true;
    // The callback is shared by the whole process, so the one found here is kept and put back at
    // the end of the test.
    const TSearchProgressCallback previous = g_pfnSearchProgress.exchange(&CountProgress);
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        int16_t depth;
        int calls;
    };
    // Half-moves played are the task less those left. With 43 left, a task of 45 means 2 played
    // and no call, a task of 54 means 11 played and one call. A depth-11 node makes no call even
    // at 11 left.
    const Case cases[] = {
        {"ElevenLeft", 11, 21, 9, 1},
        {"ElevenLeftDepthEleven", 11, 21, 11, 0},
        {"FortyThreeLeftTooFewPlayed", 43, 45, 9, 0},
        {"FortyThreeLeftElevenPlayed", 43, 54, 9, 1},
        {"ThirteenLeft", 13, 21, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_nProgressCalls = 0;
        TestPosition p(kNoMate, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        // A start value with all bits set, which a real tick will not match, so a changed field
        // shows that the node wrote its time.
        constexpr uint64_t kUntouched = ~uint64_t{0};
        p.Data().m_ullLastProgressTick = kUntouched;
        // Stopping at the probe keeps deeper nodes from adding calls of their own, so the count
        // belongs to this node alone.
        EXPECT_THROW(SearchWithDepth(p.Node(), kFfmWorkerBudget, c.depth), ProbeStopped);
        EXPECT_EQ(g_nProgressCalls, c.calls);
        EXPECT_EQ(p.Data().m_ullLastProgressTick != kUntouched, c.calls != 0);
    }
    g_pfnSearchProgress.exchange(previous);
}

// The node without a probe: no progress, no probe, no change of the set.
TEST_F(FfmSearchTest, NodeWithoutProbeGoesStraightToItsCandidates)
{
    TestPosition p(kMateInTwo, {.halfMoves = 11, .task = 21, .problem = true});
    p.Node().heuristics = SH_FINDFORCEDMATE;
    // A budget of 1 would allow a mate in one only, yet this mate in two is found: the node works
    // without the passed cap.
    EXPECT_EQ((FfmSearch<2, 1, 0, 1, 0, -11>(p.Node(), 1)), 1);  // works with the unlimited budget
    EXPECT_TRUE(Events(FfmSearchEvent::Probe, &p.Node()).empty());
    // Its replies are searched by the depth-11 node of the same values.
    const std::vector<Seen> entries = Events(FfmSearchEvent::Entry);
    ASSERT_GE(entries.size(), 2u);
    // The depth of -11 marks the node without a probe; its followers run at plain 11.
    EXPECT_EQ(entries[1].tuple.m_shLookForQuickerMateDepth, 11);
    EXPECT_EQ(entries[1].tuple.FfmType, 2);
    // One move is taken off the unlimited budget, not off the 1 that was passed.
    EXPECT_EQ(entries[1].budget, kFfmWorkerBudget - 1);
    EXPECT_EQ(p.Node().heuristics, SH_FINDFORCEDMATE);
}

// The instance table: every tuple once, the entry-level nodes in their two files, every other node
// in the file of its type.
TEST(FfmSearchInstances, TableHoldsEveryTupleOnce)
{
    std::set<std::tuple<int, int, int, int, int, int>> seen;
    std::map<std::string, int> perFile;
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& t = row.tuple;
        // insert reports in second whether the tuple was new, so a repeated row fails at once and
        // the trace shows where.
        EXPECT_TRUE(seen.insert({t.FfmType, t.VerifyHeuristics, t.bLogMoves, t.bUseTemporaryRegister,
                                    t.bQueenMoveDepthCap, t.m_shLookForQuickerMateDepth})
                        .second);
        ++perFile[row.file];
        const std::string group = row.group;
        // Rows of a type group must name their own type in both the group and the file; the entry
        // groups are checked separately below.
        if (group.starts_with("type ")) {
            EXPECT_EQ(group, "type " + std::to_string(t.FfmType));
            EXPECT_EQ(std::string(row.file), "ffm/ffm_search_t" + std::to_string(t.FfmType) + ".cpp");
        }
        if (group == "entry level logged") {
            EXPECT_EQ(t.bLogMoves, 1);
            EXPECT_EQ(std::string(row.file), "ffm/ffm_search_entry_logged.cpp");
        }
        // The entry file: register on, cap and log off; depth 9 for types 0 to 6, depth 11 for
        // types 7 to 9 and the type-2 and type-3 followers; the type-2 node without a probe.
        const bool entryRow = t.bLogMoves == 0 && t.bUseTemporaryRegister == 1 && t.bQueenMoveDepthCap == 0 &&
            ((t.m_shLookForQuickerMateDepth == 9 && t.FfmType <= 6) ||
                (t.m_shLookForQuickerMateDepth == 11 && (t.FfmType >= 7 || t.FfmType == 2 || t.FfmType == 3)) ||
                (t.m_shLookForQuickerMateDepth == -11 && t.FfmType == 2));
        // Comparing two truth values tests both directions: an entry row in another file fails,
        // and so does another row in the entry file.
        EXPECT_EQ(std::string(row.file) == "ffm/ffm_search_entry.cpp", entryRow);
        EXPECT_EQ(std::string(row.group) == "entry level", entryRow);
        if (t.m_shLookForQuickerMateDepth == -11) {
            EXPECT_EQ(t.FfmType, 2);
            EXPECT_EQ(t.bLogMoves, 0);
            EXPECT_EQ(t.bUseTemporaryRegister, 1);
            EXPECT_EQ(t.bQueenMoveDepthCap, 0);
        }
    }
    // The sum of the files below: eight types with 42 rows, types 2 and 3 with 39 each, 39 entry
    // rows and 30 logged ones, so 336 + 78 + 39 + 30 = 483. The entry rows are 13 pairs of type
    // and depth, 7 + 5 + 1, each with the three values of VerifyHeuristics.
    EXPECT_EQ(seen.size(), 483u);
    const std::map<std::string, int> expected = {{"ffm/ffm_search_t0.cpp", 42}, {"ffm/ffm_search_entry.cpp", 39},
        {"ffm/ffm_search_entry_logged.cpp", 30}, {"ffm/ffm_search_t1.cpp", 42}, {"ffm/ffm_search_t2.cpp", 39},
        {"ffm/ffm_search_t3.cpp", 39}, {"ffm/ffm_search_t4.cpp", 42}, {"ffm/ffm_search_t5.cpp", 42},
        {"ffm/ffm_search_t6.cpp", 42}, {"ffm/ffm_search_t7.cpp", 42}, {"ffm/ffm_search_t8.cpp", 42},
        {"ffm/ffm_search_t9.cpp", 42}};
    EXPECT_EQ(perFile, expected);
}

// One body: only the implementation header defines FfmSearch, nothing specialises it, only the
// instantiation files include the body, and they hold nothing but the instantiation of their rows.
std::string ReadSource(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A file that cannot be opened gives empty text and no error; callers that depend on the
    // content have to check for that.
    text << in.rdbuf();
    return text.str();
}

// What a source file other than the body's header must not hold: an explicit specialisation of
// FfmSearch (`template <>` followed by `FfmSearch<` before the next declaration ends) or a
// definition of its body.
std::vector<std::string> SecondBodyFaults(const std::string& text)
{
    std::vector<std::string> faults;
    for (size_t at = text.find("template <>"); at != std::string::npos; at = text.find("template <>", at + 1)) {
        // The first semicolon or brace ends the head of the declaration. A mention of FfmSearch<
        // beyond it belongs to other code, as in a specialisation of std::hash followed by a plain
        // call.
        const size_t end = text.find_first_of(";{", at);
        const size_t name = text.find("FfmSearch<", at);
        // If neither character follows, the head runs to the end of the text and a mention still
        // counts.
        if (name != std::string::npos && (end == std::string::npos || name < end))
            faults.push_back("specialisation: " + text.substr(at, std::min(end, text.size()) - at));
    }
    // A literal match that needs this parameter spelling and the brace on the next line; a
    // declaration ending in a semicolon does not match.
    if (text.find("FfmSearch(TChessboard& node, uint16_t budget)\n{") != std::string::npos)
        faults.push_back("a second body of FfmSearch");
    return faults;
}

// What an instantiation file must not hold: anything but comments, the body's include and one
// list of rows instantiated.
std::vector<std::string> InstantiationFileFaults(const std::string& text)
{
    // Starts from the general check, so a planted specialisation is reported there and again as a
    // line that does not belong.
    std::vector<std::string> faults = SecondBodyFaults(text);
    std::istringstream lines(text);
    std::string line;
    int rowLists = 0;
    while (std::getline(lines, line)) {
        // Comments count only when they start in the first column, and the include must match to
        // the letter; an indented line is reported.
        if (line.empty() || line.starts_with("//") || line == "#include \"ffm/ffm_search_impl.h\"")
            continue;
        // The whole row list has to stand on one line, from the macro's name to its closing
        // arguments.
        if (line.starts_with("BRENNACK_FFM_SEARCH_ROWS_") && line.ends_with("(BRENNACK_FFM_SEARCH_INSTANTIATE, \"\")"))
            ++rowLists;
        else
            faults.push_back("not an instantiation line: " + line);
    }
    // No list would leave the file's rows without instances, and a second would instantiate rows
    // twice or bring in those of another file.
    if (rowLists != 1)
        faults.push_back(std::to_string(rowLists) + " row lists");
    return faults;
}

// Walks the source folders beside the sample directory's parent and ties the instance table to the
// text: the files the table names must include the body, and other sources must not.
TEST(FfmSearchInstances, OneBodyAndInstantiationLinesOnly)
{
    // The source root is two levels above the sample directory.
    const std::filesystem::path root = std::filesystem::path(BRENNACK_SAMPLE_DIR).parent_path().parent_path();
    // Bare file names, because the walk below compares names without their folder.
    std::set<std::string> instantiationFiles;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        instantiationFiles.insert(std::filesystem::path(row.file).filename().string());
    for (const auto& folder : std::filesystem::directory_iterator(root)) {
        // The tests folder has to be left out: the planted specialisations further down would be
        // reported as real ones. Build output and hidden folders hold no sources to check.
        if (!folder.is_directory() || folder.path().filename() == "build" || folder.path().filename() == "tests" ||
            folder.path().filename().string().starts_with("."))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !(name.ends_with(".h") || name.ends_with(".cpp")))
                continue;
            SCOPED_TRACE(entry.path().string());
            const std::string text = ReadSource(entry.path());
            const bool includesBody = text.find("#include \"ffm/ffm_search_impl.h\"") != std::string::npos;
            // Works both ways: an instantiation file without the include fails just like another
            // source that has it.
            EXPECT_EQ(includesBody, instantiationFiles.count(name) == 1);
            // The implementation header is excused, since it is the one place where the body may
            // be defined.
            if (name != "ffm_search_impl.h") {
                EXPECT_EQ(SecondBodyFaults(text), std::vector<std::string>{});
            }
        }
    }
    for (const std::string& name : instantiationFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(InstantiationFileFaults(ReadSource(root / "ffm" / name)), std::vector<std::string>{});
    }
}

// The checks fail on a planted specialisation, a planted second body and a stray line.
TEST(FfmSearchInstances, InstantiationCheckCatchesPlantedFaults)
{
    const std::string file = ReadSource(
        std::filesystem::path(BRENNACK_SAMPLE_DIR).parent_path().parent_path() / "ffm" / "ffm_search_entry.cpp");
    ASSERT_FALSE(file.empty());
    // The real file must pass first, so that the faults found below can only come from the text
    // added to it.
    EXPECT_TRUE(InstantiationFileFaults(file).empty());
    // Three forms: a specialisation with a body spread over lines, a specialisation only declared
    // on one line, and a second general template body, which has no empty template list and is
    // caught by its signature.
    const std::string planted[] = {
        "template <>\nint8_t FfmSearch<2, 0, 0, 1, 0, 9>(TChessboard& node, uint16_t budget)\n{\n    return 0;\n}\n",
        "template <> int8_t FfmSearch<3, 1, 0, 1, 0, 11>(TChessboard&, uint16_t);\n",
        "template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,\n"
        "    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>\n"
        "int8_t FfmSearch(TChessboard& node, uint16_t budget)\n{\n    return 0;\n}\n",
    };
    for (const std::string& text : planted) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SecondBodyFaults(file + text).empty());
        EXPECT_FALSE(InstantiationFileFaults(file + text).empty());
    }
    // A specialisation of something else is no fault of the check over every file.
    EXPECT_TRUE(
        SecondBodyFaults("template <>\nstruct std::hash<TMove>;\nint8_t x = FfmSearch<2, 0, 0, 1, 0, 9>(n, 1);\n")
            .empty());
    // The stray declaration is no second body, so only the line-by-line check can catch it.
    EXPECT_FALSE(InstantiationFileFaults(file + "int8_t Stray();\n").empty());
    EXPECT_FALSE(InstantiationFileFaults(file + file).empty());  // a second row list
}

// Runs the slot belonging to each row's tuple and checks that the instance entered carries that
// same tuple, so two slots swapped in the dispatch table would show up even if both answer 1.
TEST_F(FfmSearchRoutingTest, EveryRowOfTheTableIsEnteredByItsSlot)
{
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& t = row.tuple;
        // The small integer fields are widened to int, because a stream would print them as
        // characters.
        SCOPED_TRACE(testing::Message() << int{t.FfmType} << int{t.VerifyHeuristics} << int{t.bLogMoves}
                                        << int{t.bUseTemporaryRegister} << int{t.bQueenMoveDepthCap} << " "
                                        << t.m_shLookForQuickerMateDepth);
        EXPECT_EQ(RunSlot(t), 1);
        ExpectEntered(t);
        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
    }
}

// Flag bytes of 2 or 7 must reach the same instance as 1, while 0 stays 0: a flag counts as set
// when it is not zero and is not used as an index as it stands.
TEST_F(FfmSearchRoutingTest, TypeZeroSlotsWithFlagBytesAboveOne)
{
    for (const int8_t verify : {-1, 0, 1}) {
        for (const uint8_t log : {0, 1}) {
            SCOPED_TRACE(testing::Message() << int{verify} << int{log});
            // These tuples follow the field order of TFfmSearchTuple, with the depth second, and
            // not the order of FfmSearch's template arguments.
            EXPECT_EQ(RunSlot({log, 9, 2, 0, verify, 2}), 1);
            ExpectEntered({log, 9, 1, 0, verify, 1});
            EXPECT_EQ(RunSlot({log, 11, 7, 0, verify, 0}), 1);
            ExpectEntered({log, 11, 1, 0, verify, 0});
        }
    }
}

// A depth of -9 must not be taken for 9. The answer 0 alone would look like a search that found no
// mate, so the refusal is checked separately.
TEST_F(FfmSearchRoutingTest, TypeZeroSlotWithAFreshDepthWordEntersNoInstance)
{
    EXPECT_EQ(RunSlot({0, -9, 1, 0, 0, 0}), 0);
    ExpectDepthRefused();
}

}  // namespace
