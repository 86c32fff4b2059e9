#include "search/probes/mate_in_n_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "search/search_control.h"
#include "support/ffm_differential.h"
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

// Mate lengths by the brute-force search: "Kg6 Ra1 kh8" 1, "Kf6 Rb1 kh8" 3, "Ke5 Ra1 kg8" 5,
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
    {"TwoMovesMissMateInThree", FindMateInNMoves, "Ke5 Ra1 kg8", 9, 2, false, 0},
    // N = 3: the quicker-mate probe (3 half-moves) fails, the move loop finds it; stored as 5.
    {"ThreeMovesByTheLoop", FindMateInNMoves, "Ke5 Ra1 kg8", 9, 3, true, 5},
    // The node's own half-moves bound the search too.
    {"NodeTooShort", FindMateInNMoves, "Ke5 Ra1 kg8", 3, 3, false, 0},
    {"ThreeMovesMissMateInFour", FindMateInNMoves, "Kf4 Qa1 kh8", 9, 3, false, 0},
    // Checks only: Ra8 mates at once.
    {"ChecksOnlyMateInOne", FindMateInNMovesFfm, "Kg6 Ra1 kh8", 9, 3, true, 5},
    // The FindForcedMate node: at the horizon only the short tests, nothing stored.
    {"FfmHorizonMateInOne", FfmBounded, "Kg6 Ra1 kh8", 1, 4, true, 0},
    {"FfmBudgetOneMissesMateInTwo", FfmBounded, "Kf6 Rb1 kh8", 9, 1, false, 0},
    {"FfmBudgetTwoByTheProbe", FfmBounded, "Kf6 Rb1 kh8", 7, 2, true, 0},
    {"FfmBudgetTwoMissesMateInThree", FfmBounded, "Ke5 Ra1 kg8", 9, 2, false, 0},
    // No quicker-mate probe: the candidate loop finds it and stores min(h, 2b - 1).
    {"FfmThreeMovesByTheLoop", FfmBounded, "Ke5 Ra1 kg8", 9, 3, true, 5},
    {"FfmLongBudgetStoresTheNodeLength", FfmBounded, "Ke5 Ra1 kg8", 5, 9, true, 5},
    {"FfmNodeTooShort", FfmBounded, "Ke5 Ra1 kg8", 3, 3, false, 0},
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
    TestPosition none("Ke5 Ra1 kg8", LongTask(9));
    StoreInOwnTable(none.Node(), 5, false);
    EXPECT_FALSE(FindMateInNMoves(none.Node(), 3));
}

TEST(MateInNMovesControl, StopForAllThreadsAnswersFalse)
{
    TestPosition p("Ke5 Ra1 kg8", LongTask(9));
    p.Problem().m_ctl.StopAll();
    EXPECT_FALSE(FindMateInNMoves(p.Node(), 3));
}

TEST(MateInNMovesControl, CancelledThreadAnswersFalse)
{
    TestPosition p("Ke5 Ra1 kg8", LongTask(9));
    p.Data().m_ucStopState = kCancelMark;
    EXPECT_FALSE(FindMateInNMoves(p.Node(), 3));
}

// A known doubt (no mate found under the node's heuristics) ends the FindForcedMate node only
// under the FindForcedMate heuristic.
TEST(FfmSearchForMoveLimit, DoubtDecidesOnlyUnderFindForcedMate)
{
    for (const bool ffm : {true, false}) {
        SCOPED_TRACE(ffm);
        TestPosition p("Ke5 Ra1 kg8", LongTask(9));
        TChessboard& node = p.Node();
        node.heuristics = ffm ? SH_FINDFORCEDMATE : SH_SKIPWORSTWHITEMOVES;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        p.Problem().m_regTemporary.InsertIntoSubregister(5, node.squares, node.heuristics, node.heuristicsKey);
        ASSERT_EQ(p.Problem().m_regTemporary.Lookup(5, node.squares, node.heuristics, node.heuristicsKey),
            TAggregatedTemporaryChessboardRegister::kDoubtful);
        EXPECT_EQ(FfmSearchForMoveLimit(node, 3), ffm ? 0 : 1);
    }
}

// The node leaves the reply tables of the ply below alone, and a short task registers nothing.
TEST(FfmSearchForMoveLimit, PublishesNoRepliesAndShortTaskStoresNothing)
{
    TestPosition p("Ke5 Ra1 kg8", {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
    TThreadAnalysisData& data = p.Data();
    data.m_aucPlyMoveCount[8] = 77;
    data.m_aucPlyMoveIndex[8] = 66;
    EXPECT_EQ(FfmSearchForMoveLimit(p.Node(), 3), 1);
    EXPECT_EQ(data.m_aucPlyMoveCount[8].load(), 77);
    EXPECT_EQ(data.m_aucPlyMoveIndex[8].load(), 66);
    EXPECT_EQ(p.Stored().MovesMate, 0);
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

}  // namespace
