// The FfmType 5 ("#2") and FfmType 6 ("#2+") nodes: their rows of the instance table, the routing
// of every slot of the two types, and the node's rules run on every instance of both types (the
// type column): the short end, the stores, the queen-move cap, the candidates, the hand-off to
// workers and the log twins. The examples of FfmType 6 alone are in ffm_type6_nodes_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "problems/epd.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/ffm_moves_log_capture.h"
#include "support/ffm_node_instances.h"
#include "support/ffm_search_harness.h"
#include "support/notation.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"

namespace {

// The table: 42 rows of each type besides its six entry-level nodes.
constexpr int CountRows(uint8_t type, std::string_view group)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += row.tuple.FfmType == type && group == row.group ? 1 : 0;
    return n;
}
static_assert(CountRows(5, "type 5") == 42);
static_assert(CountRows(6, "type 6") == 42);
static_assert(CountRows(5, "entry level") == 3 && CountRows(5, "entry level logged") == 3);
static_assert(CountRows(6, "entry level") == 3 && CountRows(6, "entry level logged") == 3);

// The (register, cap, depth) of a group's seven instances in their order, then the entry-level
// node's.
struct Place {
    uint8_t reg;
    uint8_t cap;
    int16_t depth;
};
constexpr Place kEight[] = {{1, 1, 9}, {1, 1, 11}, {1, 0, 11}, {0, 1, 9}, {0, 1, 11}, {0, 0, 9}, {0, 0, 11}, {1, 0, 9}};
constexpr int kEntryPlace = 7;

// Each (VerifyHeuristics, log) group of the type holds the seven once, in its type's file, and the
// eighth at the entry level.
constexpr bool HasEveryPlaceOnce(uint8_t type)
{
    for (const int8_t v : {-1, 0, 1})
        for (const uint8_t log : {0, 1})
            for (int place = 0; place < 8; ++place) {
                const Place& p = kEight[place];
                int found = 0;
                for (const TFfmSearchInstance& row : kFfmSearchInstances) {
                    const TFfmSearchTuple& t = row.tuple;
                    if (t.FfmType != type || t.VerifyHeuristics != v || t.bLogMoves != log ||
                        t.bUseTemporaryRegister != p.reg || t.bQueenMoveDepthCap != p.cap ||
                        t.m_shLookForQuickerMateDepth != p.depth)
                        continue;
                    const std::string_view group = row.group;
                    const bool entry = place == kEntryPlace;
                    if (entry != group.starts_with("entry level"))
                        return false;
                    ++found;
                }
                if (found != 1)
                    return false;
            }
    return true;
}
static_assert(HasEveryPlaceOnce(5));
static_assert(HasEveryPlaceOnce(6));

constexpr uint8_t kTypes[] = {5, 6};

TFfmSearchTuple Tuple(uint8_t type, int8_t verify, uint8_t log, uint8_t reg, uint8_t cap, int16_t depth)
{
    return {log, depth, reg, type, verify, cap};
}

std::string ExpectedGroup(uint8_t type, uint8_t log, int place)
{
    if (place != kEntryPlace)
        return "type " + std::to_string(type);
    return log != 0 ? "entry level logged" : "entry level";
}

// Every VerifyHeuristics byte, log and (register, cap, depth) of a slot enters exactly that
// node with the workers' budget: the eighth the entry-level node, the others their type's own.
TEST_F(FfmSearchRoutingTest, TypeFiveAndSixSlotsEnterTheirOwnInstance)
{
    for (const uint8_t type : kTypes)
        for (const uint8_t verifyByte : {255, 0, 1})
            for (const uint8_t log : {0, 1})
                for (int place = 0; place < 8; ++place) {
                    const Place& p = kEight[place];
                    const TFfmSearchTuple t = Tuple(type, static_cast<int8_t>(verifyByte), log, p.reg, p.cap, p.depth);
                    SCOPED_TRACE(FfmTupleText(t));
                    EXPECT_EQ(RunSlot(t), 1);
                    ExpectEntered(t);
                    EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
                    const TFfmNodeInstance* row = FindFfmNodeInstance(t);
                    ASSERT_NE(row, nullptr);
                    EXPECT_EQ(std::string(row->group), ExpectedGroup(type, log, place));
                }
}

// Any flag byte other than 0 is on.
TEST_F(FfmSearchRoutingTest, TypeFiveAndSixSlotsWithFlagBytesAboveOne)
{
    for (const uint8_t type : kTypes)
        for (const int8_t verify : {-1, 0, 1})
            for (const uint8_t log : {0, 1}) {
                SCOPED_TRACE(testing::Message() << int{type} << " " << int{verify} << " " << int{log});
                EXPECT_EQ(RunSlot(Tuple(type, verify, log, 2, 7, 11)), 1);
                ExpectEntered(Tuple(type, verify, log, 1, 1, 11));
                EXPECT_EQ(RunSlot(Tuple(type, verify, log, 9, 0, 9)), 1);
                ExpectEntered(Tuple(type, verify, log, 1, 0, 9));
            }
}

// A depth other than 9 or 11 reaches no node: the worker answers 0 and raises the error.
TEST_F(FfmSearchRoutingTest, TypeFiveAndSixSlotsWithAnotherDepthEnterNoNode)
{
    for (const uint8_t type : kTypes)
        for (const int16_t depth : {10, 0, 3, -11})
            for (const int8_t verify : {-1, 0, 1})
                for (const uint8_t log : {0, 1})
                    for (const Place& p : kEight) {
                        const TFfmSearchTuple t = Tuple(type, verify, log, p.reg, p.cap, depth);
                        SCOPED_TRACE(FfmTupleText(t));
                        EXPECT_EQ(RunSlot(t), 0);
                        ExpectDepthRefused();
                    }
}

std::vector<TFfmNodeInstance> InstancesOfFiveAndSix(std::function<bool(const TFfmSearchTuple&)> keep)
{
    std::vector<TFfmNodeInstance> out;
    for (const uint8_t type : kTypes)
        for (const TFfmNodeInstance& row : FfmNodeInstancesOfType(type, keep))
            out.push_back(row);
    return out;
}
std::vector<TFfmNodeInstance> InstancesOfFiveAndSix()
{
    return InstancesOfFiveAndSix([](const TFfmSearchTuple&) { return true; });
}

// The short end: a bound of 3 on a node with more half-moves left tests the mate in one on the
// node, then probes a copy with 3 half-moves left; the node's own count stays. Logged instances
// write one result line: the end of the depth when the bound cut a task without mate.
struct ShortEndCase {
    const char* name;
    const char* position;
    uint16_t halfMoves;
    uint16_t budget;
    bool probesCopy;
    int8_t result;
    const char* logged;
};

const ShortEndCase kShortEnds[] = {
    {"BoundThreeFiveLeft", kNoMate, 5, 2, true, 0, "end of FindForcedMate depth"},
    {"BoundThreeNineLeft", kNoMate, 9, 2, true, 0, "end of FindForcedMate depth"},
    {"BoundThreeMateOnTheCopy", kMateInTwo, 7, 2, true, 1, "mate"},
    {"ThreeLeftWithoutMate", kNoMate, 3, kFfmWorkerBudget, false, 0, "no mate"},
};

TEST_F(FfmSearchTest, TypeFiveAndSixShortEnd)
{
    const MovesLogCapture capture;
    for (const TFfmNodeInstance& row : InstancesOfFiveAndSix()) {
        for (const ShortEndCase& c : kShortEnds) {
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            g_vSeen.clear();
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 11, .problem = true});
            if (row.tuple.bLogMoves != 0)
                capture.Open(p.Data());
            TChessboard& node = p.Node();
            EXPECT_EQ(row.search(node, c.budget), c.result);
            EXPECT_EQ(node.halfMovesLeft, c.halfMoves);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_EQ(probes.size(), 2u);
            EXPECT_EQ(probes[0].probe, FfmProbe::MateInOne);
            EXPECT_EQ(probes[0].node, &node);
            EXPECT_EQ(probes[1].probe, FfmProbe::RegisterProbe);
            EXPECT_EQ(probes[1].halfMovesLeft, 3);
            EXPECT_EQ(probes[1].node != &node, c.probesCopy);
            EXPECT_EQ(probes[1].parent, node.parent);
            EXPECT_TRUE(Events(FfmSearchEvent::Store).empty());

            const std::string log = capture.Text(p.Data());
            if (row.tuple.bLogMoves != 0) {
                EXPECT_EQ(CountOccurrences(log, std::string(".") + c.logged + "\n"), 1) << log;
            } else {
                EXPECT_EQ(log, "");
            }
            capture.Clear(p.Data());
        }
    }
}

// The nodes below the searched one answer as the test says; the searched node runs its body.
const TChessboard* g_pTop = nullptr;
int8_t g_cBelow = 0;
std::function<void(TChessboard& below)> g_fnBelow;
struct Below {
    TMove whiteMove;  // the candidate above it
    uint16_t budget;
    std::vector<TMove> shown;  // the searched node's list as the progress display shows it
};
std::vector<Below> g_vBelow;

int8_t BelowScript(const TFfmSearchTuple& /*tuple*/, TChessboard& node, uint16_t budget)
{
    if (&node == g_pTop)
        return -1;
    Below b{node.parent != nullptr ? node.parent->lastMove : TMove{}, budget, {}};
    if (g_pTop != nullptr) {
        const TThreadAnalysisData& data = *node.analysisData;
        const uint16_t h = g_pTop->halfMovesLeft;
        const TMove* shown = data.m_apPlyMoves[h].load();
        if (shown != nullptr)
            b.shown.assign(shown, shown + data.m_aucPlyMoveCount[h].load());
    }
    g_vBelow.push_back(b);
    if (g_fnBelow)
        g_fnBelow(node);
    return g_cBelow;
}

class FfmTypeFiveSixNodeTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        Reset();
        m_pfnScript = SetFfmSearchScript(&BelowScript);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        Reset();
        FfmSearchTest::TearDown();
    }
    static void Reset()
    {
        g_vSeen.clear();
        g_pTop = nullptr;
        g_cBelow = 0;
        g_fnBelow = nullptr;
        g_vBelow.clear();
    }
    static void SetFindForcedMate(TChessboard& node)
    {
        node.heuristics = SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }

    TFfmSearchScript m_pfnScript = nullptr;
};

constexpr const char* kNoQuickMate = "Kd4 Rb1 kh8 ra7";  // two rook checks, each refuted

// The stores of a node's mate: min(half-moves left, limit) plus twice the additional moves while
// their mark is set; the limit is the probe's count after a probe mate, the bound at the mate
// exit (the nodes below answer mate; the position has no quicker mate). A task shorter than
// kRegisterTaskMinimum half-moves stores nothing. Only the mate exit writes a result line.
struct StoreCase {
    const char* name;
    const char* position;
    uint16_t halfMoves;
    uint16_t task;
    uint16_t budget;
    int16_t extra;  // additional moves with their mark set; 0: the mark clear
    int8_t below;   // the nodes below answer this
    int16_t depth;  // only the instances of this depth; 0: every one
    uint16_t stored;
};

const StoreCase kStores[] = {
    {"MateExitUnlimitedThirteenLeft", kNoMate, 13, 13, kFfmWorkerBudget, 0, 1, 0, 13},
    {"MateExitTwoAdditionalMoves", kNoMate, 13, 13, kFfmWorkerBudget, 2, 1, 0, 17},
    {"MateExitAfterACappedQueenMove", kNoMate, 9, 13, 4, 0, 1, 0, 7},
    {"MateExitBudgetFourElevenLeft", kNoMate, 11, 13, 4, 0, 1, 0, 7},
    {"MateExitUnlimitedElevenLeft", kNoMate, 11, 11, kFfmWorkerBudget, 0, 1, 0, 11},
    {"ProbeMateBoundThirteen", kMateInTwo, 13, 13, 7, 0, 0, 0, 11},
    {"ProbeDepthFiveSevenLeft", kMateInTwo, 7, 13, 4, 0, 0, 0, 5},
    {"ProbeDepthFiveTwoAdditionalMoves", kMateInTwo, 7, 13, 4, 2, 0, 0, 9},
    {"DepthElevenProbeNineLeft", kMateInTwo, 9, 13, kFfmWorkerBudget, 0, 0, 11, 9},
    {"DepthElevenProbeThirteenLeft", kMateInTwo, 13, 13, kFfmWorkerBudget, 0, 0, 11, 11},
    {"LongestShortTask", kMateInTwo, 9, kRegisterTaskMinimum - 1, kFfmWorkerBudget, 0, 0, 0, 0},
    {"ShortestTaskTheRegisterTakes", kMateInTwo, 9, kRegisterTaskMinimum, kFfmWorkerBudget, 0, 0, 0, 9},
    {"SevenLeftInTheShortestTask", kMateInTwo, 7, kRegisterTaskMinimum, kFfmWorkerBudget, 0, 0, 0, 7},
    {"TaskOfEleven", kMateInTwo, 9, 11, kFfmWorkerBudget, 0, 0, 0, 9},
};

TEST_F(FfmTypeFiveSixNodeTest, StoresItsMateWithTheLengthOfItsExit)
{
    const MovesLogCapture capture;
    for (const TFfmNodeInstance& row :
        InstancesOfFiveAndSix([](const TFfmSearchTuple& t) { return t.bUseTemporaryRegister != 0; })) {
        for (const StoreCase& c : kStores) {
            if (c.depth != 0 && c.depth != row.tuple.m_shLookForQuickerMateDepth)
                continue;
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            Reset();
            TestPosition p(c.position,
                {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
            TChessboard& node = p.Node();
            g_pTop = &node;
            g_cBelow = c.below;
            SetFindForcedMate(node);
            if (c.extra != 0) {
                // Inside an enclosing quicker-mate search, whose counters the probe gives back.
                p.Data().m_ucQuickerMateNesting = 1;
                p.Data().m_bQuickerMateCap = 1;
                p.Data().m_ashQuickerMateBounds[1] = c.extra;
            }
            if (row.tuple.bLogMoves != 0)
                capture.Open(p.Data());
            EXPECT_EQ(row.search(node, c.budget), 1);
            EXPECT_EQ(g_vBelow.empty(), c.below == 0);
            // The mate exit writes the mate line under the White move; a probe mate writes none,
            // and nothing is written inside an enclosing quicker-mate search.
            if (row.tuple.bLogMoves != 0) {
                EXPECT_EQ(CountOccurrences(capture.Text(p.Data()), "mate\n"), c.below != 0 && c.extra == 0 ? 1 : 0);
            }
            capture.Clear(p.Data());
            // The probe's own search registers its shorter mate, so after a probe mate the node's
            // store is read from the recorder.
            if (c.below != 0) {
                EXPECT_EQ(p.Stored().MovesMate, c.stored);
            }
            const std::vector<Seen> stores = Events(FfmSearchEvent::Store, &node);
            ASSERT_EQ(stores.size(), c.stored != 0 ? 1u : 0u);
            if (c.stored != 0) {
                EXPECT_EQ(stores[0].plies, c.stored);
            }
        }
    }
}

// A steering request or a stop for this thread withholds the mate's store; one addressed to
// another thread does not.
TEST_F(FfmTypeFiveSixNodeTest, RequestsWithholdTheStore)
{
    constexpr int16_t kOwn = 2;
    // A request marks the solve as steered, and a steered solve stores nothing; with the mark taken
    // away again, only a request for this thread keeps the store out.
    struct Case {
        const char* name;
        uint8_t state;
        int16_t target;
        bool clearMark;
        bool stored;
    };
    const Case cases[] = {
        {"NoRequest", CS_RUN, kOwn, false, true},
        {"RequestForAnotherThread", CS_REQUEST, 3, false, false},
        {"RequestForAnotherThreadWithoutTheMark", CS_REQUEST, 3, true, true},
        {"RequestForThisThreadWithoutTheMark", CS_REQUEST, kOwn, true, false},
        {"RequestForEveryThreadWithoutTheMark", CS_REQUEST, kAllThreads, true, false},
        {"PauseForThisThread", CS_PAUSE, kOwn, false, true},
    };
    for (const TFfmNodeInstance& row :
        InstancesOfFiveAndSix([](const TFfmSearchTuple& t) { return t.bUseTemporaryRegister != 0; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            Reset();
            TestPosition p(kNoMate, {.halfMoves = 7, .task = 11, .markedLine = false, .problem = true});
            TChessboard& node = p.Node();
            p.Data().m_shThreadNumber = kOwn;
            g_pTop = &node;
            g_cBelow = 1;
            SetFindForcedMate(node);
            TSearchControl& control = p.Problem().m_ctl;
            // Raised while the candidate is under way, so that the loop head never sees it; a
            // request at the node's own ply is withdrawn by no node below.
            g_fnBelow = [&](TChessboard&) {
                if (control.State() != CS_RUN)
                    return;
                if (c.state == CS_REQUEST)
                    control.SendRequest(7, c.target, RQ_SKIP);
                if (c.clearMark)
                    control.ClearSteered();
                else if (c.state == CS_PAUSE)
                    control.RaiseState(CS_PAUSE, c.target);
            };
            EXPECT_EQ(row.search(node, kFfmWorkerBudget), 1);
            EXPECT_EQ(p.Stored().MovesMate, c.stored ? 7 : 0);
            control.ResetForRun();
        }
    }
}

// The queen-move cap: after a queen move or a queen promotion against fewer than three black
// officers on b2 to g7 (listed blocked figures not counted) the replies get at most 4 moves; the
// no-cap twin gives them one move less.
struct QueenCapCase {
    const char* name;
    const char* position;
    const char* move;
    bool block;  // e6 goes into the node's blocked-figure list
    uint16_t budget;
    uint16_t capped;  // the replies' budget with the cap
};

const QueenCapCase kQueenCaps[] = {
    {"QueenMoveTwoOfficers", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", false, 7, 4},
    {"QueenMoveThreeOfficers", "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6", "a1a3", false, 7, 6},
    {"QueenMoveTwoOfficersBudgetFive", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", false, 5, 4},
    {"QueenMoveThreeOfficersBudgetFive", "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6", "a1a3", false, 5, 4},
    {"PromotionTwoOfficers", "Kh1 Pa7 Ra2 ke8 nc6 bd6", "a7a8=12", false, 7, 4},
    {"PromotionThreeOfficers", "Kh1 Pa7 Ra2 ke8 nc6 bd6 be6", "a7a8=12", false, 7, 6},
    {"ThreeOfficersOneListed", "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6", "a1a3", true, 7, 4},
    {"RookMove", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a2a3", false, 7, 6},
};

TEST_F(FfmTypeFiveSixNodeTest, QueenMoveCapsTheRepliesBudgetInTheCapInstances)
{
    std::vector<TMove> handed(1);
    for (const TFfmNodeInstance& row : InstancesOfFiveAndSix()) {
        for (const QueenCapCase& c : kQueenCaps) {
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            Reset();
            TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            TChessboard& node = p.Node();
            g_pTop = &node;
            SetFindForcedMate(node);
            if (c.block) {
                std::fill(std::begin(node.blockedFigures), std::end(node.blockedFigures), kNoSquare);
                node.blockedFigures[0] = Sq("e6");
                p.Data().m_ucTrackedFigureCount = 1;
            }
            handed[0] = MoveFromText(c.move);
            TThreadAnalysisData& data = p.Data();
            data.m_ucHandOverMode = 2;
            data.m_ucHandedMoveCount = 1;
            data.m_pHandedMoves = handed.data();
            EXPECT_EQ(row.search(node, c.budget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(g_vBelow[0].budget, row.tuple.bQueenMoveDepthCap != 0 ? c.capped : c.budget - 1);
        }
    }
}

// The candidates: the level of the start position less a black pawn (two above the node's
// type) or of its grandparent (one above), else the node's own type's generator; VerifyHeuristics
// 1 takes the verified forms.
TEST_F(FfmTypeFiveSixNodeTest, CandidatesOfTheStartPositionMarks)
{
    struct Case {
        const char* name;
        const TLineMoves& moves;
        bool captureRecorded;
        uint8_t above;  // levels above the node's type
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, 2},
        {"Grandparent", kGrandparentBackToStart, true, 1},
        {"NoCaptureRecorded", kBackToStart, false, 0},
    };
    for (const TFfmNodeInstance& row : InstancesOfFiveAndSix()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            Reset();
            const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.moves, c.captureRecorded);
            TChessboard& node = *line->last;
            g_pTop = &node;
            // Budget 3, a bound of 5: a short probe and no ordering before the candidates.
            EXPECT_EQ(row.search(node, 3), 0);
            const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, &node);
            ASSERT_EQ(generators.size(), 1u);
            const uint8_t level = static_cast<uint8_t>(row.tuple.FfmType + c.above);
            EXPECT_EQ(generators[0].plies, level);

            // The list the node searched is the dispatch's of its VerifyHeuristics form.
            ASSERT_FALSE(g_vBelow.empty());
            TMove list[kMaxMoves];
            const uint8_t n = row.tuple.VerifyHeuristics == 1 ? FfmGeneratorDispatchVerified(node, level, list, false)
                                                              : FfmGeneratorDispatch(node, level, list, false);
            EXPECT_EQ(MoveTexts(g_vBelow[0].shown.data(), static_cast<int>(g_vBelow[0].shown.size())),
                MoveTexts(list, n));
        }
    }
}

// A node that hands its candidates to a level starts workers that run the node's own instance.
std::mutex g_lockWorkers;
std::vector<TFfmSearchTuple> g_vWorkerTuples;
std::vector<uint16_t> g_vWorkerBudgets;
std::atomic<const TChessboard*> g_pHandingNode{nullptr};
std::atomic<int> g_nHandOffCount{0};

void RecordWorkers(const TFfmSearchRecord& r)
{
    if (r.event == FfmSearchEvent::HandOff && r.node == g_pHandingNode.load())
        g_nHandOffCount = r.plies;
}

int8_t WorkerScript(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (&node == g_pHandingNode.load())
        return -1;
    const std::lock_guard<std::mutex> lock(g_lockWorkers);
    g_vWorkerTuples.push_back(tuple);
    g_vWorkerBudgets.push_back(budget);
    return 0;
}

TEST(FfmTypeFiveSixHandOff, WorkersRunTheNodesOwnInstance)
{
    const TFfmSearchRecorder previousRecorder = SetFfmSearchRecorder(&RecordWorkers);
    const TFfmSearchScript previousScript = SetFfmSearchScript(&WorkerScript);
    for (const TFfmNodeInstance& row : InstancesOfFiveAndSix()) {
        SCOPED_TRACE(FfmTupleText(row.tuple));
        g_vWorkerTuples.clear();
        g_vWorkerBudgets.clear();
        g_nHandOffCount = 0;
        // One full move below the task's first node, 13 half-moves left, two levels of two threads.
        TestPosition p(kNoQuickMate, {.halfMoves = 13, .task = 15, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        p.Problem().m_byLevels = 2;
        p.Data().m_ucThreadsPerLevel = 2;
        node.heuristics = SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        g_pHandingNode = &node;
        EXPECT_EQ(row.search(node, kFfmWorkerBudget), 0);
        g_pHandingNode = nullptr;
        ASSERT_GE(g_nHandOffCount.load(), 2);
        ASSERT_FALSE(g_vWorkerTuples.empty());
        for (size_t i = 0; i < g_vWorkerTuples.size(); ++i) {
            EXPECT_EQ(FfmTupleText(g_vWorkerTuples[i]), FfmTupleText(row.tuple));
            EXPECT_EQ(g_vWorkerBudgets[i], kFfmWorkerBudget);
        }
    }
    SetFfmSearchScript(previousScript);
    SetFfmSearchRecorder(previousRecorder);
}

// On the sample problems every instance without the moves log answers as its logged twin, each
// under a fresh problem (a cleared register), and writes no line of the log.
TEST(FfmTypeFiveSixLogTwins, AnswerAlikeOnTheSampleProblems)
{
    const MovesLogCapture capture;
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
    ASSERT_TRUE(in);
    int problems = 0;
    int mates = 0;
    for (std::string text; std::getline(in, text);) {
        if (IsEpdSkipLine(text))
            continue;
        const TEpdProblem epd = ParseEpdLine(text);
        ++problems;
        const auto h = static_cast<uint16_t>(2 * epd.mateMoves - 1);
        for (const TFfmNodeInstance& row :
            InstancesOfFiveAndSix([](const TFfmSearchTuple& t) { return t.bLogMoves == 0; })) {
            TFfmSearchTuple twin = row.tuple;
            twin.bLogMoves = 1;
            const TFfmNodeInstance* logged = FindFfmNodeInstance(twin);
            ASSERT_NE(logged, nullptr);
            SCOPED_TRACE(std::string(epd.id) + " " + FfmTupleText(row.tuple));
            int8_t answers[2] = {};
            for (int run = 0; run < 2; ++run) {
                TestPosition p(epd.position.c_str(),
                    {.derive = Derive::SetUpClear, .halfMoves = h, .task = h, .markedLine = false, .problem = true});
                p.Node().heuristics = SH_FINDFORCEDMATE;
                p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
                if (run == 1)
                    capture.Open(p.Data());
                answers[run] = (run == 0 ? row.search : logged->search)(p.Node(), kFfmWorkerBudget);
                if (run == 0) {
                    EXPECT_EQ(capture.Text(p.Data()), "");
                }
                capture.Clear(p.Data());
            }
            EXPECT_EQ(answers[0], answers[1]);
            mates += answers[0];
        }
    }
    EXPECT_GT(problems, 10);
    EXPECT_GT(mates, 0);
}

}  // namespace
