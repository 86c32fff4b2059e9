// The FfmSearch nodes of FfmType 3 and 4: their rows of the instance table, the worker slots that
// select them, their candidates (own generator, the dispatch at the start position less a pawn,
// no threat flag, no type-3 retry, no type-2 search), the type-3 partner of every type-0 to type-2
// node, and the probe, queen cap, register and moves-log behaviour, each checked on every type-3
// and type-4 tuple it concerns.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/heuristics_key.h"
#include "board/repetition.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "problems/epd.h"
#include "problems/program_options.h"
#include "support/ffm_search_harness.h"
#include "support/handed_moves.h"
#include "support/scratch_dir.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"

namespace {

// The rows of the table of one FfmType, of one group; an empty group counts every row of the type.
constexpr int CountRows(uint8_t type, std::string_view group)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        if (row.tuple.FfmType == type && (group.empty() || group == row.group))
            ++n;
    return n;
}

static_assert(CountRows(3, "type 3") == 39);
static_assert(CountRows(4, "type 4") == 42);
static_assert(CountRows(3, "") == 48 && CountRows(4, "") == 48);
static_assert(CountRows(3, "entry level") + CountRows(3, "entry level logged") == 9);
static_assert(CountRows(4, "entry level") + CountRows(4, "entry level logged") == 6);

using TSearch = int8_t (*)(TChessboard& node, uint16_t budget);

// Every row of the table with its instance.
struct TNodeRow {
    TFfmSearchTuple tuple;
    TSearch search;
};

#define BRENNACK_TEST_NODE_ROW(T, V, L, R, C, D, Group, File) {{L, D, R, T, V, C}, &FfmSearch<T, V, L, R, C, D>},
const TNodeRow kNodeRows[] = {BRENNACK_FFM_SEARCH_TABLE(BRENNACK_TEST_NODE_ROW)};
#undef BRENNACK_TEST_NODE_ROW

// The rows of FfmType 3 and 4 that `keep` keeps.
std::vector<TNodeRow> Rows34(const std::function<bool(const TFfmSearchTuple&)>& keep = nullptr)
{
    std::vector<TNodeRow> out;
    for (const TNodeRow& row : kNodeRows)
        if ((row.tuple.FfmType == 3 || row.tuple.FfmType == 4) && (!keep || keep(row.tuple)))
            out.push_back(row);
    return out;
}

std::string Name(const TFfmSearchTuple& t)
{
    std::ostringstream out;
    out << "<" << int{t.FfmType} << ", " << int{t.VerifyHeuristics} << ", " << int{t.bLogMoves} << ", "
        << int{t.bUseTemporaryRegister} << ", " << int{t.bQueenMoveDepthCap} << ", " << t.m_shLookForQuickerMateDepth
        << ">";
    return out.str();
}

bool SameTuple(const TFfmSearchTuple& a, const TFfmSearchTuple& b)
{
    return a.FfmType == b.FfmType && a.VerifyHeuristics == b.VerifyHeuristics && a.bLogMoves == b.bLogMoves &&
        a.bUseTemporaryRegister == b.bUseTemporaryRegister && a.bQueenMoveDepthCap == b.bQueenMoveDepthCap &&
        a.m_shLookForQuickerMateDepth == b.m_shLookForQuickerMateDepth;
}

// The group of the table row of `t`; null when the table has no such row.
const char* GroupOf(const TFfmSearchTuple& t)
{
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        if (SameTuple(row.tuple, t))
            return row.group;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routing.

TEST_F(FfmSearchRoutingTest, TypeThreeAndFourSlotsWithFlagBytesTwo)
{
    int rows = 0;
    for (const TNodeRow& row : Rows34()) {
        const TFfmSearchTuple& t = row.tuple;
        SCOPED_TRACE(Name(t));
        ++rows;
        TFfmSearchTuple slot = t;
        slot.bLogMoves *= 2;
        slot.bUseTemporaryRegister *= 2;
        slot.bQueenMoveDepthCap *= 2;
        EXPECT_EQ(RunSlot(slot), 1);
        ExpectEntered(t);
        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
    }
    EXPECT_EQ(rows, 96);
}

TEST_F(FfmSearchRoutingTest, QuotedSlotsRunTheirNodes)
{
    struct Case {
        const char* name;
        TFfmSearchTuple slot;  // bLogMoves, depth, register, FfmType, VerifyHeuristics, cap
        const char* group;
    };
    const Case cases[] = {
        {"TypeThreeCappedDepthNine", {1, 9, 1, 3, static_cast<int8_t>(255), 1}, "type 3"},
        {"TypeThreeUncappedDepthNine", {1, 9, 1, 3, static_cast<int8_t>(255), 0}, "entry level logged"},
        {"TypeThreeUncappedDepthEleven", {1, 11, 1, 3, static_cast<int8_t>(255), 0}, "type 3"},
        {"TypeThreeUnloggedDepthEleven", {0, 11, 1, 3, static_cast<int8_t>(255), 0}, "entry level"},
        {"TypeFourDepthNine", {1, 9, 1, 4, static_cast<int8_t>(255), 0}, "entry level logged"},
        {"TypeFourDepthEleven", {1, 11, 1, 4, static_cast<int8_t>(255), 0}, "type 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSlot(c.slot), 1);
        ExpectEntered(c.slot);
        EXPECT_EQ(Events(FfmSearchEvent::Entry, &m_position.Node()).size(), 1u);  // on the slot's node
        ASSERT_NE(GroupOf(c.slot), nullptr);
        EXPECT_EQ(std::string(GroupOf(c.slot)), c.group);
    }
}

TEST_F(FfmSearchRoutingTest, TypeThreeAndFourSlotsWithoutTheirDepthRunNoNode)
{
    for (const uint8_t type : {3, 4}) {
        for (const int16_t depth : {0, 3, 10, -9, -11}) {
            for (const int8_t verify : {-1, 0, 1}) {
                for (int flags = 0; flags < 8; ++flags) {
                    const TFfmSearchTuple slot{static_cast<uint8_t>(flags & 1), depth,
                        static_cast<uint8_t>((flags >> 1) & 1), type, verify, static_cast<uint8_t>(flags >> 2)};
                    SCOPED_TRACE(Name(slot));
                    EXPECT_EQ(RunSlot(slot), 0);
                    ExpectDepthRefused();
                }
            }
        }
    }
}

// Every node of types 0 to 2 with a probe has the type-3 node of its other five values to retry
// with.
TEST(FfmType34Instances, EveryTypeZeroToTwoNodeHasItsTypeThreePartner)
{
    int nodes = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& t = row.tuple;
        if (t.FfmType > 2 || (t.m_shLookForQuickerMateDepth != 9 && t.m_shLookForQuickerMateDepth != 11))
            continue;
        ++nodes;
        TFfmSearchTuple partner = t;
        partner.FfmType = 3;
        EXPECT_NE(GroupOf(partner), nullptr) << Name(t);
    }
    EXPECT_EQ(nodes, 144);
}

// ---------------------------------------------------------------------------------------------
// The node's own steps, with every search below it scripted.

struct Below {
    TFfmSearchTuple tuple;
    uint16_t budget;
    uint8_t threadType;  // the thread's FfmType while it runs
};

const TChessboard* g_pTop = nullptr;
std::vector<Below> g_vBelow;
std::function<int8_t(TChessboard& node)> g_fnBelow;  // default: no mate

int8_t ScriptBelow(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (&node == g_pTop)
        return -1;
    g_vBelow.push_back({tuple, budget, node.analysisData->FfmType});
    return g_fnBelow ? g_fnBelow(node) : 0;
}

class FfmType34NodeTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        Reset(nullptr);
        m_pfnScript = SetFfmSearchScript(&ScriptBelow);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        Reset(nullptr);
        FfmSearchTest::TearDown();
    }
    static void Reset(const TChessboard* top)
    {
        g_vSeen.clear();
        g_vBelow.clear();
        g_fnBelow = nullptr;
        g_pTop = top;
    }
    // Hands `moves` to the node as a level's worker gets them.
    void Hand(TChessboard& node, const std::vector<const char*>& moves) { HandMoves(node, m_vHanded, moves); }
    static void SetFindForcedMate(TChessboard& node)
    {
        node.heuristics = SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }

    std::vector<TMove> m_vHanded;
    TFfmSearchScript m_pfnScript = nullptr;
};

// Back at the start position less a black pawn the node takes the candidates of two types above
// its own, one above when that was its grandparent (six half-moves played or more); below 13
// half-moves left, and for a handed share, neither.
TEST_F(FfmType34NodeTest, StartPositionLessAPawnSelectsTheDispatchLevel)
{
    struct Case {
        const char* name;
        const TLineMoves& moves;
        bool captureRecorded;
        uint16_t left;
        bool handed;
        int above;       // levels above the node's own type
        int played = 0;  // when set, the half-moves played that the node reads
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, 13, false, 2},
        {"Grandparent", kGrandparentBackToStart, true, 13, false, 1},
        // No line comes back to the start position in fewer moves, so only the node's count of
        // half-moves played says four.
        {"GrandparentFourPlayed", kGrandparentBackToStart, true, 13, false, 0, 4},
        {"NoCaptureRecorded", kBackToStart, false, 13, false, 0},
        {"ElevenLeft", kBackToStart, true, 11, false, 0},
        {"HandedShare", kBackToStart, true, 13, true, 0},
    };
    for (const TNodeRow& row : Rows34()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(row.tuple) + " " + c.name);
            const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.moves, c.captureRecorded, c.left);
            TChessboard& node = *line->last;
            ASSERT_EQ(node.halfMovesLeft, c.left);
            if (c.played != 0)
                node.taskHalfMoves = static_cast<uint16_t>(c.left + c.played);
            Reset(&node);
            if (c.handed)
                Hand(node, {"a1a2", "b5b6"});
            EXPECT_EQ(row.search(node, 3), 0);  // a cap of 5: a short probe, no ordering
            const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, &node);
            if (c.handed) {
                EXPECT_TRUE(generators.empty());
                EXPECT_EQ(g_vBelow.size(), 2u);
                continue;
            }
            ASSERT_EQ(generators.size(), 1u);
            EXPECT_EQ(generators[0].plies, row.tuple.FfmType + c.above);
        }
    }
}

// On a line that closed a cycle of knight checks a type-3 or type-4 node lists its own
// candidates, as without the repetition, and its recursion's answer is final: one search below
// per reply, of its own tuple, under the thread's FfmType as it was.
class FfmType34RepeatedLineTest : public FfmType34NodeTest {
protected:
    // After the quiet Kb1 Black has one move, b3-b2.
    TChessboard& RepeatedLine()
    {
        m_pLine = std::make_unique<TestPosition>("Ka1 Nh6 Pg6 kh8 pf7 pg7 ph7 pb3",
            PositionOptions{.halfMoves = 21, .task = 21, .markedLine = false, .problem = true});
        TChessboard* node = &m_pLine->Node();
        for (int pair = 0; pair < 4; ++pair) {
            node = &m_pLine->PlayByHand("h6", "f7", Derive::SetUp);
            node = &m_pLine->PlayByHand("h8", "g8", Derive::SetUp);
            node = &m_pLine->PlayByHand("f7", "h6", Derive::SetUp);
            node = &m_pLine->PlayByHand("g8", "h8", Derive::SetUp);
        }
        SetFindForcedMate(*node);
        m_pLine->Data().FfmType = 5;
        return *node;
    }
    std::unique_ptr<TestPosition> m_pLine;
};

TEST_F(FfmType34RepeatedLineTest, NoTypeThreeRetry)
{
    for (const TNodeRow& row : Rows34()) {
        SCOPED_TRACE(Name(row.tuple));
        TChessboard& node = RepeatedLine();
        ASSERT_EQ(node.halfMovesLeft, 5);
        ASSERT_TRUE(IsRepeatedInLine(node, 8));
        Reset(&node);
        Hand(node, {"a1b1"});
        EXPECT_EQ(row.search(node, kFfmWorkerBudget), 0);
        ASSERT_EQ(g_vBelow.size(), 1u);
        EXPECT_TRUE(SameTuple(g_vBelow[0].tuple, row.tuple)) << Name(g_vBelow[0].tuple);
        EXPECT_EQ(g_vBelow[0].threadType, 5);
        EXPECT_EQ(m_pLine->Data().FfmType, 5);
    }
}

TEST_F(FfmType34RepeatedLineTest, OwnGeneratorWithoutTheThreatFlag)
{
    for (const TNodeRow& row : Rows34()) {
        const TFfmSearchTuple& t = row.tuple;
        SCOPED_TRACE(Name(t));
        TChessboard& node = RepeatedLine();
        Reset(&node);
        EXPECT_EQ(row.search(node, kFfmWorkerBudget), 0);
        const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, &node);
        ASSERT_EQ(generators.size(), 1u);
        EXPECT_EQ(generators[0].plies, t.FfmType);
        for (const Below& b : g_vBelow) {
            EXPECT_TRUE(SameTuple(b.tuple, t)) << Name(b.tuple);
        }
        EXPECT_EQ(m_pLine->Data().FfmType, 5);
    }
}

// White's last move took the black queen: a type-3 or type-4 node runs no type-2 search on
// itself, and lists its own candidates.
TEST_F(FfmType34NodeTest, NoTypeTwoSearchAfterTheQueenWasTaken)
{
    for (const TNodeRow& row : Rows34()) {
        SCOPED_TRACE(Name(row.tuple));
        TestPosition p("Ka1 Nc3 kh8 qd5", {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
        p.PlayByHand("c3", "d5", Derive::Reference);
        TChessboard& node = p.PlayByHand("h8", "g8", Derive::Reference);
        ASSERT_EQ(node.halfMovesLeft, 7);
        SetFindForcedMate(node);
        p.Data().m_bHeuristicFallback = 1;
        Reset(&node);
        EXPECT_EQ(row.search(node, 0x1234), 0);
        for (const Seen& s : Events(FfmSearchEvent::Entry)) {
            EXPECT_NE(s.tuple.FfmType, 2);
        }
        const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, &node);
        ASSERT_EQ(generators.size(), 1u);
        EXPECT_EQ(generators[0].plies, row.tuple.FfmType);
    }
}

// The queen-move cap: a White queen move (a promotion to a queen too) against fewer than three
// inner black officers gives the replies at most 4 moves; the instances without the cap pass
// budget - 1 whatever the move.
TEST_F(FfmType34NodeTest, QueenMoveCapsTheRepliesBudget)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint16_t budget;
        uint16_t capped;  // the replies' budget in the instances with the cap
    };
    const Case cases[] = {
        {"TwoOfficersUnlimited", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", kFfmWorkerBudget, 4},
        {"ThreeOfficersUnlimited", "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6", "a1a3", kFfmWorkerBudget, kFfmWorkerBudget - 1},
        {"BudgetSix", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 6, 4},
        {"BudgetFive", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 5, 4},
        {"BudgetFour", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 4, 3},
        {"RookMove", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a2a3", 6, 5},
        {"PromotionToAQueen", "Kh1 Pa7 ke8 nc6 bd6", "a7a8=12", 6, 4},
        {"PromotionToARook", "Kh1 Pa7 ke8 nc6 bd6", "a7a8=8", 6, 5},
        {"PromotionToABishop", "Kh1 Ra2 Pg7 ke6 nc6 bd6", "g7g8=4", 6, 5},
        {"PromotionToAKnight", "Kh1 Ra2 Pg7 kf6 nc6 bd6", "g7g8=16", 6, 5},
    };
    for (const TNodeRow& row : Rows34()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(row.tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            Reset(&p.Node());
            Hand(p.Node(), {c.move});
            EXPECT_EQ(row.search(p.Node(), c.budget), 0);
            ASSERT_FALSE(g_vBelow.empty());
            EXPECT_EQ(g_vBelow[0].budget,
                row.tuple.bQueenMoveDepthCap != 0 ? c.capped : static_cast<uint16_t>(c.budget - 1));
        }
    }
}

// A mate of the move loop is offered to the register for min(half-moves left, cap), plus two
// half-moves per additional move of an enclosing quicker-mate search when its flag is set.
TEST_F(FfmType34NodeTest, LoopMateIsStoredForTheHalfMovesItCovers)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint16_t halfMoves;
        uint16_t budget;
        uint8_t flag;
        uint16_t plies;
    };
    // After Rb7 or Rb8 Black's only move is to g8 or g7; the blocked pawn keeps his king from being
    // bare.
    const Case cases[] = {
        {"SevenLeftBudgetThree", "Kc3 Rb1 Pa2 kh8 pa3", "b1b7", 7, 3, 0, 5},
        {"SevenLeftLargeBudget", "Kc3 Rb1 Pa2 kh8 pa3", "b1b7", 7, kFfmWorkerBudget, 0, 7},
        {"SevenLeftTwoAdditionalMoves", "Kc3 Rb1 Pa2 kh8 pa3", "b1b7", 7, kFfmWorkerBudget, 1, 11},
        {"FiveLeftTwoAdditionalMoves", "Kc3 Rb1 Bd3 Pa2 kh8 pa3", "b1b8", 5, kFfmWorkerBudget, 1, 9},
    };
    for (const TNodeRow& row : Rows34([](const TFfmSearchTuple& t) { return t.bUseTemporaryRegister != 0; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(row.tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 21, .markedLine = false, .problem = true});
            SetFindForcedMate(p.Node());
            // Inside an enclosing quicker-mate search with two additional moves.
            p.Data().m_ucQuickerMateNesting = 1;
            p.Data().m_bQuickerMateCap = c.flag;
            p.Data().m_ashQuickerMateBounds[1] = 2;
            Reset(&p.Node());
            Hand(p.Node(), {c.move});
            g_fnBelow = [](TChessboard&) -> int8_t { return 1; };
            EXPECT_EQ(row.search(p.Node(), c.budget), 1);
            EXPECT_EQ(g_vBelow.size(), 1u);  // the loop's mate, not the probe's
            const std::vector<Seen> stores = Events(FfmSearchEvent::Store, &p.Node());
            ASSERT_EQ(stores.size(), 1u);
            EXPECT_EQ(stores[0].plies, c.plies);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The probe of the depth-9 nodes, and its mate.

// White in check from the black queen at 13 half-moves left: won when its only attacker, the
// white queen, is not answered by the black king beside it, or when two pieces attack it; a
// pinned rook wins nothing.
TEST_F(FfmSearchTest, TypeThreeAndFourQueenCheckProbes)
{
    g_bStopAtProbe = true;
    struct Case {
        const char* name;
        const char* position;
        FfmProbe probe;
    };
    const Case cases[] = {
        {"TakenByTheQueenKingTwoAway", "Ke1 Qa3 qe3 kg3", FfmProbe::Depth13},
        {"TakenByTheQueenKingBeside", "Ke1 Qa3 qe3 kf4", FfmProbe::Depth11},
        {"TwoAttackersKingBeside", "Ke1 Qa2 qe2 kf3", FfmProbe::Depth13},
        {"AttackedByAPinnedRook", "Ke1 Rc3 qe3 ba5 kh8", FfmProbe::Depth11},
    };
    for (const TNodeRow& row : Rows34([](const TFfmSearchTuple& t) { return t.m_shLookForQuickerMateDepth == 9; })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(row.tuple) + " " + c.name);
            g_vSeen.clear();
            TestPosition p(c.position, {.halfMoves = 13, .task = 21, .problem = true});
            EXPECT_THROW(row.search(p.Node(), kFfmWorkerBudget), ProbeStopped);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0].probe, c.probe);
        }
    }
}

// The depth-13 probe's mate at 15 half-moves left is stored for 13 (plus the additional moves),
// not for the node's 15.
TEST_F(FfmSearchTest, TypeThreeAndFourDepthThirteenMateIsStoredForThirteen)
{
    struct Case {
        const char* name;
        uint8_t flag;
        uint16_t plies;
    };
    const Case cases[] = {{"FlagClear", 0, 13}, {"TwoAdditionalMoves", 1, 17}};
    for (const TNodeRow& row : Rows34([](const TFfmSearchTuple& t) {
             return t.m_shLookForQuickerMateDepth == 9 && t.bUseTemporaryRegister != 0;
         })) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(row.tuple) + " " + c.name);
            g_vSeen.clear();
            // Kxf7, then Rh1 mates.
            TestPosition p("Kf6 Rb1 qf7 kh8", {.halfMoves = 15, .task = 21, .problem = true});
            p.Data().m_ucQuickerMateNesting = 1;
            p.Data().m_bQuickerMateCap = c.flag;
            p.Data().m_ashQuickerMateBounds[1] = 2;
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 1);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe, &p.Node());
            ASSERT_FALSE(probes.empty());
            EXPECT_EQ(probes.back().probe, FfmProbe::Depth13);
            const std::vector<Seen> stores = Events(FfmSearchEvent::Store, &p.Node());
            ASSERT_EQ(stores.size(), 1u);
            EXPECT_EQ(stores[0].plies, c.plies);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The moves log of the logged instances.

class FfmType34LogTest : public FfmType34NodeTest {
protected:
    void SetUp() override
    {
        FfmType34NodeTest::SetUp();
        LogMoves = 1;
    }
    void TearDown() override
    {
        LogMoves = 0;
        FfmType34NodeTest::TearDown();
    }
    // The log of problem 4, thread 2 after a run, removed.
    std::string TakeLog(TestPosition& p)
    {
        if (p.Data().m_pMovesLog != nullptr)
            std::fflush(p.Data().m_pMovesLog);
        const std::string path = m_dir.File("MovesLogger_problem4_thread2.log");
        const std::string log = std::filesystem::exists(path) ? ScratchDir::Read(path) : std::string();
        p.Data().AdoptMovesLog(nullptr);
        std::filesystem::remove(path);
        return log;
    }
    static void Name42(TestPosition& p)
    {
        p.Problem().m_nNumber = 4;
        p.Data().m_shThreadNumber = 2;
    }

    ScratchDir m_dir{ScratchOptions{.workingDirectory = true}};
};

std::vector<TNodeRow> LoggedRows34()
{
    return Rows34([](const TFfmSearchTuple& t) { return t.bLogMoves != 0; });
}

// A short task's verdict line: a cap that cuts the task ends the depth (code -4), else no mate or
// mate.
TEST_F(FfmType34LogTest, ShortTaskVerdictLines)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        int8_t result;
        const char* verdict;
    };
    const Case cases[] = {
        {"FiveLeftBudgetTwoNoMate", kNoMate, 5, 0, "end of FindForcedMate depth"},
        {"FiveLeftBudgetTwoMate", kMateInTwo, 5, 1, "mate"},
        {"ThreeLeftBudgetTwoNoMate", kNoMate, 3, 0, "no mate"},
    };
    for (const TNodeRow& row : LoggedRows34()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(row.tuple) + " " + c.name);
            TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = 11, .problem = true});
            Name42(p);
            {
                const std::lock_guard<std::mutex> lock(MovesLogLock);
                OpenMovesLog(p.Data());
            }
            Reset(&p.Node());
            EXPECT_EQ(row.search(p.Node(), 2), c.result);
            const std::string log = TakeLog(p);
            EXPECT_NE(log.find(std::string("...") + c.verdict + "\n"), std::string::npos) << log;
            if (c.result == 0 && c.halfMoves == 3) {
                EXPECT_EQ(log.find("end of FindForcedMate depth"), std::string::npos) << log;
            }
        }
    }
}

// A node with k half-moves played writes its White move with k + 1 tabs and "k / 2 + 1.", the
// reply with k + 2 tabs and "k / 2 + 1 ... ", and its doubtful line with k tabs and "k / 2 ...".
TEST_F(FfmType34LogTest, LinesAreIndentedByTheHalfMovesPlayed)
{
    for (const TNodeRow& row : LoggedRows34()) {
        for (const int k : {2, 4, 6}) {
            SCOPED_TRACE(Name(row.tuple) + " played " + std::to_string(k));
            // After Rb7 Black's only move is Kg8; the blocked pawn keeps his king from being bare.
            TestPosition p("Kc3 Rb1 Pa2 kh8 pa3",
                {.halfMoves = 5, .task = static_cast<uint16_t>(5 + k), .markedLine = false, .problem = true});
            Name42(p);
            TChessboard& node = p.Node();
            SetFindForcedMate(node);
            Reset(&node);
            Hand(node, {"b1b7"});
            EXPECT_EQ(row.search(node, kFfmWorkerBudget), 0);
            std::istringstream in(TakeLog(p));
            std::vector<std::string> lines;
            for (std::string l; std::getline(in, l);)
                if (!l.empty() && l[0] == '\t')
                    lines.push_back(l);
            ASSERT_EQ(lines.size(), 3u);
            const std::string move = std::string(k + 1, '\t') + std::to_string(k / 2 + 1) + ".";
            const std::string reply = std::string(k + 2, '\t') + std::to_string(k / 2 + 1) + " ... ";
            const std::string doubtful = std::string(k, '\t') + std::to_string(k / 2) + " ...doubtful";
            EXPECT_TRUE(lines[0].starts_with(move) && lines[0][move.size()] != '\t') << lines[0];
            EXPECT_TRUE(lines[1].starts_with(reply) && lines[1][reply.size()] != '\t') << lines[1];
            EXPECT_TRUE(lines[2].starts_with(doubtful)) << lines[2];
        }
    }
}

// The logged instances answer as their twins without the log on the sample problems, each run
// under a problem (and register) of its own.
TEST(FfmType34Twins, LoggedAndUnloggedAnswerAlikeOnTheSampleProblems)
{
    const ScratchDir scratch({.workingDirectory = true});
    std::vector<std::pair<TNodeRow, TNodeRow>> twins;
    for (const TNodeRow& logged : Rows34([](const TFfmSearchTuple& t) { return t.bLogMoves != 0; })) {
        TFfmSearchTuple plain = logged.tuple;
        plain.bLogMoves = 0;
        for (const TNodeRow& row : kNodeRows)
            if (SameTuple(row.tuple, plain))
                twins.push_back({row, logged});
    }
    ASSERT_EQ(twins.size(), 48u);
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
    ASSERT_TRUE(in);
    LogMoves = 1;
    int problems = 0, mates = 0;
    for (std::string text; std::getline(in, text);) {
        if (IsEpdSkipLine(text))
            continue;
        const TEpdProblem epd = ParseEpdLine(text);
        ++problems;
        const auto h = static_cast<uint16_t>(2 * epd.mateMoves - 1);
        for (const auto& [plain, logged] : twins) {
            SCOPED_TRACE(epd.id + " " + Name(logged.tuple));
            int8_t answers[2] = {};
            for (int i = 0; i < 2; ++i) {
                TestPosition p(epd.position.c_str(),
                    {.derive = Derive::SetUpClear, .halfMoves = h, .task = h, .markedLine = false, .problem = true});
                p.Node().heuristics = SH_FINDFORCEDMATE;
                p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
                p.Data().FfmType = logged.tuple.FfmType;
                answers[i] = (i == 0 ? plain : logged).search(p.Node(), kFfmWorkerBudget);
                p.Data().AdoptMovesLog(nullptr);
            }
            EXPECT_EQ(answers[1], answers[0]);
            mates += answers[0];
        }
    }
    LogMoves = 0;
    EXPECT_EQ(problems, 28);
    EXPECT_GT(mates, 0);
    // The logged twins did write their lines.
    uintmax_t logged = 0;
    for (const auto& file : std::filesystem::directory_iterator(scratch.Path()))
        if (file.path().filename().string().starts_with("MovesLogger_"))
            logged += file.file_size();
    EXPECT_GT(logged, 0u);
}

}  // namespace
