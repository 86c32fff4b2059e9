// The FfmSearch nodes that write the moves log (log on, register on, no queen cap; depth 9 for
// types 0 to 6, 11 for types 7 to 9): the slots that reach them, their answers beside their twins
// without the log, and the lines they write at each way out.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "ffm/ffm_move_steps.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/position/white_piece_moves.h"
#include "problems/epd.h"
#include "problems/program_options.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/ffm_search_harness.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "tablebase/saved_tablebase_data.h"

namespace {

using TSearch = int8_t (*)(TChessboard& node, uint16_t budget);

// A logged entry node and its twin without the log.
struct LoggedNode {
    TFfmSearchTuple tuple;
    TSearch logged;
    TSearch twin;
};

#define BRENNACK_LOGGED_NODE(T, V, L, R, C, D, Group, File)                                                            \
    {{L, D, R, T, V, C}, &FfmSearch<T, V, L, R, C, D>, &FfmSearch<T, V, 0, R, C, D>},
const LoggedNode kLoggedNodes[] = {BRENNACK_FFM_SEARCH_ROWS_ENTRY_LOGGED(BRENNACK_LOGGED_NODE, "")};
#undef BRENNACK_LOGGED_NODE

constexpr bool IsLoggedEntryTuple(const TFfmSearchTuple& t)
{
    return t.bLogMoves == 1 && t.bUseTemporaryRegister == 1 && t.bQueenMoveDepthCap == 0 &&
        t.m_shLookForQuickerMateDepth == (t.FfmType <= 6 ? 9 : 11);
}

// The table's logged entry rows: thirty, all in their own file and group.
constexpr int CountLoggedEntryRows(bool inTheirFile)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        if (IsLoggedEntryTuple(row.tuple) &&
            (!inTheirFile ||
                (std::string_view(row.group) == "entry level logged" &&
                    std::string_view(row.file) == "ffm/ffm_search_entry_logged.cpp")))
            ++n;
    return n;
}
static_assert(CountLoggedEntryRows(false) == 30);
static_assert(CountLoggedEntryRows(true) == 30);
static_assert(std::size(kLoggedNodes) == 30);

std::string TupleText(const TFfmSearchTuple& t)
{
    return std::string("<").append(std::to_string(t.FfmType)) + ", " + std::to_string(t.VerifyHeuristics) + ", " +
        std::to_string(t.bLogMoves) + ", " + std::to_string(t.bUseTemporaryRegister) + ", " +
        std::to_string(t.bQueenMoveDepthCap) + ", " + std::to_string(t.m_shLookForQuickerMateDepth) + ">";
}

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

uint16_t StoredMate(TestPosition& p, const TChessboard& node)
{
    TRegisterItemValue value{0, 0};
    p.Problem().m_regTemporary.FindEntry(node.squares, PositionHash(node.squares), value);
    return value.MovesMate;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The line without its leading tabs, and their count.
std::pair<int, std::string> Untabbed(const std::string& line)
{
    const size_t n = line.find_first_not_of('\t');
    return {static_cast<int>(n == std::string::npos ? line.size() : n), n == std::string::npos ? "" : line.substr(n)};
}

// The node scripts of the tests: the searched node (and its own searches on itself) run their
// bodies, every node below answers `g_fnBelow` (no mate without one).
const TChessboard* g_pTop = nullptr;
std::vector<TMove> g_vBelowUnder;  // the White candidate above each node below
std::function<int8_t(TChessboard& node, const TFfmSearchTuple& tuple)> g_fnBelow;

int8_t Script(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t /*budget*/)
{
    if (&node == g_pTop)
        return -1;
    g_vBelowUnder.push_back(node.parent != nullptr ? node.parent->lastMove : TMove{});
    return g_fnBelow ? g_fnBelow(node, tuple) : 0;
}

// The recorder and the scripts installed, the moves log on and written into a scratch folder.
class FfmLoggedNodeTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        LogMoves = 1;
        g_pTop = nullptr;
        g_vBelowUnder.clear();
        g_fnBelow = nullptr;
        m_pfnScript = SetFfmSearchScript(&Script);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        g_fnBelow = nullptr;
        g_pTop = nullptr;
        LogMoves = 0;
        FfmSearchTest::TearDown();
    }

    // Opens the thread's log of problem 4, thread 2.
    static void OpenLog(TestPosition& p)
    {
        p.Problem().m_nNumber = 4;
        p.Data().m_shThreadNumber = 2;
        const std::lock_guard<std::mutex> lock(MovesLogLock);
        OpenMovesLog(p.Data());
    }
    // The log's lines after its opening separator; the log is closed and removed.
    std::vector<std::string> TakeLog(TestPosition& p)
    {
        if (p.Data().m_pMovesLog)
            std::fflush(p.Data().m_pMovesLog);
        p.Data().AdoptMovesLog(nullptr);
        const std::string path = m_dir.File("MovesLogger_problem4_thread2.log");
        std::vector<std::string> lines = Lines(ScratchDir::Read(path));
        std::filesystem::remove(path);
        EXPECT_FALSE(lines.empty());
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
    // Hands `moves` to the node as a level worker's share arrives.
    void Hand(TChessboard& node, const std::vector<const char*>& moves)
    {
        m_vHanded.resize(moves.size());
        std::transform(moves.begin(), moves.end(), m_vHanded.begin(), [](const char* m) { return MoveFromText(m); });
        TThreadAnalysisData& data = *node.analysisData;
        data.m_ucHandOverMode = 2;
        data.m_ucHandedMoveCount = static_cast<uint8_t>(m_vHanded.size());
        data.m_pHandedMoves = m_vHanded.data();
    }

    // The node two half-moves below the root of kRoot, handed its five checks, with or without
    // the log opened; null when the line could not be played.
    TChessboard* HandedChecks(TestPosition& p, bool log);

    ScratchDir m_dir{ScratchOptions{.workingDirectory = true}};
    std::vector<TMove> m_vHanded;
    TFfmSearchScript m_pfnScript = nullptr;
};

// Routing: a slot of any logged entry tuple, its log byte 1 or 7 and its register byte 2,
// enters exactly that instance with the workers' budget.
TEST_F(FfmSearchRoutingTest, LoggedEntrySlotsWithAnyNonZeroFlagByte)
{
    for (const LoggedNode& n : kLoggedNodes) {
        for (const uint8_t log : {1, 7}) {
            SCOPED_TRACE(TupleText(n.tuple) + " log byte " + std::to_string(log));
            TFfmSearchTuple slot = n.tuple;
            slot.bLogMoves = log;
            slot.bUseTemporaryRegister = 2;
            EXPECT_EQ(RunSlot(slot), 1);
            ExpectEntered(n.tuple);
            EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
        }
    }
}

// A logged node of type 7 to 9 reached by White taking the black queen asks the type-2 node
// without the log, with its own budget; that search plays its moves (the nodes below it answer
// mate) and writes no line, and the node answers its mate without a line of its own.
TEST_F(FfmLoggedNodeTest, QueenCaptureRunsTheUnloggedTypeTwoNode)
{
    for (const LoggedNode& n : kLoggedNodes) {
        if (n.tuple.FfmType < 7)
            continue;
        SCOPED_TRACE(TupleText(n.tuple));
        g_vSeen.clear();
        g_vBelowUnder.clear();
        TestPosition p("Ka1 Rb1 Nc3 kh8 qd5", {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
        TChessboard* node = PlayLine(p.Node(), {"c3d5", "h8g8"}, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->halfMovesLeft, 7);
        SetFindForcedMate(*node);
        p.Data().m_bHeuristicFallback = 1;
        OpenLog(p);
        g_pTop = node;
        g_fnBelow = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
        EXPECT_EQ(n.logged(*node, 0x7FFE), 1);
        const TFfmSearchTuple type2{0, 11, 1, 2, n.tuple.VerifyHeuristics, 0};
        const std::vector<Seen> entries = Events(FfmSearchEvent::Entry);
        ASSERT_GE(entries.size(), 3u);
        EXPECT_EQ(entries[1].node, node);
        EXPECT_EQ(TupleText(entries[1].tuple), TupleText(type2));
        EXPECT_EQ(entries[1].budget, 0x7FFE);
        for (size_t i = 2; i < entries.size(); ++i)
            EXPECT_EQ(TupleText(entries[i].tuple), TupleText(type2));  // the type-2 node's own searches
        EXPECT_FALSE(g_vBelowUnder.empty());
        EXPECT_TRUE(Events(FfmSearchEvent::Generator, node).size() == 1u);  // the type-2 node's only
        EXPECT_TRUE(TakeLog(p).empty());
    }
}

// The twins on the sample problems: each logged node of FfmType 2, 3 and 7 answers as its twin
// without the log, with the thread's log on and off, and searches the same nodes; each run has a
// problem (and a register) of its own.
TEST(FfmLoggedEntryNodes, AnswerAsTheirTwinsOnTheSampleProblems)
{
    const ScratchDir scratch({.workingDirectory = true});
    LogMoves = 1;
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
    ASSERT_TRUE(in);
    int problems = 0, mates = 0, lines = 0;
    for (std::string text; std::getline(in, text);) {
        if (IsEpdSkipLine(text))
            continue;
        const TEpdProblem epd = ParseEpdLine(text);
        ++problems;
        const auto h = static_cast<uint16_t>(2 * epd.mateMoves - 1);
        for (const LoggedNode& n : kLoggedNodes) {
            const uint8_t type = n.tuple.FfmType;
            if (type != 2 && type != 3 && type != 7)
                continue;
            SCOPED_TRACE(epd.id + " " + TupleText(n.tuple));
            int8_t answers[3] = {};
            uint64_t nodes[3] = {};
            for (int run = 0; run < 3; ++run) {
                TestPosition p(epd.position.c_str(),
                    {.derive = Derive::SetUpClear, .halfMoves = h, .task = h, .problem = true});
                p.Problem().m_nNumber = 900;
                SetFindForcedMate(p.Node());
                TThreadAnalysisData& data = p.Data();
                data.FfmType = type;
                data.m_bMovesLogEnabled = run == 1 ? 1 : 0;
                const uint64_t before = data.m_ullFfmNodeCount;
                answers[run] = (run == 0 ? n.twin : n.logged)(p.Node(), 0x7FFE);
                nodes[run] = data.m_ullFfmNodeCount - before;
                data.AdoptMovesLog(nullptr);
            }
            EXPECT_EQ(answers[1], answers[0]) << "log on";
            EXPECT_EQ(answers[2], answers[0]) << "log off";
            EXPECT_EQ(nodes[1], nodes[0]) << "log on";
            EXPECT_EQ(nodes[2], nodes[0]) << "log off";
            mates += answers[0];
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        lines += static_cast<int>(Lines(ScratchDir::Read(entry.path().string())).size());
    LogMoves = 0;
    EXPECT_GT(problems, 20);
    EXPECT_GT(mates, 0);
    EXPECT_GT(lines, 0);  // the log-on runs wrote
}

// Short depth: a node with at most 3 half-moves left, or a cap of at most 3, is settled by the
// mate-in-one test and the three-half-move register probe, with one result line.
TEST_F(FfmLoggedNodeTest, ShortDepthExits)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        uint16_t budget;
        std::vector<std::string> probes;  // in order, each with where it ran and the half-moves left there
        int8_t result;
        const char* line;  // with the task of 11 half-moves
    };
    const Case cases[] = {
        {"BudgetTwoSevenLeft", kNoMate, 7, 2, {"mate in one: node 7", "register: copy 3"}, 0,
            "\t\t\t\t2 ...end of FindForcedMate depth"},
        {"BudgetOneFiveLeft", kMateInTwo, 5, 1, {"mate in one: node 5"}, 0,
            "\t\t\t\t\t\t3 ...end of FindForcedMate depth"},
        {"ThreeLeft", kMateInTwo, 3, kFfmWorkerBudget, {"mate in one: node 3", "register: node 3"}, 1,
            "\t\t\t\t\t\t\t\t4 ...mate"},
    };
    for (const LoggedNode& n : kLoggedNodes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            g_vSeen.clear();
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 11, .problem = true});
            TChessboard& node = p.Node();
            g_pTop = &node;
            OpenLog(p);
            EXPECT_EQ(n.logged(node, c.budget), c.result);
            std::vector<std::string> probes;
            for (const Seen& s : Events(FfmSearchEvent::Probe)) {
                const char* kind = s.probe == FfmProbe::MateInOne ? "mate in one"
                    : s.probe == FfmProbe::RegisterProbe          ? "register"
                                                                  : "other";
                // A copy keeps the node's parent.
                const bool copy = s.node != &node && s.parent == node.parent;
                probes.push_back(std::string(kind) +
                    (s.node == &node ? ": node "
                            : copy   ? ": copy "
                                     : ": elsewhere ") +
                    std::to_string(s.halfMovesLeft));
            }
            EXPECT_EQ(probes, c.probes);
            EXPECT_EQ(TakeLog(p), std::vector<std::string>{c.line});
        }
    }
}

// The nodes 2 half-moves below their line's root: a task of 11, White and Black played once.
constexpr const char* kRoot = "Kb1 Qd1 kh8 re6";
constexpr std::string_view kLine[] = {"b1a1", "h8h7"};
// At the node, Ka1 Qd1 kh7 re6: five queen checks, none a mate, and no mate within 9 half-moves.
const std::vector<const char*> kChecks = {"d1c2", "d1d3", "d1h1", "d1h5", "d1d7"};

TChessboard* NodeTwoBelow(TestPosition& p)
{
    TChessboard* node = &p.Node();
    for (const std::string_view move : kLine) {
        node = PlayMove(*node, move, MoveMakers::Replay);
        if (node == nullptr)
            return nullptr;
    }
    SetFindForcedMate(*node);
    g_pTop = node;
    return node;
}

TChessboard* FfmLoggedNodeTest::HandedChecks(TestPosition& p, bool log)
{
    TChessboard* node = NodeTwoBelow(p);
    if (node == nullptr)
        return nullptr;
    if (log)
        OpenLog(p);
    Hand(*node, kChecks);
    return node;
}

// Every candidate refuted: each White move's line (3 tabs, "2.") and the first reply's (4 tabs,
// "2 ... "), then one "doubtful" line on the node at Black's move number; nothing recorded.
TEST_F(FfmLoggedNodeTest, CandidatesThatAllFailEndInOneDoubtfulLine)
{
    for (const LoggedNode& n : kLoggedNodes) {
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p(kRoot, {.halfMoves = 11, .task = 11, .markedLine = false, .problem = true});
        TChessboard* node = NodeTwoBelow(p);
        ASSERT_NE(node, nullptr);
        OpenLog(p);
        Hand(*node, {"d1c2", "d1h1"});
        EXPECT_EQ(n.logged(*node, kFfmWorkerBudget), 0);
        EXPECT_EQ(StoredMate(p, *node), 0);
        const std::vector<std::string> lines = TakeLog(p);
        ASSERT_EQ(lines.size(), 5u);
        for (const size_t i : {0u, 2u}) {
            EXPECT_EQ(Untabbed(lines[i]).first, 3) << lines[i];
            EXPECT_TRUE(Untabbed(lines[i]).second.starts_with("2.Q")) << lines[i];
        }
        for (const size_t i : {1u, 3u}) {
            EXPECT_EQ(Untabbed(lines[i]).first, 4) << lines[i];
            EXPECT_TRUE(Untabbed(lines[i]).second.starts_with("2 ... K")) << lines[i];
        }
        EXPECT_TRUE(lines[4].starts_with("\t\t1 ...doubtful (")) << lines[4];
    }
}

// No candidate generated (White has no move): the "doubtful" line names the FindForcedMate
// heuristic.
TEST_F(FfmLoggedNodeTest, EmptyListIsDoubtfulForTheFindForcedMateHeuristic)
{
    for (const LoggedNode& n : kLoggedNodes) {
        SCOPED_TRACE(TupleText(n.tuple));
        // Two half-moves into a task of 7.
        TestPosition p("Ka1 kc2 qb3", {.halfMoves = 5, .task = 7, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        SetFindForcedMate(node);
        g_pTop = &node;
        OpenLog(p);
        EXPECT_EQ(n.logged(node, kFfmWorkerBudget), 0);
        EXPECT_EQ(TakeLog(p), std::vector<std::string>{"\t\t1 ...doubtful (SH_FINDFORCEDMATE)"});
    }
}

// A candidate whose replies are all answered: the record of plies left (plus the additional
// moves) and "mate" on the child at the candidate's move number; a node in a task shorter than
// kRegisterTaskMinimum half-moves, or under WhiteFieldsOnly, is never recorded. A node three
// half-moves into its task (White to move in a task of even length) has its move numbered as
// Black's, one level deeper.
TEST_F(FfmLoggedNodeTest, MatingCandidateRecordsAndWritesMateOnTheChild)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;  // at the root, two half-moves above the node
        uint16_t task;
        uint8_t flag;
        int16_t count;
        uint8_t colourMode;
        uint16_t stored;
    };
    const Case cases[] = {
        {"TaskOfEleven", 11, 11, 0, 2, 0, 9},
        {"ShortestTaskTheRegisterTakes", 9, kRegisterTaskMinimum, 0, 0, 0, 7},
        {"LongestShortTask", 9, kRegisterTaskMinimum - 1, 0, 0, 0, 0},
        {"TaskOfSeven", 7, 7, 0, 0, 0, 0},
        {"AdditionalMovesTwo", 11, 11, 1, 2, 0, 13},
        // A refused record changes neither the answer nor the line.
        {"WhiteFieldsOnly", 11, 11, 0, 0, CM_WHITEFIELDSONLY, 0},
        {"SeparatedBlackBishop", 11, 11, 0, 0, CM_SEPARATEDBLACKBISHOP, 9},
    };
    for (const LoggedNode& n : kLoggedNodes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            TestPosition p(kRoot, {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
            TChessboard* node = NodeTwoBelow(p);
            ASSERT_NE(node, nullptr);
            node->colourMode = static_cast<uint8_t>((node->colourMode & ~CM_ONECOLOUR_MASK) | c.colourMode);
            OpenLog(p);
            Hand(*node, {"d1h5"});
            // The quicker-mate counters as a search below left them (the node's own probe resets them).
            g_fnBelow = [&c](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
                below.analysisData->m_bQuickerMateCap = c.flag;
                below.analysisData->m_ashQuickerMateBounds[1] = c.count;
                return 1;
            };
            EXPECT_EQ(n.logged(*node, kFfmWorkerBudget), 1);
            EXPECT_EQ(StoredMate(p, *node), c.stored);
            const std::vector<std::string> lines = TakeLog(p);
            ASSERT_FALSE(lines.empty());
            const bool threeIn = c.task - c.halfMoves == 1;
            EXPECT_EQ(lines.back(), threeIn ? "\t\t\t\t2 ...mate" : "\t\t\t2.mate");
            EXPECT_TRUE(lines.front().starts_with(threeIn ? "\t\t\t\t2 ... Qd1-h5 " : "\t\t\t2.Qd1-h5 "))
                << lines.front();
        }
    }
}

// The ordering proves the mate from the endgame data (a saved answer in which every White move
// mates): the node answers 1 with no search below, no record and no line.
TEST_F(FfmLoggedNodeTest, OrderingMateAnswersWithoutRecordOrLine)
{
    const int16_t levels = LichessLevels;
    const uint8_t ratio = MaxMemRatioForPrecalculatedData;
    LichessLevels = 1;
    MaxMemRatioForPrecalculatedData = 0;
    for (const LoggedNode& n : kLoggedNodes) {
        SCOPED_TRACE(TupleText(n.tuple));
        ClearSavedTablebaseData();
        g_vSeen.clear();
        g_vBelowUnder.clear();
        // Ka1 Qd1 kh7 re6 as the first position of a task of 13: no mate within the probes' reach.
        TestPosition p("Ka1 Qd1 kh7 re6", {.halfMoves = 13, .task = 13, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        SetFindForcedMate(node);
        g_pTop = &node;
        TMove moves[kMaxMoves];
        const int count = GenerateWhiteMovesBounded(node, moves);
        TTablebaseReply reply;
        reply.result = 1;
        reply.dtm = 5;
        reply.dtz = 1;
        for (int i = 0; i < count; ++i) {
            TTablebaseMove m = {};
            m.from = moves[i].from;
            m.to = moves[i].to;
            m.result = -1;
            m.SetDtm(-4);  // as the service gives it for the position after the move
            m.dtz = static_cast<uint8_t>(10 + i);
            reply.moves.push_back(m);
        }
        reply.moveCount = static_cast<int16_t>(reply.moves.size());
        {
            std::lock_guard lock(SavedTablebaseDataLock);
            SavedTablebaseData[TablebaseKey(node, 0)] = reply;
        }
        OpenLog(p);
        EXPECT_EQ(n.logged(node, kFfmWorkerBudget), 1);
        EXPECT_EQ(Events(FfmSearchEvent::Ordering, &node).size(), 1u);
        EXPECT_TRUE(g_vBelowUnder.empty());
        EXPECT_EQ(StoredMate(p, node), 0);
        EXPECT_TRUE(TakeLog(p).empty());
    }
    ClearSavedTablebaseData();
    LichessLevels = levels;
    MaxMemRatioForPrecalculatedData = ratio;
}

// Steering at the node's own ply, sent while B is searched: the gate before C serves it.
TEST_F(FfmLoggedNodeTest, SteeringReordersTheCandidates)
{
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<std::string> order;  // the candidates in the order they were searched
    };
    // A B C D E
    const Case cases[] = {
        {"Shift", RQ_SHIFT_TO_END, {"d1c2", "d1d3", "d1h1", "d1h5", "d1d7", "d1d3"}},
        {"Swap", RQ_SWAP_WITH_NEXT, {"d1c2", "d1d3", "d1h1", "d1d3", "d1h5", "d1d7"}},
        {"Skip", RQ_SKIP, {"d1c2", "d1d3", "d1h1", "d1h5", "d1d7"}},
    };
    for (const LoggedNode& n : kLoggedNodes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            g_vBelowUnder.clear();
            TestPosition p(kRoot, {.halfMoves = 11, .task = 11, .markedLine = false, .problem = true});
            TChessboard* node = HandedChecks(p, false);
            ASSERT_NE(node, nullptr);
            TSearchControl& control = p.Problem().m_ctl;
            const TMove b = MoveFromText("d1d3");
            bool sent = false;
            // Each candidate's first reply is left unanswered, so each ends after one search below.
            g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
                const TMove& m = below.parent->lastMove;
                if (!sent && m.from == b.from && m.to == b.to) {
                    control.SendRequest(node->halfMovesLeft, kAllThreads, c.mode);
                    sent = true;
                }
                return 0;
            };
            EXPECT_EQ(n.logged(*node, kFfmWorkerBudget), 0);
            std::vector<std::string> order;
            for (const TMove& m : g_vBelowUnder)
                order.push_back(MoveTexts(&m, 1)[0]);
            EXPECT_EQ(order, c.order);
            EXPECT_EQ(control.State(), CS_RUN);
        }
    }
}

// The control exits before the first candidate: a request one ply above the node ends it with 1,
// two or more above with 0 (the request stays); a stop of every thread, or the thread's own stop
// byte at 2, ends it with 0. Nothing is searched, written or recorded.
TEST_F(FfmLoggedNodeTest, ControlExitsWriteNothing)
{
    enum class Control : uint8_t { RequestAbove, StopAll, StopByte };
    struct Case {
        const char* name;
        Control control;
        uint16_t above;
        int8_t result;
        uint8_t stateAfter;
    };
    const Case cases[] = {
        {"RequestOneAbove", Control::RequestAbove, 1, 1, CS_REQUEST},
        {"RequestTwoAbove", Control::RequestAbove, 2, 0, CS_REQUEST},
        {"RequestFourAbove", Control::RequestAbove, 4, 0, CS_REQUEST},
        {"StopAll", Control::StopAll, 0, 0, CS_STOP},
        {"StopByteTwo", Control::StopByte, 0, 0, CS_RUN},
    };
    for (const LoggedNode& n : kLoggedNodes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(n.tuple) + " " + c.name);
            g_vBelowUnder.clear();
            TestPosition p(kRoot, {.halfMoves = 11, .task = 11, .markedLine = false, .problem = true});
            TChessboard* node = HandedChecks(p, true);
            ASSERT_NE(node, nullptr);
            TSearchControl& control = p.Problem().m_ctl;
            switch (c.control) {
            case Control::RequestAbove:
                control.SendRequest(static_cast<uint16_t>(node->halfMovesLeft + c.above), kAllThreads, RQ_SKIP);
                break;
            case Control::StopAll: control.StopAll(); break;
            case Control::StopByte: p.Data().m_ucStopState.store(kCancelMark); break;
            }
            EXPECT_EQ(n.logged(*node, kFfmWorkerBudget), c.result);
            EXPECT_TRUE(g_vBelowUnder.empty());
            EXPECT_EQ(control.State(), c.stateAfter);
            EXPECT_EQ(StoredMate(p, *node), 0);
            EXPECT_TRUE(TakeLog(p).empty());
        }
    }
}

// Rxc6 takes Black's last officer. Kxc6 is answered below; after h5-h4 and Ke7 nothing below
// mates, and the logged fallback proves each mate, writing its analysis into the log; after Kd8
// it finds none. The fallback's mate answers its own reply only (the settled rule), so Kd8 is
// still searched and refutes Rxc6. Types 1 to 9: for type 0 Rxc6 gives no check.
TEST_F(FfmLoggedNodeTest, FallbackMateAnswersItsReplyOnly)
{
    for (const LoggedNode& n : kLoggedNodes) {
        if (n.tuple.FfmType == 0)
            continue;
        SCOPED_TRACE(TupleText(n.tuple));
        TestPosition p("Kd4 Qh2 Rb6 kd7 nc6 ph5", {.halfMoves = 7, .task = 21, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        SetFindForcedMate(node);
        g_pTop = &node;
        OpenLog(p);
        Hand(node, {"b6c6"});
        std::vector<std::string> replies;
        g_fnBelow = [&replies](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
            replies.push_back(MoveTexts(&below.lastMove, 1)[0]);
            return replies.back() == "d7c6" ? 1 : 0;
        };
        EXPECT_EQ(n.logged(node, kFfmWorkerBudget), 0);
        EXPECT_EQ(replies, (std::vector<std::string>{"d7c6", "h5h4", "d7e7", "d7d8"}));
        const std::vector<std::string> lines = TakeLog(p);
        // Rxc6, four replies and the node's "doubtful" are its own; the rest are the fallback's.
        EXPECT_GT(lines.size(), 6u);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with(std::string(14, '\t') + "7 ...doubtful")) << lines.back();
        EXPECT_EQ(StoredMate(p, node), 0);
    }
}

// The fallback of the logged nodes (the analysis that writes the log): White's force counts the
// kings within three squares; with a queen and a bishop only then is it enough. The worst White
// moves are skipped with two heavy pieces above 13 half-moves left at the node.
TEST(FfmLoggedFallback, GatesOfTheLoggedAnalysis)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        const char* move;
        const char* reply;
        bool runs;
        bool skips;
    };
    const Case cases[] = {
        {"QueenBishopKingsFourApart", "Ke3 Qa4 Bh1 kd8 nc6", 5, "a4c6", "d8e7", false, false},
        {"QueenBishopKingsThreeApart", "Ke4 Qa4 Bh1 kd8 nc6", 5, "a4c6", "d8e7", true, false},
        {"TwoRooksThirteenLeft", "Kd4 Rh1 Rb6 kd7 nc6", 13, "b6c6", "d7e7", true, false},
        {"TwoRooksFifteenLeft", "Kd4 Rh1 Rb6 kd7 nc6", 15, "b6c6", "d7e7", true, true},
    };
    const ScratchDir scratch({.workingDirectory = true});
    LogMoves = 1;
    for (const Case& c : cases) {
        for (const bool logged : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (logged ? " logged" : ""));
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 21, .markedLine = false, .problem = true});
            TChessboard& node = p.Node();
            SetFindForcedMate(node);
            TMove m = MoveFromText(c.move);
            TChessboard& child = NextNodeSlot(node);
            ASSERT_EQ(MakeWhiteMove(child, m), kMoveMade);
            TChessboard* g = PlayMove(child, c.reply);
            ASSERT_NE(g, nullptr);
            TryOfficerCaptureFallback(node, child, *g, m, logged);
            EXPECT_EQ((g->heuristics & SH_FINDFORCEDMATE) == 0, c.runs);
            EXPECT_EQ((g->heuristics & SH_SKIPWORSTWHITEMOVES) != 0, c.skips);
            p.Data().AdoptMovesLog(nullptr);
        }
    }
    LogMoves = 0;
}

}  // namespace
