#include "search/probes/mate_in_n_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "board/heuristics_key.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_move_steps.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "search/search_control.h"
#include "support/ffm_differential.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

constexpr uint16_t kLongTask = 11;

// A position of a long task (the register is used), searched under a problem of its own with a
// small temporary register. A fresh board marks the line; the limit rules of the quicker-mate
// search read that bit, so the position starts without it.
PositionOptions LongTask(uint16_t halfMoves)
{
    return {.halfMoves = halfMoves, .task = kLongTask, .markedLine = false, .problem = true};
}

using TSearch = bool (*)(TChessboard&, uint16_t);

bool FfmBounded(TChessboard& node, uint16_t budget) { return FfmSearchForMoveLimit(node, budget) == 1; }

// Mate lengths by the brute-force search: "Kg6 Ra1 kh8" 1, "Kf6 Rb1 kh8" 3, "Kf5 Rb1 kg8" 5,
// "Kf4 Qa1 kh8" 7.
struct SearchCase {
    const char* name;
    TSearch search;
    const char* pieces;
    uint16_t h;
    uint16_t n;
    bool mate;
    uint16_t stored;  // half-moves of the stored mate, 0 none
};

// How gtest shows the case in failure messages.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const SearchCase kSearchCases[] = {
    {"OneMoveIsMateInOne", FindMateInNMoves, "Kg6 Ra1 kh8", 9, 1, true, 0},
    {"OneMoveMissesMateInTwo", FindMateInNMoves, "Kf6 Rb1 kh8", 9, 1, false, 0},
    // N = 2: the register probe on a three-half-move copy.
    {"TwoMovesByTheProbe", FindMateInNMoves, "Kf6 Rb1 kh8", 9, 2, true, 3},
    {"TwoMovesMissMateInThree", FindMateInNMoves, "Kf5 Rb1 kg8", 9, 2, false, 0},
    // N = 3: the quicker-mate probe (3 half-moves) fails, the move loop finds it; stored as 5.
    {"ThreeMovesByTheLoop", FindMateInNMoves, "Kf5 Rb1 kg8", 9, 3, true, 5},
    // The node's own half-moves bound the search too.
    {"NodeTooShort", FindMateInNMoves, "Kf5 Rb1 kg8", 3, 3, false, 0},
    {"ThreeMovesMissMateInFour", FindMateInNMoves, "Kf4 Qa1 kh8", 9, 3, false, 0},
    // Checks only: Ra8 mates at once.
    {"ChecksOnlyMateInOne", FindMateInNMovesFfm, "Kg6 Ra1 kh8", 9, 3, true, 5},
    // The FindForcedMate node: at the horizon only the short tests, nothing stored.
    {"FfmHorizonMateInOne", FfmBounded, "Kg6 Ra1 kh8", 1, 4, true, 0},
    {"FfmBudgetOneMissesMateInTwo", FfmBounded, "Kf6 Rb1 kh8", 9, 1, false, 0},
    {"FfmBudgetTwoByTheProbe", FfmBounded, "Kf6 Rb1 kh8", 7, 2, true, 0},
    {"FfmBudgetTwoMissesMateInThree", FfmBounded, "Kf5 Rb1 kg8", 9, 2, false, 0},
    // No quicker-mate probe: the candidate loop finds it and stores min(h, 2b - 1).
    {"FfmThreeMovesByTheLoop", FfmBounded, "Kf5 Rb1 kg8", 9, 3, true, 5},
    {"FfmLongBudgetStoresTheNodeLength", FfmBounded, "Kf5 Rb1 kg8", 5, 9, true, 5},
    {"FfmNodeTooShort", FfmBounded, "Kf5 Rb1 kg8", 3, 3, false, 0},
    {"FfmMissesMateInFour", FfmBounded, "Kf4 Qa1 kh8", 9, 3, false, 0},
};

class MateInNMoves : public ::testing::TestWithParam<SearchCase> {};

TEST_P(MateInNMoves, AnswerStoreAndNodeUnchanged)
{
    const SearchCase& c = GetParam();
    TestPosition p(c.pieces, LongTask(c.h));
    const TChessboard before = p.Node();
    EXPECT_EQ(c.search(p.Node(), c.n), c.mate);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof(TChessboard)), 0);
    if (c.stored != 0) {
        EXPECT_EQ(p.Stored().MovesMate, c.stored);
    }
    // The display tables never point into a finished search's frames.
    for (int ply = 0; ply < kNodeStackSize; ++ply)
        ASSERT_EQ(p.Data().m_apPlyMoves[ply].load(), nullptr) << ply;
}

INSTANTIATE_TEST_SUITE_P(, MateInNMoves, ::testing::ValuesIn(kSearchCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MateInNMovesControl, RegisterAnswersFirst)
{
    // A stored mate within 5 decides without a search; a stored "no mate" too.
    TestPosition mate("Kf4 Qa1 kh8", LongTask(9));
    StoreInOwnTable(mate.Node(), 5, true);
    EXPECT_TRUE(FindMateInNMoves(mate.Node(), 3));
    TestPosition none("Kf5 Rb1 kg8", LongTask(9));
    StoreInOwnTable(none.Node(), 5, false);
    EXPECT_FALSE(FindMateInNMoves(none.Node(), 3));
}

TEST(MateInNMovesControl, StopForAllThreadsAnswersFalse)
{
    TestPosition p("Kf5 Rb1 kg8", LongTask(9));
    p.Problem().m_ctl.StopAll();
    EXPECT_FALSE(FindMateInNMoves(p.Node(), 3));
}

TEST(MateInNMovesControl, CancelledThreadAnswersFalse)
{
    TestPosition p("Kf5 Rb1 kg8", LongTask(9));
    p.Data().m_ucStopState = kCancelMark;
    EXPECT_FALSE(FindMateInNMoves(p.Node(), 3));
}

// A known doubt (no mate found under the node's heuristics) ends the FindForcedMate node only
// under the FindForcedMate heuristic.
TEST(FfmSearchForMoveLimit, DoubtDecidesOnlyUnderFindForcedMate)
{
    for (const bool ffm : {true, false}) {
        SCOPED_TRACE(ffm);
        TestPosition p("Kf5 Rb1 kg8", LongTask(9));
        TChessboard& node = p.Node();
        node.heuristics = ffm ? SH_FINDFORCEDMATE : SH_SKIPWORSTWHITEMOVES;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        p.Problem().m_regTemporary.InsertIntoSubregister(5, node.squares, node.heuristics, node.heuristicsKey);
        ASSERT_EQ(p.Problem().m_regTemporary.Lookup(5, node.squares, node.heuristics, node.heuristicsKey),
            TAggregatedTemporaryChessboardRegister::kDoubtful);
        EXPECT_EQ(FfmSearchForMoveLimit(node, 3), ffm ? 0 : 1);
    }
}

// The node leaves the reply tables of the ply below alone, and a short task registers nothing:
// a task shorter than kRegisterTaskMinimum half-moves stores no mate, while from a task of
// kRegisterTaskMinimum half-moves on the mate is stored within the node's cap (or the probe's 3).
TEST(FfmSearchForMoveLimit, PublishesNoRepliesAndShortTaskStoresNothing)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint16_t task;
        uint16_t stored;
    };
    const Case cases[] = {
        {"LongestShortTask", "Kf5 Rb1 kg8", 9, kRegisterTaskMinimum - 1, 0},
        {"ThreeLeftInTheLongestShortTask", "Kf6 Rb1 kh8", 3, kRegisterTaskMinimum - 1, 0},
        {"RootOfAMateInTwo", "Kf6 Rb1 kh8", 3, 3, 0},
        {"NineLeftInTheShortestTask", "Kf5 Rb1 kg8", 9, kRegisterTaskMinimum, 5},
        {"ThreeLeftInTheShortestTask", "Kf6 Rb1 kh8", 3, kRegisterTaskMinimum, 3},
        {"TaskOfEleven", "Kf5 Rb1 kg8", 9, kLongTask, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
        TThreadAnalysisData& data = p.Data();
        const uint16_t below = c.halfMoves - 1;
        data.m_aucPlyMoveCount[below] = 77;
        data.m_aucPlyMoveIndex[below] = 66;
        EXPECT_EQ(FfmSearchForMoveLimit(p.Node(), 3), 1);
        EXPECT_EQ(data.m_aucPlyMoveCount[below].load(), 77);
        EXPECT_EQ(data.m_aucPlyMoveIndex[below].load(), 66);
        EXPECT_EQ(p.Stored().MovesMate, c.stored);
    }
}

// Rxb8 takes the black queen. After one king move the reply search fails and the officer-capture
// fallback proves a mate, but another king move escapes: a fallback mate answers its own reply
// only, so the candidate fails. White has no mate within the node's 5 half-moves (nor within 7).
TEST(FfmSearchForMoveLimit, FallbackMateAnswersOnlyItsReply)
{
    TestPosition p("Kg1 Qh3 Rb3 kc5 qb8", LongTask(9));
    TChessboard& node = p.Node();
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    ASSERT_FALSE(BruteWhiteMates(node, 5));
    EXPECT_EQ(FfmSearchForMoveLimit(node, 3), 0);
    EXPECT_EQ(p.Stored().MovesMate, 0);
}

// Rxb1 takes the black queen. Every king reply escapes the reply search of budget 2, and the
// officer-capture fallback proves a mate within the reply's 7 (or 9) half-moves: far more than
// the node's cap of 2b - 1 = 5. A fallback may answer only where the reply's budget does not cut
// its half-moves, so no candidate loop answers a mate here or stores one as a mate within 5.
TEST(MateWithinMovesFallback, NoMatePastTheCapOfACutBudget)
{
    struct Case {
        const char* name;
        bool (*search)(TChessboard&, uint16_t);
        uint8_t ffmType;
    };
    const Case cases[] = {
        {"FindMateInNMoves", FindMateInNMoves, 3},
        {"FfmSearchForMoveLimit", FfmBounded, 3},
        {"FfmSearchForCandidates", FfmSearchForCandidates, 2},
    };
    for (const Case& c : cases)
        for (const char* pieces : {"Kg1 Qh3 Rb3 ke1 qb1", "Kd3 Qh7 Rb3 ke1 qa3"})
            for (const uint16_t h : {9, 11}) {
                SCOPED_TRACE(std::string(c.name) + " " + pieces + " h " + std::to_string(h));
                TestPosition p(pieces, LongTask(h));
                TChessboard& node = p.Node();
                node.heuristics = SH_FINDFORCEDMATE;
                node.heuristicsKey = ComputeHeuristicsKey(node);
                ASSERT_FALSE(BruteWhiteMates(node, 5));
                bool mate;
                {
                    const TFfmTypeScope type(p.Data(), c.ffmType);
                    mate = c.search(node, 3);
                }
                EXPECT_FALSE(mate);
                const uint16_t stored = p.Stored().MovesMate;
                EXPECT_TRUE(stored == 0 || BruteWhiteMates(node, stored)) << "stored " << stored;
            }
}

// The stored length is min(h, 2b - 1) plus the quicker-mate allowance, saturated, never wrapped.
TEST(FfmSearchForMoveLimit, StoredLengthAddsTheAllowanceWithoutWrapping)
{
    struct Case {
        const char* name;
        int16_t count;
        uint16_t stored;
    };
    const Case cases[] = {{"AllowanceOfTwoMoves", 2, 11}, {"Saturated", 0x7FFF, 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg6 Ra1 kh8", LongTask(7));
        p.Data().m_bQuickerMateCap = 1;
        p.Data().m_ashQuickerMateBounds[1] = c.count;
        EXPECT_EQ(FfmSearchForMoveLimit(p.Node(), 0x7FFF), 1);
        EXPECT_EQ(p.Stored().MovesMate, c.stored);
    }
}

// Random small positions: a mate found is a real mate within min(h, 2N - 1).
TEST(MateInNMovesDifferential, FoundMatesAreReal)
{
    TChessProblem problem;
    problem.m_regTemporary.SetHashTableSize(1024, false);
    problem.m_regTemporary.SetCapacity(1u << 20);
    problem.m_shOriginalPlies = kLongTask;
    int found = 0;
    for (const TSearch search : {FindMateInNMoves, FindMateInNMovesFfm}) {
        ForRandomMatePositions(41u, 30, [&](TChessboard& node, int index) {
            node.halfMovesLeft = 5;
            node.taskHalfMoves = kLongTask;
            node.problem = &problem;
            problem.m_regTemporary.Clear(1);
            const bool mate = search(node, 3);
            if (mate) {
                EXPECT_TRUE(BruteWhiteMates(node, 5)) << "position " << index;
            } else if (search == FindMateInNMoves) {
                EXPECT_FALSE(BruteWhiteMates(node, 1)) << "position " << index;
            }
            found += mate;
        });
    }
    EXPECT_GT(found, 0);
}

// Random small positions, budgets 2 to 4: every FindForcedMate answer 1 is a real mate within
// 2b - 1 half-moves, every short mate stored is one, and each budget finds some.
TEST(FfmSearchForMoveLimitDifferential, FoundMatesAreReal)
{
    for (const uint16_t budget : {2, 3, 4}) {
        const uint16_t plies = static_cast<uint16_t>(2 * budget - 1);
        const TFfmDifferentialCase c{"FfmSearchForMoveLimit", FfmSearchForMoveLimit, 3, budget, plies};
        const TFfmDifferentialCounts counts = RunFfmDifferential(c, 94u + budget, 100, kLongTask);
        EXPECT_EQ(counts.positions, 100);
    }
}

// The replies to a queen move are searched with at most 4 moves while Black has fewer than three
// inner officers; other moves, and a queen move against three, give b - 1.
TEST(FfmReplyBudget, QueenMovesCapTheRepliesAtFourMoves)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        uint16_t budget;
        uint16_t replies;
    };
    const Case cases[] = {
        {"QueenMoveAtSix", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 6, 4},
        {"QueenMoveAtFive", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 5, 4},
        {"QueenMoveAtThree", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a1a3", 3, 2},
        {"RookMoveAtSix", "Kh1 Qa1 Ra2 ke8 nc6 bd6", "a2a3", 6, 5},
        {"QueenPromotionAtSix", "Kh1 Pb7 ke8 nc6 bd6", "b7b8=12", 6, 4},
        {"QueenMoveAgainstThreeInnerOfficers", "Kh1 Qa1 Ra2 ke8 nc6 bd6 rf6", "a1a3", 6, 5},
        // Officers on the edge are not inner.
        {"QueenMoveAgainstEdgeOfficers", "Kh1 Qa1 Ra2 ke8 nc6 bd6 ra6", "a1a3", 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, LongTask(13));
        TChessboard& child = NextNodeSlot(p.Node());
        TMove move = MoveFromText(c.move);
        ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
        EXPECT_EQ(FfmReplyBudget(p.Node(), child, move, c.budget), c.replies);
    }
}

// White's rook takes the pawn on b2 and Black's king steps out and back while the rook returns:
// the start position less the pawn, reached after `plies` half-moves of a line.
struct TierCase {
    const char* name;
    uint16_t rootHalfMoves;
    int plies;  // 4: the node is that position; 6: it is two half-moves later
    uint8_t tier;
};

TEST(StartPositionCandidateTier, NextToTheStartPositionLessACapturedPawn)
{
    // The bounded node plays type 3 + tier: 5 at 13 half-moves, 4 two half-moves later, else 3.
    const TierCase cases[] = {
        {"LessThePawnWithThirteenLeft", 17, 4, 2},
        {"LessThePawnWithElevenLeft", 15, 4, 0},
        {"TwoHalfMovesLaterWithThirteenLeft", 19, 6, 1},
        {"TwoHalfMovesLaterWithElevenLeft", 17, 6, 0},
    };
    for (const TierCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Rb5 kh8 pb2", {.halfMoves = c.rootHalfMoves, .task = c.rootHalfMoves});
        p.PlayByHand("b5", "b2");
        p.PlayByHand("h8", "g8");
        p.PlayByHand("b2", "b5");
        p.PlayByHand("g8", "h8");
        if (c.plies == 6) {
            p.PlayByHand("a1", "a2");
            p.PlayByHand("h8", "g8");
        }
        // Every node after the capture: one white capture, of the pawn on b2.
        for (TChessboard* n = p.last; n != p.root.get(); n = n->parent)
            n->colourMode = static_cast<uint8_t>(1 << CM_WHITECAPTURES_SHIFT);
        p.Data().m_aucCaptureSquares[1][0] = Sq("b2");
        p.Data().m_aucCaptureSquares[3][0] = BLACK_PAWN;
        EXPECT_EQ(StartPositionCandidateTier(*p.last), c.tier);
    }
}

// A steering request meant for a loop above: one half-move above answers a mate, further above no
// mate; the node itself has no mate within its budget.
TEST(FfmSearchForMoveLimitControl, RequestForALoopAboveEndsTheNode)
{
    struct Case {
        const char* name;
        uint16_t requestLevel;
        int8_t answer;
    };
    const Case cases[] = {{"OneHalfMoveAbove", 10, 1}, {"TwoHalfMovesAbove", 11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kf4 Qa1 kh8", LongTask(9));
        p.Problem().m_ctl.SendRequest(c.requestLevel, kAllThreads, RQ_SHIFT_TO_END);
        EXPECT_EQ(FfmSearchForMoveLimit(p.Node(), 3), c.answer);
        EXPECT_EQ(p.Problem().m_ctl.State(), CS_REQUEST);
    }
}

// A swap request for this loop met before its first candidate reorders nothing and only restores
// the saved state and target; the search goes on to its own answer.
TEST(FfmSearchForMoveLimitControl, RequestAtTheFirstCandidateOnlyRestoresTheSavedPair)
{
    TestPosition p("Kf4 Qa1 kh8", LongTask(9));
    p.Problem().m_ctl.SendRequest(9, kAllThreads, RQ_SWAP_WITH_NEXT);
    EXPECT_EQ(FfmSearchForMoveLimit(p.Node(), 3), 0);
    EXPECT_EQ(p.Problem().m_ctl.State(), CS_RUN);
    EXPECT_EQ(p.Problem().m_ctl.Thread(), kAllThreads);
}

// A held thread does not serve a request addressed to another thread: the loop waits, the request
// stays, and a cancellation ends the node with no mate.
TEST(FfmSearchForMoveLimitControl, HeldThreadLeavesAnotherThreadsRequest)
{
    TestPosition p("Kg6 Ra1 kh8", LongTask(9));
    TSearchControl& control = p.Problem().m_ctl;
    const int16_t other = static_cast<int16_t>(p.Data().m_shThreadNumber + 1);
    control.SendRequest(9, other, RQ_SHIFT_TO_END);
    p.Data().m_ucStopState = kHoldMark;
    std::atomic<bool> returned{false};
    int8_t answer = -1;
    auto search = platform::StartOwnThread([&] {
        answer = FfmSearchForMoveLimit(p.Node(), 3);
        returned.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(control.State(), CS_REQUEST);
    EXPECT_EQ(control.Thread(), other);
    p.Data().m_ucStopState = kCancelMark;
    search->Join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(control.State(), CS_REQUEST);
    EXPECT_EQ(control.Thread(), other);
}

}  // namespace
