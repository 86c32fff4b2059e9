#include "search/black_reply_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ranges>
#include <thread>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "search/level2_nodes.h"
#include "search/subproblem_costs.h"
#include "support/test_position.h"
#include "support/tracked_figures.h"
#include "threads/search_progress.h"

namespace {

TMove Reply(const char* from, const char* to) { return TMove{Sq(from), Sq(to), 0, 0}; }

// A Black-to-move position of a problem with its temporary register.
struct LoopPosition : TestPosition {
    LoopPosition(const char* pieces, uint16_t halfMoves, uint16_t task = 11)
        : TestPosition(pieces,
              {.halfMoves = halfMoves, .task = task, .problem = true, .originalPlies = kPliesOfNewProblem})
    {
        problem.RefutationMove()->store(Reply("a1", "a2"));
    }
    TChessProblem& problem = Problem();
    TMove Refutation() { return problem.RefutationMove()->load(); }
    // The squares after Black's king steps from `from` to `to`.
    std::vector<uint8_t> After(const char* from, const char* to)
    {
        std::vector<uint8_t> squares(Node().squares, Node().squares + 64);
        squares[Sq(to)] = squares[Sq(from)];
        squares[Sq(from)] = 0;
        return squares;
    }
};

}  // namespace

TEST(PublishReplyStatistics, ChoosesTheFirstFullyAnalysedReplyThenTheCostliest)
{
    struct Entry {
        bool cheap;
        int64_t positions;
    };
    struct Case {
        std::vector<Entry> entries;
        int chosen;  // -1: the refutation's squares are cleared
    };
    const Case cases[] = {
        {{{true, 50}, {false, 10}, {true, 5}}, 1},
        {{{false, 30}, {true, 40}}, 1},
        {{{false, 10}, {true, 40}, {false, 5}}, 2},
        {{{true, 50}, {false, 10}, {true, 40}}, 2},
        {{{false, 20}, {false, 20}}, 1},
        {{{false, 20}, {true, 20}, {true, 20}}, 0},
        {{{false, 0}, {true, 0}}, -1},
        {{{true, 7}}, 0},
    };
    for (const Case& c : cases) {
        TChessProblem problem;
        problem.m_mapReplyNodeCounts[Reply("h1", "h2")] = 99;  // stale: cleared by the publish
        ReplyStatisticsList list(&problem);
        for (size_t k = 0; k < c.entries.size(); ++k)
            list.entries.push_back({TMove{static_cast<uint8_t>(k), static_cast<uint8_t>(k + 8), 0, 0},
                c.entries[k].positions, 1, static_cast<uint8_t>(c.entries[k].cheap)});
        PublishReplyStatistics(list);
        const TMove refutation = problem.RefutationMove()->load();
        if (c.chosen < 0) {
            EXPECT_EQ(refutation.from, 0);
            EXPECT_EQ(refutation.to, 0);
        } else {
            EXPECT_EQ(refutation.from, c.chosen);
            EXPECT_EQ(refutation.to, c.chosen + 8);
        }
        size_t costed = 0;
        for (const Entry& e : c.entries)
            costed += e.positions != 0;
        EXPECT_EQ(problem.m_mapReplyNodeCounts.size(), costed);
        EXPECT_TRUE(list.entries.empty());
    }
}

TEST(PublishReplyStatistics, AnEmptyListWritesNothing)
{
    TChessProblem problem;
    problem.m_mapReplyNodeCounts[Reply("h1", "h2")] = 99;
    problem.RefutationMove()->store(Reply("b1", "b2"));
    ReplyStatisticsList list(&problem);
    PublishReplyStatistics(list);
    EXPECT_EQ(problem.m_mapReplyNodeCounts.size(), 1u);
    EXPECT_EQ(problem.RefutationMove()->load().from, Sq("b1"));
}

TEST(MoveStatsScope, ClosingAppendsTheCostOnceAndDroppingNothing)
{
    TChessProblem problem;
    ReplyStatisticsList list(&problem);
    {
        MoveStatsScope scope(Reply("a7", "a6"), &problem, list);
        problem.m_ullNodeCount += 12;
        scope.MarkSettledCheaply();
        scope.Close();
        scope.Close();
    }
    {
        MoveStatsScope scope(Reply("b7", "b6"), &problem, list);
        scope.Drop();
    }
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].positions, 12);
    EXPECT_EQ(list.entries[0].settledCheaply, 1);
}

TEST(BlackReplyLoopLevel1, WithNoHalfMovesLeftOnlyCheckmateCounts)
{
    struct Case {
        const char* pieces;
        int8_t result;
    };
    const Case cases[] = {
        {"Kg6 Ra8 kh8", 1},  // checkmate
        {"Kf7 Qg6 kh8", 0},  // stalemate
        {"Kf6 Ra8 kh7", 0},  // check with a way out
    };
    for (const Case& c : cases) {
        LoopPosition p(c.pieces, 0);
        EXPECT_EQ(BlackReplyLoopLevel1(p.Node()), c.result) << c.pieces;
        EXPECT_EQ(p.Refutation().from, Sq("a1"));
    }
}

TEST(BlackReplyLoopLevel1, EveryReplyMatedAnswersOne)
{
    // Kg8 (the only reply) Rb8#.
    LoopPosition p("Kg6 Rb1 kh8", 2);
    EXPECT_EQ(BlackReplyLoopLevel1(p.Node()), 1);
    // The reply cost one mate-in-one test and is the costliest.
    EXPECT_EQ(p.Refutation().from, Sq("h8"));
    EXPECT_EQ(p.Refutation().to, Sq("g8"));
    ASSERT_EQ(p.problem.m_mapReplyNodeCounts.size(), 1u);
    EXPECT_EQ(p.problem.m_mapReplyNodeCounts.begin()->second, 1u);
    EXPECT_EQ(p.problem.m_ullNodeCount.load(), 1u);
}

TEST(BlackReplyLoopLevel1, AnEscapingReplyIsLeftAsTheRefutation)
{
    LoopPosition p("Kc3 Rb1 kh8", 2);
    EXPECT_EQ(BlackReplyLoopLevel1(p.Node()), 0);
    const TMove refutation = p.Refutation();
    EXPECT_EQ(refutation.from, Sq("h8"));
    EXPECT_TRUE(refutation.to == Sq("g8") || refutation.to == Sq("h7") || refutation.to == Sq("g7"));
}

// A register answer of no mate or doubt for a reply ends either loop with that answer, unsearched;
// the level-1 loop names the reply as the refutation.
TEST(BlackReplyLoop, ARegisterAnswerOfNoMateOrDoubtEndsTheLoop)
{
    for (const bool level1 : {true, false}) {
        for (const bool doubtful : {false, true}) {
            SCOPED_TRACE(testing::Message() << (level1 ? "level 1" : "level 2") << " doubtful " << doubtful);
            LoopPosition p("Kg6 Rb1 kh8", 6);
            const std::vector<uint8_t> afterKg8 = p.After("h8", "g8");
            if (doubtful)
                p.problem.m_regTemporary.InsertIntoSubregister(5, afterKg8.data(), p.Node().heuristics,
                    p.Node().heuristicsKey);
            else
                p.problem.m_regTemporary.InsertLoaded(5, afterKg8.data(), false);
            EXPECT_EQ(level1 ? BlackReplyLoopLevel1(p.Node()) : BlackReplyLoopLevel2(p.Node()), doubtful ? -1 : 0);
            EXPECT_EQ(p.problem.m_ullPositionCount.load(), 0u);
            EXPECT_EQ(p.Refutation().from, Sq(level1 ? "h8" : "a1"));
            EXPECT_EQ(p.Refutation().to, Sq(level1 ? "g8" : "a2"));
        }
    }
}

TEST(BlackReplyLoopLevel1, AStopEndsTheLoopWithoutAVerdict)
{
    LoopPosition p("Kf6 Rb1 kh8", 2);
    p.problem.m_ctl.StopAll();
    EXPECT_EQ(BlackReplyLoopLevel1(p.Node()), 0);
    EXPECT_EQ(p.Refutation().from, Sq("a1"));
}

// The level-2 loop answers as the level-1 loop but leaves the refutation and the reply costs alone.
TEST(BlackReplyLoopLevel2, AnswersWithoutTouchingTheRefutation)
{
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
        int8_t result;
    };
    const Case cases[] = {
        {"Kg6 Ra8 kh8", 0, 1},  // checkmate
        {"Kf7 Qg6 kh8", 0, 0},  // stalemate
        {"Kf6 Ra8 kh7", 0, 0},  // check with a way out
        {"Kg6 Ra8 kh8", 2, 1},  // checkmate, no reply to try
        {"Kf7 Qg6 kh8", 2, 0},  // stalemate
        {"Kg6 Rb1 kh8", 2, 1},  // Kg8 Rb8#
        {"Kc3 Rb1 kh8", 2, 0},
        {"Kg6 Rb1 kh8", 4, 1},  // through the list builder
        {"Kc3 Rb1 kh8", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " " << c.halfMoves);
        LoopPosition p(c.pieces, c.halfMoves);
        EXPECT_EQ(BlackReplyLoopLevel2(p.Node()), c.result);
        EXPECT_EQ(p.Refutation().from, Sq("a1"));
        EXPECT_EQ(p.Refutation().to, Sq("a2"));
        EXPECT_TRUE(p.problem.m_mapReplyNodeCounts.empty());
    }
}

// A reply whose position the register knows as mated: settled at once outside the defence
// analysis; inside it only with a recorded cost, which is then charged, else searched again.
TEST(BlackReplyLoopLevel2, RegisterMatesCountInTheDefenceAnalysisOnlyWithTheirCost)
{
    struct Case {
        bool defence;
        uint64_t plantedCost;  // 0: none
    };
    for (const Case c : {Case{false, 0}, Case{true, 0}, Case{true, 5}}) {
        SCOPED_TRACE(testing::Message() << c.defence << " " << c.plantedCost);
        LoopPosition p("Kg6 Rb1 kh8", 4);
        p.problem.m_bDefenceAnalysis = c.defence ? 1 : 0;
        const std::vector<uint8_t> afterKg8 = p.After("h8", "g8");
        p.problem.m_regTemporary.Insert(3, afterKg8.data(), true);
        if (c.plantedCost != 0) {
            TBoardSquares squares;
            std::copy(afterKg8.begin(), afterKg8.end(), squares.begin());
            p.problem.m_mapSubproblemCosts[SubproblemCostKey(0, 0)][squares] = c.plantedCost;
        }
        EXPECT_EQ(BlackReplyLoopLevel2(p.Node()), 1);
        const uint64_t cost = p.problem.m_ullNodeCount.load();
        const uint64_t positions = p.problem.m_ullPositionCount.load();
        if (!c.defence) {
            EXPECT_EQ(positions, 0u);
        } else if (c.plantedCost != 0) {
            EXPECT_EQ(cost, c.plantedCost);
            EXPECT_EQ(positions, c.plantedCost);
        } else {
            // Searched again: the quicker-mate deepening finds Rb8# and takes its positions back.
            EXPECT_EQ(positions, 0u);
            EXPECT_EQ(cost, 0u);
        }
    }
}

// The king-band form answers as the plain loop here and leaves set, key and band state as found.
TEST(BlackReplyLoopLevel2, KingBandFormRestoresTheNode)
{
    for (const char* pieces : {"Kg6 Rb1 kh8", "Kc3 Rb1 kh8"}) {
        SCOPED_TRACE(pieces);
        LoopPosition plain(pieces, 4);
        LoopPosition band(pieces, 4);
        TChessboard& node = band.Node();
        TThreadAnalysisData& data = *node.analysisData;
        node.heuristics = SH_KEEPKINGNEARCORNER;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        plain.Node().heuristics = node.heuristics;
        plain.Node().heuristicsKey = node.heuristicsKey;
        const uint32_t set = node.heuristics;
        const int32_t key = node.heuristicsKey;
        data.m_bKingBandStrict = 0;
        data.m_ucKingBandPass = 0;
        EXPECT_EQ(BlackReplyLoopLevel2WithKingBand(node), BlackReplyLoopLevel2(plain.Node()));
        EXPECT_EQ(node.heuristics, set);
        EXPECT_EQ(node.heuristicsKey, key);
        EXPECT_EQ(data.m_bKingBandStrict, 0);
        EXPECT_EQ(data.m_ucKingBandPass, 0);
    }
}

// After a promotion whose new piece White's mate took, the pawn's other promotions count as
// mated unsearched; the level-1 loop still searches them when they end the list.
TEST(BlackReplyLoop, PromotionsAfterACapturedOneArePassedOver)
{
    struct Case {
        const char* pieces;
        bool level1;
        bool passedOver;
    };
    // Only the promotions b2-b1 after the king's no-move, then (with the a-pawn) its two steps.
    const Case cases[] = {
        {"Kf2 Bg3 Rb8 kh1 pb2", true, false},
        {"Kf2 Bg3 Rb8 kh1 pb2", false, true},
        {"Kf2 Bg3 Rb8 kh1 pb2 pa7", true, true},
        {"Kf2 Bg3 Rb8 kh1 pb2 pa7", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << (c.level1 ? " level 1" : " level 2"));
        // Each reply searched on its own: White mates after all of them.
        uint64_t each = 0;
        int promotions = 0;
        LoopPosition start(c.pieces, 4);
        for (Square s = 0; s < 64; ++s) {
            if (!IsBlackPiece(start.Node().squares[s]))
                continue;
            TMove moves[32];
            const uint8_t n = GenerateBlackPieceMoves(start.Node(), s, moves);
            for (uint8_t k = 0; k < n; ++k) {
                LoopPosition alone(c.pieces, 4);
                TChessboard& child = NextNodeSlot(alone.Node());
                if (MakeBlackMove(child, moves[k]) == kMoveRefused)
                    continue;
                ASSERT_EQ(AnalyzeWhiteToMoveLevel2(child, false), 1);
                each += alone.problem.m_ullPositionCount.load();
                promotions += moves[k].Promotion() != 0;
            }
        }
        ASSERT_EQ(promotions, 4);
        LoopPosition p(c.pieces, 4);
        // Every reply allows a mate in one, which the quicker-mate deepening would settle unsearched;
        // the short-mate probe mark keeps the deepening out.
        p.Node().analysisData->m_bShortMateProbe = 1;
        EXPECT_EQ(c.level1 ? BlackReplyLoopLevel1(p.Node()) : BlackReplyLoopLevel2(p.Node()), 1);
        const uint64_t searched = p.problem.m_ullPositionCount.load();
        if (c.passedOver)
            EXPECT_LT(searched, each);
        else
            EXPECT_EQ(searched, each);
    }
}

// A promotion the temporary register knows as mated ran no White node, so a promoted-capture
// byte left set by an earlier line is not its own: the pawn's other promotions are still searched,
// and each search stores its mate.
TEST(BlackReplyLoop, PromotionsAfterARegisterMateAreSearched)
{
    // After any promotion on b1 White mates with Rh8 (the queen or bishop can only block on h7),
    // never taking the new piece; a7-a6 and a7-a5 follow the promotions in the list.
    for (const bool level1 : {true, false}) {
        SCOPED_TRACE(level1 ? "level 1" : "level 2");
        LoopPosition p("Kf2 Bg3 Ra8 kh1 pb2 pa7", 4);
        TMove promotions[32];
        ASSERT_EQ(GenerateBlackPieceMoves(p.Node(), Sq("b2"), promotions), 4);
        auto after = [&](const TMove& promotion) {
            std::vector<uint8_t> squares = p.After("b2", "b1");
            squares[Sq("b1")] = static_cast<uint8_t>(COLOUR_BLACK | promotion.Promotion());
            return squares;
        };
        p.problem.m_regTemporary.Insert(3, after(promotions[0]).data(), true);
        p.Node().analysisData->m_bPromotedCapture = 1;
        p.Node().analysisData->m_bShortMateProbe = 1;  // keeps the quicker-mate deepening out
        EXPECT_EQ(level1 ? BlackReplyLoopLevel1(p.Node()) : BlackReplyLoopLevel2(p.Node()), 1);
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(static_cast<int>(p.problem.m_regTemporary.Lookup(3, after(promotions[k]).data(), 0, 0)),
                TAggregatedTemporaryChessboardRegister::kMate)
                << MoveToText(promotions[k]);
    }
}

namespace {

// Records the replies whose White nodes report progress and asks, at each, for the loop's level:
// the White node then gives its reply up as mated at once, and the loop steers by the mode.
struct ReplySteering {
    static inline std::vector<TMove> seen;
    static inline uint8_t firstMode = RQ_SKIP;
    static inline TChessProblem* problem = nullptr;
    static inline uint16_t level = 0;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        seen.push_back(node->lastMove);
        problem->m_ctl.SendRequest(level, kAllThreads, seen.size() == 1 ? firstMode : RQ_SKIP);
    }
};

}  // namespace

TEST(BlackReplyLoop, SteeringReordersTheInterruptedReply)
{
    struct ModeCase {
        uint8_t mode;
        std::vector<int> order;  // indices into the loop's own order, as the skip run shows it
    };
    const ModeCase cases[] = {
        {RQ_SKIP, {0, 1, 2}},
        {RQ_SWAP_WITH_NEXT, {0, 1, 0, 2}},
        {RQ_SHIFT_TO_END, {0, 1, 2, 0}},
    };
    for (const bool level1 : {true, false}) {
        // The builder orders the replies: the skip run, which steers nothing, shows that order.
        std::vector<TMove> loopOrder;
        for (const ModeCase& m : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(m.mode) << (level1 ? " level 1" : " level 2"));
            // Kg8, Kg7 and Kh7: the White node after each reports progress with 9 half-moves left.
            LoopPosition p("Kc3 Rb1 kh8", 10);
            TMove replies[32];
            ASSERT_EQ(GenerateBlackPieceMoves(p.Node(), Sq("h8"), replies), 3);
            ReplySteering::seen.clear();
            ReplySteering::firstMode = m.mode;
            ReplySteering::problem = &p.problem;
            ReplySteering::level = 10;
            g_pfnSearchProgress.store(&ReplySteering::OnProgress);
            const int8_t answer = level1 ? BlackReplyLoopLevel1(p.Node()) : BlackReplyLoopLevel2(p.Node());
            g_pfnSearchProgress.store(nullptr);
            EXPECT_EQ(answer, 1);  // every reply was given up as mated
            ASSERT_EQ(ReplySteering::seen.size(), m.order.size());
            EXPECT_EQ(p.problem.m_ctl.State(), CS_RUN);
            if (m.mode == RQ_SKIP) {
                loopOrder = ReplySteering::seen;
                for (const TMove& reply : replies | std::views::take(3))
                    EXPECT_EQ(std::ranges::count_if(loopOrder, [&](const TMove& r) { return r.Equals(reply); }), 1);
                continue;
            }
            ASSERT_EQ(loopOrder.size(), 3u);
            for (size_t i = 0; i < m.order.size(); ++i)
                EXPECT_TRUE(ReplySteering::seen[i].Equals(loopOrder[m.order[i]])) << i;
        }
    }
}

// In one-colour play Black's pass comes after the replies the builder kept, in both loops.
TEST(BlackReplyLoop, OneColourPassIsTheLastReply)
{
    for (const bool level1 : {true, false}) {
        SCOPED_TRACE(level1 ? "level 1" : "level 2");
        LoopPosition p("Kc3 Rb1 kh8", 10);
        p.Node().colourMode = CM_WHITEFIELDSONLY;
        ReplySteering::seen.clear();
        ReplySteering::firstMode = RQ_SKIP;
        ReplySteering::problem = &p.problem;
        ReplySteering::level = 10;
        g_pfnSearchProgress.store(&ReplySteering::OnProgress);
        const int8_t answer = level1 ? BlackReplyLoopLevel1(p.Node()) : BlackReplyLoopLevel2(p.Node());
        g_pfnSearchProgress.store(nullptr);
        EXPECT_EQ(answer, 1);
        ASSERT_EQ(ReplySteering::seen.size(), 4u);
        EXPECT_TRUE(ReplySteering::seen.back().Equals(Reply("h8", "h8")));
    }
}

// A held thread waits before its first reply and goes on when released; a cancel mark or a stop
// for every thread ends the loop with 0 before any reply, though every reply is mated.
TEST(BlackReplyLoopLevel2, HoldWaitsAndStopEndsTheLoop)
{
    {
        LoopPosition p("Kg6 Rb1 kh8", 2);
        std::atomic<uint8_t>& mark = p.Node().analysisData->m_ucStopState;
        mark.store(1);
        std::atomic<int> answer{99};
        auto worker = platform::StartOwnThread([&] { answer.store(BlackReplyLoopLevel2(p.Node())); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(answer.load(), 99);
        mark.store(0);
        worker->Join();
        EXPECT_EQ(answer.load(), 1);
    }
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        LoopPosition p("Kg6 Rb1 kh8", 2);
        if (cancel)
            p.Node().analysisData->m_ucStopState.store(kCancelMark);
        else
            p.problem.m_ctl.StopAll();
        EXPECT_EQ(BlackReplyLoopLevel2(p.Node()), 0);
        EXPECT_EQ(p.problem.m_ullPositionCount.load(), 0u);
    }
}

namespace {

// The White nodes after the replies, as their progress calls show them; each then gives its
// reply up as mated at once.
struct SwitchRecorder {
    struct Seen {
        TMove reply;
        uint8_t colourMode;
        uint8_t blackBishops;
    };
    static inline std::vector<Seen> seen;
    static inline TChessProblem* problem = nullptr;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        seen.push_back(
            {node->lastMove, static_cast<uint8_t>(node->colourMode & CM_ONECOLOUR_MASK), node->blackBishopCount});
        problem->m_ctl.SendRequest(node->halfMovesLeft + 1, kAllThreads, RQ_SKIP);
    }
};

}  // namespace

// Bishops of opposite colours, the white king and knight on the white bishop's colour: in pass 1
// replies after which the black bishop counts as harmless switch the child to play on that colour
// (dark: BlackFieldsOnly) without the black bishop; in a later pass no reply switches.
TEST(BlackReplyLoopLevel2, OneColourSwitchTakesTheBlackBishopOff)
{
    for (const uint8_t pass : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "pass " << int{pass});
        LoopPosition p("Kc3 Bc1 Ne3 kf6 bd5", 26, 34);
        TChessboard& node = p.Node();
        node.relaxationStage = pass;
        node.heuristics = SH_ONECOLORPLAYPOSSIBLE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        node.analysisData->m_bShortMateProbe = 1;  // keeps the quicker-mate deepening out
        SwitchRecorder::seen.clear();
        SwitchRecorder::problem = &p.problem;
        g_pfnSearchProgress.store(&SwitchRecorder::OnProgress);
        const int8_t answer = BlackReplyLoopLevel2(node);
        g_pfnSearchProgress.store(nullptr);
        EXPECT_EQ(answer, 1);
        ASSERT_FALSE(SwitchRecorder::seen.empty());
        int switched = 0;
        for (const SwitchRecorder::Seen& s : SwitchRecorder::seen) {
            SCOPED_TRACE(MoveToText(s.reply));
            if (s.colourMode == 0) {
                EXPECT_EQ(s.blackBishops, 1);
                continue;
            }
            ++switched;
            EXPECT_EQ(s.colourMode, CM_BLACKFIELDSONLY);
            EXPECT_EQ(s.blackBishops, 0);
        }
        if (pass == 1)
            EXPECT_GT(switched, 0);
        else
            EXPECT_EQ(switched, 0);
        EXPECT_EQ(node.colourMode, 0);
        EXPECT_EQ(node.blackBishopCount, 1);
    }
}

// Early in a long task, with the relaxation's figure tracking on and the tracked rook still walled
// in after Ng8, White's node runs first with SH_DONTLETFIGUREUNBLOCK added and, without a mate,
// once more with the child's own set; each run keeps its doubtful no-mate under its own set.
// Every other reply is known as mated, and SH_ZUGZWANG leaves White's node without moves.
TEST(BlackReplyLoopLevel2, BoxedInFigureRunsTheWhiteNodeTwice)
{
    using TRegister = TAggregatedTemporaryChessboardRegister;
    for (const uint8_t tracking : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(tracking));
        LoopPosition p("Kc1 Bf1 kc6 rh8 ph7 ne7", 18, 24);
        TChessboard& node = p.Node();
        node.relaxationStage = 2;
        node.heuristics = SH_ZUGZWANG;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        node.analysisData->m_bShortMateProbe = 1;  // keeps the quicker-mate deepening out
        TrackFigures(p, {"h8"}, tracking);
        const TMove boxing = Reply("e7", "g8");
        TChessboard boxed{};
        for (Square s = 0; s < 64; ++s) {
            if (!IsBlackPiece(node.squares[s]))
                continue;
            TMove moves[32];
            const uint8_t n = GenerateBlackPieceMoves(node, s, moves);
            for (uint8_t k = 0; k < n; ++k) {
                TChessboard& child = NextNodeSlot(node);
                if (MakeBlackMove(child, moves[k]) == kMoveRefused)
                    continue;
                if (moves[k].Equals(boxing))
                    boxed = child;
                else
                    p.problem.m_regTemporary.Insert(17, child.squares, true);
            }
        }
        ASSERT_EQ(boxed.halfMovesLeft, 17);
        EXPECT_EQ(BlackReplyLoopLevel2(node), -1);
        const int32_t ownKey = ComputeHeuristicsKey(boxed);
        boxed.heuristics |= SH_DONTLETFIGUREUNBLOCK;
        const int32_t bandKey = ComputeHeuristicsKey(boxed);
        EXPECT_EQ(p.problem.m_regTemporary.Lookup(17, boxed.squares, SH_ZUGZWANG, ownKey), TRegister::kDoubtful);
        const int8_t first =
            p.problem.m_regTemporary.Lookup(17, boxed.squares, SH_ZUGZWANG | SH_DONTLETFIGUREUNBLOCK, bandKey);
        if (tracking) {
            EXPECT_EQ(first, TRegister::kDoubtful);
        } else {
            EXPECT_LE(first, TRegister::kUnknown);
        }
    }
}
