// The FfmSearch nodes of FfmType 7, 8 and 9 beside their entry-level nodes: the node a worker's
// slot runs, the instance below a node and at its level, the type-2 search after a queen capture,
// the level of the candidates, the request withdrawal after a reply search, the register and the
// probes, the queen-move cap and the officer-capture retry. The searches below the searched node
// are scripted through its test hooks; the examples that hold for every type run on all three.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "board/heuristics_key.h"
#include "board/setup.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "platform/spin_flag.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/ffm_node_instances.h"
#include "support/ffm_search_harness.h"
#include "support/handed_moves.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/scratch_dir.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"

namespace {

constexpr TFfmSearchTuple Tuple(uint8_t type, int8_t verify, uint8_t log, uint8_t reg, uint8_t cap, int16_t depth)
{
    return {log, depth, reg, type, verify, cap};
}

constexpr bool SameTuple(const TFfmSearchTuple& a, const TFfmSearchTuple& b)
{
    return a.FfmType == b.FfmType && a.VerifyHeuristics == b.VerifyHeuristics && a.bLogMoves == b.bLogMoves &&
        a.bUseTemporaryRegister == b.bUseTemporaryRegister && a.bQueenMoveDepthCap == b.bQueenMoveDepthCap &&
        a.m_shLookForQuickerMateDepth == b.m_shLookForQuickerMateDepth;
}

// The type-2 node that a node of FfmType 7 to 9 asks after a queen capture.
constexpr TFfmSearchTuple Type2Of(const TFfmSearchTuple& t)
{
    return Tuple(2, t.VerifyHeuristics, 0, t.bUseTemporaryRegister, 0, t.m_shLookForQuickerMateDepth);
}

constexpr int CountRows(uint8_t type, std::string_view group)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += row.tuple.FfmType == type && group == row.group ? 1 : 0;
    return n;
}

constexpr int CountTuple(const TFfmSearchTuple& t)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += SameTuple(row.tuple, t) ? 1 : 0;
    return n;
}

constexpr std::string_view GroupOf(const TFfmSearchTuple& t)
{
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        if (SameTuple(row.tuple, t))
            return row.group;
    return {};
}

// Over the rows of `group`: the distinct type-2 nodes they ask, or -1 when one of them is not a
// row of the table once, in the group of its owner (the entry level with the register, type 2
// without it).
constexpr int DistinctType2Nodes(std::string_view group)
{
    TFfmSearchTuple seen[std::size(kFfmSearchInstances)]{};
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        if (group != row.group)
            continue;
        const TFfmSearchTuple t = Type2Of(row.tuple);
        if (CountTuple(t) != 1 || GroupOf(t) != (t.bUseTemporaryRegister != 0 ? "entry level" : "type 2"))
            return -1;
        bool known = false;
        for (int i = 0; i < n; ++i)
            known = known || SameTuple(seen[i], t);
        if (!known)
            seen[n++] = t;
    }
    return n;
}

// Rows of a type apart from its entry level: six (VerifyHeuristics, log) times seven (register,
// cap, depth); (1, 0, 11) is the entry level's, logged and not.
constexpr int CountOwnRows(uint8_t type, uint8_t reg, uint8_t cap, int16_t depth)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& t = row.tuple;
        n += t.FfmType == type && t.bUseTemporaryRegister == reg && t.bQueenMoveDepthCap == cap &&
                t.m_shLookForQuickerMateDepth == depth && std::string_view(row.group).starts_with("type ")
            ? 1
            : 0;
    }
    return n;
}

static_assert(CountRows(7, "type 7") == 42 && CountRows(8, "type 8") == 42 && CountRows(9, "type 9") == 42);
static_assert(CountRows(7, "entry level") == 3 && CountRows(8, "entry level") == 3 && CountRows(9, "entry level") == 3);
static_assert(CountRows(7, "entry level logged") == 3 && CountRows(8, "entry level logged") == 3 &&
    CountRows(9, "entry level logged") == 3);
static_assert(CountOwnRows(7, 1, 0, 11) == 0 && CountOwnRows(8, 1, 0, 11) == 0 && CountOwnRows(9, 1, 0, 11) == 0);
static_assert(CountOwnRows(7, 1, 0, 9) == 6 && CountOwnRows(8, 0, 1, 11) == 6 && CountOwnRows(9, 0, 0, 11) == 6);
static_assert(
    DistinctType2Nodes("type 7") == 12 && DistinctType2Nodes("type 8") == 12 && DistinctType2Nodes("type 9") == 12);

std::string Name(const TFfmSearchTuple& t) { return FfmTupleText(t); }

int8_t Search(const TFfmSearchTuple& t, TChessboard& node, uint16_t budget)
{
    if (const TFfmNodeInstance* row = FindFfmNodeInstance(t))
        return row->search(node, budget);
    ADD_FAILURE() << "no node " << Name(t);
    return -1;
}

constexpr uint8_t kTypes[] = {7, 8, 9};

// A node search below (or beside) the searched node, as the script saw it.
struct Below {
    TFfmSearchTuple tuple;
    uint16_t budget;
    const TChessboard* node;
    uint8_t handOverMode;   // the thread's flag as the search was entered
    uint8_t shownCount;     // the count of the list shown at the top node's half-moves left
    std::string move;       // the last move of its position
    std::string whiteMove;  // the move before it
};

const TChessboard* g_pTop = nullptr;
uint8_t g_ucTopType = 0;
std::vector<Below> g_vBelow;
// Answers a search below the top node (default: no mate).
std::function<int8_t(TChessboard& node, const TFfmSearchTuple& tuple)> g_fnBelow;

int8_t Script(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (&node == g_pTop && tuple.FfmType == g_ucTopType)
        return -1;
    const TThreadAnalysisData& data = *node.analysisData;
    const uint16_t ply = g_pTop != nullptr ? g_pTop->halfMovesLeft : 0;
    g_vBelow.push_back({tuple, budget, &node, data.m_ucHandOverMode, data.m_aucPlyMoveCount[ply].load(),
        MoveTexts(&node.lastMove, 1)[0], node.parent != nullptr ? MoveTexts(&node.parent->lastMove, 1)[0] : ""});
    return g_fnBelow ? g_fnBelow(node, tuple) : 0;
}

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// Two king moves and two rook checks, each refuted by the scripted searches below.
constexpr const char* kNoQuickMate = "Kd4 Rb1 kh8 ra7";
// After Rb7 Black's king has one reply, Kg8; with a budget of 3 the probe looks for a mate in
// two, which White does not have.
constexpr const char* kOneReply = "Kc6 Rb1 kh8";
constexpr uint16_t kOneReplyBudget = 3;
constexpr int16_t kOtherThread = 7;

class FfmType789Test : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        g_pTop = nullptr;
        g_vBelow.clear();
        g_fnBelow = nullptr;
        m_pfnScript = SetFfmSearchScript(&Script);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        g_fnBelow = nullptr;
        g_pTop = nullptr;
        FfmSearchTest::TearDown();
    }

    // Runs the node of `t` on `node`, whose own body runs; the searches below it are scripted.
    static int8_t Run(const TFfmSearchTuple& t, TChessboard& node, uint16_t budget)
    {
        g_pTop = &node;
        g_ucTopType = t.FfmType;
        g_vBelow.clear();
        g_vSeen.clear();
        return Search(t, node, budget);
    }
    void Hand(TChessboard& node, const std::vector<const char*>& moves) { HandMoves(node, m_vHanded, moves); }
    // The node of kOneReply with Rb7 handed to it.
    std::unique_ptr<TestPosition> OneReplyNode()
    {
        auto p = std::make_unique<TestPosition>(kOneReply,
            PositionOptions{.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        SetFindForcedMate(p->Node());
        Hand(p->Node(), {"b1b7"});
        return p;
    }
    static std::vector<std::string> MovesBelow()
    {
        std::vector<std::string> out;
        for (const Below& b : g_vBelow)
            out.push_back(b.move);
        return out;
    }

    std::vector<TMove> m_vHanded;
    TFfmSearchScript m_pfnScript = nullptr;
};

using TLine = std::vector<std::pair<const char*, const char*>>;

TChessboard& PlayLineByHand(TestPosition& p, const TLine& line)
{
    TChessboard* node = &p.Node();
    for (const auto& [from, to] : line)
        node = &p.PlayByHand(from, to, Derive::Reference);
    return *node;
}

// White's knight has just taken the black queen, and Black's king stepped aside: 7 half-moves left.
constexpr const char* kQueenOnD5 = "Ka1 Nc3 kh8 qd5";
const TLine kKnightTakesD5 = {{"c3", "d5"}, {"h8", "g8"}};

}  // namespace

// Every instance of types 7 to 9 searches the positions after Black's replies with itself, and
// after a queen capture asks the type-2 node of its VerifyHeuristics, register and depth with
// its own budget; over each type's 42 instances those are the twelve type-2 nodes. A mate there
// ends the node before its candidates: no generator and no list shown.
TEST_F(FfmType789Test, EveryInstanceRecursesIntoItselfAndAsksItsTypeTwoNode)
{
    for (const uint8_t type : kTypes) {
        std::set<std::tuple<int, int, int, int, int, int>> asked;
        for (const TFfmNodeInstance& row : kFfmNodeInstances) {
            const TFfmSearchTuple& t = row.tuple;
            if (std::string(row.group) != "type " + std::to_string(type))
                continue;
            SCOPED_TRACE(Name(t));
            {
                TestPosition p(kQueenOnD5, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
                TChessboard& node = PlayLineByHand(p, kKnightTakesD5);
                SetFindForcedMate(node);
                g_fnBelow = [](TChessboard&, const TFfmSearchTuple& below) -> int8_t { return below.FfmType == 2; };
                EXPECT_EQ(Run(t, node, 0x1234), 1);
                ASSERT_EQ(g_vBelow.size(), 1u);
                const Below& b = g_vBelow[0];
                EXPECT_TRUE(SameTuple(b.tuple, Type2Of(t))) << Name(b.tuple);
                EXPECT_EQ(b.node, &node);
                EXPECT_EQ(b.budget, 0x1234);
                // The node shows no list of its own after the answer.
                EXPECT_TRUE(Events(FfmSearchEvent::Generator).empty());
                EXPECT_EQ(p.Data().m_aucPlyMoveCount[7].load(), b.shownCount);
                asked.insert({b.tuple.FfmType, b.tuple.VerifyHeuristics, b.tuple.bLogMoves,
                    b.tuple.bUseTemporaryRegister, b.tuple.bQueenMoveDepthCap, b.tuple.m_shLookForQuickerMateDepth});
            }
            {
                const std::unique_ptr<TestPosition> line = OneReplyNode();
                TestPosition& p = *line;
                g_fnBelow = nullptr;
                EXPECT_EQ(Run(t, p.Node(), kOneReplyBudget), 0);
                ASSERT_EQ(g_vBelow.size(), 1u);
                EXPECT_TRUE(SameTuple(g_vBelow[0].tuple, t)) << Name(g_vBelow[0].tuple);
                EXPECT_EQ(g_vBelow[0].move, "h8g8");
                EXPECT_EQ(g_vBelow[0].budget, kOneReplyBudget - 1);
            }
        }
        EXPECT_EQ(asked.size(), 12u) << int{type};
    }
}

// The type-2 node's mate ends the node without a line of its own in the moves log.
TEST_F(FfmType789Test, TypeTwoMateWritesNoLogLine)
{
    const ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    LogMoves = 1;
    for (const uint8_t type : kTypes) {
        SCOPED_TRACE(int{type});
        TestPosition p(kQueenOnD5, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
        p.Problem().m_nNumber = 6;
        p.Data().m_shThreadNumber = 3;
        TChessboard& node = PlayLineByHand(p, kKnightTakesD5);
        SetFindForcedMate(node);
        {
            const std::lock_guard<std::mutex> lock(MovesLogLock);
            OpenMovesLog(p.Data());
        }
        const std::string file = dir.File("MovesLogger_problem6_thread3.log");
        std::fflush(p.Data().m_pMovesLog);
        const std::string before = ScratchDir::Read(file);
        g_fnBelow = [](TChessboard&, const TFfmSearchTuple& below) -> int8_t { return below.FfmType == 2; };
        EXPECT_EQ(Run(Tuple(type, 1, 1, 0, 1, 9), node, kFfmWorkerBudget), 1);
        std::fflush(p.Data().m_pMovesLog);
        EXPECT_EQ(ScratchDir::Read(file), before);
        p.Data().AdoptMovesLog(nullptr);
        std::filesystem::remove(file);
    }
    LogMoves = 0;
}

// When White's last move took a black queen: not after a rook or nothing taken, not when the
// queen was a black pawn promoted on the line (looked at only after more than two half-moves of
// the task), not without the position before White's move, and only with the heuristics
// fallback on.
TEST_F(FfmType789Test, TypeTwoSearchOnlyAfterTheCaptureOfAnUnpromotedQueen)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        uint16_t task;
        std::vector<std::string_view> line;
        bool fallback;
        bool promoted;  // the taken queen was a pawn of the line
        bool runs;
    };
    const Case cases[] = {
        {"QueenTaken", kQueenOnD5, 9, 9, {"c3d5", "h8g8"}, true, false, true},
        {"RookTaken", "Ka1 Nc3 kh8 rd5", 9, 9, {"c3d5", "h8g8"}, true, false, false},
        {"NothingTaken", "Ka1 Nc3 kh8", 9, 9, {"c3d5", "h8g8"}, true, false, false},
        {"FallbackOff", kQueenOnD5, 9, 9, {"c3d5", "h8g8"}, false, false, false},
        {"PromotedQueenFourPlayed", "Kh1 Ne3 kh8 pd2", 11, 11, {"h1g1", "d2d1=12", "e3d1", "h8g8"}, true, true, false},
        // The promotion was played before the task's first position.
        {"PromotedQueenTwoPlayed", "Kh1 Ne3 kh8 pd2", 11, 9, {"h1g1", "d2d1=12", "e3d1", "h8g8"}, true, true, true},
        // The line's first position has Black to move, or the node is that position.
        {"NoGrandparent", "Ka1 Nd5 kh8", 8, 8, {"h8g8"}, true, false, false},
        {"NoParent", "Ka1 Nd5 kg8", 7, 7, {}, true, false, false},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            TestPosition p(c.position,
                {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
            // The trace then reaches above the task's first position too.
            p.Problem().m_bWhiteAnalysis = c.promoted ? 1 : 0;
            TChessboard* node = &p.Node();
            for (const std::string_view move : c.line) {
                node = PlayMove(*node, move, MoveMakers::Replay);
                ASSERT_NE(node, nullptr) << move;
            }
            ASSERT_EQ(node->halfMovesLeft, 7);
            const TChessboard* before = node->parent != nullptr ? node->parent->parent : nullptr;
            if (before != nullptr) {
                EXPECT_EQ(CameFromBlackPawn(*before, node->parent->lastMove.to), c.promoted);
            }
            SetFindForcedMate(*node);
            p.Data().m_bHeuristicFallback = c.fallback;
            g_fnBelow = [](TChessboard&, const TFfmSearchTuple& below) -> int8_t { return below.FfmType == 2; };
            EXPECT_EQ(Run(Tuple(type, -1, 0, 0, 1, 9), *node, kFfmWorkerBudget), c.runs ? 1 : 0);
            int type2 = 0;
            for (const Below& b : g_vBelow)
                type2 += b.tuple.FfmType == 2 ? 1 : 0;
            EXPECT_EQ(type2, c.runs ? 1 : 0);
            EXPECT_EQ(Events(FfmSearchEvent::Generator).size(), c.runs ? 0u : 1u);
        }
    }
}

// A worker's node with a handed share asks the type-2 node first, on the whole position; the
// share is taken before it, so the type-2 node sees no handed list, and without its mate the node
// searches the share only.
TEST_F(FfmType789Test, HandedWorkerNodeAsksTheTypeTwoNodeBeforeItsShare)
{
    for (const uint8_t type : kTypes) {
        for (const bool mate : {false, true}) {
            SCOPED_TRACE(testing::Message() << int{type} << (mate ? " mate" : " no mate"));
            TestPosition p(kQueenOnD5, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
            TChessboard& node = PlayLineByHand(p, kKnightTakesD5);
            SetFindForcedMate(node);
            Hand(node, {"d5e7", "d5f6"});
            g_fnBelow = [mate](TChessboard&, const TFfmSearchTuple& below) -> int8_t {
                return below.FfmType == 2 && mate;
            };
            EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 1, 11), node, kFfmWorkerBudget), mate ? 1 : 0);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(g_vBelow[0].tuple.FfmType, 2);
            EXPECT_EQ(g_vBelow[0].node, &node);
            EXPECT_EQ(g_vBelow[0].handOverMode, 0);
            EXPECT_TRUE(Events(FfmSearchEvent::Generator).empty());
            if (mate) {
                EXPECT_EQ(g_vBelow.size(), 1u);
            } else {
                // The first reply to each move of the share refutes it.
                ASSERT_EQ(g_vBelow.size(), 3u);
                EXPECT_EQ(g_vBelow[1].whiteMove, "d5e7");
                EXPECT_EQ(g_vBelow[2].whiteMove, "d5f6");
            }
        }
    }
}

// Back at the start position less a black pawn the node asks the generator two types above its
// own, one above when that was its grandparent; the levels above 9 are the type-9 generator's
// (so type 9 keeps its candidates).
TEST_F(FfmType789Test, StartPositionFlagsRaiseTheCandidateLevel)
{
    struct Case {
        const char* name;
        const TLineMoves& moves;
        bool captureRecorded;
        uint8_t above;
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, 2},
        {"Grandparent", kGrandparentBackToStart, true, 1},
        {"Neither", kBackToStart, false, 0},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.moves, c.captureRecorded);
            EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 0, 9), *line->last, 3), 0);  // a cap of 5: no ordering
            const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, line->last);
            ASSERT_EQ(generators.size(), 1u);
            EXPECT_EQ(generators[0].plies, type + c.above);
        }
    }
}

// After a reply search a request served below the node is withdrawn to the saved pair when it is
// for every thread (or this one) and below the node's half-moves left; at the node's own level,
// or for a thread that works elsewhere, it stays. The reply the request ended counts as answered;
// the node's mate may rest on that reply, so a steered solve stores it nowhere.
TEST_F(FfmType789Test, RequestSentBelowIsWithdrawnOrKeepsTheMateOut)
{
    struct Case {
        const char* name;
        uint16_t level;  // the node has 5 half-moves left
        int16_t thread;
        bool withdrawn;
    };
    const Case cases[] = {
        {"OneBelowForEveryThread", 4, kAllThreads, true},
        {"OneBelowForThisThread", 4, 0, true},
        {"OneBelowForAnotherThread", 4, kOtherThread, false},
        {"AtTheNodesLevelForEveryThread", 5, kAllThreads, false},
        {"AtTheNodesLevelForThisThread", 5, 0, false},
        {"AtTheNodesLevelForAnotherThread", 5, kOtherThread, false},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            const std::unique_ptr<TestPosition> line = OneReplyNode();
            TestPosition& p = *line;
            TSearchControl& control = p.Problem().m_ctl;
            ASSERT_TRUE(control.RaiseState(CS_PAUSE, 5));  // the saved pair: a pause of thread 5
            g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
                control.SendRequest(c.level, c.thread, RQ_SKIP);
                return 1;  // as the loop head below answers a request one level above it
            };
            EXPECT_EQ(Run(Tuple(type, -1, 0, 1, 1, 9), p.Node(), kOneReplyBudget), 1);
            EXPECT_EQ(MovesBelow(), std::vector<std::string>{"h8g8"});
            EXPECT_EQ(control.State(), c.withdrawn ? CS_PAUSE : CS_REQUEST);
            EXPECT_EQ(control.Thread(), c.withdrawn ? 5 : c.thread);
            EXPECT_TRUE(control.Steered());
            EXPECT_TRUE(Events(FfmSearchEvent::Store).empty());
            EXPECT_EQ(p.Stored().MovesMate, 0);
        }
    }
}

// A stop posted between the withdrawal's unlocked test and its taking the spin flag stays: the
// test holds the flag while the node reaches the withdrawal, writes the stop, and releases.
TEST_F(FfmType789Test, StopPostedDuringTheWithdrawalStays)
{
    for (const uint8_t type : kTypes) {
        SCOPED_TRACE(int{type});
        const std::unique_ptr<TestPosition> line = OneReplyNode();
        TestPosition& p = *line;
        TSearchControl& control = p.Problem().m_ctl;
        std::unique_ptr<platform::Thread> stopper;
        g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
            control.SendRequest(4, kAllThreads, RQ_SKIP);
            platform::AcquireSpinFlag(control.m_bSpin);
            stopper = platform::StartOwnThread([&control] {
                // Long enough for the node to pass the unlocked test and wait for the flag.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                control.m_shThread.store(kAllThreads, std::memory_order_relaxed);
                control.m_byState.store(CS_STOP, std::memory_order_release);
                platform::ReleaseSpinFlag(control.m_bSpin);
            });
            return 1;
        };
        EXPECT_EQ(Run(Tuple(type, 1, 0, 1, 0, 11), p.Node(), kOneReplyBudget), 1);
        ASSERT_NE(stopper, nullptr);
        stopper->Join();
        EXPECT_EQ(control.State(), CS_STOP);
        EXPECT_EQ(control.Thread(), kAllThreads);
        EXPECT_EQ(control.m_bSpin.load(), 0);
    }
}

// A request at the node's own level, sent while a candidate is searched and served before the
// next: the swap makes the next candidate first and searches the interrupted one after it; the
// shift searches it last.
TEST_F(FfmType789Test, ServesASteeringRequestOnItsList)
{
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<const char*> list;
        const char* interrupted;
        std::vector<std::string> order;
    };
    const std::vector<const char*> four = {"d4c4", "d4d5", "d4e4", "d4e5"};
    const std::vector<const char*> six = {"d4c4", "d4d5", "d4e4", "d4e5", "d4c5", "d4e3"};
    const Case cases[] = {
        {"SwapOfTheSecondOfFour", RQ_SWAP_WITH_NEXT, four, "d4d5", {"d4c4", "d4d5", "d4e4", "d4d5", "d4e5"}},
        {"ShiftOfTheSecondOfFour", RQ_SHIFT_TO_END, four, "d4d5", {"d4c4", "d4d5", "d4e4", "d4e5", "d4d5"}},
        {"SwapServedAtThreeOfSix", RQ_SWAP_WITH_NEXT, six, "d4e4",
            {"d4c4", "d4d5", "d4e4", "d4e5", "d4e4", "d4c5", "d4e3"}},
        {"ShiftServedAtThreeOfSix", RQ_SHIFT_TO_END, six, "d4e4",
            {"d4c4", "d4d5", "d4e4", "d4e5", "d4c5", "d4e3", "d4e4"}},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            TestPosition p(kNoQuickMate, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            Hand(p.Node(), c.list);
            TSearchControl& control = p.Problem().m_ctl;
            bool sent = false;
            const TMove interrupted = MoveFromText(c.interrupted);
            g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
                if (!sent && below.parent->lastMove.to == interrupted.to) {
                    control.SendRequest(9, kAllThreads, c.mode);
                    sent = true;
                }
                return 0;
            };
            EXPECT_EQ(Run(Tuple(type, -1, 1, 0, 0, 9), p.Node(), kFfmWorkerBudget), 0);
            std::vector<std::string> order;
            for (const Below& b : g_vBelow)
                order.push_back(b.whiteMove);
            EXPECT_EQ(order, c.order);
            EXPECT_EQ(control.State(), CS_RUN);
        }
    }
}

// From a task of kRegisterTaskMinimum half-moves on the node uses the register: a registered mate
// answers it before any probe, and its own mate is stored. A shorter task keeps the node away from
// the register: the probe runs, and nothing is stored. With 3 half-moves left, the least a store
// needs, the short task's probe answers: it reads a registered mate and stores its own in the
// shortest task the register takes, and does neither in a shorter one.
TEST_F(FfmType789Test, RegisterOnlyForTasksOfTheRegisterMinimumOrMore)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        bool used;
    };
    const Case cases[] = {
        {"LongestShortTask", 7, kRegisterTaskMinimum - 1, false},
        {"NineLeftInTheLongestShortTask", 9, kRegisterTaskMinimum - 1, false},
        {"ShortestTaskTheRegisterTakes", 7, kRegisterTaskMinimum, true},
        {"NineLeftInTheShortestTask", 9, kRegisterTaskMinimum, true},
        {"TaskOfEleven", 7, 11, true},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            {
                TestPosition p(kNoMate, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
                p.Problem().m_regTemporary.Insert(5, p.Node().squares, true);
                EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 0, 9), p.Node(), 3), c.used ? 1 : 0);
                EXPECT_EQ(Events(FfmSearchEvent::Probe).empty(), c.used);
            }
            {
                TestPosition p(kMateInTwo, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
                EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 0, 9), p.Node(), kFfmWorkerBudget), 1);
                EXPECT_EQ(Events(FfmSearchEvent::Store).size(), c.used ? 1u : 0u);
                EXPECT_EQ(p.Stored().MovesMate != 0, c.used);  // the probe's own store is shorter
            }
        }
        for (const auto& [task, used] :
            {std::pair<uint16_t, bool>{kRegisterTaskMinimum - 1, false}, {kRegisterTaskMinimum, true}}) {
            SCOPED_TRACE(testing::Message() << int{type} << " three left, task " << task);
            {
                TestPosition p(kNoMate, {.halfMoves = 3, .task = task, .problem = true});
                p.Problem().m_regTemporary.Insert(3, p.Node().squares, true);
                EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 0, 9), p.Node(), 3), used ? 1 : 0);
            }
            {
                TestPosition p(kMateInTwo, {.halfMoves = 3, .task = task, .problem = true});
                EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 0, 9), p.Node(), kFfmWorkerBudget), 1);
                EXPECT_TRUE(Events(FfmSearchEvent::Store).empty());  // the probe stores by itself
                EXPECT_EQ(p.Stored().MovesMate != 0, used);
            }
        }
    }
}

// Without the register parameter the node searches a position the register holds as a mate.
TEST_F(FfmType789Test, NodeWithoutTheRegisterSearchesARegisteredMate)
{
    for (const uint8_t type : kTypes) {
        for (const uint8_t reg : {0, 1}) {
            SCOPED_TRACE(testing::Message() << int{type} << " register " << int{reg});
            TestPosition p(kNoMate, {.halfMoves = 7, .task = 11, .problem = true});
            p.Problem().m_regTemporary.Insert(5, p.Node().squares, true);
            EXPECT_EQ(Run(Tuple(type, 1, 0, reg, 1, 11), p.Node(), 3), static_cast<int8_t>(reg));
            EXPECT_EQ(Events(FfmSearchEvent::Probe).empty(), reg == 1);
        }
    }
}

// A probe's mate is stored with min(half-moves left, the probe's plies), plus twice the
// additional moves of an enclosing quicker-mate search when its flag is set.
TEST_F(FfmType789Test, ProbeMateIsStoredWithTheAdditionalMoves)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        uint16_t task;
        int16_t depth;
        uint8_t flag;
        FfmProbe probe;
        uint16_t stored;
    };
    const Case cases[] = {
        {"DepthElevenThirteenLeft", kMateInTwo, 13, 13, 11, 1, FfmProbe::Depth11, 15},
        {"DepthElevenWithoutTheFlag", kMateInTwo, 13, 13, 11, 0, FfmProbe::Depth11, 11},
        // White in check from a queen the rook takes.
        {"DepthThirteenFifteenLeft", "Kg6 Ra1 qa6 kh8", 15, 15, 9, 1, FfmProbe::Depth13, 17},
        {"DepthNineSevenLeft", kMateInTwo, 7, 11, 9, 1, FfmProbe::Depth9, 11},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
            p.Data().m_ucQuickerMateNesting = 1;
            p.Data().m_bQuickerMateCap = c.flag;
            p.Data().m_ashQuickerMateBounds[1] = 2;
            EXPECT_EQ(Run(Tuple(type, 0, 1, 1, 0, c.depth), p.Node(), kFfmWorkerBudget), 1);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_FALSE(probes.empty());
            EXPECT_EQ(probes.back().probe, c.probe);
            const std::vector<Seen> stores = Events(FfmSearchEvent::Store);
            ASSERT_EQ(stores.size(), 1u);
            EXPECT_EQ(stores[0].plies, c.stored);
        }
    }
}

// The budget of the search after a reply: one less, or at most 4 after a queen move (a promotion
// to a queen included) when fewer than three black officers stand on inner squares of the node
// and the cap is on.
TEST_F(FfmType789Test, QueenMoveCapsTheBudgetBelow)
{
    constexpr const char* kTwoInner = "Kh1 Qa1 Ra2 ke8 nc6 bd6";
    constexpr const char* kThreeInner = "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6";
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint16_t budget;
        uint8_t cap;
        uint16_t below;
    };
    const Case cases[] = {
        {"QueenMoveBudgetEight", kTwoInner, "a1a3", 8, 1, 4},
        {"ThreeInnerBudgetEight", kThreeInner, "a1a3", 8, 1, 7},
        {"QueenMoveBudgetSix", kTwoInner, "a1a3", 6, 1, 4},
        {"ThreeInnerBudgetSix", kThreeInner, "a1a3", 6, 1, 5},
        {"RookMoveBudgetSix", kTwoInner, "a2a3", 6, 1, 5},
        {"QueenMoveBudgetFive", kTwoInner, "a1a3", 5, 1, 4},
        {"QueenMoveBudgetFiveWithoutCap", kTwoInner, "a1a3", 5, 0, 4},
        {"KnightMoveBudgetSeven", "Kh1 Qa1 Ng1 ke8 nc6 bd6", "g1f3", 7, 1, 6},
        {"QueenMoveUnlimited", kTwoInner, "a1a3", kFfmWorkerBudget, 1, 4},
        {"ThreeInnerUnlimited", kThreeInner, "a1a3", kFfmWorkerBudget, 1, kFfmWorkerBudget - 1},
        {"RookMoveUnlimited", kTwoInner, "a2a3", kFfmWorkerBudget, 1, kFfmWorkerBudget - 1},
        {"QueenMoveWithoutCap", kTwoInner, "a1a3", kFfmWorkerBudget, 0, kFfmWorkerBudget - 1},
        {"PromotionToAQueen", "Kh1 Pg7 ke8 nc6 bd6", "g7g8=12", kFfmWorkerBudget, 1, 4},
        // The officers are counted before White's move: the one the queen takes counts.
        {"QueenTakesTheThirdInner", "Kh1 Qa1 ke8 nc6 bd6 rf6", "a1f6", kFfmWorkerBudget, 1, kFfmWorkerBudget - 1},
        {"EdgeOfficerIsNotInner", "Kh1 Qa1 Ra2 ke8 nc6 bd6 nh5", "a1a3", kFfmWorkerBudget, 1, 4},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            Hand(p.Node(), {c.move});
            EXPECT_EQ(Run(Tuple(type, 0, 0, 1, c.cap, 9), p.Node(), c.budget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(g_vBelow[0].budget, c.below);
        }
    }
}

// The retry of a reply after White took Black's last officer counts White's queens, rooks,
// bishops and knights and one more when the kings stand at most three squares apart: queen and
// rook pass with the kings three apart and fail four apart. Only Ke7 goes to the retry, which
// proves the mate after it; that mate answers Ke7 only, and the later replies are still searched.
TEST_F(FfmType789Test, RetryCountsTheKingsWithinThreeSquares)
{
    struct Case {
        const char* name;
        const char* position;
        int8_t result;
        std::vector<std::string> replies;  // searched below, in order
    };
    const Case cases[] = {
        {"KingsThreeApart", "Kd4 Qh2 Rb6 kd7 nc6", 1, {"d7c6", "d7e7", "d7d8", "d7e8"}},
        {"KingsFourApart", "Kd3 Qh2 Rb6 kd7 nc6", 0, {"d7c6", "d7e7"}},
    };
    for (const uint8_t type : kTypes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            TestPosition p(c.position, {.halfMoves = 7, .task = 21, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            Hand(p.Node(), {"b6c6"});
            g_fnBelow = [](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
                return MoveTexts(&below.lastMove, 1)[0] != "d7e7";
            };
            EXPECT_EQ(Run(Tuple(type, 0, 0, 1, 0, 9), p.Node(), kFfmWorkerBudget), c.result);
            EXPECT_EQ(MovesBelow(), c.replies);
        }
    }
}

namespace {

// The slot routing of types 7 to 9; the slot's own FfmType is set per type.
struct SlotCase {
    const char* name;
    TFfmSearchTuple slot;     // log, depth, register, type, verify, cap as the slot holds them
    TFfmSearchTuple entered;  // the node run, or the type 0 when none runs
    const char* error;        // the end of the worker's error when none runs
};

const SlotCase kSlots[] = {
    {"RegisterOffCapOnDepthEleven", {0, 11, 0, 0, 1, 1}, {0, 11, 0, 0, 1, 1}, nullptr},
    {"EntryLevel", {0, 11, 1, 0, 0, 0}, {0, 11, 1, 0, 0, 0}, nullptr},
    {"EntryLevelLogged", {1, 11, 1, 0, -1, 0}, {1, 11, 1, 0, -1, 0}, nullptr},
    {"RegisterTwoCountsAsOn", {1, 9, 2, 0, -1, 1}, {1, 9, 1, 0, -1, 1}, nullptr},
    {"CapByte255CountsAsOn", {0, 11, 0, 0, 0, 255}, {0, 11, 0, 0, 0, 1}, nullptr},
    {"BothFlagsAboveOne", {1, 9, 7, 0, 1, 255}, {1, 9, 1, 0, 1, 1}, nullptr},
    {"DepthTen", {0, 10, 1, 0, 1, 1}, {}, "for m_shLookForQuickerMateDepth"},
    {"DepthZero", {0, 0, 0, 0, 0, 0}, {}, "for m_shLookForQuickerMateDepth"},
    {"DepthMinusNine", {1, -9, 1, 0, -1, 1}, {}, "for m_shLookForQuickerMateDepth"},
    {"DepthMinusEleven", {0, -11, 1, 0, 0, 0}, {}, "for m_shLookForQuickerMateDepth"},
    {"VerifyTwo", {0, 11, 0, 0, 2, 1}, {}, "for VerifyHeuristics"},
};

}  // namespace

TEST_F(FfmSearchRoutingTest, TypesSevenToNineRunTheNodeOfTheSlotOrNone)
{
    for (const uint8_t type : kTypes) {
        for (const SlotCase& c : kSlots) {
            SCOPED_TRACE(testing::Message() << int{type} << " " << c.name);
            TFfmSearchTuple slot = c.slot;
            slot.FfmType = type;
            if (c.error == nullptr) {
                TFfmSearchTuple entered = c.entered;
                entered.FfmType = type;
                EXPECT_EQ(RunSlot(slot), 1);
                ExpectEntered(entered);
                EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
            } else {
                EXPECT_EQ(RunSlot(slot), 0);
                EXPECT_TRUE(Events(FfmSearchEvent::Entry).empty());
                EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 1);
                EXPECT_TRUE(m_position.Problem().m_wsWorkerError.ends_with(c.error))
                    << m_position.Problem().m_wsWorkerError;
            }
        }
    }
}

namespace {

// The node searches the workers of a real level entered, with whether each was handed a share.
std::mutex g_lockWorkers;
std::atomic<const TChessboard*> g_pLevelTop{nullptr};
std::vector<std::pair<TFfmSearchTuple, bool>> g_vWorkers;

int8_t WorkerScript(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t /*budget*/)
{
    if (&node == g_pLevelTop)
        return -1;
    const std::lock_guard<std::mutex> lock(g_lockWorkers);
    g_vWorkers.push_back({tuple, node.analysisData->m_ucHandOverMode != 0});
    return 0;
}

}  // namespace

// An instance that opens a level writes its own six values into the slots: its workers run the
// same instance on their shares.
TEST(FfmType789Levels, WorkersRunTheInstanceThatOpenedTheLevel)
{
    const TFfmSearchTuple tuples[] = {Tuple(7, -1, 1, 0, 1, 11), Tuple(8, 0, 1, 0, 1, 11), Tuple(9, 1, 0, 0, 1, 11)};
    const TFfmSearchRecorder recorder = SetFfmSearchRecorder(nullptr);
    const TFfmSearchScript script = SetFfmSearchScript(&WorkerScript);
    for (const TFfmSearchTuple& t : tuples) {
        SCOPED_TRACE(Name(t));
        g_vWorkers.clear();
        TestPosition p(kNoQuickMate, {.halfMoves = 13, .task = 15, .markedLine = false, .problem = true});
        p.Problem().m_byLevels = 2;
        p.Data().m_ucThreadsPerLevel = 4;
        SetFindForcedMate(p.Node());
        g_pLevelTop = &p.Node();
        EXPECT_EQ(Search(t, p.Node(), kFfmWorkerBudget), 0);
        g_pLevelTop = nullptr;
        const std::lock_guard<std::mutex> lock(g_lockWorkers);
        EXPECT_FALSE(g_vWorkers.empty());
        int handed = 0;
        for (const auto& [tuple, share] : g_vWorkers) {
            EXPECT_TRUE(SameTuple(tuple, t)) << Name(tuple);
            handed += share ? 1 : 0;
        }
        EXPECT_EQ(handed, static_cast<int>(g_vWorkers.size()));
    }
    SetFfmSearchScript(script);
    SetFfmSearchRecorder(recorder);
}
