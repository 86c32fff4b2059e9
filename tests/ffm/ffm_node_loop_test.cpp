// The FfmSearch node after its opening steps: candidates, ordering, the hand-off to a level, the
// White and Black move loops under the control block, the type-2 search and the type-3 retry.
// The nodes below the searched one and the level launcher are scripted through the node's test
// hooks, so that each test sees exactly what the node did with its own candidates.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "registers/register_item.h"
#include "search/search_control.h"
#include "support/handed_moves.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"
#include "threads/multithreading_level.h"

namespace {

// A node search below the searched node, as the script saw it.
struct Below {
    TMove whiteMove;  // the White candidate above it (the last move of its parent)
    TFfmSearchTuple tuple;
    uint16_t budget;
    uint8_t threadType;  // the thread's FfmType while it runs
    uint8_t shownIndex;  // the move-index table of the searched node's half-moves left
};

const TChessboard* g_pTop = nullptr;
std::vector<Below> g_vBelow;
std::vector<int> g_vLaunches;  // the counts handed to the scripted launcher
int8_t g_cLaunchAnswer = 0;
int g_nOrderings = 0;
int g_nGenerators = 0;
uint16_t g_usLevel = 0;  // the generator level seen last
// Answers a search below the top node (default: no mate); may act on the control block.
std::function<int8_t(TChessboard& node, const TFfmSearchTuple& tuple)> g_fnBelow;

uint8_t g_ucTopType = 0;  // the searched node's FfmType; its other searches on itself are scripted

int8_t Script(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    if (&node == g_pTop && tuple.FfmType == g_ucTopType)
        return -1;
    const uint16_t ply = g_pTop != nullptr ? g_pTop->halfMovesLeft : 0;
    g_vBelow.push_back({node.parent != nullptr ? node.parent->lastMove : TMove{}, tuple, budget,
        node.analysisData->FfmType, node.analysisData->m_aucPlyMoveIndex[ply].load()});
    return g_fnBelow ? g_fnBelow(node, tuple) : 0;
}

int8_t Launch(TChessboard& /*node*/, uint8_t count, const TMove* /*moves*/)
{
    g_vLaunches.push_back(count);
    return g_cLaunchAnswer;
}

void Record(const TFfmSearchRecord& r)
{
    if (r.node != g_pTop)
        return;
    if (r.event == FfmSearchEvent::Ordering)
        ++g_nOrderings;
    if (r.event == FfmSearchEvent::Generator) {
        ++g_nGenerators;
        g_usLevel = r.plies;
    }
}

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

class FfmNodeLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_pTop = nullptr;
        g_ucTopType = 0;
        g_vBelow.clear();
        g_vLaunches.clear();
        g_cLaunchAnswer = 0;
        g_nOrderings = 0;
        g_nGenerators = 0;
        g_usLevel = 0;
        g_fnBelow = nullptr;
        m_pfnScript = SetFfmSearchScript(&Script);
        m_pfnLaunch = SetFfmLaunchScript(&Launch);
        m_pfnRecorder = SetFfmSearchRecorder(&Record);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        SetFfmLaunchScript(m_pfnLaunch);
        SetFfmSearchRecorder(m_pfnRecorder);
        g_fnBelow = nullptr;
        g_pTop = nullptr;
    }

    // Hands `moves` to the node as a level launcher's worker gets them.
    void Hand(TChessboard& node, const std::vector<const char*>& moves) { HandMoves(node, m_vHanded, moves); }
    // The White candidates under which the nodes below were searched, as text.
    static std::vector<std::string> MovesBelow()
    {
        std::vector<std::string> out;
        for (const Below& b : g_vBelow)
            out.push_back(MoveTexts(&b.whiteMove, 1)[0]);
        return out;
    }

    std::vector<TMove> m_vHanded;
    TFfmSearchScript m_pfnScript = nullptr;
    TFfmLaunchScript m_pfnLaunch = nullptr;
    TFfmSearchRecorder m_pfnRecorder = nullptr;
};

constexpr const char* kNoQuickMate = "Kd4 Rb1 kh8 ra7";  // no mate: two checking candidates, each refuted

// What keeps a node's list in its own thread.
enum class Marker : uint8_t { None, QuickerMate, ShortMate, PinnedRook, ReplyBuilder, Ordering };

struct HandOffCase {
    const char* name;
    const char* position;
    uint16_t halfMoves;
    uint16_t task;
    uint16_t budget;
    uint8_t levels;
    bool manyPieces;
    uint32_t heuristics;  // beside the FindForcedMate heuristic
    Marker marker;
    bool handed;
    bool handsOff;
};

const HandOffCase kHandOffs[] = {
    {"HandsOff", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::None, false, true},
    {"UncutBudget", kNoQuickMate, 11, 15, 0x4000, 3, true, 0, Marker::None, false, true},
    {"CutBudget", kNoQuickMate, 11, 15, 0x3FFF, 3, true, 0, Marker::None, false, false},
    {"FirstNodeOfTheTask", kNoQuickMate, 11, 11, kFfmWorkerBudget, 3, true, 0, Marker::None, false, false},
    {"HandedNode", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::None, true, false},
    {"OneCandidate", "Ka1 Nh4 kh8", 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::None, false, false},
    {"NineLeft", kNoQuickMate, 9, 13, kFfmWorkerBudget, 3, true, 0, Marker::None, false, false},
    {"ElevenWithoutManyPieces", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, false, 0, Marker::None, false, false},
    {"ThirteenWithoutManyPieces", kNoQuickMate, 13, 17, kFfmWorkerBudget, 3, false, 0, Marker::None, false, true},
    {"ZugzwangTriangles", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, SH_ZUGZWANGTRIANGLES, Marker::None, false,
        false},
    {"InAQuickerMateSearch", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::QuickerMate, false, false},
    {"InAShortMateProbe", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::ShortMate, false, false},
    {"InAPinnedRookProbe", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::PinnedRook, false, false},
    {"InAReplyListBuilder", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::ReplyBuilder, false, false},
    {"InTheOrdering", kNoQuickMate, 11, 15, kFfmWorkerBudget, 3, true, 0, Marker::Ordering, false, false},
    // Two full moves played: on the third level only.
    {"BelowTheLastLevel", kNoQuickMate, 11, 15, kFfmWorkerBudget, 2, true, 0, Marker::None, false, false},
    {"OneLevelOneMovePlayed", kNoQuickMate, 11, 13, kFfmWorkerBudget, 1, true, 0, Marker::None, false, false},
    {"TwoLevelsOneMovePlayed", kNoQuickMate, 11, 13, kFfmWorkerBudget, 2, true, 0, Marker::None, false, true},
    {"NoLevelsOneMovePlayed", kNoQuickMate, 11, 13, kFfmWorkerBudget, 0, true, 0, Marker::None, false, false},
};

}  // namespace

TEST_F(FfmNodeLoopTest, HandsOffOnlyWhenEveryConditionHolds)
{
    for (const HandOffCase& c : kHandOffs) {
        SCOPED_TRACE(c.name);
        g_vBelow.clear();
        g_vLaunches.clear();
        TestPosition p(c.position, {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        g_pTop = &node;
        g_ucTopType = 3;
        p.Problem().m_byLevels = c.levels;
        if (c.manyPieces)
            node.stateFlags |= SF_MANYPIECES;
        node.heuristics = SH_FINDFORCEDMATE | c.heuristics;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        TThreadAnalysisData& data = p.Data();
        switch (c.marker) {
        case Marker::None: break;
        case Marker::QuickerMate: data.m_ucQuickerMateNesting = 1; break;
        case Marker::ShortMate: data.m_bShortMateProbe = 1; break;
        case Marker::PinnedRook: data.m_usPinnedRookProbePly.store(7); break;
        case Marker::ReplyBuilder: data.m_bInBlackReplyBuilder = 1; break;
        case Marker::Ordering: data.m_ucOrderingNesting = 1; break;
        }
        if (c.handed)
            Hand(node, {"d4c4", "d4d5", "d4e4"});
        EXPECT_EQ((FfmSearch<3, 0, 0, 1, 0, 9>(node, c.budget)), 0);
        ASSERT_EQ(g_vLaunches.size(), c.handsOff ? 1u : 0u);
        if (c.handsOff) {
            EXPECT_GE(g_vLaunches[0], 2);
            EXPECT_TRUE(g_vBelow.empty());  // the level answered for every candidate
        } else {
            EXPECT_FALSE(g_vBelow.empty());  // the node searched its candidates itself
        }
    }
}

// The launcher's answer: no worker started lets the node search the whole list itself; 1 is a
// mate; 0 and every other answer (-3 included) no mate.
TEST_F(FfmNodeLoopTest, ActsOnTheLaunchersAnswer)
{
    struct Case {
        int8_t answer;
        int8_t result;
        bool searchesItself;
    };
    const Case cases[] = {{kNoWorkerStarted, 0, true}, {0, 0, false}, {1, 1, false}, {-3, 0, false}, {5, 0, false},
        {-7, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.answer});
        g_vBelow.clear();
        g_vLaunches.clear();
        g_cLaunchAnswer = c.answer;
        TestPosition p(kNoQuickMate, {.halfMoves = 11, .task = 15, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 3;
        p.Problem().m_byLevels = 3;
        p.Node().stateFlags |= SF_MANYPIECES;
        SetFindForcedMate(p.Node());
        EXPECT_EQ((FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget)), c.result);
        ASSERT_EQ(g_vLaunches.size(), 1u);
        if (c.searchesItself) {
            // Every candidate the level was offered is tried by the node: one search below each.
            EXPECT_EQ(static_cast<int>(g_vBelow.size()), g_vLaunches[0]);
        } else {
            EXPECT_TRUE(g_vBelow.empty());
        }
    }
}

// OrderWhiteMoves needs a cap of 13 (a budget of 7) and 13 half-moves left.
TEST_F(FfmNodeLoopTest, OrdersOnlyWithThirteenHalfMovesUnderTheCap)
{
    struct Case {
        uint16_t halfMoves;
        uint16_t budget;
        bool orders;
    };
    for (const Case& c :
        {Case{13, 6, false}, Case{13, 7, true}, Case{11, kFfmWorkerBudget, false}, Case{13, kFfmWorkerBudget, true}}) {
        SCOPED_TRACE(testing::Message() << c.halfMoves << " " << c.budget);
        g_nOrderings = 0;
        TestPosition p(kNoQuickMate,
            {.halfMoves = c.halfMoves, .task = c.halfMoves, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 3;
        SetFindForcedMate(p.Node());
        EXPECT_EQ((FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), c.budget)), 0);
        EXPECT_EQ(g_nOrderings, c.orders ? 1 : 0);
    }
}

// Requests at the node's own ply, sent while the candidate at `at` is under analysis (the
// search below it sends it and answers no mate).
TEST_F(FfmNodeLoopTest, CarriesOutRequestsAtItsOwnPly)
{
    struct Case {
        const char* name;
        uint8_t mode;
        const char* at;
        std::vector<std::string> order;  // the candidates in the order they were searched
        std::vector<int> shown;          // the move index shown while each was searched
    };
    const Case cases[] = {
        {"SkipAtIndexThree", RQ_SKIP, "d4e5", {"d4c4", "d4d5", "d4e4", "d4e5", "d4c5", "d4e3"}, {0, 1, 2, 3, 4, 5}},
        {"SwapAtIndexTwo", RQ_SWAP_WITH_NEXT, "d4e4", {"d4c4", "d4d5", "d4e4", "d4e5", "d4e4", "d4c5", "d4e3"},
            {0, 1, 2, 2, 3, 4, 5}},
        {"ShiftAtIndexTwo", RQ_SHIFT_TO_END, "d4e4", {"d4c4", "d4d5", "d4e4", "d4e5", "d4c5", "d4e3", "d4e4"},
            {0, 1, 2, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vBelow.clear();
        TestPosition p(kNoQuickMate, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        g_pTop = &node;
        g_ucTopType = 3;
        SetFindForcedMate(node);
        Hand(node, {"d4c4", "d4d5", "d4e4", "d4e5", "d4c5", "d4e3"});
        bool sent = false;
        const TMove at = MoveFromText(c.at);
        TSearchControl& control = p.Problem().m_ctl;
        TThreadAnalysisData& data = p.Data();
        g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t {
            EXPECT_EQ(data.m_aucPlyMoveCount[9].load(), 6);  // the list is shown while it is searched
            if (!sent && below.parent->lastMove.from == at.from && below.parent->lastMove.to == at.to) {
                control.SendRequest(9, kAllThreads, c.mode);
                sent = true;
            }
            return 0;
        };
        EXPECT_EQ((FfmSearch<3, 0, 0, 1, 0, 9>(node, kFfmWorkerBudget)), 0);
        EXPECT_EQ(MovesBelow(), c.order);
        std::vector<int> shown;
        for (const Below& b : g_vBelow)
            shown.push_back(b.shownIndex);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(control.State(), CS_RUN);  // the block is back at its saved pair
        // Taken down, count first, when the node returns.
        EXPECT_EQ(data.m_aucPlyMoveCount[9].load(), 0);
        EXPECT_EQ(data.m_apPlyMoves[9].load(), nullptr);
    }
}

// A request one ply above the node answers the Black reply there (1); two or more above refutes
// the White move there (0). The request stays for the nodes above.
TEST_F(FfmNodeLoopTest, RequestAboveTheNodeEndsIt)
{
    for (const auto& [ply, result] : {std::pair<uint16_t, int8_t>{10, 1}, {11, 0}, {14, 0}}) {
        SCOPED_TRACE(ply);
        g_vBelow.clear();
        TestPosition p(kNoQuickMate, {.halfMoves = 9, .task = 15, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 3;
        SetFindForcedMate(p.Node());
        p.Problem().m_ctl.SendRequest(ply, kAllThreads, RQ_SKIP);
        EXPECT_EQ((FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget)), result);
        EXPECT_TRUE(g_vBelow.empty());
        EXPECT_EQ(p.Problem().m_ctl.State(), CS_REQUEST);
    }
}

// A mate found while a request for this thread is pending is answered but not stored.
TEST_F(FfmNodeLoopTest, MateUnderAPendingRequestIsNotStored)
{
    for (const bool request : {false, true}) {
        SCOPED_TRACE(request);
        TestPosition p("Kf6 Rb1 kh8", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 2;
        SetFindForcedMate(p.Node());
        TSearchControl& control = p.Problem().m_ctl;
        g_fnBelow = [&](TChessboard&, const TFfmSearchTuple&) -> int8_t {
            if (request && control.State() == CS_RUN)
                control.SendRequest(5, kAllThreads, RQ_SKIP);  // at the node's own ply: never withdrawn below
            return 1;
        };
        EXPECT_EQ((FfmSearch<2, 0, 0, 1, 0, -11>(p.Node(), kFfmWorkerBudget)), 1);
        EXPECT_EQ(p.Stored().MovesMate, request ? 0 : 5);
    }
}

// FfmType 0: a move that gives no check is dropped before it is shown; a check is searched.
TEST_F(FfmNodeLoopTest, TypeZeroDropsAQuietMoveUnseen)
{
    constexpr uint8_t kUntouched = 77;  // no candidate shown yet
    struct Case {
        std::vector<const char*> moves;
        std::vector<std::string> searched;
        uint8_t shownAfter;
    };
    // The check is refuted by the first reply, then the quiet move is dropped.
    const Case cases[] = {
        {{"d4c4", "e5f7"}, {"e5f7"}, 1},
        {{"e5f7", "d4c4"}, {"e5f7"}, 0},
    };
    for (const Case& c : cases) {
        g_vBelow.clear();
        TestPosition p("Kd4 Ne5 kh8", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 0;
        SetFindForcedMate(p.Node());
        p.Data().m_aucPlyMoveIndex[5].store(kUntouched);
        p.Data().m_aucPlyMoveIndexShown[5].store(kUntouched);
        Hand(p.Node(), c.moves);
        EXPECT_EQ((FfmSearch<0, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget)), 0);
        EXPECT_EQ(MovesBelow(), c.searched);
        EXPECT_EQ(p.Data().m_aucPlyMoveIndex[5].load(), c.shownAfter);
        EXPECT_EQ(p.Data().m_aucPlyMoveIndexShown[5].load(), c.shownAfter);
    }
}

// Types 1 to 9: a quiet move that leaves Black without a move is stalemate, refuted; a check
// that leaves none mates; a quiet move whose replies are all answered mates.
TEST_F(FfmNodeLoopTest, StalemateIsRefutedAndMateIsNot)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint8_t type;
        int8_t result;
    };
    const Case cases[] = {
        {"QuietStalemate", "Kc7 Nd4 ka8", "d4b5", 3, 0},
        {"QuietWithAnsweredReplies", "Kc7 Nd4 ka8", "d4e6", 3, 1},
        {"QueenStalemates", "Kb6 Qc1 ka8", "c1c7", 2, 0},
        {"QueenMates", "Kb6 Qc1 ka8", "c1c8", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vBelow.clear();
        TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = c.type;
        SetFindForcedMate(p.Node());
        Hand(p.Node(), {c.move});
        g_fnBelow = [](TChessboard&, const TFfmSearchTuple&) -> int8_t { return 1; };
        const int8_t result = c.type == 3 ? FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget)
                                          : FfmSearch<2, 0, 0, 1, 0, -11>(p.Node(), kFfmWorkerBudget);
        EXPECT_EQ(result, c.result);
    }
}

// A candidate that brings back the position four half-moves up across quiet moves is dropped
// before Black's replies are listed (Black has one reply, so no builder runs).
TEST_F(FfmNodeLoopTest, DropsACandidateThatRepeatsThePosition)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> line;
        const char* move;
        bool repeats;
    };
    const Case cases[] = {
        {"KnightOutAndBack", {"b1c3", "h8h7", "c3b1", "h7h8"}, "b1c3", true},
        {"OtherKnightMove", {"b1c3", "h8h7", "c3b1", "h7h8"}, "b1a3", false},
        {"WhiteKingOutAndBack", {"e1f1", "h8h7", "f1e1", "h7h8"}, "e1f1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vBelow.clear();
        TestPosition p("Ke1 Nb1 Rg2 kh8", {.halfMoves = 13, .task = 13, .markedLine = false, .problem = true});
        SetFindForcedMate(p.Node());
        TChessboard* node = &p.Node();
        for (const std::string_view move : c.line) {
            node = PlayMove(*node, move, MoveMakers::Replay);
            ASSERT_NE(node, nullptr) << move;
        }
        g_pTop = node;
        g_ucTopType = 3;
        Hand(*node, {c.move});
        EXPECT_EQ((FfmSearch<3, 0, 0, 1, 0, 9>(*node, kFfmWorkerBudget)), 0);
        EXPECT_EQ(g_vBelow.empty(), c.repeats);
    }
}

// The black rook's trip a8-b8-a8 cost Black the queen-side right: the squares repeat, the
// position does not.
TEST(FfmNodeRepetition, BlackRookOutAndBackIsNoRepetition)
{
    TestPosition p("Ke1 Nb1 ke8 ra8", {.halfMoves = 13, .task = 13, .markedLine = false, .problem = true});
    TChessboard* node = &p.Node();
    for (const std::string_view move : {"b1c3", "a8b8", "c3b1", "b8a8", "b1c3"}) {
        node = PlayMove(*node, move, MoveMakers::Replay);
        ASSERT_NE(node, nullptr) << move;
    }
    EXPECT_FALSE(RepeatsEarlierPosition(*node));
}

// The queen-move cap: a queen move against fewer than three inner black officers gives the
// replies at most 4 moves.
TEST_F(FfmNodeLoopTest, QueenMoveCapsTheRepliesBudget)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint16_t budget;
        bool cap;
        uint16_t below;
    };
    const Case cases[] = {
        {"QueenMoveAtSix", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 6, true, 4},
        {"QueenMoveAtFive", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 5, true, 4},
        {"QueenMoveUnlimited", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", kFfmWorkerBudget, true, 4},
        {"ThreeInnerOfficers", "Kh1 Qa1 Ra2 ke8 nc6 bd6 be6", "a1a3", 6, true, 5},
        {"RookMove", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a2a3", 6, true, 5},
        {"WithoutTheCap", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 6, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vBelow.clear();
        TestPosition p(c.position, {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 3;
        SetFindForcedMate(p.Node());
        Hand(p.Node(), {c.move});
        const int8_t result =
            c.cap ? FfmSearch<3, 0, 0, 1, 1, 9>(p.Node(), c.budget) : FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), c.budget);
        EXPECT_EQ(result, 0);
        ASSERT_FALSE(g_vBelow.empty());
        EXPECT_EQ(g_vBelow[0].budget, c.below);
    }
}

// Types 0 to 2 whose line closed a cycle of knight checks search a failed reply once more with
// FfmType 3; the thread's FfmType is 3 only meanwhile, and comes back also when it throws.
TEST_F(FfmNodeLoopTest, TypeThreeRetryRestoresTheThreadsType)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        g_vBelow.clear();
        // After the quiet Kb1 Black has one move, b3-b2, so no reply-list builder runs.
        TestPosition p("Ka1 Nh6 Pg6 kh8 pf7 pg7 ph7 pb3",
            {.halfMoves = 21, .task = 21, .markedLine = false, .problem = true});
        TChessboard* node = &p.Node();
        for (int pair = 0; pair < 4; ++pair) {
            node = &p.PlayByHand("h6", "f7", Derive::SetUp);
            node = &p.PlayByHand("h8", "g8", Derive::SetUp);
            node = &p.PlayByHand("f7", "h6", Derive::SetUp);
            node = &p.PlayByHand("g8", "h8", Derive::SetUp);
        }
        ASSERT_EQ(node->halfMovesLeft, 5);
        ASSERT_TRUE(IsRepeatedInLine(*node, 8));
        g_pTop = node;
        g_ucTopType = 2;
        SetFindForcedMate(*node);
        p.Data().FfmType = 5;
        Hand(*node, {"a1b1"});
        g_fnBelow = [&](TChessboard&, const TFfmSearchTuple& t) -> int8_t {
            if (throws && t.FfmType == 3)
                throw ChessException("move list overflow");
            return 0;
        };
        if (throws) {
            EXPECT_THROW((FfmSearch<2, 0, 0, 1, 0, 9>(*node, kFfmWorkerBudget)), ChessException);
        } else {
            EXPECT_EQ((FfmSearch<2, 0, 0, 1, 0, 9>(*node, kFfmWorkerBudget)), 0);
        }
        ASSERT_EQ(g_vBelow.size(), 2u);
        EXPECT_EQ(g_vBelow[0].tuple.FfmType, 2);
        EXPECT_EQ(g_vBelow[0].threadType, 5);
        EXPECT_EQ(g_vBelow[1].tuple.FfmType, 3);
        EXPECT_EQ(g_vBelow[1].threadType, 3);
        EXPECT_EQ(g_vBelow[1].budget, g_vBelow[0].budget);
        EXPECT_EQ(p.Data().FfmType, 5);
        EXPECT_EQ(p.Data().m_aucPlyMoveCount[5].load(), 0);  // the lists are taken down on a throw too
    }
}

// Types 7 to 9 after White took the black queen: the type-2 search on the node itself first.
TEST_F(FfmNodeLoopTest, TypeTwoSearchAfterTheQueenWasTaken)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;  // of the first position
        std::vector<std::pair<const char*, const char*>> line;
        bool fallback;
        bool runs;
    };
    const Case cases[] = {
        {"QueenTaken", "Ka1 Nc3 kh8 qd5", 9, {{"c3", "d5"}, {"h8", "g8"}}, true, true},
        {"FallbackOff", "Ka1 Nc3 kh8 qd5", 9, {{"c3", "d5"}, {"h8", "g8"}}, false, false},
        {"RookTaken", "Ka1 Nc3 kh8 rd5", 9, {{"c3", "d5"}, {"h8", "g8"}}, true, false},
        // The line starts with Black to move: the node has a parent and no grandparent.
        {"NoGrandparent", "Ka1 Nd5 kh8", 8, {{"h8", "g8"}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_vBelow.clear();
        g_nGenerators = 0;
        TestPosition p(c.position,
            {.halfMoves = c.halfMoves, .task = c.halfMoves, .markedLine = false, .problem = true});
        TChessboard* node = &p.Node();
        for (const auto& [from, to] : c.line)
            node = &p.PlayByHand(from, to, Derive::Reference);
        ASSERT_EQ(node->halfMovesLeft, 7);
        g_pTop = node;
        g_ucTopType = 7;
        SetFindForcedMate(*node);
        p.Data().m_bHeuristicFallback = c.fallback;
        g_fnBelow = [&](TChessboard& below, const TFfmSearchTuple&) -> int8_t { return &below == node ? 1 : 0; };
        EXPECT_EQ((FfmSearch<7, 1, 0, 1, 0, 9>(*node, 0x1234)), c.runs ? 1 : 0);
        if (c.runs) {
            ASSERT_EQ(g_vBelow.size(), 1u);
            const TFfmSearchTuple& t = g_vBelow[0].tuple;
            EXPECT_EQ(t.FfmType, 2);
            EXPECT_EQ(t.VerifyHeuristics, 1);
            EXPECT_EQ(t.bLogMoves, 0);
            EXPECT_EQ(t.bUseTemporaryRegister, 1);
            EXPECT_EQ(t.bQueenMoveDepthCap, 0);
            EXPECT_EQ(t.m_shLookForQuickerMateDepth, 9);
            EXPECT_EQ(g_vBelow[0].budget, 0x1234);
            EXPECT_EQ(g_nGenerators, 0);  // its own candidates are never generated
        } else {
            EXPECT_EQ(g_nGenerators, 1);
            for (const Below& b : g_vBelow)
                EXPECT_NE(b.tuple.FfmType, 2);
        }
    }
}

// Back at the start position less a black pawn the node widens its candidates by two types, and
// by one when that was its grandparent; levels 9 to 12 are the type-9 generator's.
TEST_F(FfmNodeLoopTest, StartPositionLessAPawnWidensTheCandidates)
{
    struct Case {
        const char* name;
        const TLineMoves& moves;
        bool captureRecorded;
        uint16_t level;
    };
    const Case cases[] = {
        {"Node", kBackToStart, true, 11},
        {"Grandparent", kGrandparentBackToStart, true, 10},
        {"NoCaptureRecorded", kBackToStart, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_usLevel = 0;
        const std::unique_ptr<TestPosition> line = StartLessPawnLine(c.moves, c.captureRecorded);
        TChessboard* node = line->last;
        g_pTop = node;
        g_ucTopType = 9;
        EXPECT_EQ((FfmSearch<9, 0, 0, 1, 0, 9>(*node, 3)), 0);  // a cap of 5: a short probe, no ordering
        EXPECT_EQ(g_usLevel, c.level);
    }
}

// No candidate: the moves-log instances name the FindForcedMate heuristic as responsible.
TEST_F(FfmNodeLoopTest, EmptyListNamesTheResponsibleHeuristicWhenLogging)
{
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log);
        g_nGenerators = 0;
        TestPosition p("Ka1 kc2 qb3", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        g_pTop = &p.Node();
        g_ucTopType = 3;
        SetFindForcedMate(p.Node());
        p.Data().m_uiResponsibleHeuristic = 0;
        const int8_t result = log ? FfmSearch<3, 0, 1, 1, 0, 9>(p.Node(), kFfmWorkerBudget)
                                  : FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(g_nGenerators, 1);
        EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, log ? SH_FINDFORCEDMATE : 0u);
    }
}
