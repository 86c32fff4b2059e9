#include "ffm/ffm_root_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/chessboard_id.h"
#include "board/heuristics_key.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "problems/program_options.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/brute_force_mate.h"
#include "support/play_move.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

TEST(FfmVerifyHeuristics, FollowsTheFindForcedMateSettings)
{
    struct Case {
        int8_t withOther;
        uint8_t preliminary;
        uint8_t custom;
        int8_t verify;
    };
    const Case cases[] = {
        {1, 0, 0, 1},
        {0, 0, 0, 0},
        {-1, 0, 0, -1},
        {2, 0, 0, -1},
        {0, 1, 0, 1},
        {0, 0, 1, 1},
        {-1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.withOther) << int(c.preliminary) << int(c.custom));
        TThreadAnalysisSettings settings;
        settings.FfmWithOtherHeuristics = c.withOther;
        settings.m_bFfmPreliminaryPass = c.preliminary;
        settings.m_bFfmCustom = c.custom;
        EXPECT_EQ(FfmVerifyHeuristics(settings), c.verify);
    }
}

// What the recorder saw of one node-search (or root) entry.
struct Entry {
    TFfmSearchTuple tuple;
    uint16_t budget;
    uint16_t halfMovesLeft;
    TMove lastMove;
    uint8_t threadFfmType;
};

std::vector<Entry> g_vEntries;

void RecordEntries(const TFfmSearchRecord& r)
{
    if (r.event == FfmSearchEvent::Entry)
        g_vEntries.push_back(
            {r.tuple, r.budget, r.node->halfMovesLeft, r.node->lastMove, r.node->analysisData->FfmType});
}

bool IsRootEntry(const Entry& e) { return e.tuple.m_shLookForQuickerMateDepth == kFfmRootRecordDepth; }

std::vector<Entry> NodeEntries()
{
    std::vector<Entry> out;
    for (const Entry& e : g_vEntries)
        if (!IsRootEntry(e))
            out.push_back(e);
    return out;
}

// Answers every node search with g_nScriptAnswer; the type-3 searches with g_nType3Answer.
int8_t g_nScriptAnswer = 0;
int8_t g_nType3Answer = 0;
bool g_bThrowInType3 = false;
// The published root list while the first node search runs: its first two entries.
std::vector<TMove> g_vShownAtFirstSearch;

int8_t Script(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t /*budget*/)
{
    const TThreadAnalysisData& data = *node.analysisData;
    if (g_vShownAtFirstSearch.empty()) {
        const uint16_t rootPly = static_cast<uint16_t>(node.halfMovesLeft + 2);
        const TMove* shown = data.m_apPlyMoves[rootPly].load();
        const int count = data.m_aucPlyMoveCount[rootPly].load();
        for (int i = 0; i < count && i < 2 && shown != nullptr; ++i)
            g_vShownAtFirstSearch.push_back(shown[i]);
    }
    if (tuple.FfmType == 3 && tuple.m_shLookForQuickerMateDepth == 9 && data.FfmType == 3) {
        if (g_bThrowInType3)
            throw std::runtime_error("type-3 search failed");
        return g_nType3Answer;
    }
    return g_nScriptAnswer;
}

// The roots with the node searches scripted and recorded.
class FfmRootTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_vEntries.clear();
        g_vShownAtFirstSearch.clear();
        g_nScriptAnswer = 0;
        g_nType3Answer = 0;
        g_bThrowInType3 = false;
        m_pfnRecorder = SetFfmSearchRecorder(&RecordEntries);
        m_pfnScript = SetFfmSearchScript(&Script);
    }
    void TearDown() override
    {
        SetFfmSearchRecorder(m_pfnRecorder);
        SetFfmSearchScript(m_pfnScript);
    }

    // A root under a problem of its own with the FindForcedMate heuristic alone.
    static void Prepare(TestPosition& p, const char* preset)
    {
        p.Node().heuristics = SH_FINDFORCEDMATE;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        p.Data().m_FfmPresetMove = MoveFromText(preset);
    }
    static void Hand(TThreadAnalysisData& data, std::vector<TMove>& moves)
    {
        data.m_ucHandOverMode = 1;
        data.m_pHandedMoves = moves.data();
        data.m_ucHandedMoveCount = static_cast<uint8_t>(moves.size());
    }
    // The preset move handed over as the only candidate, so that the root tries it whatever
    // the type's generator would list.
    void PrepareHanded(TestPosition& p, const char* preset)
    {
        Prepare(p, preset);
        m_vHanded = {MoveFromText(preset)};
        Hand(p.Data(), m_vHanded);
    }
    std::vector<TMove> m_vHanded;

private:
    TFfmSearchRecorder m_pfnRecorder = nullptr;
    TFfmSearchScript m_pfnScript = nullptr;
};

// Each of the 60 instances is reached by its settings, and each records its own tuple first.
TEST_F(FfmRootTest, DispatchReachesEveryInstanceBySettings)
{
    struct Mode {
        int8_t withOther;
        uint8_t preliminary;
        uint8_t custom;
        int8_t verify;
    };
    const Mode modes[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {-1, 1, 0, 1}, {0, 0, 0, 0}, {-1, 0, 0, -1}, {2, 0, 0, -1}};
    TestPosition p("Kg6 Ra1 kh8", {.halfMoves = 3, .problem = true});
    Prepare(p, "a1b1");
    p.Data().m_FfmPresetMove = TMove{};  // no entry equals it: only the entry runs
    for (const bool logged : {false, true}) {
        for (uint8_t type = 0; type < kFfmTypeCount; ++type) {
            for (const Mode& m : modes) {
                SCOPED_TRACE(testing::Message() << "log " << logged << " type " << int{type} << " mode "
                                                << int{m.withOther} << int{m.preliminary} << int{m.custom});
                TThreadAnalysisData& data = p.Data();
                data.FfmType = type;
                data.FfmWithOtherHeuristics = m.withOther;
                data.m_bFfmPreliminaryPass = m.preliminary;
                data.m_bFfmCustom = m.custom;
                g_vEntries.clear();
                EXPECT_EQ(logged ? FfmRootDispatchLogged(p.Node()) : FfmRootDispatch(p.Node()), 0);
                ASSERT_EQ(g_vEntries.size(), 1u);
                const TFfmSearchTuple want = FfmRootTuple(type, m.verify, logged);
                const TFfmSearchTuple& got = g_vEntries[0].tuple;
                EXPECT_EQ(got.FfmType, want.FfmType);
                EXPECT_EQ(got.VerifyHeuristics, want.VerifyHeuristics);
                EXPECT_EQ(got.bLogMoves, want.bLogMoves);
                EXPECT_EQ(got.m_shLookForQuickerMateDepth, kFfmRootRecordDepth);
                EXPECT_EQ(g_vEntries[0].budget, kFfmRootBudget);
            }
        }
    }
}

// A type without roots runs none, leaves the handed-list flag set and writes no log.
TEST(FfmRootDispatch, TypeAboveNineRunsNothing)
{
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    LogMoves = 1;
    TestPosition p("Kg6 Ra1 kh8", {.halfMoves = 3, .problem = true});
    p.Node().heuristics = SH_FINDFORCEDMATE;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    p.Data().m_FfmPresetMove = MoveFromText("a1a8");
    std::vector<TMove> handed = {MoveFromText("a1a8")};
    p.Data().m_ucHandOverMode = 1;
    p.Data().m_pHandedMoves = handed.data();
    p.Data().m_ucHandedMoveCount = 1;
    g_vEntries.clear();
    const TFfmSearchRecorder previous = SetFfmSearchRecorder(&RecordEntries);
    for (const uint8_t type : {uint8_t{10}, uint8_t{255}}) {
        p.Data().FfmType = type;
        EXPECT_EQ(FfmRootDispatch(p.Node()), 0);
        EXPECT_EQ(FfmRootDispatchLogged(p.Node()), 0);
    }
    SetFfmSearchRecorder(previous);
    LogMoves = 0;
    EXPECT_EQ(p.Data().m_ucHandOverMode, 1);
    EXPECT_TRUE(g_vEntries.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Type 0 plays only checks: a quiet preset move searches no reply.
TEST_F(FfmRootTest, TypeZeroSkipsAQuietPresetMove)
{
    TestPosition p("Kf6 Ra1 kh8", {.halfMoves = 3, .task = 11, .problem = true});
    Prepare(p, "a1b1");
    g_nScriptAnswer = 1;
    EXPECT_EQ((FfmRootAnalysis<0, -1, false>(p.Node(), kFfmRootBudget)), 0);
    EXPECT_TRUE(NodeEntries().empty());
    // The same move under type 3 searches its replies, and they are all refuted.
    PrepareHanded(p, "a1b1");
    g_vEntries.clear();
    EXPECT_EQ((FfmRootAnalysis<3, -1, false>(p.Node(), kFfmRootBudget)), 1);
    EXPECT_FALSE(NodeEntries().empty());
}

// A stalemating preset move fails; a mating one answers 1 and the root is stored with its
// half-moves when the task is long enough: kRegisterTaskMinimum half-moves or more, with 3 half-moves
// left as with 9.
TEST_F(FfmRootTest, TypeThreeStalemateFailsAndMateIsStored)
{
    struct Case {
        const char* name;
        const char* preset;
        uint16_t halfMoves;
        uint16_t task;
        int16_t allowance;  // the quicker-mate deepening's extra moves, 0 when none
        int8_t answer;
        uint16_t stored;
    };
    const Case cases[] = {
        {"Stalemate", "g1g6", 5, 11, 0, 0, 0},
        {"Mate", "g1g7", 5, 11, 0, 1, 5},
        {"MateInAShortTask", "g1g7", 5, kRegisterTaskMinimum - 1, 0, 1, 0},
        {"MateThreeLeftInAShortTask", "g1g7", 3, kRegisterTaskMinimum - 1, 0, 1, 0},
        {"MateThreeLeftInTheShortestLongTask", "g1g7", 3, kRegisterTaskMinimum, 0, 1, 3},
        {"MateFiveLeftInTheShortestLongTask", "g1g7", 5, kRegisterTaskMinimum, 0, 1, 5},
        {"MateNineLeftInTheShortestLongTask", "g1g7", 9, kRegisterTaskMinimum, 0, 1, 9},
        // The cap 2 * 0x7FFF - 1 plus the allowance would wrap in 16 bits; h + 2 * 4 is stored.
        {"MateWithAllowance", "g1g7", 5, 11, 4, 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kf7 Qg1 kh8", {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
        PrepareHanded(p, c.preset);
        p.Data().m_bQuickerMateCap = c.allowance != 0;
        p.Data().m_ashQuickerMateBounds[1] = c.allowance;
        g_nScriptAnswer = 1;
        EXPECT_EQ((FfmRootAnalysis<3, 1, false>(p.Node(), kFfmRootBudget)), c.answer);
        EXPECT_EQ(p.Stored().MovesMate, c.stored);
        EXPECT_TRUE(NodeEntries().empty());  // neither has a reply to search
    }
}

// Rxe6+ takes the black queen. With every reply search failing, the officer-capture fallback
// proves a mate after Black's first king move while the second escapes: a fallback mate answers
// its own reply only, so the move fails and nothing is stored.
TEST_F(FfmRootTest, FallbackMateAnswersOnlyItsReply)
{
    TestPosition p("Ka8 Qa6 Rd6 ke7 qe6", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
    TChessboard* child = PlayMove(p.Node(), "d6e6", MoveMakers::Replay);
    ASSERT_NE(child, nullptr);
    ASSERT_FALSE(BruteBlackIsMated(*child, 4));
    PrepareHanded(p, "d6e6");
    g_nScriptAnswer = 0;
    EXPECT_EQ((FfmRootAnalysis<4, 0, false>(p.Node(), kFfmRootBudget)), 0);
    EXPECT_EQ(p.Stored().MovesMate, 0);
    EXPECT_GE(NodeEntries().size(), 2u);  // the second reply was searched
}

// Only entries equal to the preset move are played, each one as often as it stands in the list.
TEST_F(FfmRootTest, TriesEveryEntryEqualToThePresetMove)
{
    struct Case {
        const char* name;
        std::vector<const char*> list;
        size_t searches;
    };
    const Case cases[] = {
        {"Twice", {"a1b1", "a1c1", "a1b1"}, 2},
        {"Once", {"a1c1", "a1b1"}, 1},
        {"Absent", {"a1c1", "a1a2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg6 Ra1 kh8", {.halfMoves = 5, .task = 11, .problem = true});
        Prepare(p, "a1b1");
        std::vector<TMove> handed;
        for (const char* m : c.list)
            handed.push_back(MoveFromText(m));
        Hand(p.Data(), handed);
        g_vEntries.clear();
        EXPECT_EQ((FfmRootAnalysis<3, 0, false>(p.Node(), kFfmRootBudget)), 0);
        EXPECT_EQ(p.Data().m_ucHandOverMode, 0);
        // Rb1: Black's one reply Kg8 escapes the (scripted) search, so each try searches once.
        const std::vector<Entry> searched = NodeEntries();
        EXPECT_EQ(searched.size(), c.searches);
        for (const Entry& e : searched) {
            EXPECT_EQ(e.lastMove.from, MoveFromText("h8g8").from);
            EXPECT_EQ(e.budget, kFfmRootBudget - 1);
        }
    }
}

// A swap request for the root's level met at the preset move (the second entry) swaps the first
// two entries, publishes the list, withdraws the request and tries the preset move next.
TEST_F(FfmRootTest, SwapRequestAtThePresetMoveTriesItNext)
{
    TestPosition p("Kg6 Ra1 kh8", {.halfMoves = 5, .task = 11, .problem = true});
    Prepare(p, "a1b1");
    std::vector<TMove> handed = {MoveFromText("a1c1"), MoveFromText("a1b1")};
    Hand(p.Data(), handed);
    p.Problem().m_ctl.SendRequest(p.Node().halfMovesLeft, kAllThreads, RQ_SWAP_WITH_NEXT);
    g_nScriptAnswer = 1;
    EXPECT_EQ((FfmRootAnalysis<3, -1, false>(p.Node(), kFfmRootBudget)), 1);
    EXPECT_EQ(p.Problem().m_ctl.State(), CS_RUN);
    ASSERT_EQ(g_vShownAtFirstSearch.size(), 2u);
    EXPECT_TRUE(g_vShownAtFirstSearch[0].Equals(MoveFromText("a1b1")));
    EXPECT_TRUE(g_vShownAtFirstSearch[1].Equals(MoveFromText("a1c1")));
    ASSERT_FALSE(NodeEntries().empty());
    // The published list is taken down when the root returns.
    EXPECT_EQ(p.Data().m_aucPlyMoveCount[p.Node().halfMovesLeft].load(), 0);
}

// A request for the level above answers 1, one further up 0, both without searching.
TEST_F(FfmRootTest, RequestsAboveTheRootDecideAtOnce)
{
    for (const int above : {1, 2}) {
        SCOPED_TRACE(above);
        TestPosition p("Kg6 Ra1 kh8", {.halfMoves = 5, .task = 11, .problem = true});
        PrepareHanded(p, "a1b1");
        p.Problem().m_ctl.SendRequest(static_cast<uint16_t>(p.Node().halfMovesLeft + above), kAllThreads,
            RQ_SWAP_WITH_NEXT);
        g_vEntries.clear();
        EXPECT_EQ((FfmRootAnalysis<3, -1, false>(p.Node(), kFfmRootBudget)), above == 1 ? 1 : 0);
        EXPECT_TRUE(NodeEntries().empty());
        EXPECT_EQ(p.Stored().MovesMate, 0);
    }
}

// Eight pairs of knight checks (Nh6xf7+ Kg8, Nf7-h6+ Kh8, then back and forth) end in the
// position after the second pair: the line repeats with progress. The root's Ra3-a8+ replies
// escape their own-type search and are searched again as type 3, with the thread's FfmType 3
// only during that search.
class FfmRootRetryTest : public FfmRootTest {
protected:
    void SetUp() override
    {
        FfmRootTest::SetUp();
        if (IsSkipped())
            return;
        TChessboard* n = &p.Node();
        for (int pair = 0; pair < 8; ++pair) {
            const bool first = pair % 2 == 0;
            n = PlayLine(*n, {first ? "h6f7" : "f7h6", first ? "h8g8" : "g8h8"}, MoveMakers::Replay);
            ASSERT_NE(n, nullptr);
        }
        root = n;
        root->heuristics = SH_FINDFORCEDMATE;
        root->heuristicsKey = ComputeHeuristicsKey(*root);
        p.Data().m_FfmPresetMove = MoveFromText("a3a8");
        m_vHanded = {MoveFromText("a3a8")};
        p.Data().FfmType = 1;
    }
    TestPosition p{"Kb1 Ra3 Nh6 kh8 pf7", {.halfMoves = 19, .task = 19, .problem = true}};
    TChessboard* root = nullptr;
};

TEST_F(FfmRootRetryTest, FailedReplyIsSearchedAgainAsTypeThree)
{
    ASSERT_EQ(root->halfMovesLeft, 3);
    Hand(p.Data(), m_vHanded);
    g_nScriptAnswer = 0;
    g_nType3Answer = 1;
    EXPECT_EQ((FfmRootAnalysis<1, 0, false>(*root, kFfmRootBudget)), 1);
    EXPECT_EQ(p.Data().FfmType, 1);
    int ownType = 0, retries = 0;
    for (const Entry& e : NodeEntries()) {
        if (e.tuple.FfmType == 1) {
            ++ownType;
            EXPECT_EQ(e.threadFfmType, 1);
        } else {
            ++retries;
            EXPECT_EQ(e.tuple.FfmType, 3);
            EXPECT_EQ(e.tuple.m_shLookForQuickerMateDepth, 9);
            EXPECT_EQ(e.threadFfmType, 3);
        }
    }
    EXPECT_GT(ownType, 0);
    EXPECT_EQ(retries, ownType);
}

TEST_F(FfmRootRetryTest, FfmTypeComesBackWhenTheRetryThrows)
{
    Hand(p.Data(), m_vHanded);
    g_bThrowInType3 = true;
    EXPECT_THROW((FfmRootAnalysis<2, 1, false>(*root, kFfmRootBudget)), std::runtime_error);
    EXPECT_EQ(p.Data().FfmType, 1);
}

// Types 3 and up never retry.
TEST_F(FfmRootRetryTest, TypeThreeAndUpDoNotRetry)
{
    Hand(p.Data(), m_vHanded);
    g_nType3Answer = 1;
    EXPECT_EQ((FfmRootAnalysis<4, 0, false>(*root, kFfmRootBudget)), 0);
    for (const Entry& e : NodeEntries())
        EXPECT_EQ(e.tuple.FfmType, 4);
}

// The entry step of types 7 to 9 (the type-2 search of the root right after White took the black
// queen) needs a parent and a grandparent and the heuristic fallback switch. Its mate answers
// 1 at once: no candidate is tried and nothing is stored.
TEST_F(FfmRootTest, QueenCaptureEntryStepNeedsGrandparentAndFallback)
{
    struct Case {
        const char* name;
        bool grandparent;
        uint8_t fallback;
        bool runs;
    };
    const Case cases[] = {
        {"Runs", true, 1, true},
        {"FallbackOff", true, 0, false},
        {"NoGrandparent", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rd1xd8 Kh7 (or, without the grandparent, the line starts after the capture).
        TestPosition p(c.grandparent ? "Kb1 Rd1 Qa4 kh8 qd8" : "Kb1 Rd8 Qa4 kh8",
            {.halfMoves = static_cast<uint16_t>(c.grandparent ? 9 : 8), .task = 11, .problem = true});
        TChessboard* root = c.grandparent ? PlayLine(p.Node(), {"d1d8", "h8h7"}, MoveMakers::Replay)
                                          : PlayMove(p.Node(), "h8h7", MoveMakers::Replay);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->halfMovesLeft, 7);
        root->heuristics = SH_FINDFORCEDMATE;
        root->heuristicsKey = ComputeHeuristicsKey(*root);
        p.Data().m_FfmPresetMove = MoveFromText("a4h4");
        p.Data().m_bHeuristicFallback = c.fallback;
        g_nScriptAnswer = 1;
        for (const uint8_t type : {uint8_t{7}, uint8_t{8}, uint8_t{9}}) {
            SCOPED_TRACE(int{type});
            g_vEntries.clear();
            const int8_t answer = type == 7 ? FfmRootAnalysis<7, 0, false>(*root, kFfmRootBudget)
                : type == 8                 ? FfmRootAnalysis<8, 1, true>(*root, kFfmRootBudget)
                                            : FfmRootAnalysis<9, -1, false>(*root, kFfmRootBudget);
            const std::vector<Entry> searched = NodeEntries();
            int steps = 0;
            for (const Entry& e : searched)
                steps += e.tuple.m_shLookForQuickerMateDepth == -11;
            if (c.runs) {
                EXPECT_EQ(answer, 1);
                ASSERT_EQ(searched.size(), 1u);  // the step's mate ends the root
                EXPECT_EQ(searched[0].tuple.m_shLookForQuickerMateDepth, -11);
                EXPECT_EQ(searched[0].tuple.FfmType, 2);
                EXPECT_EQ(searched[0].tuple.bLogMoves, 0);
                EXPECT_EQ(searched[0].budget, kFfmRootBudget);
                EXPECT_EQ(searched[0].halfMovesLeft, 7);
            } else {
                EXPECT_EQ(steps, 0);
            }
        }
    }
}

std::string IdOf(const TChessboard& node)
{
    TChessboardId id;
    id.Encode(node.squares);
    return ToAlphanum6(id);
}

// The root level of the moves log at the root of a solve (and one root further down a line).
class FfmRootLogTest : public FfmRootTest {
protected:
    void SetUp() override
    {
        FfmRootTest::SetUp();
        LogMoves = 1;
    }
    void TearDown() override
    {
        LogMoves = 0;
        FfmRootTest::TearDown();
    }
    static void Open(TestPosition& p)
    {
        const std::lock_guard lock(MovesLogLock);
        OpenMovesLog(p.Data());
    }
    // The log of the position's thread, without its separator line; empty when none was written.
    std::string Log(TestPosition& p)
    {
        if (p.Data().m_pMovesLog == nullptr)
            return {};
        std::fflush(p.Data().m_pMovesLog);
        const std::string file = m_dir.File(MovesLogFileName(p.Problem().GetId(), 0));
        const std::string log = ScratchDir::Read(file);
        p.Data().AdoptMovesLog(nullptr);
        std::filesystem::remove(file);
        return log.substr(log.find('\n') + 1);
    }
    ScratchDir m_dir{ScratchOptions{.workingDirectory = true}};
};

TEST_F(FfmRootLogTest, MatingPresetMoveWritesMoveRepliesAndMate)
{
    TestPosition p("Kf6 Ra1 kh8", {.halfMoves = 3, .task = 3, .problem = true});
    PrepareHanded(p, "a1b1");
    g_nScriptAnswer = 1;
    EXPECT_EQ((FfmRootAnalysis<3, 0, true>(p.Node(), kFfmRootBudget)), 1);
    TChessboard* child = PlayMove(p.Node(), "a1b1", MoveMakers::Replay);
    ASSERT_NE(child, nullptr);
    const std::string log = Log(p);
    const std::string head = "\t1.Ra1-b1 " + IdOf(*child) + " Pass ";
    ASSERT_EQ(log.substr(0, head.size()), head) << log;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(log.substr(at, end - at));
    // The move line, a line for each of Kg8 and Kh7, the mate line.
    ASSERT_EQ(lines.size(), 4u) << log;
    for (const char* to : {"g8", "h7"}) {
        TChessboard* reply = PlayMove(*child, std::string("h8") + to, MoveMakers::Replay);
        ASSERT_NE(reply, nullptr);
        const std::string line = std::string("\t\t1 ... Kh8-") + to + " " + IdOf(*reply);
        EXPECT_TRUE(lines[1] == line || lines[2] == line) << log;
    }
    EXPECT_EQ(lines[3], "\t1.mate");
}

TEST_F(FfmRootLogTest, FailingPresetMoveWritesNoResultAtTheRoot)
{
    TestPosition p("Kf6 Ra1 kh8", {.halfMoves = 3, .task = 3, .problem = true});
    PrepareHanded(p, "a1b1");
    g_nScriptAnswer = 0;
    EXPECT_EQ((FfmRootAnalysis<3, 0, true>(p.Node(), kFfmRootBudget)), 0);
    const std::string log = Log(p);
    EXPECT_EQ(log.find("mate"), std::string::npos) << log;
    EXPECT_EQ(log.find("doubtful"), std::string::npos) << log;
    EXPECT_EQ(log.find("\t1."), 0u) << log;
}

// White has no move at all, so every generator comes back empty: the logged roots name
// SH_FINDFORCEDMATE as the reason, even with the log switch off, and only a root below the
// line's first position writes the doubtful line. An empty handed list leaves the reason alone.
TEST_F(FfmRootLogTest, EmptyCandidateListNamesFindForcedMate)
{
    struct Case {
        const char* name;
        uint8_t logSwitch;
        uint16_t task;
        bool handed;
        const char* log;
    };
    const Case cases[] = {
        {"AtTheRoot", 1, 3, false, ""},
        {"SwitchOff", 0, 5, false, ""},
        {"DeeperInALine", 1, 5, false, "\t\t1 ...doubtful (SH_FINDFORCEDMATE)\n"},
        {"HandedListEmpty", 1, 5, true, "\t\t1 ...doubtful (SH_DONTLETKINGOUTOFBAND)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 qb3 kh8", {.halfMoves = 3, .task = c.task, .problem = true});
        Prepare(p, "a1a2");
        p.Data().m_uiResponsibleHeuristic = SH_DONTLETKINGOUTOFBAND;
        std::vector<TMove> none;
        if (c.handed)
            Hand(p.Data(), none);
        Open(p);
        LogMoves = c.logSwitch;
        EXPECT_EQ((FfmRootAnalysis<5, 1, true>(p.Node(), kFfmRootBudget)), 0);
        EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, c.handed ? SH_DONTLETKINGOUTOFBAND : SH_FINDFORCEDMATE);
        EXPECT_EQ(Log(p), c.log);
        // The root without the log keeps the reason as it was.
        p.Data().m_uiResponsibleHeuristic = SH_DONTLETKINGOUTOFBAND;
        EXPECT_EQ((FfmRootAnalysis<5, 1, false>(p.Node(), kFfmRootBudget)), 0);
        EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, SH_DONTLETKINGOUTOFBAND);
    }
}

// Rg1-g8+ Kxg8, Black's only reply, leaves bare kings: MakeBlackMove answers it as refuting, so
// the move fails and the reply gets no line.
TEST_F(FfmRootLogTest, RefutingReplyWritesNoLine)
{
    TestPosition p("Kh6 Rg1 kh8", {.halfMoves = 5, .task = 5, .problem = true});
    PrepareHanded(p, "g1g8");
    g_nScriptAnswer = 1;
    TChessboard& child = NextNodeSlot(p.Node());
    TMove check = MoveFromText("g1g8");
    ASSERT_EQ(MakeWhiteMove(child, check), kMoveMade);
    TChessboard& reply = NextNodeSlot(child);
    TMove capture = MoveFromText("h8g8");
    ASSERT_EQ(MakeBlackMove(reply, capture, false), kMoveRefuted);
    EXPECT_EQ((FfmRootAnalysis<3, -1, true>(p.Node(), kFfmRootBudget)), 0);
    EXPECT_TRUE(NodeEntries().empty());
    const std::string log = Log(p);
    EXPECT_EQ(log, "\t1.Rg1-g8 " + IdOf(child) + log.substr(log.find(" Pass "))) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace
