// The entry-level FindForcedMate nodes without the moves log, their depth-11 type-2 and type-3
// nodes and the type-2 node without a probe: their worker slots, and the node's behaviour run on
// each of these instances (the tuple is a column of every table).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "board/heuristics_key.h"
#include "board/repetition.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "platform/clock.h"
#include "platform/spin_flag.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/ffm_search_harness.h"
#include "support/handed_moves.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"
#include "threads/search_progress.h"

namespace {

constexpr bool SameText(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }

constexpr int CountEntryRows()
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += SameText(row.group, "entry level") && SameText(row.file, "ffm/ffm_search_entry.cpp") ? 1 : 0;
    return n;
}
// 7 types at depth 9, 3 at depth 11, the depth-11 type-2 and type-3 nodes and the node without
// a probe, each for VerifyHeuristics 1, 0 and -1.
static_assert(CountEntryRows() == 39);

using TSearch = int8_t (*)(TChessboard& node, uint16_t budget);

struct EntryNode {
    TFfmSearchTuple tuple;
    TSearch search;
};

#define ENTRY_NODE(T, V, L, R, C, D, Group, File) {{L, D, R, T, V, C}, &FfmSearch<T, V, L, R, C, D>},
constexpr EntryNode kEntryNodes[] = {BRENNACK_FFM_SEARCH_ROWS_ENTRY(ENTRY_NODE, "")};
#undef ENTRY_NODE
static_assert(std::size(kEntryNodes) == 39);

// The entry tuple of a type, VerifyHeuristics and quicker-mate depth.
constexpr TFfmSearchTuple Entry(uint8_t type, int8_t verify, int16_t depth) { return {0, depth, 1, type, verify, 0}; }

bool SameTuple(const TFfmSearchTuple& a, const TFfmSearchTuple& b)
{
    return a.FfmType == b.FfmType && a.VerifyHeuristics == b.VerifyHeuristics && a.bLogMoves == b.bLogMoves &&
        a.bUseTemporaryRegister == b.bUseTemporaryRegister && a.bQueenMoveDepthCap == b.bQueenMoveDepthCap &&
        a.m_shLookForQuickerMateDepth == b.m_shLookForQuickerMateDepth;
}

std::string Name(const TFfmSearchTuple& t)
{
    return "<" + std::to_string(t.FfmType) + "," + std::to_string(t.VerifyHeuristics) + "," +
        std::to_string(t.bLogMoves) + "," + std::to_string(t.bUseTemporaryRegister) + "," +
        std::to_string(t.bQueenMoveDepthCap) + "," + std::to_string(t.m_shLookForQuickerMateDepth) + ">";
}

// Runs the entry instance of `tuple`.
int8_t Search(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    for (const EntryNode& e : kEntryNodes)
        if (SameTuple(e.tuple, tuple))
            return e.search(node, budget);
    ADD_FAILURE() << "no entry instance " << Name(tuple);
    return -1;
}

// The entry tuples that `keep` accepts.
std::vector<TFfmSearchTuple> EntryTuples(const std::function<bool(const TFfmSearchTuple&)>& keep)
{
    std::vector<TFfmSearchTuple> out;
    for (const EntryNode& e : kEntryNodes)
        if (keep(e.tuple))
            out.push_back(e.tuple);
    return out;
}

bool WithProbe(const TFfmSearchTuple& t) { return t.m_shLookForQuickerMateDepth != -11; }
bool DepthNine(const TFfmSearchTuple& t) { return t.m_shLookForQuickerMateDepth == 9; }

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// ---------------------------------------------------------------------------------------------
// Worker slots.

class EntrySlotTest : public FfmSearchRoutingTest {};

TEST_F(EntrySlotTest, RegisterFlagByteTwoEntersTheEntryInstance)
{
    for (const EntryNode& e : kEntryNodes) {
        SCOPED_TRACE(Name(e.tuple));
        TFfmSearchTuple slot = e.tuple;
        slot.bUseTemporaryRegister = 2;
        EXPECT_EQ(RunSlot(slot), 1);
        ExpectEntered(e.tuple);
        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
    }
}

// Depth -11 selects the node without a probe only with FfmType 2, the register on and no log.
TEST_F(EntrySlotTest, DepthMinusElevenWithOtherValuesIsADepthError)
{
    for (const int8_t verify : {-1, 0, 1}) {
        const TFfmSearchTuple slots[] = {
            {0, -11, 1, 3, verify, 0},  // FfmType 3
            {1, -11, 1, 2, verify, 0},  // the moves log
            {0, -11, 0, 2, verify, 0},  // no register
        };
        for (const TFfmSearchTuple& slot : slots) {
            SCOPED_TRACE(Name(slot));
            EXPECT_EQ(RunSlot(slot), 0);
            ExpectDepthRefused();
        }
    }
}

// The workers of the node without a probe search their share with that node (its children with
// the depth-11 node), not answer 0 unsearched.
TEST_F(EntrySlotTest, NodeWithoutProbeSlotSearchesItsShare)
{
    struct Case {
        const char* name;
        const char* position;
        std::vector<const char*> share;
        int8_t result;
    };
    const Case cases[] = {
        {"ShareWithTheMate", kMateInTwo, {"b1b2", "f6f7"}, 1},
        {"ShareWithoutMate", kNoMate, {"c3c4"}, 0},
    };
    for (const int8_t verify : {-1, 0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " " << int{verify});
            g_vSeen.clear();
            TestPosition p(c.position, {.halfMoves = 5, .task = 11, .problem = true});
            std::vector<TMove> share;
            for (const char* m : c.share)
                share.push_back(MoveFromText(m));
            ThreadSlotDeque slots;
            slots.Resize(1);
            ThreadSlot& slot = slots[0];
            slot.SetParameters(Entry(2, verify, -11));
            slot.m_pNode = &p.Node();
            slot.m_pMoves = share.data();
            slot.m_ucMoveCount = static_cast<uint8_t>(share.size());
            slot.m_shThreadNumber = 1;
            slot.m_cState.exchange(kSlotRunning);
            FindMateMultithreadingLevelThreadProcFFM(&slot);
            EXPECT_EQ(slot.m_cResult, c.result);
            EXPECT_EQ(p.Problem().m_bWorkerError.load(), 0);
            const std::vector<Seen> entries = Events(FfmSearchEvent::Entry);
            ASSERT_GE(entries.size(), c.result == 1 ? 2u : 1u);
            EXPECT_TRUE(SameTuple(entries[0].tuple, Entry(2, verify, -11)));
            EXPECT_EQ(entries[0].budget, kFfmWorkerBudget);
            for (size_t k = 1; k < entries.size(); ++k)
                EXPECT_EQ(entries[k].tuple.m_shLookForQuickerMateDepth, 11);
            EXPECT_TRUE(Events(FfmSearchEvent::Generator, &p.Node()).empty());  // the share, not its own list
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The node on its own: the searches below the searched node (and its other searches on itself)
// are scripted, the level launcher finds no worker.

struct Below {
    TMove whiteMove;  // the White candidate above it
    TMove reply;      // the last move, Black's for a node below a reply
    TFfmSearchTuple tuple;
    uint16_t budget;
    uint8_t threadType;  // the thread's FfmType while it runs
    const TChessboard* node;
};

const TChessboard* g_pTop = nullptr;
TFfmSearchTuple g_topTuple;
std::vector<Below> g_vBelow;
std::function<int8_t(TChessboard& node, const TFfmSearchTuple& tuple)> g_fnBelow;

int8_t ScriptBelow(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (g_pTop == nullptr || (&node == g_pTop && SameTuple(tuple, g_topTuple)))
        return -1;
    g_vBelow.push_back({node.parent != nullptr ? node.parent->lastMove : TMove{}, node.lastMove, tuple, budget,
        node.analysisData->FfmType, &node});
    return g_fnBelow ? g_fnBelow(node, tuple) : 0;
}

int8_t NoWorker(TChessboard& /*node*/, uint8_t /*count*/, const TMove* /*moves*/) { return kNoWorkerStarted; }

class EntryNodeTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        g_pTop = nullptr;
        g_vBelow.clear();
        g_fnBelow = nullptr;
        m_pfnScript = SetFfmSearchScript(&ScriptBelow);
        m_pfnLaunch = SetFfmLaunchScript(&NoWorker);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        SetFfmLaunchScript(m_pfnLaunch);
        g_fnBelow = nullptr;
        g_pTop = nullptr;
        FfmSearchTest::TearDown();
    }
    // Starts a case: `node` is searched by `tuple`, everything below it is scripted.
    static void Top(TChessboard& node, const TFfmSearchTuple& tuple)
    {
        g_vSeen.clear();
        g_vBelow.clear();
        g_fnBelow = nullptr;
        g_pTop = &node;
        g_topTuple = tuple;
    }
    void Hand(TChessboard& node, const std::vector<const char*>& moves) { m_handed.Hand(node, moves); }
    static std::vector<std::string> WhiteMovesBelow()
    {
        std::vector<std::string> out;
        for (const Below& b : g_vBelow)
            out.push_back(MoveTexts(&b.whiteMove, 1)[0]);
        return out;
    }

    THandedMoves m_handed;
    TFfmSearchScript m_pfnScript = nullptr;
    TFfmLaunchScript m_pfnLaunch = nullptr;
};

int g_nProgressCalls = 0;
void CountProgress(TChessboard* /*node*/, uint64_t /*worker*/) { ++g_nProgressCalls; }

class ProgressCounter {
public:
    ProgressCounter() : m_pfnPrevious(g_pfnSearchProgress.exchange(&CountProgress)) { g_nProgressCalls = 0; }
    ~ProgressCounter() { g_pfnSearchProgress.exchange(m_pfnPrevious); }

private:
    TSearchProgressCallback m_pfnPrevious;
};

// At 11 half-moves left a depth-9 node reports progress; the node without a probe neither
// reports, nor probes, nor touches its heuristic set and key.
TEST_F(EntryNodeTest, NodeWithoutProbeSkipsProgressAndProbes)
{
    const ProgressCounter progress;
    for (const int8_t verify : {-1, 0, 1}) {
        for (const int16_t depth : {9, -11}) {
            const TFfmSearchTuple tuple = Entry(2, verify, depth);
            SCOPED_TRACE(Name(tuple));
            g_nProgressCalls = 0;
            TestPosition p(kNoMate, {.halfMoves = 11, .task = 21, .problem = true});
            TChessboard& node = p.Node();
            node.heuristics = SH_FINDFORCEDMATE | SH_SWEEPINGWHITEROOK;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            const uint32_t set = node.heuristics;
            const int32_t key = node.heuristicsKey;
            Top(node, tuple);
            g_bStopAtProbe = depth == 9;
            if (depth == 9) {
                EXPECT_THROW(Search(tuple, node, kFfmWorkerBudget), ProbeStopped);
                EXPECT_EQ(g_nProgressCalls, 1);
                continue;
            }
            EXPECT_EQ(Search(tuple, node, kFfmWorkerBudget), 0);
            EXPECT_EQ(g_nProgressCalls, 0);
            EXPECT_TRUE(Events(FfmSearchEvent::Probe).empty());
            for (const Seen& s : Events(FfmSearchEvent::Generator, &node))
                EXPECT_EQ(s.heuristics, set);
            EXPECT_FALSE(g_vBelow.empty());
            EXPECT_EQ(node.heuristics, set);
            EXPECT_EQ(node.heuristicsKey, key);
        }
    }
}

// A line that closed a cycle of knight checks: for types 1 and 2 a reply the node's own kind
// fails is searched again by the type-3 node of the same values; the thread's FfmType reads 3
// meanwhile and the root's afterwards. The node without a probe searches below with the depth-11
// nodes and the budget 32766, whatever budget it was given.
TEST_F(EntryNodeTest, ChildrenAndTheTypeThreeFollowUp)
{
    const std::vector<TFfmSearchTuple> tuples =
        EntryTuples([](const TFfmSearchTuple& t) { return t.FfmType == 1 || t.FfmType == 2; });
    for (const TFfmSearchTuple& tuple : tuples) {
        SCOPED_TRACE(Name(tuple));
        const bool withoutProbe = tuple.m_shLookForQuickerMateDepth == -11;
        TestPosition p("Ka1 Nh6 Pg6 kh8 pf7 pg7 ph7 pb3",
            {.halfMoves = 21, .task = 21, .markedLine = false, .problem = true});
        TChessboard* node = &p.Node();
        for (int pair = 0; pair < 4; ++pair) {
            node = &p.PlayByHand("h6", "f7", Derive::SetUp);
            node = &p.PlayByHand("h8", "g8", Derive::SetUp);
            node = &p.PlayByHand("f7", "h6", Derive::SetUp);
            node = &p.PlayByHand("g8", "h8", Derive::SetUp);
        }
        ASSERT_TRUE(IsRepeatedInLine(*node, 8));
        Top(*node, tuple);
        SetFindForcedMate(*node);
        p.Data().FfmType = 5;
        Hand(*node, {"a1b1"});
        EXPECT_EQ(Search(tuple, *node, withoutProbe ? 1 : kFfmWorkerBudget), 0);
        const int16_t childDepth = withoutProbe ? 11 : tuple.m_shLookForQuickerMateDepth;
        ASSERT_EQ(g_vBelow.size(), 2u);
        EXPECT_TRUE(SameTuple(g_vBelow[0].tuple, Entry(tuple.FfmType, tuple.VerifyHeuristics, childDepth)));
        EXPECT_EQ(g_vBelow[0].budget, 32766);
        EXPECT_EQ(g_vBelow[0].threadType, 5);
        EXPECT_TRUE(SameTuple(g_vBelow[1].tuple, Entry(3, tuple.VerifyHeuristics, childDepth)));
        EXPECT_EQ(g_vBelow[1].budget, 32766);
        EXPECT_EQ(g_vBelow[1].threadType, 3);
        EXPECT_EQ(p.Data().FfmType, 5);
    }
}

// Types 7 to 9 after White took the black queen, with the fallback on: the type-2 depth-11 node
// runs on the node itself with its budget; its mate ends the node without candidates and without
// a mate in the register. In the shortest task the register takes, the depth-11 probe before it
// stores its no mate within the 7 half-moves left (a knight cannot mate), and nothing else is
// stored; a shorter task stores nothing at all.
TEST_F(EntryNodeTest, TypeTwoSearchAfterTheQueenWasTaken)
{
    for (const TFfmSearchTuple& tuple : EntryTuples([](const TFfmSearchTuple& t) { return t.FfmType >= 7; })) {
        for (const auto& [task, answer] : {std::pair<uint16_t, int8_t>{kRegisterTaskMinimum - 1, 1},
                 {kRegisterTaskMinimum - 1, 0}, {kRegisterTaskMinimum, 1}, {kRegisterTaskMinimum, 0}}) {
            SCOPED_TRACE(Name(tuple) + " task " + std::to_string(task) + " answer " + std::to_string(answer));
            TestPosition p("Ka1 Nc3 kh8 qd5", {.halfMoves = 9, .task = task, .markedLine = false, .problem = true});
            p.PlayByHand("c3", "d5", Derive::Reference);
            TChessboard& node = p.PlayByHand("h8", "g8", Derive::Reference);
            Top(node, tuple);
            SetFindForcedMate(node);
            p.Data().m_bHeuristicFallback = 1;
            g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
                return &below == &node ? answer : 0;
            };
            const uint32_t storedBefore = p.Problem().m_regTemporary.GetElementsIn();
            EXPECT_EQ(Search(tuple, node, 0x1234), answer);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(g_vBelow[0].node, &node);
            EXPECT_TRUE(SameTuple(g_vBelow[0].tuple, Entry(2, tuple.VerifyHeuristics, 11)));
            EXPECT_EQ(g_vBelow[0].budget, 0x1234);
            EXPECT_EQ(Events(FfmSearchEvent::Generator, &node).size(), answer == 1 ? 0u : 1u);
            if (answer == 1) {
                EXPECT_TRUE(Events(FfmSearchEvent::Store).empty());
                TRegisterItemValue stored{0, 0};
                const bool found = FindOwnTableEntry(node, stored);
                EXPECT_EQ(found, task >= kRegisterTaskMinimum);
                EXPECT_EQ(stored.MovesMate, 0);
                EXPECT_EQ(stored.MovesNoMate, found ? 7 : 0);
                EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn(), storedBefore + (found ? 1u : 0u));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Entry and register.

// A budget of 1 answers by the mate-in-one test alone; a budget of 2 probes a copy cut to 3
// half-moves left with the node's parent, and the node stays as it was.
TEST_F(EntryNodeTest, SmallBudgetsAnswerByTheShortTask)
{
    for (const EntryNode& e : kEntryNodes) {
        const bool withoutProbe = e.tuple.m_shLookForQuickerMateDepth == -11;
        for (const uint16_t budget : {1, 2}) {
            SCOPED_TRACE(Name(e.tuple) + " budget " + std::to_string(budget));
            g_vSeen.clear();
            TestPosition p(kMateInTwo, {.halfMoves = 7, .task = 11, .problem = true});
            TChessboard& node = p.Node();
            const uint32_t set = node.heuristics;
            // The node without a probe keeps to the unlimited budget: it never takes the short task.
            if (withoutProbe) {
                EXPECT_EQ(e.search(node, budget), 1);
                for (const Seen& s : Events(FfmSearchEvent::Probe, &node))
                    EXPECT_NE(s.probe, FfmProbe::MateInOne);
                continue;
            }
            EXPECT_EQ(e.search(node, budget), budget == 1 ? 0 : 1);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_EQ(probes.size(), budget == 1 ? 1u : 2u);
            EXPECT_EQ(probes[0].probe, FfmProbe::MateInOne);
            EXPECT_EQ(probes[0].node, &node);
            if (budget == 2) {
                EXPECT_EQ(probes[1].probe, FfmProbe::RegisterProbe);
                EXPECT_EQ(probes[1].halfMovesLeft, 3);
                EXPECT_NE(probes[1].node, &node);
                EXPECT_EQ(probes[1].parent, node.parent);
            }
            EXPECT_EQ(node.halfMovesLeft, 7);
            EXPECT_EQ(node.heuristics, set);
            EXPECT_EQ(Events(FfmSearchEvent::Entry).size(), 1u);  // no node search below it
        }
    }
}

// The tuples of the register tables: a few of each kind.
const TFfmSearchTuple kRegisterTuples[] = {Entry(0, 1, 9), Entry(1, 0, 9), Entry(4, -1, 9), Entry(2, 0, 11),
    Entry(3, 1, 11), Entry(7, 0, 11), Entry(9, -1, 11), Entry(2, 1, -11)};

// Whether the node took its answer from the register: a stored mate of 3 half-moves answers it
// before any probe.
struct RegisterCase {
    const char* name;
    const char* position;
    std::vector<std::pair<const char*, const char*>> line;
    uint16_t halfMoves;  // of the first position
    uint8_t whiteCheck;  // written into the node when not 0
    bool consulted;
};

void RunRegisterCases(const std::vector<RegisterCase>& cases)
{
    for (const TFfmSearchTuple& tuple : kRegisterTuples) {
        for (const RegisterCase& c : cases) {
            SCOPED_TRACE(Name(tuple) + " " + c.name);
            g_vSeen.clear();
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 11, .markedLine = false, .problem = true});
            TChessboard* node = &p.Node();
            for (const auto& [from, to] : c.line)
                node = &p.PlayByHand(from, to, Derive::Reference);
            ASSERT_TRUE(node->IsWhiteToMove());
            ASSERT_EQ(node->halfMovesLeft, 7);
            if (c.whiteCheck != 0)
                node->whiteKingCheck = c.whiteCheck;
            p.Problem().m_regTemporary.Insert(3, node->squares, true);
            g_pTop = node;
            g_topTuple = tuple;
            const int8_t result = Search(tuple, *node, 3);
            g_pTop = nullptr;
            // Taken from the register: its mate, before any probe or candidate search.
            const bool fromRegister = result == 1 && Events(FfmSearchEvent::Probe, node).empty() && g_vBelow.empty();
            g_vBelow.clear();
            EXPECT_EQ(fromRegister, c.consulted);
        }
    }
}

// After d7-d5 beside a white pawn on e5 or c5 the register is not consulted while White is not
// in check or in check from that pawn only; a check by another piece, or a double check, lets it.
TEST_F(EntryNodeTest, RegisterAfterABlackDoubleStep)
{
    RunRegisterCases({
        {"PawnOnE5", "Kh1 Pe5 kh8 pd7", {{"d7", "d5"}}, 8, 0, false},
        {"PawnOnC5", "Kh1 Pc5 kh8 pd7", {{"d7", "d5"}}, 8, 0, false},
        {"CheckFromThePawn", "Kc4 Pe5 kh8 pd7", {{"d7", "d5"}}, 8, 0, false},
        {"CheckFromARook", "Kh1 Pe5 kh8 pd7 ra1", {{"d7", "d5"}}, 8, 0, true},
        {"DoubleCheck", "Kc4 Pe5 kh8 pd7 rc8", {{"d7", "d5"}}, 8, kDoubleCheck, true},
    });
}

// King e1 with rooks a1 and h1 as at the start: when a rook left h1 and came back during the
// line, the castling right is gone and the register is not consulted.
TEST_F(EntryNodeTest, RegisterAfterALostCastlingRight)
{
    RunRegisterCases({
        {"RookCameBackToH1", "Ke1 Ra1 Rh1 Pa2 Ph2 kd8", {{"h1", "g1"}, {"d8", "c8"}, {"g1", "h1"}, {"c8", "d8"}}, 11, 0,
            false},
        {"RooksUntouched", "Ke1 Ra1 Rh1 Pa2 Ph2 kd8", {{"a2", "a3"}, {"d8", "c8"}, {"a3", "a4"}, {"c8", "d8"}}, 11, 0,
            true},
    });
}

// A doubtful register answer ends the node with 0 under the FindForcedMate heuristic and is
// ignored otherwise.
TEST_F(EntryNodeTest, RegisterDoubtEndsTheNodeOnlyUnderTheEntryMark)
{
    for (const TFfmSearchTuple& tuple : kRegisterTuples) {
        // The node without a probe asks the entry for all 7 half-moves under the unlimited budget,
        // which the entry answers for any heuristic set.
        if (tuple.m_shLookForQuickerMateDepth == -11)
            continue;
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(Name(tuple) + (marked ? " marked" : " unmarked"));
            TestPosition p(kNoMate, {.halfMoves = 7, .task = 11, .problem = true});
            TChessboard& node = p.Node();
            Top(node, tuple);
            node.heuristics = marked ? SH_FINDFORCEDMATE : SH_SWEEPINGWHITEROOK;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            p.Problem().m_regTemporary.InsertIntoSubregister(7, node.squares, node.heuristics, node.heuristicsKey);
            // Unmarked, the node goes on to its probes or candidates; the register's doubt would
            // end it first.
            EXPECT_EQ(Search(tuple, node, 3), 0);
            const bool went =
                !Events(FfmSearchEvent::Probe, &node).empty() || !Events(FfmSearchEvent::Generator, &node).empty();
            EXPECT_EQ(went, !marked);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Probes and stores. Each probe case stops at the first probe.

struct ProbeCase {
    const char* name;
    const char* position;
    const char* kingTo;  // Black's king h8 goes there first, when set
    uint16_t halfMoves;  // of the searched node
    uint16_t task;
    uint16_t budget;
    FfmProbe depthNine;    // the probe of the depth-9 nodes
    FfmProbe depthEleven;  // of the depth-11 nodes
    uint16_t plies;        // of the depth-9 nodes
};

const ProbeCase kProbes[] = {
    // Two half-moves after the root, the black king left its corner to an inner square.
    {"KingToG7", "Kc3 Rb1 kh8", "g7", 13, 15, kFfmWorkerBudget, FfmProbe::Depth11, FfmProbe::Depth11, 11},
    {"KingToEdgeG8", "Kc3 Rb1 kh8", "g8", 13, 15, kFfmWorkerBudget, FfmProbe::Depth9, FfmProbe::Depth11, 9},
    // Budget 8 (a cap of 15): the mate within 11 plies; budget 9 (17): the graded choice.
    {"BudgetEight", kNoMate, nullptr, 21, 23, 8, FfmProbe::MateWithinPlies, FfmProbe::MateWithinPlies, 11},
    {"BudgetNine", kNoMate, nullptr, 21, 23, 9, FfmProbe::Depth9, FfmProbe::Depth11, 9},
};

TEST_F(EntryNodeTest, ChoosesTheProbe)
{
    g_bStopAtProbe = true;
    for (const TFfmSearchTuple& tuple : EntryTuples(WithProbe)) {
        const bool nine = tuple.m_shLookForQuickerMateDepth == 9;
        for (const ProbeCase& c : kProbes) {
            SCOPED_TRACE(Name(tuple) + " " + c.name);
            g_vSeen.clear();
            const uint16_t first = c.kingTo != nullptr ? c.halfMoves + 1 : c.halfMoves;
            TestPosition p(c.position, {.halfMoves = first, .task = c.task, .markedLine = false, .problem = true});
            TChessboard& node = c.kingTo != nullptr ? p.PlayByHand("h8", c.kingTo, Derive::Reference) : p.Node();
            ASSERT_EQ(node.halfMovesLeft, c.halfMoves);
            EXPECT_THROW(Search(tuple, node, c.budget), ProbeStopped);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0].probe, nine ? c.depthNine : c.depthEleven);
            if (nine || c.depthEleven == FfmProbe::MateWithinPlies) {
                EXPECT_EQ(probes[0].plies, c.plies);
            }
        }
    }
}

// A depth-9 node at 43 half-moves left reports progress only once 11 or more were played.
TEST_F(EntryNodeTest, ProgressAtFortyThreeLeft)
{
    g_bStopAtProbe = true;
    const ProgressCounter progress;
    for (const TFfmSearchTuple& tuple : EntryTuples(DepthNine)) {
        for (const auto& [played, calls] : {std::pair<uint16_t, int>{10, 0}, {12, 1}}) {
            SCOPED_TRACE(Name(tuple) + " played " + std::to_string(played));
            g_nProgressCalls = 0;
            TestPosition p(kNoMate, {.halfMoves = 43, .task = static_cast<uint16_t>(43 + played), .problem = true});
            EXPECT_THROW(Search(tuple, p.Node(), kFfmWorkerBudget), ProbeStopped);
            EXPECT_EQ(g_nProgressCalls, calls);
        }
    }
}

// The depth-9 probe's mate at 13 left is stored with 9 plies, 13 with two additional moves.
TEST_F(EntryNodeTest, ProbeMateIsStoredWithTheAdditionalMoves)
{
    for (const TFfmSearchTuple& tuple : {Entry(0, 1, 9), Entry(2, 0, 9), Entry(6, -1, 9)}) {
        for (const auto& [flag, length] : {std::pair<uint8_t, uint16_t>{0, 9}, {1, 13}}) {
            SCOPED_TRACE(Name(tuple) + " flag " + std::to_string(flag));
            g_vSeen.clear();
            TestPosition p(kMateInTwo, {.halfMoves = 13, .task = 13, .problem = true});
            p.Data().m_ucQuickerMateNesting = 1;
            p.Data().m_bQuickerMateCap = flag;
            p.Data().m_ashQuickerMateBounds[1] = 2;
            EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), 1);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_FALSE(probes.empty());
            EXPECT_EQ(probes.back().probe, FfmProbe::Depth9);
            EXPECT_EQ(probes.back().plies, 9);
            const std::vector<Seen> stores = Events(FfmSearchEvent::Store);
            ASSERT_EQ(stores.size(), 1u);
            EXPECT_EQ(stores[0].plies, length);
        }
    }
}

// A mate is stored from a task of kRegisterTaskMinimum half-moves on, at 9 half-moves left as
// deeper in a longer task; a shorter task answers it and stores nothing. With the 3 half-moves
// left that a store needs, the node answers by the short task's probe, which stores its mate
// within 3 in the shortest task the register takes and nothing in a shorter one (the node stores
// its mate itself only with more than 3 half-moves left).
TEST_F(EntryNodeTest, MateIsStoredFromTheShortestTaskTheRegisterTakes)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        bool nodeStores;  // the node's own store
        bool stored;      // the register holds a mate for the node
    };
    const Case cases[] = {
        {"RootOfAMateInTwo", 3, 3, false, false},
        {"ThreeLeftInTheLongestShortTask", 3, kRegisterTaskMinimum - 1, false, false},
        {"ThreeLeftInTheShortestTask", 3, kRegisterTaskMinimum, false, true},
        {"NineLeftInTheLongestShortTask", 9, kRegisterTaskMinimum - 1, false, false},
        {"NineLeftInTheShortestTask", 9, kRegisterTaskMinimum, true, true},
        {"TaskOfEleven", 9, 11, true, true},
    };
    for (const TFfmSearchTuple& tuple : {Entry(1, 1, 9), Entry(3, 0, 11), Entry(8, -1, 11)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(tuple) + " " + c.name);
            g_vSeen.clear();
            TestPosition p(kMateInTwo, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
            EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), 1);
            EXPECT_EQ(Events(FfmSearchEvent::Store).size(), c.nodeStores ? 1u : 0u);
            EXPECT_EQ(p.Stored().MovesMate != 0, c.stored);
        }
    }
}

// A candidate whose replies all mate, at 21 half-moves left with the unlimited budget: stored with
// 21 plies.
TEST_F(EntryNodeTest, AcceptedCandidateIsStoredWithTheHalfMovesLeft)
{
    for (const TFfmSearchTuple& tuple : {Entry(3, 0, 9), Entry(5, 0, 9), Entry(2, -1, 11), Entry(2, 0, -11)}) {
        SCOPED_TRACE(Name(tuple));
        TestPosition p("Ka1 kh8 ph7", {.halfMoves = 21, .task = 21, .markedLine = false, .problem = true});
        Top(p.Node(), tuple);
        SetFindForcedMate(p.Node());
        Hand(p.Node(), {"a1b1"});
        g_fnBelow = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
        EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), 1);
        const std::vector<Seen> stores = Events(FfmSearchEvent::Store);
        ASSERT_EQ(stores.size(), 1u);
        EXPECT_EQ(stores[0].plies, 21);
    }
}

// ---------------------------------------------------------------------------------------------
// The move loop.

// After White and Black each moved away and back, the candidate that restores the position of
// four half-moves earlier is dropped; with a capture among those half-moves it is searched.
TEST_F(EntryNodeTest, DropsTheKnightShuffle)
{
    struct Case {
        const char* name;
        const char* position;
        std::vector<std::string_view> line;
        bool repeats;
    };
    const Case cases[] = {
        {"KnightOutAndBack", "Ke1 Nb1 Rg2 kh8", {"b1c3", "h8h7", "c3b1", "h7h8"}, true},
        // The knight comes back to b1 taking the bishop that went there.
        {"CaptureOnTheWay", "Ke1 Nb1 Rg2 kh7 ba2", {"b1c3", "a2b1", "c3b1", "h7h8"}, false},
    };
    for (const TFfmSearchTuple& tuple : EntryTuples([](const TFfmSearchTuple& t) { return t.FfmType >= 2; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = 13, .task = 13, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            TChessboard* node = &p.Node();
            for (const std::string_view move : c.line) {
                node = PlayMove(*node, move, MoveMakers::Replay);
                ASSERT_NE(node, nullptr) << move;
            }
            Top(*node, tuple);
            Hand(*node, {"b1c3"});
            // A cap of 9: the short probe only.
            EXPECT_EQ(Search(tuple, *node, 5), 0);
            EXPECT_EQ(g_vBelow.empty(), c.repeats);
        }
    }
}

// FfmType 8 back at the start position less a black pawn, in the node or its grandparent: the
// candidates come from the type-9 generator's levels.
TEST_F(EntryNodeTest, TypeEightAtTheStartPositionLessAPawnUsesTheTypeNineGenerator)
{
    // The line, whether White's capture of the pawn is recorded, and the generator level: two
    // types up for the node, one for its grandparent, none without the capture.
    using Case = std::tuple<const TLineMoves*, bool, uint16_t>;
    for (const int8_t verify : {-1, 0, 1}) {
        for (const auto& [moves, captureRecorded, level] :
            {Case{&kBackToStart, true, 10}, Case{&kGrandparentBackToStart, true, 9}, Case{&kBackToStart, false, 8}}) {
            SCOPED_TRACE(testing::Message() << level << " " << int{verify});
            const std::unique_ptr<TestPosition> line = StartLessPawnLine(*moves, captureRecorded);
            TChessboard* node = line->last;
            Top(*node, Entry(8, verify, 11));
            EXPECT_EQ(Search(Entry(8, verify, 11), *node, 3), 0);
            const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, node);
            ASSERT_EQ(generators.size(), 1u);
            EXPECT_EQ(generators[0].plies, level);
        }
    }
}

// A quiet candidate that leaves Black without a move is stalemate, not a mate.
TEST_F(EntryNodeTest, StalemateIsNoMateForTypeThree)
{
    for (const TFfmSearchTuple& tuple : EntryTuples([](const TFfmSearchTuple& t) { return t.FfmType == 3; })) {
        for (const auto& [move, result] : {std::pair<const char*, int8_t>{"d4b5", 0}, {"d4e6", 1}}) {
            // With VerifyHeuristics 1 the replies' heuristic verdict may refute the quiet move first.
            if (result == 1 && tuple.VerifyHeuristics == 1)
                continue;
            SCOPED_TRACE(Name(tuple) + " " + move);
            TestPosition p("Kc7 Nd4 ka8", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            Top(p.Node(), tuple);
            SetFindForcedMate(p.Node());
            Hand(p.Node(), {move});
            g_fnBelow = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
            EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), result);
        }
    }
}

// A request one ply above the node answers 1, two or more above 0; the request stays.
TEST_F(EntryNodeTest, RequestAboveTheNodeEndsIt)
{
    for (const TFfmSearchTuple& tuple : kRegisterTuples) {
        for (const auto& [ply, result] : {std::pair<uint16_t, int8_t>{10, 1}, {11, 0}, {14, 0}}) {
            SCOPED_TRACE(Name(tuple) + " request ply " + std::to_string(ply));
            TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 9, .task = 15, .markedLine = false, .problem = true});
            Top(p.Node(), tuple);
            SetFindForcedMate(p.Node());
            Hand(p.Node(), {"b1b8", "b1h1"});
            p.Problem().m_ctl.SendRequest(ply, kAllThreads, RQ_SKIP);
            EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), result);
            EXPECT_TRUE(g_vBelow.empty());
            EXPECT_EQ(p.Problem().m_ctl.State(), CS_REQUEST);
        }
    }
}

// A request for this thread below the node (ply 3 at 7 left), sent during a reply's search, is
// withdrawn after it: the state and the addressed thread take the saved values. A request at the
// node's own ply is left alone there.
TEST_F(EntryNodeTest, WithdrawsARequestServedBelow)
{
    for (const TFfmSearchTuple& tuple : kRegisterTuples) {
        for (const uint16_t ply : {3, 7}) {
            SCOPED_TRACE(Name(tuple) + " request ply " + std::to_string(ply));
            TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 7, .task = 15, .markedLine = false, .problem = true});
            Top(p.Node(), tuple);
            SetFindForcedMate(p.Node());
            p.Data().m_shThreadNumber = 2;
            Hand(p.Node(), {"b1b8"});
            TSearchControl& control = p.Problem().m_ctl;
            g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
                if (g_vBelow.size() == 1)
                    control.SendRequest(ply, 2, RQ_SKIP);
                return 0;
            };
            EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            if (ply == 3) {
                EXPECT_EQ(control.State(), CS_RUN);
                EXPECT_EQ(control.Thread(), kAllThreads);
            } else {
                EXPECT_EQ(control.State(), CS_REQUEST);
                EXPECT_EQ(control.Thread(), 2);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Faults.

// A worker held while its first candidate is searched, with a request for another thread
// pending: its node waits at the next loop head and does not carry out the request, so its list
// keeps its order (the fault would move the interrupted candidate to the end).
TEST_F(EntryNodeTest, HeldNodeWaitsAndLeavesAnotherThreadsRequest)
{
    for (const TFfmSearchTuple& tuple : {Entry(3, 0, 9), Entry(7, 0, 11), Entry(2, 1, -11)}) {
        SCOPED_TRACE(Name(tuple));
        TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 9, .task = 15, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        Top(node, tuple);
        SetFindForcedMate(node);
        p.Data().m_shThreadNumber = 1;
        Hand(node, {"d4c4", "d4d5", "d4e4"});
        TSearchControl& control = p.Problem().m_ctl;
        std::atomic<int> searched{0};
        g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
            if (++searched == 1) {
                control.SendRequest(9, 5, RQ_SHIFT_TO_END);
                p.Data().m_ucStopState.store(kHoldMark);
            }
            return 0;
        };
        std::atomic<bool> done{false};
        int8_t result = -1;
        auto worker = platform::StartOwnThread([&] {
            result = Search(tuple, node, kFfmWorkerBudget);
            done = true;
        });
        const uint64_t started = platform::SteadyNanoseconds();
        while (searched.load() == 0 && platform::SecondsSince(started) < 30)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(done.load());
        EXPECT_EQ(searched.load(), 1);
        std::vector<std::string> shown;
        if (p.Data().m_aucPlyMoveCount[9].load(std::memory_order_acquire) == 3)
            shown = MoveTexts(p.Data().m_apPlyMoves[9].load(std::memory_order_acquire), 3);
        p.Data().m_ucStopState.store(0);
        worker->Join();
        const std::vector<std::string> order = {"d4c4", "d4d5", "d4e4"};
        EXPECT_EQ(shown, order);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(WhiteMovesBelow(), order);
        EXPECT_EQ(control.State(), CS_REQUEST);
        EXPECT_EQ(control.Thread(), 5);
    }
}

// A Stop written while the node waits for the spin flag to withdraw a request served below stays
// in force, and the node ends with 0.
TEST_F(EntryNodeTest, StopPostedDuringTheWithdrawalStays)
{
    for (const TFfmSearchTuple& tuple : {Entry(3, 0, 9), Entry(7, 0, 11), Entry(2, 1, -11)}) {
        SCOPED_TRACE(Name(tuple));
        TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 7, .task = 15, .markedLine = false, .problem = true});
        Top(p.Node(), tuple);
        SetFindForcedMate(p.Node());
        p.Data().m_shThreadNumber = 2;
        Hand(p.Node(), {"b1b8", "b1h1"});
        TSearchControl& control = p.Problem().m_ctl;
        std::unique_ptr<platform::Thread> stopper;
        g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
            if (g_vBelow.size() == 1) {
                control.SendRequest(3, 2, RQ_SKIP);
                // Another writer holds the flag and posts a stop before it lets go.
                uint8_t expected = 0;
                while (!control.m_bSpin.compare_exchange_weak(expected, 1))
                    expected = 0;
                stopper = platform::StartOwnThread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    control.m_shThread.store(kAllThreads);
                    control.m_byState.store(CS_STOP);
                    control.m_bSpin.store(0);
                });
            }
            return 0;
        };
        EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), 0);
        ASSERT_NE(stopper, nullptr);
        stopper->Join();
        EXPECT_EQ(g_vBelow.size(), 1u);  // the stop ends the node before its next candidate
        EXPECT_EQ(control.State(), CS_STOP);
        EXPECT_EQ(control.Thread(), kAllThreads);
    }
}

// Rxc6 takes Black's last officer. Kxc6 is answered below; after h5-h4 and Ke7 the fallback
// proves the mate; after Kd8 it finds none. A fallback mate answers its reply only, so Kd8 is
// still searched and refutes Rxc6.
TEST_F(EntryNodeTest, FallbackMateAnswersItsReplyOnly)
{
    for (const TFfmSearchTuple& tuple : {Entry(2, 0, 9), Entry(7, 0, 11)}) {
        SCOPED_TRACE(Name(tuple));
        TestPosition p("Kd4 Qh2 Rb6 kd7 nc6 ph5", {.halfMoves = 7, .task = 21, .markedLine = false, .problem = true});
        Top(p.Node(), tuple);
        SetFindForcedMate(p.Node());
        Hand(p.Node(), {"b6c6"});
        g_fnBelow = [](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
            return MoveTexts(&below.lastMove, 1)[0] == "d7c6" ? 1 : 0;
        };
        EXPECT_EQ(Search(tuple, p.Node(), kFfmWorkerBudget), 0);
        std::vector<std::string> replies;
        for (const Below& b : g_vBelow)
            replies.push_back(MoveTexts(&b.reply, 1)[0]);
        const std::vector<std::string> searched = {"d7c6", "h5h4", "d7e7", "d7d8"};
        EXPECT_EQ(replies, searched);
    }
}

}  // namespace
