// The FfmType-2 nodes: the 51 instances, the worker slots that select them, the instances a solve
// reaches, and the node's steps run on type-2 tuples.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/epd_tasks.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_level_launcher.h"
#include "ffm/ffm_root_analysis.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "solve/solve_driver.h"
#include "support/ffm_search_harness.h"
#include "support/handed_moves.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/scratch_dir.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"
#include "threads/console_output.h"
#include "threads/search_progress.h"

namespace {

// The instance table: 48 type-2 tuples with depth 9 or 11, and the three nodes without a probe.
constexpr int CountTypeTwo(int16_t depth, bool anyDepth)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        if (row.tuple.FfmType == 2 && (anyDepth || row.tuple.m_shLookForQuickerMateDepth == depth))
            ++n;
    return n;
}
static_assert(CountTypeTwo(0, true) == 51);
static_assert(CountTypeTwo(-11, false) == 3);
static_assert(CountTypeTwo(9, false) == 24 && CountTypeTwo(11, false) == 24);

constexpr bool HasRow(const TFfmSearchTuple& t)
{
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& r = row.tuple;
        if (r.FfmType == t.FfmType && r.VerifyHeuristics == t.VerifyHeuristics && r.bLogMoves == t.bLogMoves &&
            r.bUseTemporaryRegister == t.bUseTemporaryRegister && r.bQueenMoveDepthCap == t.bQueenMoveDepthCap &&
            r.m_shLookForQuickerMateDepth == t.m_shLookForQuickerMateDepth)
            return true;
    }
    return false;
}

// Every combination of the five values with depth 9 or 11, and <2, v, 0, 1, 0, -11>.
constexpr bool HoldsEveryTypeTwoTuple()
{
    for (const int8_t v : {1, 0, -1}) {
        if (!HasRow({0, -11, 1, 2, v, 0}))
            return false;
        for (const uint8_t l : {0, 1})
            for (const uint8_t r : {0, 1})
                for (const uint8_t q : {0, 1})
                    for (const int16_t d : {9, 11})
                        if (!HasRow({l, d, r, 2, v, q}))
                            return false;
    }
    return true;
}
static_assert(HoldsEveryTypeTwoTuple());

std::string TupleText(const TFfmSearchTuple& t)
{
    return std::string("<").append(std::to_string(t.FfmType)) + ", " + std::to_string(t.VerifyHeuristics) + ", " +
        std::to_string(t.bLogMoves) + ", " + std::to_string(t.bUseTemporaryRegister) + ", " +
        std::to_string(t.bQueenMoveDepthCap) + ", " + std::to_string(t.m_shLookForQuickerMateDepth) + ">";
}

// The twelve type-2 instances the program's own entry points reach.
bool IsReachedTypeTwo(const TFfmSearchTuple& t)
{
    if (t.bUseTemporaryRegister != 1 || t.bQueenMoveDepthCap != 0)
        return false;
    const int16_t d = t.m_shLookForQuickerMateDepth;
    return t.bLogMoves == 0 ? (d == 9 || d == 11 || d == -11) : d == 9;
}

// The moves-log switch for one scope; it is off again on every way out.
struct LogMovesScope {
    explicit LogMovesScope(uint8_t on) { LogMoves = on; }
    ~LogMovesScope() { LogMoves = 0; }
    LogMovesScope(const LogMovesScope&) = delete;
    LogMovesScope& operator=(const LogMovesScope&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Routing: the thread procedure of a type-2 slot.

int8_t g_cScriptAnswer = -1;  // the answer of every node search; -1 lets the node run
int8_t AnswerEveryNode(const TFfmSearchTuple&, TChessboard&, uint16_t) { return g_cScriptAnswer; }

class FfmTypeTwoRoutingTest : public FfmSearchRoutingTest {
protected:
    void SetUp() override
    {
        FfmSearchRoutingTest::SetUp();
        m_pfnScript = SetFfmSearchScript(&AnswerEveryNode);
        g_cScriptAnswer = -1;
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        g_cScriptAnswer = -1;
        FfmSearchRoutingTest::TearDown();
    }
    void ExpectNoNode(const TFfmSearchTuple& slot)
    {
        EXPECT_EQ(RunSlot(slot), 0);
        ExpectDepthRefused();
    }
    TFfmSearchScript m_pfnScript = nullptr;
};

// Six thread procedures (VerifyHeuristics, moves log) times eight (register, cap, depth): the slot
// runs its own instance with the workers' budget, and the slot's result is the instance's.
TEST_F(FfmTypeTwoRoutingTest, EachSlotRunsItsOwnInstance)
{
    for (const int8_t v : {1, 0, -1})
        for (const uint8_t l : {0, 1})
            for (const uint8_t r : {0, 1})
                for (const uint8_t q : {0, 1})
                    for (const int16_t d : {9, 11}) {
                        const TFfmSearchTuple t{l, d, r, 2, v, q};
                        SCOPED_TRACE(TupleText(t));
                        for (const int8_t answer : {0, 1}) {
                            g_cScriptAnswer = answer;
                            EXPECT_EQ(RunSlot(t), answer);
                            ExpectEntered(t);
                        }
                        g_cScriptAnswer = -1;  // the instance's own body: the position's mate in one
                        EXPECT_EQ(RunSlot(t), 1);
                        ExpectEntered(t);
                        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
                    }
}

TEST_F(FfmTypeTwoRoutingTest, FlagBytesAboveOneCountAsOne)
{
    struct Case {
        uint8_t registerByte, capByte, registerFlag, capFlag;
    };
    for (const Case& c : {Case{2, 0, 1, 0}, Case{0, 2, 0, 1}, Case{2, 2, 1, 1}, Case{2, 1, 1, 1}, Case{1, 2, 1, 1}})
        for (const int8_t v : {1, 0, -1})
            for (const uint8_t l : {0, 1})
                for (const int16_t d : {9, 11}) {
                    SCOPED_TRACE(TupleText({l, d, c.registerByte, 2, v, c.capByte}));
                    EXPECT_EQ(RunSlot({l, d, c.registerByte, 2, v, c.capByte}), 1);
                    ExpectEntered({l, d, c.registerFlag, 2, v, c.capFlag});
                }
}

// Depths 0, 3 and -9 (a fresh slot's) select nothing; -11 selects the node without a probe, and
// only with the register, without the log and without the cap.
TEST_F(FfmTypeTwoRoutingTest, OtherDepthsRunNoNode)
{
    for (const int8_t v : {1, 0, -1})
        for (const uint8_t l : {0, 1})
            for (const uint8_t r : {0, 1})
                for (const uint8_t q : {0, 1}) {
                    for (const int16_t d : {0, 3, -9}) {
                        SCOPED_TRACE(TupleText({l, d, r, 2, v, q}));
                        ExpectNoNode({l, d, r, 2, v, q});
                    }
                    SCOPED_TRACE(TupleText({l, -11, r, 2, v, q}));
                    if (l == 0 && r == 1 && q == 0) {
                        EXPECT_EQ(RunSlot({l, -11, r, 2, v, q}), 1);
                        ExpectEntered({0, -11, 1, 2, v, 0});
                        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
                    } else {
                        ExpectNoNode({l, -11, r, 2, v, q});
                    }
                }
}

// ---------------------------------------------------------------------------------------------
// What a solve reaches.

std::mutex g_lockReached;
std::set<std::tuple<int, int, int, int, int, int>> g_setReached;

void RecordReached(const TFfmSearchRecord& r)
{
    if (r.event != FfmSearchEvent::Entry)
        return;
    const TFfmSearchTuple& t = r.tuple;
    const std::lock_guard<std::mutex> lock(g_lockReached);
    g_setReached.insert({t.FfmType, t.VerifyHeuristics, t.bLogMoves, t.bUseTemporaryRegister, t.bQueenMoveDepthCap,
        t.m_shLookForQuickerMateDepth});
}

// The sample direct mates of two and three moves without castling rights or an en-passant field,
// solved in two root threads with two multithreading levels under the FindForcedMate heuristic:
// the roots of the chosen FfmType and VerifyHeuristics run, and the type-2 nodes they reach are
// among the twelve.
TEST(FfmTypeTwoReach, ASolveEntersOnlyTheTwelveInstances)
{
    std::vector<TKeySearchPosition> tasks;
    for (const TKeySearchPosition& t : ReadEpdKeyTasks("sample.epd")) {
        const bool castling = std::any_of(std::begin(t.castling), std::end(t.castling), [](bool b) { return b; });
        if (t.mateMoves >= 2 && t.mateMoves <= 3 && !castling && t.enPassant == kNoSquare)
            tasks.push_back(t);
    }
    ASSERT_GE(tasks.size(), 3u);
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    const TConsoleWriter console = SetConsoleWriter(&DiscardConsoleText);
    const TSearchProgressCallback progress = g_pfnSearchProgress.load();  // a solve installs its own
    const TFfmSearchRecorder recorder = SetFfmSearchRecorder(&RecordReached);
    {
        const std::lock_guard<std::mutex> lock(g_lockReached);
        g_setReached.clear();
    }
    for (const uint8_t type : {2, 7})
        for (const int8_t mode : {1, 0, -1})
            for (const uint8_t log : {0, 1}) {
                const LogMovesScope logMoves(log);
                for (const TKeySearchPosition& task : tasks) {
                    auto problem = std::make_unique<TChessProblem>();
                    problem->m_chThreadsOption = 2;
                    problem->m_byLevels = 2;
                    problem->RebuildStartBoard(2);
                    problem->SetMateMoves(task.mateMoves);
                    problem->m_regSolved.SetFileless(true);
                    problem->m_regTemporary.SetCapacity(1u << 20);
                    TChessboard& start = *problem->PrepareAnalysisData();
                    std::copy(std::begin(task.squares), std::end(task.squares), start.squares);
                    start.analysisData->FfmType = type;
                    start.analysisData->FfmWithOtherHeuristics = mode;
                    TSolveResult result;
                    problem->m_bRootSetGiven = 1;
                    problem->m_nGivenRootSet = SH_FINDFORCEDMATE;
                    SolveProblem(*problem, result, nullptr, nullptr, false, nullptr, 0, false, nullptr);
                }
                const std::lock_guard<std::mutex> lock(g_lockReached);
                // The roots of the settings ran.
                EXPECT_EQ(g_setReached.count({type, mode, log, 1, 0, kFfmRootRecordDepth}), 1u)
                    << "type " << int{type} << " mode " << int{mode} << " log " << int{log};
            }
    SetFfmSearchRecorder(recorder);
    g_pfnSearchProgress.store(progress);
    SetConsoleWriter(console);
    int typeTwo = 0;
    for (const auto& [t, v, l, r, q, d] : g_setReached) {
        if (t != 2 || d == kFfmRootRecordDepth)
            continue;
        ++typeTwo;
        const TFfmSearchTuple tuple{static_cast<uint8_t>(l), static_cast<int16_t>(d), static_cast<uint8_t>(r), 2,
            static_cast<int8_t>(v), static_cast<uint8_t>(q)};
        EXPECT_TRUE(IsReachedTypeTwo(tuple)) << TupleText(tuple);
    }
    EXPECT_GT(typeTwo, 0) << "no type-2 node ran: the check proves nothing";
}

// ---------------------------------------------------------------------------------------------
// The node's steps on type-2 tuples.

using TNodeSearch = int8_t (*)(TChessboard&, uint16_t);
struct TypeTwoNode {
    TFfmSearchTuple tuple;
    TNodeSearch search;
};

#define FFM_TYPE_TWO_TEST_NODE(T, V, L, R, C, D, Group, File)                                                          \
    TypeTwoNode{{L, D, R, T, V, C}, &FfmSearch<T, V, L, R, C, D>},
const TypeTwoNode kEveryNode[] = {BRENNACK_FFM_SEARCH_TABLE(FFM_TYPE_TWO_TEST_NODE)};
#undef FFM_TYPE_TWO_TEST_NODE

// The type-2 nodes whose tuple passes `keep`.
std::vector<TypeTwoNode> TypeTwoNodes(const std::function<bool(const TFfmSearchTuple&)>& keep)
{
    std::vector<TypeTwoNode> out;
    for (const TypeTwoNode& n : kEveryNode)
        if (n.tuple.FfmType == 2 && keep(n.tuple))
            out.push_back(n);
    return out;
}

bool WithProbe(const TFfmSearchTuple& t) { return t.m_shLookForQuickerMateDepth != -11; }
// The column of the longer runs: the twelve reached instances and every VerifyHeuristics 0 tuple.
bool IsReachedOrPlain(const TFfmSearchTuple& t) { return IsReachedTypeTwo(t) || t.VerifyHeuristics == 0; }

// Nodes below the searched one, and its searches of another type on itself: recorded and answered
// by `g_fnBelow` (default no mate).
const TChessboard* g_pTop = nullptr;
uint8_t g_ucTopType = 2;
std::function<int8_t(TChessboard& node, const TFfmSearchTuple& tuple)> g_fnBelow;
struct Below {
    std::string whiteMove;  // the last White move above the node, as text
    TFfmSearchTuple tuple;
    uint16_t budget;
    uint16_t halfMovesLeft;
};
std::vector<Below> g_vBelow;

int8_t ScriptBelow(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (&node == g_pTop && tuple.FfmType == g_ucTopType)
        return -1;
    const TMove above = node.parent != nullptr ? node.parent->lastMove : TMove{};
    g_vBelow.push_back({MoveTexts(&above, 1)[0], tuple, budget, node.halfMovesLeft});
    return g_fnBelow ? g_fnBelow(node, tuple) : 0;
}

class FfmTypeTwoNodeTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        g_pTop = nullptr;
        g_ucTopType = 2;
        g_fnBelow = nullptr;
        g_vBelow.clear();
        m_pfnScript = SetFfmSearchScript(&ScriptBelow);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        g_fnBelow = nullptr;
        g_pTop = nullptr;
        FfmSearchTest::TearDown();
    }
    void Start(TChessboard& top)
    {
        g_vSeen.clear();
        g_vBelow.clear();
        g_pTop = &top;
    }
    void Hand(TChessboard& node, const std::vector<const char*>& moves) { m_handed.Hand(node, moves); }
    // The White candidates under which the nodes below were searched.
    static std::vector<std::string> MovesBelow()
    {
        std::vector<std::string> texts(g_vBelow.size());
        std::transform(g_vBelow.begin(), g_vBelow.end(), texts.begin(), [](const Below& b) { return b.whiteMove; });
        return texts;
    }

    THandedMoves m_handed;
    TFfmSearchScript m_pfnScript = nullptr;
};

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// Budget 2 cuts a node with 7 half-moves left to 3: without a mate in one the register probe runs
// on a copy in the node's own child slot, cut to 3 half-moves left; the node answers no mate and
// logs the end of its depth.
TEST_F(FfmTypeTwoNodeTest, BudgetTwoProbesACopyInTheChildSlot)
{
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    const LogMovesScope logMoves(1);
    for (const TypeTwoNode& n : TypeTwoNodes(WithProbe)) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p(kNoMate, {.halfMoves = 7, .task = 11, .problem = true});
        p.Problem().m_nNumber = 5;
        p.Data().m_shThreadNumber = 3;
        {
            const std::lock_guard<std::mutex> lock(MovesLogLock);
            OpenMovesLog(p.Data());
        }
        TChessboard& node = p.Node();
        Start(node);
        EXPECT_EQ(n.search(node, 2), 0);
        const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
        ASSERT_EQ(probes.size(), 2u);
        EXPECT_EQ(probes[0].probe, FfmProbe::MateInOne);
        EXPECT_EQ(probes[1].probe, FfmProbe::RegisterProbe);
        EXPECT_EQ(probes[1].node, &p.Data().ChildSlot(node.halfMovesLeft));
        EXPECT_EQ(probes[1].halfMovesLeft, 3);
        EXPECT_EQ(probes[1].parent, node.parent);
        EXPECT_EQ(node.halfMovesLeft, 7);
        std::fflush(p.Data().m_pMovesLog);
        const std::string log = ScratchDir::Read(dir.File("MovesLogger_problem5_thread3.log"));
        p.Data().AdoptMovesLog(nullptr);
        std::filesystem::remove(dir.File("MovesLogger_problem5_thread3.log"));
        EXPECT_EQ(log.find(".end of FindForcedMate depth\n") != std::string::npos, n.tuple.bLogMoves == 1) << log;
    }
}

// Budget 4 gives the bound 7: with 11 half-moves left the register is asked about 7, and a mate of
// the move loop is stored with 7 half-moves, plus twice the additional moves of an enclosing
// quicker-mate search.
TEST_F(FfmTypeTwoNodeTest, BudgetFourAsksAndStoresSevenHalfMoves)
{
    for (const TypeTwoNode& n :
        TypeTwoNodes([](const TFfmSearchTuple& t) { return WithProbe(t) && t.bUseTemporaryRegister; })) {
        SCOPED_TRACE(TupleText(n.tuple));
        // The register decides for a mate within 7, not within 9.
        for (const uint16_t stored : {7, 9}) {
            TestPosition p(kNoMate, {.halfMoves = 11, .task = 13, .problem = true});
            Start(p.Node());
            p.Problem().m_regTemporary.Insert(stored, p.Node().squares, true);
            EXPECT_EQ(n.search(p.Node(), 4), stored == 7 ? 1 : 0);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe, &p.Node());
            if (stored == 7) {
                EXPECT_TRUE(probes.empty());
            } else {
                ASSERT_EQ(probes.size(), 1u);
                EXPECT_EQ(probes[0].probe, FfmProbe::MateWithinPlies);
                EXPECT_EQ(probes[0].plies, 5);
            }
        }
        // Every reply answered: the White move mates, stored with min(11, 7) plus 2X.
        for (const bool additional : {false, true}) {
            TestPosition p(kNoMate, {.halfMoves = 11, .task = 13, .problem = true});
            Start(p.Node());
            p.Data().m_ucQuickerMateNesting = additional ? 1 : 0;
            p.Data().m_bQuickerMateCap = additional ? 1 : 0;
            p.Data().m_ashQuickerMateBounds[1] = 2;
            g_fnBelow = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
            EXPECT_EQ(n.search(p.Node(), 4), 1);
            EXPECT_FALSE(g_vBelow.empty());
            const std::vector<Seen> stores = Events(FfmSearchEvent::Store, &p.Node());
            ASSERT_EQ(stores.size(), 1u);
            EXPECT_EQ(stores[0].plies, additional ? 11 : 7);
            EXPECT_EQ(p.Stored().MovesMate, additional ? 11 : 7);
            g_fnBelow = nullptr;
        }
    }
}

// The node without a probe mates with its first check at 7 half-moves left and the bound 65533;
// inside a quicker-mate search with 2 additional moves the entry says mate within 11.
TEST_F(FfmTypeTwoNodeTest, MatingMoveStoresTheAdditionalMoves)
{
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple& t) { return !WithProbe(t); })) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p(kMateInOne, {.halfMoves = 7, .task = 13, .problem = true});
        Start(p.Node());
        p.Data().m_ucQuickerMateNesting = 1;
        p.Data().m_bQuickerMateCap = 1;
        p.Data().m_ashQuickerMateBounds[1] = 2;
        EXPECT_EQ(n.search(p.Node(), kFfmWorkerBudget), 1);
        EXPECT_TRUE(g_vBelow.empty());  // no reply was searched: the move mates at once
        EXPECT_EQ(p.Stored().MovesMate, 11);
    }
}

// After a black double step to the a- or h-file only the pawn beside it on the fifth rank can
// take en passant: a white pawn on the far side of the board (h4 for a5, a6 for h5) leaves the
// register in use.
TEST_F(FfmTypeTwoNodeTest, EnPassantLooksAtTheNeighbourFileOnly)
{
    struct Case {
        const char* name;
        const char* position;
        const char* from;
        const char* to;
        bool used;
    };
    const Case cases[] = {
        {"A5BesideB5", "Ke1 Pb5 ke8 pa7", "a7", "a5", false},
        {"A5AndH4", "Ke1 Ph4 ke8 pa7", "a7", "a5", true},
        {"H5BesideG5", "Ke1 Pg5 ke8 ph7", "h7", "h5", false},
        {"H5AndA6", "Ke1 Pa6 ke8 ph7", "h7", "h5", true},
    };
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple& t) { return t.bUseTemporaryRegister; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = 8, .task = 11, .markedLine = false, .problem = true});
            TChessboard& node = p.PlayByHand(c.from, c.to, Derive::Reference);
            ASSERT_TRUE(node.IsWhiteToMove());
            Start(node);
            p.Problem().m_regTemporary.Insert(3, node.squares, true);
            EXPECT_EQ(n.search(node, 3), c.used ? 1 : 0);
        }
    }
}

// Throws when the node reaches its candidates, so that a test ends after the probes.
struct CandidatesReached : std::runtime_error {
    CandidatesReached() : std::runtime_error("candidates reached") {}
};
void RecordUntilCandidates(const TFfmSearchRecord& r)
{
    Record(r);
    if (r.event == FfmSearchEvent::Generator)
        throw CandidatesReached();
}

// A depth-9 node two half-moves into a task of 15 (White cannot mate): the black king's step from a8 to the inner
// b7 gets the depth-11 probe; a8-a7 and a8-b8 the depth-9 probe alone, without the rook-and-queen
// probe, since 13 half-moves left is below 16.
TEST_F(FfmTypeTwoNodeTest, KingLeavingTheCornerForAnInnerSquare)
{
    struct Case {
        const char* to;
        FfmProbe probe;
    };
    const Case cases[] = {{"b7", FfmProbe::Depth11}, {"a7", FfmProbe::Depth9}, {"b8", FfmProbe::Depth9}};
    const TFfmSearchRecorder previous = SetFfmSearchRecorder(&RecordUntilCandidates);
    for (const TypeTwoNode& n :
        TypeTwoNodes([](const TFfmSearchTuple& t) { return t.m_shLookForQuickerMateDepth == 9; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " a8" + c.to);
            TestPosition p("Kh1 Nd1 ka8", {.halfMoves = 14, .task = 15, .markedLine = false, .problem = true});
            TChessboard& node = p.PlayByHand("a8", c.to, Derive::Reference);
            ASSERT_EQ(node.halfMovesLeft, 13);
            ASSERT_FALSE(IsCheckCode(node.whiteKingCheck));
            Start(node);
            if (c.probe == FfmProbe::Depth11)
                g_bStopAtProbe = true;
            EXPECT_ANY_THROW(n.search(node, kFfmWorkerBudget));
            g_bStopAtProbe = false;
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe, &node);
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0].probe, c.probe);
        }
    }
    SetFfmSearchRecorder(previous);
}

// Ordering needs the bound 13 (budget 7) and 13 half-moves left; budget 4 (bound 7) never orders.
TEST_F(FfmTypeTwoNodeTest, OrdersUnderBudgetSevenNotFour)
{
    for (const TypeTwoNode& n : TypeTwoNodes(WithProbe)) {
        for (const uint16_t budget : {7, 4}) {
            SCOPED_TRACE(TupleText(n.tuple) + " budget " + std::to_string(budget));
            TestPosition p("Kd4 Ne5 kh8 ra7", {.halfMoves = 15, .task = 15, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            Start(p.Node());
            EXPECT_EQ(n.search(p.Node(), budget), 0);
            EXPECT_EQ(Events(FfmSearchEvent::Ordering, &p.Node()).size(), budget == 7 ? 1u : 0u);
        }
    }
}

// At the start position less a black pawn the node asks the dispatcher for FfmType 4, when that
// was its grandparent for FfmType 3; otherwise its own type-2 generator runs.
TEST_F(FfmTypeTwoNodeTest, StartPositionLessAPawnWidensToTypesFourAndThree)
{
    struct Case {
        const char* name;
        const TLineMoves& moves;
        bool captureRecorded;
        uint16_t level;
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, 4},
        {"Grandparent", kGrandparentBackToStart, true, 3},
        {"NoCaptureRecorded", kBackToStart, false, 2},
    };
    for (const TypeTwoNode& n : TypeTwoNodes(WithProbe)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.moves, c.captureRecorded);
            TChessboard* node = line->last;
            Start(*node);
            EXPECT_EQ(n.search(*node, 3), 0);  // a cap of 5: a short probe, no ordering
            const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, node);
            ASSERT_EQ(generators.size(), 1u);
            EXPECT_EQ(generators[0].plies, c.level);
        }
    }
}

// f5-f6 neither checks nor captures, and threatens Qg7 mate: only the type-2 generators list it.
TEST(FfmTypeTwoCandidates, QuietPawnMoveThreateningMateIsTypeTwoOnly)
{
    TestPosition p("Kb1 Qh6 Pf5 kg8 pf7 ph7", {.derive = Derive::SetUp, .halfMoves = 9, .task = 9});
    ASSERT_FALSE(IsCheckCode(p.Node().blackKingCheck));
    const TMove f6 = MoveFromText("f5f6");
    auto lists = [&](uint8_t (*generate)(TChessboard&, TMove*, bool)) {
        TMove list[kMaxMoves];
        const uint8_t count = generate(p.Node(), list, false);
        return std::any_of(list, list + count, [&](const TMove& m) { return m.from == f6.from && m.to == f6.to; });
    };
    EXPECT_TRUE(lists(&GenerateFfmCandidates2));
    EXPECT_TRUE(lists(&GenerateFfmCandidates2Verified));
    EXPECT_FALSE(lists(&GenerateFfmCandidates1));
    EXPECT_FALSE(lists(&GenerateFfmCandidates1Verified));
}

// A queen move against fewer than three inner black officers gives the replies at most 4 moves.
TEST_F(FfmTypeTwoNodeTest, QueenMoveCapsTheRepliesBudget)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t budget;
        uint16_t below;
    };
    const Case cases[] = {
        {"TwoOfficersAtSix", "Kh1 Qd1 ke8 nc6 bd6", 6, 4},
        {"ThreeOfficersAtSix", "Kh1 Qd1 ke8 nc6 bd6 bf6", 6, 5},
        {"TwoOfficersAtFive", "Kh1 Qd1 ke8 nc6 bd6", 5, 4},
        {"ThreeOfficersAtFive", "Kh1 Qd1 ke8 nc6 bd6 bf6", 5, 4},
        {"TwoOfficersUnlimited", "Kh1 Qd1 ke8 nc6 bd6", kFfmWorkerBudget, 4},
    };
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple& t) { return t.bQueenMoveDepthCap == 1; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            Start(p.Node());
            Hand(p.Node(), {"d1d5"});
            EXPECT_EQ(n.search(p.Node(), c.budget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(g_vBelow[0].budget, c.below);
        }
    }
}

// Candidates a, b, c and a request at the node's own ply while a is searched: skip goes on with
// b and c; swap searches b, then a again, then c; postpone b, c, then a.
TEST_F(FfmTypeTwoNodeTest, CarriesOutARequestAtItsOwnPly)
{
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"Skip", RQ_SKIP, {"d4c4", "d4d5", "d4e4"}},
        {"Swap", RQ_SWAP_WITH_NEXT, {"d4c4", "d4d5", "d4c4", "d4e4"}},
        {"Postpone", RQ_SHIFT_TO_END, {"d4c4", "d4d5", "d4e4", "d4c4"}},
    };
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple&) { return true; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
            TChessboard& node = p.Node();
            SetFindForcedMate(node);
            Start(node);
            Hand(node, {"d4c4", "d4d5", "d4e4"});
            TSearchControl& control = p.Problem().m_ctl;
            bool sent = false;
            g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
                if (!sent) {
                    control.SendRequest(9, kAllThreads, c.mode);
                    sent = true;
                }
                return 0;
            };
            EXPECT_EQ(n.search(node, 3), 0);  // a cap of 5 keeps the probe short
            EXPECT_EQ(MovesBelow(), c.order);
            EXPECT_EQ(control.State(), CS_RUN);
            // The list is taken down when the node returns.
            EXPECT_EQ(p.Data().m_aucPlyMoveCount[9].load(), 0);
            EXPECT_EQ(p.Data().m_apPlyMoves[9].load(), nullptr);
        }
    }
}

// A request for a Black reply at the even ply 6: the node at 5 reached by that reply answers 1 at
// its next loop head, and the node at 7 clears the request and goes on with its next reply.
TEST_F(FfmTypeTwoNodeTest, RequestForABlackReplyIsAnsweredByTheNodeBelowIt)
{
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple&) { return true; })) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p("Kd4 Rb1 Nb3 kh8 ra2 pa6", {.halfMoves = 7, .task = 7, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        Start(node);
        Hand(node, {"b1b8"});  // Kg7 and Kh7 answer the check
        TSearchControl& control = p.Problem().m_ctl;
        std::vector<const TChessboard*> fives;  // the nodes at 5 entered, in order
        int belowFirstFive = 0;                 // the searches below the first of them
        g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple& t) -> int8_t {
            if (below.halfMovesLeft == 5) {
                EXPECT_EQ(TupleText(t),
                    TupleText(n.tuple.m_shLookForQuickerMateDepth == -11
                            ? TFfmSearchTuple{0, 11, 1, 2, n.tuple.VerifyHeuristics, 0}
                            : n.tuple));
                fives.push_back(&below);
                return -1;  // the node runs
            }
            if (fives.size() == 1 && below.parent->parent == fives[0]) {
                if (++belowFirstFive == 1)
                    control.SendRequest(6, kAllThreads, RQ_SKIP);
            }
            return 0;
        };
        n.search(node, kFfmWorkerBudget);
        EXPECT_EQ(belowFirstFive, 1);  // the node at 5 returned at its next loop head
        EXPECT_GE(fives.size(), 2u);   // the node at 7 went on with its next reply
        EXPECT_EQ(control.State(), CS_RUN);
    }
}

// A thread on hold waits at its loop head while a steering request for another thread is
// pending; it neither serves nor clears it, and a stop ends the wait with no mate. The hold and
// the request come while the first candidate is searched.
TEST_F(FfmTypeTwoNodeTest, HeldThreadWaitsWhileARequestForAnotherIsPending)
{
    for (const TypeTwoNode& n : TypeTwoNodes(
             [](const TFfmSearchTuple& t) { return t.bUseTemporaryRegister == 1 && t.bQueenMoveDepthCap == 0; })) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p("Kd4 Rb1 Nb3 kh8 ra2 pa6", {.halfMoves = 7, .task = 9, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        Start(node);
        Hand(node, {"b1b8", "b1h1"});
        TThreadAnalysisData& data = p.Data();  // the search changes the node's fields meanwhile
        data.m_shThreadNumber = 2;
        TSearchControl& control = p.Problem().m_ctl;
        std::atomic<bool> held{false};
        g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
            if (!held) {
                data.m_ucStopState.store(1);
                control.SendRequest(7, 4, RQ_SKIP);
                held = true;
            }
            return 0;
        };
        std::atomic<int> result{-1};
        auto worker = platform::StartOwnThread([&] { result = n.search(node, kFfmWorkerBudget); });
        for (int wait = 0; wait < 500 && !held; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        EXPECT_TRUE(held.load());
        EXPECT_EQ(result.load(), -1);
        EXPECT_EQ(control.State(), CS_REQUEST);
        data.m_ucStopState.store(2);
        worker->Join();
        EXPECT_EQ(result.load(), 0);
        EXPECT_EQ(MovesBelow(), std::vector<std::string>{"b1b8"});  // the second candidate never ran
        EXPECT_EQ(control.State(), CS_REQUEST);
    }
}

// Knights out and back: White's g1-f3 that brings back the position four half-moves up is dropped
// before any Black reply is searched when the search's plies reach that position, and searched
// when they do not (nor the position after the reply, seven plies up).
TEST_F(FfmTypeTwoNodeTest, DropsACandidateThatRepeatsThePosition)
{
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple&) { return true; })) {
        for (const int searchPlies : {13, 12, 10}) {
            SCOPED_TRACE(TupleText(n.tuple) + " search plies " + std::to_string(searchPlies));
            TestPosition p("Kh1 Ng1 Rc2 ka8 ng8",
                {.halfMoves = 13, .task = 13, .markedLine = false, .problem = true, .originalPlies = searchPlies});
            TChessboard* node = &p.Node();
            for (const std::string_view move : {"g1f3", "g8f6", "f3g1", "f6g8"})
                node = PlayMove(*node, move, MoveMakers::Replay);
            ASSERT_EQ(node->halfMovesLeft, 9);
            Start(*node);
            Hand(*node, {"g1f3"});
            EXPECT_EQ(n.search(*node, 3), 0);  // a cap of 5 keeps the probe short
            EXPECT_EQ(g_vBelow.empty(), searchPlies >= 12);
        }
    }
}

// The repetition test of a candidate's position compares Black's castling rights, not White's:
// White's king e1-f1-e1 in between still repeats; Black's king e8-d8-e8, while Black could castle
// before, does not. (A node then drops the move all the same: Black's reply list finds the king's
// step back to d8 repeating the position after his first one.)
TEST(FfmTypeTwoRepetition, ComparesBlacksCastlingRightsOnly)
{
    struct Case {
        const char* name;
        const char* position;
        std::vector<std::string_view> line;
        bool repeats;
    };
    const Case cases[] = {
        {"WhiteKingOutAndBack", "Ke1 Rh1 Ng1 ka8 ng8 rb8", {"g1f3", "g8f6", "e1f1", "f6g8", "f1e1"}, true},
        {"BlackKingOutAndBack", "Ka1 Ng1 ke8 rh8", {"g1f3", "e8d8", "f3g1", "d8e8", "g1f3"}, false},
        {"BlackKnightOutAndBack", "Ka1 Ng1 ke8 rh8 ng8", {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.position, {.halfMoves = 13, .task = 13, .markedLine = false, .problem = true});
        TChessboard* node = &p.Node();
        for (const std::string_view move : c.line)
            node = PlayMove(*node, move, MoveMakers::Replay);
        ASSERT_EQ(node->halfMovesLeft, 8);
        EXPECT_EQ(RepeatsEarlierPosition(*node), c.repeats);
    }
}

// A type-2 node of level 1 with two levels hands its candidates to workers that run exactly its
// own tuple (the node without a probe included), so a solve that reaches only the twelve reaches
// no other through its levels. The twelve, and every tuple with VerifyHeuristics 0.
std::mutex g_lockWorkers;
std::vector<TFfmSearchTuple> g_vWorkerTuples;  // the first node of each worker
std::atomic<const TChessboard*> g_pLevelTop{nullptr};
std::atomic<int> g_nLevelHandOffs{0};

void RecordWorkers(const TFfmSearchRecord& r)
{
    if (r.event == FfmSearchEvent::HandOff && r.node == g_pLevelTop.load())
        ++g_nLevelHandOffs;
    if (r.event == FfmSearchEvent::Entry && r.node != g_pLevelTop.load() && r.budget == kFfmWorkerBudget) {
        const std::lock_guard<std::mutex> lock(g_lockWorkers);
        g_vWorkerTuples.push_back(r.tuple);
    }
}

TEST(FfmTypeTwoLevels, WorkersRunTheNodesOwnTuple)
{
    const TFfmSearchRecorder previous = SetFfmSearchRecorder(&RecordWorkers);
    for (const TypeTwoNode& n : TypeTwoNodes(IsReachedOrPlain)) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 13, .task = 15, .markedLine = false, .problem = true});
        p.Problem().m_byLevels = 2;
        p.Data().m_ucThreadsPerLevel = 4;
        SetFindForcedMate(p.Node());
        g_vWorkerTuples.clear();
        g_nLevelHandOffs = 0;
        g_pLevelTop = &p.Node();
        EXPECT_EQ(n.search(p.Node(), kFfmWorkerBudget), 0);
        g_pLevelTop = nullptr;
        EXPECT_EQ(g_nLevelHandOffs.load(), 1);
        EXPECT_FALSE(g_vWorkerTuples.empty());
        for (const TFfmSearchTuple& t : g_vWorkerTuples)
            EXPECT_EQ(TupleText(t), TupleText(n.tuple));
    }
    SetFfmSearchRecorder(previous);
}

// Every node of FfmType 7 to 9 whose White just took the black queen runs the type-2 search on
// itself first: its own VerifyHeuristics, register switch, depth and budget, without the log and
// the cap. A mate there is the node's answer; without one it goes on with its own candidates.
TEST_F(FfmTypeTwoNodeTest, TypesSevenToNineCallTheirTypeTwoTuple)
{
    for (const TypeTwoNode& n : kEveryNode) {
        const TFfmSearchTuple& t = n.tuple;
        if (t.FfmType < 7)
            continue;
        for (const int8_t answer : {1, 0}) {
            SCOPED_TRACE(TupleText(t) + " answer " + std::to_string(answer));
            TestPosition p("Ka1 Nc3 kh8 qd5", {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
            p.PlayByHand("c3", "d5", Derive::Reference);
            TChessboard& node = p.PlayByHand("h8", "g8", Derive::Reference);
            SetFindForcedMate(node);
            p.Data().m_bHeuristicFallback = 1;
            Start(node);
            g_ucTopType = t.FfmType;
            g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
                return &below == &node ? answer : 0;
            };
            EXPECT_EQ(n.search(node, 0x1234), answer);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(TupleText(g_vBelow[0].tuple),
                TupleText({0, t.m_shLookForQuickerMateDepth, t.bUseTemporaryRegister, 2, t.VerifyHeuristics, 0}));
            EXPECT_EQ(g_vBelow[0].budget, 0x1234);
            EXPECT_EQ(Events(FfmSearchEvent::Generator, &node).size(), answer == 1 ? 0u : 1u);
            for (size_t i = 1; i < g_vBelow.size(); ++i)
                EXPECT_NE(g_vBelow[i].tuple.FfmType, 2);
        }
    }
}

// Rxc6 takes Black's last officer. The search below answers Kxc6; after h5-h4 and Ke7 it finds
// nothing and the fallback proves each mate; after Kd8 it finds none. A fallback mate answers its
// own reply only, so Kd8 is still searched and refutes Rxc6.
TEST_F(FfmTypeTwoNodeTest, AFallbackMateAnswersItsReplyOnly)
{
    for (const TypeTwoNode& n : TypeTwoNodes([](const TFfmSearchTuple&) { return true; })) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p("Kd4 Qh2 Rb6 kd7 nc6 ph5", {.halfMoves = 7, .task = 21, .markedLine = false, .problem = true});
        SetFindForcedMate(p.Node());
        Start(p.Node());
        Hand(p.Node(), {"b6c6"});
        std::vector<std::string> replies;
        g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
            replies.push_back(MoveTexts(&below.lastMove, 1)[0]);
            return replies.back() == "d7c6" ? 1 : 0;
        };
        EXPECT_EQ(n.search(p.Node(), kFfmWorkerBudget), 0);
        EXPECT_EQ(replies, (std::vector<std::string>{"d7c6", "h5h4", "d7e7", "d7d8"}));
    }
}

// The level's answer: no worker started lets the node search its list itself; 1 is a mate; 0
// and every other answer (-3 included) no mate, with nothing searched below. The twelve, and
// every tuple with VerifyHeuristics 0.
int8_t g_cLaunchAnswer = 0;
int g_nLaunches = 0;
int8_t AnswerLaunch(TChessboard&, uint8_t, const TMove*)
{
    ++g_nLaunches;
    return g_cLaunchAnswer;
}

TEST_F(FfmTypeTwoNodeTest, ActsOnTheLevelsAnswer)
{
    struct Case {
        int8_t answer;
        int8_t result;
        bool searchesItself;
    };
    const Case cases[] = {{kNoWorkerStarted, 0, true}, {0, 0, false}, {1, 1, false}, {-3, 0, false}, {5, 0, false}};
    const TFfmLaunchScript previous = SetFfmLaunchScript(&AnswerLaunch);
    for (const TypeTwoNode& n : TypeTwoNodes(IsReachedOrPlain)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " answer " + std::to_string(c.answer));
            TestPosition p("Kd4 Ne5 Nf5 kh8 ra7", {.halfMoves = 11, .task = 15, .markedLine = false, .problem = true});
            p.Problem().m_byLevels = 3;
            p.Node().stateFlags |= SF_MANYPIECES;
            SetFindForcedMate(p.Node());
            Start(p.Node());
            g_cLaunchAnswer = c.answer;
            g_nLaunches = 0;
            EXPECT_EQ(n.search(p.Node(), kFfmWorkerBudget), c.result);
            EXPECT_EQ(g_nLaunches, 1);
            EXPECT_EQ(g_vBelow.empty(), !c.searchesItself);
        }
    }
    SetFfmLaunchScript(previous);
}

}  // namespace
