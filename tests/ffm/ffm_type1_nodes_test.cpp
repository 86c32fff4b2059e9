// The FfmType-1 node searches: the 48 tuples of the type (six entry-level nodes and the 42 of
// ffm/ffm_search_t1.cpp), their routing from a worker slot, the partners their six values fix
// (recursion, type-3 retry, level launcher) and what the other five values switch in them. Most
// tests run one case table over every type-1 tuple. The searches below the tested node are
// scripted through the node's test hooks, so each test sees what the node itself did.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/heuristics_key.h"
#include "board/repetition.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/program_options.h"
#include "registers/register_test_support.h"
#include "support/ffm_search_harness.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"
#include "threads/search_progress.h"

namespace {

constexpr std::string_view kTypeOneFile = "ffm/ffm_search_t1.cpp";

constexpr bool IsTypeOneFileRow(const TFfmSearchInstance& row) { return std::string_view(row.file) == kTypeOneFile; }

constexpr int CountTypeOneFileRows()
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += IsTypeOneFileRow(row) ? 1 : 0;
    return n;
}

constexpr int CountTypeOneRows()
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        n += row.tuple.FfmType == 1 ? 1 : 0;
    return n;
}

// The file holds FfmType 1 with depth 9 or 11, all but the entry-level register-on, cap-off,
// depth-9 tuple of each group.
constexpr bool TypeOneFileHoldsItsOwnRowsOnly()
{
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& t = row.tuple;
        const bool own = t.FfmType == 1 &&
            (t.m_shLookForQuickerMateDepth == 9 || t.m_shLookForQuickerMateDepth == 11) &&
            !(t.bUseTemporaryRegister == 1 && t.bQueenMoveDepthCap == 0 && t.m_shLookForQuickerMateDepth == 9);
        if (own != IsTypeOneFileRow(row))
            return false;
    }
    return true;
}

static_assert(CountTypeOneFileRows() == 42);
static_assert(CountTypeOneRows() == 48);
static_assert(TypeOneFileHoldsItsOwnRowsOnly());

// Every row of the table with its instance, so that a test can run a tuple it reads at run time.
using TNodeSearch = int8_t (*)(TChessboard& node, uint16_t budget);
struct TNodeRow {
    TFfmSearchTuple tuple;
    TNodeSearch search;
};
#define TYPE1_TEST_NODE_ROW(T, V, L, R, C, D, Group, File) {{L, D, R, T, V, C}, &FfmSearch<T, V, L, R, C, D>},
const TNodeRow kNodeRows[] = {BRENNACK_FFM_SEARCH_TABLE(TYPE1_TEST_NODE_ROW)};
#undef TYPE1_TEST_NODE_ROW

bool SameTuple(const TFfmSearchTuple& a, const TFfmSearchTuple& b)
{
    return a.FfmType == b.FfmType && a.VerifyHeuristics == b.VerifyHeuristics && a.bLogMoves == b.bLogMoves &&
        a.bUseTemporaryRegister == b.bUseTemporaryRegister && a.bQueenMoveDepthCap == b.bQueenMoveDepthCap &&
        a.m_shLookForQuickerMateDepth == b.m_shLookForQuickerMateDepth;
}

std::string TupleText(const TFfmSearchTuple& t)
{
    std::ostringstream s;
    s << "<" << int{t.FfmType} << ", " << int{t.VerifyHeuristics} << ", " << int{t.bLogMoves} << ", "
      << int{t.bUseTemporaryRegister} << ", " << int{t.bQueenMoveDepthCap} << ", " << t.m_shLookForQuickerMateDepth
      << ">";
    return s.str();
}

// The 48 type-1 rows in table order.
std::vector<TNodeRow> TypeOneRows()
{
    std::vector<TNodeRow> rows;
    for (const TNodeRow& row : kNodeRows)
        if (row.tuple.FfmType == 1)
            rows.push_back(row);
    return rows;
}

TFfmSearchTuple WithType(TFfmSearchTuple t, uint8_t type)
{
    t.FfmType = type;
    return t;
}

// What the tested node reported, with its set and key at that moment.
struct Heard {
    FfmSearchEvent event;
    FfmProbe probe;
    uint16_t plies;
    uint32_t heuristics;
    int32_t key;
};

// A node search below the tested node (or a worker's), as the script saw it.
struct Below {
    TFfmSearchTuple tuple;
    uint16_t budget;
    uint8_t threadType;  // the thread's FfmType setting while it runs
    TMove reply;         // the move into its position
    bool keyFresh;       // its heuristics key is the one its set gives
};

struct StopHere {};

std::atomic<const TChessboard*> g_pTested{nullptr};
std::mutex g_lockBelow;
std::vector<Below> g_vBelow;
std::vector<Heard> g_vHeard;
std::optional<FfmSearchEvent> g_stopAt;  // the tested node's first such event ends the test there
// Answers a search below the tested node (default: no mate).
std::function<int8_t(TChessboard& node, const TFfmSearchTuple& tuple)> g_fnAnswer;

int8_t ScriptBelow(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (&node == g_pTested.load() && tuple.FfmType == 1)
        return -1;
    const Below b{tuple, budget, node.analysisData->FfmType, node.lastMove,
        node.heuristicsKey == ComputeHeuristicsKey(node)};
    const int8_t answer = g_fnAnswer ? g_fnAnswer(node, tuple) : 0;
    const std::lock_guard<std::mutex> lock(g_lockBelow);
    g_vBelow.push_back(b);
    return answer;
}

// Called on every searching thread; only the tested node's thread passes the test.
void Listen(const TFfmSearchRecord& r)
{
    if (r.node != g_pTested.load())
        return;
    g_vHeard.push_back({r.event, r.probe, r.plies, r.node->heuristics, r.node->heuristicsKey});
    if (g_stopAt == r.event)
        throw StopHere();
}

std::vector<Heard> HeardOf(FfmSearchEvent event)
{
    std::vector<Heard> out;
    for (const Heard& h : g_vHeard)
        if (h.event == event)
            out.push_back(h);
    return out;
}

std::vector<FfmProbe> ProbesHeard()
{
    std::vector<FfmProbe> out;
    for (const Heard& h : HeardOf(FfmSearchEvent::Probe))
        out.push_back(h.probe);
    return out;
}

// The reply-list step leaves Black's replies as listed and asks no move verdict, so that every
// instance, the VerifyHeuristics-1 ones too, searches the replies it listed.
void KeepReplyListsPlain(TChessProblem& problem)
{
    problem.m_bPlainReplyLists = 1;
    problem.m_bNoMoveVerdicts = 1;
}

// The node's heuristic set and the key it gives.
void SetHeuristics(TChessboard& node, uint32_t set)
{
    node.heuristics = set;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

void SetFindForcedMate(TChessboard& node) { SetHeuristics(node, SH_FINDFORCEDMATE); }

// The harness fixture skips without the hooks; this one records with its own recorder and
// scripts every search but the watched node's.
class FfmTypeOneNodeTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        Reset();
        m_pfnScript = SetFfmSearchScript(&ScriptBelow);
        m_pfnLaunch = SetFfmLaunchScript(nullptr);
        SetFfmSearchRecorder(&Listen);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        SetFfmLaunchScript(m_pfnLaunch);
        Reset();
        FfmSearchTest::TearDown();
    }
    static void Reset()
    {
        g_pTested = nullptr;
        g_vBelow.clear();
        g_vHeard.clear();
        g_stopAt.reset();
        g_fnAnswer = nullptr;
    }
    // Starts a case on `node`: the records of the previous one go.
    static void Watch(TChessboard& node)
    {
        Reset();
        g_pTested = &node;
    }
    // The worker's share of `moves`, as the thread entry hands it to the node.
    void Hand(TChessboard& node, const std::vector<const char*>& moves)
    {
        m_vHanded.assign(moves.size() + 1, TMove{});
        std::transform(moves.begin(), moves.end(), m_vHanded.begin(), [](const char* m) { return MoveFromText(m); });
        node.analysisData->m_pHandedMoves = m_vHanded.data();
        node.analysisData->m_ucHandedMoveCount = static_cast<uint8_t>(moves.size());
        node.analysisData->m_ucHandOverMode = 2;
    }

    std::vector<TMove> m_vHanded;
    TFfmSearchScript m_pfnScript = nullptr;
    TFfmLaunchScript m_pfnLaunch = nullptr;
};

// White can make no move and is not in check: every probe is over at once, and the node
// generates no candidate.
constexpr const char* kWhiteStuck = "Ka1 Pa2 kh8 pa3 rb8";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routing from a worker slot.

// The flag bytes count as on when nonzero: 2 selects what 1 selects. With depth 9, only register
// on and cap off reach the entry-level instance; every other tuple is one of the 42.
TEST_F(FfmSearchRoutingTest, TypeOneSlotsEnterTheInstanceOfTheirValues)
{
    for (const int8_t verify : {-1, 0, 1}) {
        for (const uint8_t log : {0, 1, 2}) {
            for (const uint8_t reg : {0, 1, 2}) {
                for (const uint8_t cap : {0, 1, 2}) {
                    for (const int16_t depth : {9, 11}) {
                        const TFfmSearchTuple slot{log, depth, reg, 1, verify, cap};
                        const TFfmSearchTuple entered{static_cast<uint8_t>(log != 0), depth,
                            static_cast<uint8_t>(reg != 0), 1, verify, static_cast<uint8_t>(cap != 0)};
                        SCOPED_TRACE("slot " + TupleText(slot));
                        EXPECT_EQ(RunSlot(slot), 1);
                        ExpectEntered(entered);
                        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
                    }
                }
            }
        }
    }
}

// Any depth but 9 and 11 in a type-1 slot: result 0 under every flag value, no node runs, and the
// problem's error flag carries the message.
TEST_F(FfmSearchRoutingTest, TypeOneSlotWithAnotherDepthRunsNoInstance)
{
    for (const int8_t verify : {-1, 0, 1}) {
        for (const uint8_t log : {0, 1}) {
            for (const uint8_t reg : {0, 1}) {
                for (const uint8_t cap : {0, 1}) {
                    for (const int16_t depth : {10, -9, 0, -11}) {
                        const TFfmSearchTuple slot{log, depth, reg, 1, verify, cap};
                        SCOPED_TRACE("slot " + TupleText(slot));
                        EXPECT_EQ(RunSlot(slot), 0);
                        ExpectDepthRefused();
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bindings: the recursion, the type-3 retry and the level launcher of each instance's own values.

// The reply positions are searched by the instance itself with budget - 1.
TEST_F(FfmTypeOneNodeTest, RecursionEntersTheSameTupleWithOneMoveLess)
{
    for (const TNodeRow& row : TypeOneRows()) {
        for (const uint16_t budget : {uint16_t{kFfmWorkerBudget}, uint16_t{100}}) {
            SCOPED_TRACE(TupleText(row.tuple) + " budget " + std::to_string(budget));
            TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            Watch(p.Node());
            KeepReplyListsPlain(p.Problem());
            SetFindForcedMate(p.Node());
            Hand(p.Node(), {"b1b8"});
            EXPECT_EQ(row.search(p.Node(), budget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            for (const Below& b : g_vBelow) {
                EXPECT_TRUE(SameTuple(b.tuple, row.tuple)) << TupleText(b.tuple);
                EXPECT_EQ(b.budget, budget - 1);
            }
        }
    }
}

// A line that closed a cycle of knight checks: a reply that the recursion does not mate is
// searched once more by <3, same five>, with the same budget, the key of its position computed
// again and the thread's FfmType setting 3 meanwhile; the setting holds 5 before and after. The
// partner's mate answers the reply; its failure refutes the candidate. Without the cycle, or when
// the recursion mates, no retry.
TEST_F(FfmTypeOneNodeTest, FailedReplyIsRetriedWithTheTypeThreePartner)
{
    struct Case {
        const char* name;
        int rounds;        // of the knight's trip f7-h6 and back with check
        int8_t recursion;  // the answer of the instance itself below
        int8_t partner;    // the answer of the type-3 node
        bool retried;
        int8_t result;
    };
    const Case cases[] = {
        {"PartnerFindsNoMate", 4, 0, 0, true, 0},
        {"PartnerMates", 4, 0, 1, true, 1},
        {"RecursionMates", 4, 1, 0, false, 1},
        // Three rounds are too short a run of checks for the line to count as repeated.
        {"NoCycle", 3, 0, 1, false, 0},
    };
    constexpr int32_t kStaleKey = 0x5A5A5A5A;
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            const auto start = static_cast<uint16_t>(5 + 4 * c.rounds);
            TestPosition p("Ka1 Nh6 Pg6 kh8 pf7 pg7 ph7 pb3",
                {.halfMoves = start, .task = 21, .markedLine = false, .problem = true});
            TChessboard* node = &p.Node();
            for (int round = 0; round < c.rounds; ++round) {
                node = &p.PlayByHand("h6", "f7", Derive::SetUp);
                node = &p.PlayByHand("h8", "g8", Derive::SetUp);
                node = &p.PlayByHand("f7", "h6", Derive::SetUp);
                node = &p.PlayByHand("g8", "h8", Derive::SetUp);
            }
            ASSERT_EQ(node->halfMovesLeft, 5);
            ASSERT_EQ(IsRepeatedInLine(*node, 8), c.rounds == 4);
            Watch(*node);
            KeepReplyListsPlain(p.Problem());
            SetFindForcedMate(*node);
            p.Data().FfmType = 5;
            Hand(*node, {"a1b1"});
            g_fnAnswer = [&](TChessboard& below, const TFfmSearchTuple& t) -> int8_t {
                if (t.FfmType == 3)
                    return c.partner;
                below.heuristicsKey = kStaleKey;
                return c.recursion;
            };
            EXPECT_EQ(row.search(*node, kFfmWorkerBudget), c.result);
            ASSERT_FALSE(g_vBelow.empty());
            // Per reply: the recursion, then the retry of the same position.
            int replies = 0;
            for (size_t i = 0; i < g_vBelow.size(); ++i) {
                const Below& r = g_vBelow[i];
                ASSERT_TRUE(SameTuple(r.tuple, row.tuple)) << i << " " << TupleText(r.tuple);
                EXPECT_EQ(r.threadType, 5);
                EXPECT_EQ(r.budget, kFfmWorkerBudget - 1);
                ++replies;
                if (!c.retried)
                    continue;
                ASSERT_LT(i + 1, g_vBelow.size());
                const Below& retry = g_vBelow[++i];
                EXPECT_TRUE(SameTuple(retry.tuple, WithType(row.tuple, 3))) << TupleText(retry.tuple);
                EXPECT_EQ(retry.threadType, 3);
                EXPECT_EQ(retry.budget, r.budget);
                EXPECT_TRUE(retry.reply.Equals(r.reply));
                EXPECT_TRUE(retry.keyFresh);
            }
            // A refuted reply ends the candidate; answered ones lead on to the next.
            if (c.result == 0) {
                EXPECT_EQ(replies, 1);
            } else {
                EXPECT_GT(replies, 1);
            }
            EXPECT_EQ(p.Data().FfmType, 5);
        }
    }
}

// One full move below its line's root, with an unlimited budget, two levels and 13 half-moves
// left, an instance hands its candidates to the launcher of its own values: every worker runs the
// same tuple with the workers' budget, and with the workers finding nothing the node answers 0
// without searching a candidate itself.
TEST_F(FfmTypeOneNodeTest, HandsOffToWorkersRunningItsOwnTuple)
{
    for (const TNodeRow& row : TypeOneRows()) {
        SCOPED_TRACE(TupleText(row.tuple));
        TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 13, .task = 15, .markedLine = false, .problem = true});
        Watch(p.Node());
        p.Problem().m_byLevels = 2;
        p.Data().m_ucThreadsPerLevel = 4;
        SetFindForcedMate(p.Node());
        EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 0);
        const std::vector<Heard> handOffs = HeardOf(FfmSearchEvent::HandOff);
        ASSERT_EQ(handOffs.size(), 1u);
        EXPECT_GE(handOffs[0].plies, 2);
        const std::lock_guard<std::mutex> lock(g_lockBelow);
        ASSERT_FALSE(g_vBelow.empty());
        for (const Below& b : g_vBelow) {
            EXPECT_TRUE(SameTuple(b.tuple, row.tuple)) << TupleText(b.tuple);
            EXPECT_EQ(b.budget, kFfmWorkerBudget);
        }
    }
}

namespace {

std::vector<int> g_vLaunched;  // the counts the scripted launcher was handed
int8_t g_cLaunchAnswer = 0;

int8_t ScriptLaunch(TChessboard& /*node*/, uint8_t count, const TMove* /*moves*/)
{
    g_vLaunched.push_back(count);
    return g_cLaunchAnswer;
}

}  // namespace

// The launcher's answer: no worker started leaves the candidates to the node's own loop; 1 and 0
// answer the node at once; any other answer counts as no mate.
TEST_F(FfmTypeOneNodeTest, ActsOnItsLaunchersAnswer)
{
    struct Case {
        int8_t answer;
        int8_t result;
        bool searchesItself;
    };
    const Case cases[] = {{kNoWorkerStarted, 0, true}, {1, 1, false}, {0, 0, false}, {-3, 0, false}, {5, 0, false}};
    SetFfmLaunchScript(&ScriptLaunch);
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " answer " + std::to_string(c.answer));
            g_vLaunched.clear();
            g_cLaunchAnswer = c.answer;
            TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 13, .task = 15, .markedLine = false, .problem = true});
            Watch(p.Node());
            p.Problem().m_byLevels = 2;
            SetFindForcedMate(p.Node());
            constexpr uint8_t kUntouched = 77;  // no candidate tried yet
            p.Data().m_aucPlyMoveIndex[13].store(kUntouched);
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), c.result);
            ASSERT_EQ(g_vLaunched.size(), 1u);
            EXPECT_GE(g_vLaunched[0], 2);
            // Searching itself, the node tries every candidate it offered, up to the last.
            EXPECT_EQ(int{p.Data().m_aucPlyMoveIndex[13].load()}, c.searchesItself ? g_vLaunched[0] - 1 : kUntouched);
            if (!c.searchesItself) {
                EXPECT_TRUE(g_vBelow.empty());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// What FfmType 1 selects.

// A worker's empty share: no generator runs, the reason word keeps what the thread recorded, and
// the node answers 0.
TEST_F(FfmTypeOneNodeTest, EmptyHandedListRunsNoGeneratorAndKeepsTheReason)
{
    for (const TNodeRow& row : TypeOneRows()) {
        SCOPED_TRACE(TupleText(row.tuple));
        TestPosition p("Kd4 Rb1 kh8 ra7", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        Watch(p.Node());
        SetFindForcedMate(p.Node());
        Hand(p.Node(), {});
        p.Data().m_uiResponsibleHeuristic = SH_SWEEPINGWHITEROOK;
        EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 0);
        EXPECT_TRUE(HeardOf(FfmSearchEvent::Generator).empty());
        EXPECT_TRUE(g_vBelow.empty());
        EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, SH_SWEEPINGWHITEROOK);
        EXPECT_EQ(p.Data().m_ucHandOverMode, 0);
    }
}

// When the type-1 generator finds nothing, the logging instances record the FindForcedMate
// heuristic as the reason; the others leave the word alone.
TEST_F(FfmTypeOneNodeTest, EmptyGeneratedListRecordsTheReasonWhenLogging)
{
    for (const TNodeRow& row : TypeOneRows()) {
        SCOPED_TRACE(TupleText(row.tuple));
        TestPosition p(kWhiteStuck, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        Watch(p.Node());
        SetFindForcedMate(p.Node());
        p.Data().m_uiResponsibleHeuristic = SH_SWEEPINGWHITEROOK;
        EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 0);
        const std::vector<Heard> generators = HeardOf(FfmSearchEvent::Generator);
        ASSERT_EQ(generators.size(), 1u);
        EXPECT_EQ(generators[0].plies, 1);  // the level: FfmType 1's own generator
        EXPECT_EQ(p.Data().m_uiResponsibleHeuristic,
            row.tuple.bLogMoves != 0 ? SH_FINDFORCEDMATE : SH_SWEEPINGWHITEROOK);
    }
}

// The generator's level is FfmType 1 widened: by two at the start position less a black pawn,
// by one when that is the grandparent.
TEST_F(FfmTypeOneNodeTest, StartPositionLessAPawnTakesTheTypeThreeOrTwoGenerator)
{
    struct Case {
        const char* name;
        const TLineMoves& line;
        bool pawnCaptureRecorded;
        uint8_t widening;
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, 2},
        {"Grandparent", kGrandparentBackToStart, true, 1},
        {"NoCaptureRecorded", kBackToStart, false, 0},
    };
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.line, c.pawnCaptureRecorded);
            TChessboard* node = line->last;
            Watch(*node);
            g_stopAt = FfmSearchEvent::Generator;
            // A cap of 5: a short probe that finds nothing in this line.
            EXPECT_THROW(row.search(*node, 3), StopHere);
            const std::vector<Heard> generators = HeardOf(FfmSearchEvent::Generator);
            ASSERT_EQ(generators.size(), 1u);
            EXPECT_EQ(generators[0].plies, 1 + c.widening);
        }
    }
}

// A quiet candidate gets every black man's moves square by square from a1: with the reply-list
// step left plain, the rook on a1 is searched before the king on e8 and the knight on h8.
TEST_F(FfmTypeOneNodeTest, QuietCandidateListsTheRepliesSquareBySquare)
{
    for (const TNodeRow& row : TypeOneRows()) {
        SCOPED_TRACE(TupleText(row.tuple));
        TestPosition p("Kf3 Bc2 ke8 ra1 nh8", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        Watch(p.Node());
        p.Problem().m_bPlainReplyLists = 1;
        p.Problem().m_bNoMoveVerdicts = 1;
        SetFindForcedMate(p.Node());
        Hand(p.Node(), {"f3g3"});
        g_fnAnswer = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
        EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 1);
        std::vector<int> from;
        for (const Below& b : g_vBelow)
            from.push_back(b.reply.from);
        ASSERT_FALSE(from.empty());
        EXPECT_TRUE(std::is_sorted(from.begin(), from.end()));
        EXPECT_EQ(from.front(), Sq("a1"));
        EXPECT_EQ(from.back(), Sq("h8"));
        EXPECT_NE(std::find(from.begin(), from.end(), Sq("e8")), from.end());
    }
}

// A candidate that gives no check is searched; when it leaves Black without a move it does not
// count, and the next candidate is tried.
TEST_F(FfmTypeOneNodeTest, QuietStalemateFailsAndTheNextCandidateIsTried)
{
    struct Case {
        const char* name;
        std::vector<const char*> moves;
        int8_t result;
        bool searchedBelow;
    };
    const Case cases[] = {
        {"StalemateOnly", {"d4b5"}, 0, false},
        {"StalemateThenQuietMove", {"d4b5", "d4e6"}, 1, true},
    };
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            TestPosition p("Kc7 Nd4 ka8", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            Watch(p.Node());
            KeepReplyListsPlain(p.Problem());
            SetFindForcedMate(p.Node());
            Hand(p.Node(), c.moves);
            g_fnAnswer = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), c.result);
            EXPECT_EQ(!g_vBelow.empty(), c.searchedBelow);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The queen-move cap.

// A queen on the candidate's square against fewer than three inner black officers: the replies
// get at most 4 moves where the switch is on. At budget 5 both switches give 4.
TEST_F(FfmTypeOneNodeTest, QueenMoveCapsTheChildsBudget)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint16_t budget;
        bool caps;  // where the switch is on
    };
    const Case cases[] = {
        {"QueenMoveAtFive", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 5, true},
        {"QueenMoveAtEight", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 8, true},
        {"QueenMoveUnlimited", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", kFfmWorkerBudget, true},
        {"ThreeInnerOfficers", "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6", "a1a3", 8, false},
        {"PromotionToAQueen", "Kh1 Ra2 Pg7 ke8 nc6 bd6", "g7g8=12", 8, true},
        {"PromotionToARook", "Kh1 Ra2 Pg7 ke8 nc6 bd6", "g7g8=8", 8, false},
        {"PromotionToABishop", "Kh1 Ra2 Pg7 ke8 nc6 bd6", "g7g8=4", 8, false},
        {"PromotionToAKnight", "Kh1 Ra2 Pg7 ke8 nc6 bd6", "g7g8=16", 8, false},
    };
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            Watch(p.Node());
            SetFindForcedMate(p.Node());
            Hand(p.Node(), {c.move});
            EXPECT_EQ(row.search(p.Node(), c.budget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            const bool capped = c.caps && row.tuple.bQueenMoveDepthCap != 0;
            const uint16_t expected = capped ? std::min<uint16_t>(4, c.budget - 1) : c.budget - 1;
            for (const Below& b : g_vBelow)
                EXPECT_EQ(b.budget, expected);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The quicker-mate probes.

// A set of the FindForcedMate heuristic alone: the probe runs with the empty set and the key 0
// under every VerifyHeuristics value, and the node has its set and key back afterwards.
TEST_F(FfmTypeOneNodeTest, FindForcedMateAloneProbesWithTheEmptySet)
{
    for (const TNodeRow& row : TypeOneRows()) {
        SCOPED_TRACE(TupleText(row.tuple));
        TestPosition p(kWhiteStuck, {.halfMoves = 9, .task = 21, .problem = true});
        Watch(p.Node());
        SetFindForcedMate(p.Node());
        const int32_t key = p.Node().heuristicsKey;
        g_stopAt = FfmSearchEvent::Probe;
        EXPECT_THROW(row.search(p.Node(), kFfmWorkerBudget), StopHere);
        const std::vector<Heard> probes = HeardOf(FfmSearchEvent::Probe);
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].heuristics, 0u);
        EXPECT_EQ(probes[0].key, 0);
        EXPECT_EQ(p.Node().heuristics, SH_FINDFORCEDMATE);
        EXPECT_EQ(p.Node().heuristicsKey, key);
    }
}

namespace {

int g_nProgressCalls = 0;
void CountProgress(TChessboard* /*node*/, uint64_t /*worker*/) { ++g_nProgressCalls; }

}  // namespace

// The first probe, and the progress call before it: at 11 half-moves left both depths run the
// depth-11 search, and only depth 9 reports progress; at 43 left (43 mod 32 = 11) depth 9 reports
// once 11 half-moves were played, at 27 left never.
TEST_F(FfmTypeOneNodeTest, ProgressIsReportedByTheDepthNineInstancesOnly)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        bool reportsAtNine;
        std::optional<FfmProbe> probe;  // the first probe, where both depths agree
    };
    const Case cases[] = {
        {"ElevenLeft", 11, 21, true, FfmProbe::Depth11},
        {"FortyThreeLeftElevenPlayed", 43, 54, true, std::nullopt},
        {"FortyThreeLeftTenPlayed", 43, 53, false, std::nullopt},
        {"TwentySevenLeft", 27, 54, false, std::nullopt},
    };
    const TSearchProgressCallback previous = g_pfnSearchProgress.exchange(&CountProgress);
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            g_nProgressCalls = 0;
            TestPosition p(kWhiteStuck, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
            Watch(p.Node());
            g_stopAt = FfmSearchEvent::Probe;
            EXPECT_THROW(row.search(p.Node(), kFfmWorkerBudget), StopHere);
            EXPECT_EQ(g_nProgressCalls, c.reportsAtNine && row.tuple.m_shLookForQuickerMateDepth == 9 ? 1 : 0);
            if (c.probe) {
                EXPECT_EQ(ProbesHeard(), std::vector<FfmProbe>{*c.probe});
            }
        }
    }
    g_pfnSearchProgress.exchange(previous);
}

// Rule 8 of the depth-9 plan: a failed depth-9 search is followed by QuickerMateProbe only above
// 15 half-moves left. The depth-11 instances run the depth-11 search alone.
TEST_F(FfmTypeOneNodeTest, QuickerMateProbeFollowsAFailedDepthNineAboveFifteenLeft)
{
    for (const TNodeRow& row : TypeOneRows()) {
        for (const uint16_t halfMoves : {15, 17}) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + std::to_string(halfMoves));
            TestPosition p(kWhiteStuck, {.halfMoves = halfMoves, .task = 23, .problem = true});
            Watch(p.Node());
            g_stopAt = FfmSearchEvent::Generator;
            EXPECT_THROW(row.search(p.Node(), kFfmWorkerBudget), StopHere);
            std::vector<FfmProbe> expected = {FfmProbe::Depth11};
            if (row.tuple.m_shLookForQuickerMateDepth == 9) {
                expected = {FfmProbe::Depth9};
                if (halfMoves > 15)
                    expected.push_back(FfmProbe::QuickerMateProbe);
            }
            EXPECT_EQ(ProbesHeard(), expected);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The temporary register.

// A probe's mate is stored with min(half-moves left, the probe's limit): at 7 left both depths
// store 7; at 21 left in a queen check that White wins, the depth-9 plan's depth-13 search stores
// 13, the depth-11 search 11. Without the register nothing is stored.
TEST_F(FfmTypeOneNodeTest, ProbeMateIsStoredWithTheProbesLimit)
{
    struct Case {
        const char* name;
        const char* position;  // White mates in one or two
        uint16_t halfMoves;
        FfmProbe probeAtNine;
        uint16_t storedAtNine;
        uint16_t storedAtEleven;
    };
    const Case cases[] = {
        {"SevenLeft", kMateInTwo, 7, FfmProbe::Depth9, 7, 7},
        // Rxc8 takes the checking queen and mates.
        {"QueenCheckTwentyOneLeft", "Kh3 Rc1 ka8 pa7 pb7 qc8", 21, FfmProbe::Depth13, 13, 11},
    };
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            const bool nine = row.tuple.m_shLookForQuickerMateDepth == 9;
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 23, .problem = true});
            Watch(p.Node());
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 1);
            const std::vector<FfmProbe> probes = ProbesHeard();
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0], nine ? c.probeAtNine : FfmProbe::Depth11);
            const std::vector<Heard> stores = HeardOf(FfmSearchEvent::Store);
            if (row.tuple.bUseTemporaryRegister != 0) {
                ASSERT_EQ(stores.size(), 1u);
                EXPECT_EQ(stores[0].plies, nine ? c.storedAtNine : c.storedAtEleven);
            } else {
                EXPECT_TRUE(stores.empty());
            }
        }
    }
}

// A register of capacity 0 takes no mate, neither the probe's nor the move loop's, and is never
// evicted; a full register of capacity 1 is.
TEST_F(FfmTypeOneNodeTest, RegisterOfCapacityZeroNeverStoresNorEvicts)
{
    struct Case {
        const char* name;
        const char* position;
        bool handed;  // the mate comes from the move loop
        uint32_t capacity;
        bool evicts;
    };
    const Case cases[] = {
        {"ProbeMate", kMateInTwo, false, 0, false},
        {"LoopMate", "Kd4 Rb1 kh8 ra7", true, 0, false},
        {"FullRegister", kMateInTwo, false, 1, true},
    };
    const OptionScope<uint8_t> registerLog(RegisterInfoLog, 1);  // an eviction writes its lines
    for (const TNodeRow& row : TypeOneRows()) {
        if (row.tuple.bUseTemporaryRegister == 0)
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            const ScratchDir dir(ScratchOptions{.workingDirectory = true});
            TestPosition p(c.position, {.halfMoves = 7, .task = 11, .markedLine = false, .problem = true});
            Watch(p.Node());
            KeepReplyListsPlain(p.Problem());
            SetFindForcedMate(p.Node());
            TAggregatedTemporaryChessboardRegister& reg = p.Problem().m_regTemporary;
            if (c.capacity != 0)
                reg.Insert(9, BoardOf("Ka1 kh8").squares, false);
            reg.SetCapacity(c.capacity);
            const int64_t before = reg.GetElementsIn();
            if (c.handed) {
                Hand(p.Node(), {"b1b8"});
                g_fnAnswer = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
            }
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 1);
            EXPECT_EQ(HeardOf(FfmSearchEvent::Store).size(), 1u);  // offered under the storing rule
            if (c.capacity == 0) {
                EXPECT_EQ(p.Stored().MovesMate, 0);
                EXPECT_EQ(reg.GetElementsIn(), before);
            }
            EXPECT_EQ(std::filesystem::exists("registerInfo.log"), c.evicts);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The moves log.

class FfmTypeOneLogTest : public FfmTypeOneNodeTest {
protected:
    void SetUp() override
    {
        FfmTypeOneNodeTest::SetUp();
        m_ucPreviousLogMoves = LogMoves;
        LogMoves = 1;
    }
    void TearDown() override
    {
        LogMoves = m_ucPreviousLogMoves;
        FfmTypeOneNodeTest::TearDown();
    }
    // Runs `row` on the position's node with its log open; answers the log's text.
    std::string RunLogged(const TNodeRow& row, TestPosition& p, uint16_t budget, int8_t result)
    {
        p.Problem().m_nNumber = 4;
        p.Data().m_shThreadNumber = 2;
        {
            const std::lock_guard<std::mutex> lock(MovesLogLock);
            OpenMovesLog(p.Data());
        }
        EXPECT_EQ(row.search(p.Node(), budget), result);
        std::fflush(p.Data().m_pMovesLog);
        const std::string file = m_dir.File("MovesLogger_problem4_thread2.log");
        std::string log = ScratchDir::Read(file);
        p.Data().AdoptMovesLog(nullptr);
        std::filesystem::remove(file);
        return log;
    }

    ScratchDir m_dir{ScratchOptions{.workingDirectory = true}};
    uint8_t m_ucPreviousLogMoves = 0;
};

namespace {

bool HasLine(const std::string& log, const std::string& text) { return log.find(text + "\n") != std::string::npos; }

}  // namespace

// The short task's line: the end-of-depth code where the cap of 3 cut a node with 7 half-moves
// left, no mate at 3 left. Only the logging instances write.
TEST_F(FfmTypeOneLogTest, ShortTaskWritesTheEndOfDepthOnlyWhereTheCapCut)
{
    struct Case {
        uint16_t halfMoves;
        const char* line;
        const char* other;
    };
    const Case cases[] = {
        {7, ".end of FindForcedMate depth", ".no mate"},
        {3, ".no mate", ".end of FindForcedMate depth"},
    };
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + std::to_string(c.halfMoves));
            TestPosition p(kNoMate, {.halfMoves = c.halfMoves, .task = 11, .problem = true});
            Watch(p.Node());
            const std::string log = RunLogged(row, p, 2, 0);
            EXPECT_EQ(HasLine(log, c.line), row.tuple.bLogMoves != 0) << log;
            EXPECT_FALSE(HasLine(log, c.other)) << log;
        }
    }
}

// The doubtful line: after an empty generated list it names the FindForcedMate heuristic; after
// an empty handed list the reason the thread recorded last.
TEST_F(FfmTypeOneLogTest, DoubtfulLineNamesTheRecordedReason)
{
    struct Case {
        const char* name;
        bool handed;
        uint32_t reason;
    };
    const Case cases[] = {
        {"NoCandidateGenerated", false, SH_FINDFORCEDMATE},
        {"EmptyHandedList", true, SH_SWEEPINGWHITEROOK},
    };
    for (const TNodeRow& row : TypeOneRows()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(TupleText(row.tuple) + " " + c.name);
            TestPosition p(kWhiteStuck, {.halfMoves = 5, .task = 11, .problem = true});
            Watch(p.Node());
            SetFindForcedMate(p.Node());
            p.Data().m_uiResponsibleHeuristic = SH_SWEEPINGWHITEROOK;
            if (c.handed)
                Hand(p.Node(), {});
            const std::string log = RunLogged(row, p, kFfmWorkerBudget, 0);
            const std::string line = std::string("doubtful (") + HeuristicName(c.reason) + ")";
            EXPECT_EQ(HasLine(log, line), row.tuple.bLogMoves != 0) << log;
            EXPECT_EQ(log.find("doubtful"), row.tuple.bLogMoves != 0 ? log.find(line) : std::string::npos) << log;
        }
    }
}
