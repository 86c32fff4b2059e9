/*
 * Checks the search that tries growing odd depths for a quicker mate, and the probe for a black
 * rook pinned on a diagonal together with its depth rule and its pin test. The deepening tests
 * plant known marks in the thread data and the problem's counters, run the search, and then read
 * which marks were copied and which were put back. The pin tests run from small position tables
 * and end with the conditions under which the probe must touch nothing.
 */
#include "search/level2_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/position_count.h"
#include "search/probes/pinned_rook_probe.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

PositionOptions Searched(uint16_t halfMoves) { return {.halfMoves = halfMoves, .markedLine = false, .problem = true}; }

// White to move has no legal move at all: every trial is answered at once.
constexpr const char* kWhiteFrozen = "Ka1 Pa2 pa3 kc2";
// Ra1-a8 mates: the rook holds the eighth rank and the king on g6 holds g7 and h7.
constexpr const char* kMateInOne = "Kg6 Ra1 kh8";

struct DepthCase {
    const char* name;
    const char* pieces;
    uint16_t h;
    bool adaptive;
    bool mate;
    std::vector<int> tried;  // depths whose repetition-depth entry took the node's
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

// A found mate ends the deepening, so kMateInOne lists depth 1 alone where the frozen position
// with the same nine half-moves runs on to 7. With fixed depth, 9 left gives n = 7 and 11 left
// gives n = 9, and the odd depths up to n are tried.
const DepthCase kDepthCases[] = {
    // Empty set: n = 8, capped at 11.
    {"AdaptiveNineLeft", kWhiteFrozen, 9, true, false, {1, 3, 5, 7}},
    // Without adaptive deepening n = L - 2.
    {"FixedNineLeft", kWhiteFrozen, 9, false, false, {1, 3, 5, 7}},
    {"FixedElevenLeft", kWhiteFrozen, 11, false, false, {1, 3, 5, 7, 9}},
    {"OneLeftNoTrial", kWhiteFrozen, 1, true, false, {}},
    {"MateAtTheFirstDepth", kMateInOne, 9, true, true, {1}},
};

class DeepenForQuickerMateDepths : public testing::TestWithParam<DepthCase> {};

TEST_P(DeepenForQuickerMateDepths, TriesTheOddDepthsAndRestoresEverything)
{
    const DepthCase& c = GetParam();
    TestPosition p(c.pieces, Searched(c.h));
    TThreadAnalysisData& d = p.Data();
    p.Problem().m_bDeepenForQuickerMate = c.adaptive ? 1 : 0;
    // Only the node's own entry, at h + 1, is then set, so a 77 found elsewhere must have been
    // copied from it. With h = 9 the mark sits at index 10, and trials at depths 1, 3, 5 and 7
    // leave it at 2, 4, 6 and 8.
    for (auto& v : d.m_ausPlyValue)
        v = 0;
    d.m_ausPlyValue[c.h + 1] = 77;
    p.Problem().m_ullPositionCount = 100;
    p.Problem().m_ullNodeCount = 200;
    const TChessboard before = p.Node();

    EXPECT_EQ(DeepenForQuickerMate(p.Node()), c.mate);

    EXPECT_EQ(std::memcmp(&p.Node(), &before, sizeof(TChessboard)), 0);
    EXPECT_EQ(d.m_ucQuickerMateNesting, 0);
    EXPECT_EQ(d.m_ashQuickerMateBounds[0], 0);
    EXPECT_EQ(d.m_ashQuickerMateBounds[1], 0);
    EXPECT_EQ(p.Problem().m_ullPositionCount.load(), 100u);
    EXPECT_EQ(p.Problem().m_ullNodeCount.load(), 200u);
    for (int i = 1; i < c.h; i += 2)
        EXPECT_EQ(d.m_ausPlyValue[i + 1], std::find(c.tried.begin(), c.tried.end(), i) != c.tried.end() ? 77 : 0)
            << "depth " << i;
}

INSTANTIATE_TEST_SUITE_P(Search, DeepenForQuickerMateDepths, testing::ValuesIn(kDepthCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DeepenForQuickerMate, InsideAShortMateProbeAnswersFalseAtOnce)
{
    // The next test gets true from this same position with nine half-moves, so the false here
    // comes from the flag and not from a missing mate.
    TestPosition p(kMateInOne, Searched(9));
    p.Data().m_bShortMateProbe = 1;
    EXPECT_FALSE(DeepenForQuickerMate(p.Node()));
    EXPECT_EQ(p.Data().m_ucQuickerMateNesting, 0);
}

// While one thread deepens, the counts two other threads add to both counters are all kept.
TEST(DeepenForQuickerMate, OtherThreadsCountsSurvive)
{
    TestPosition p(kMateInOne, Searched(9));
    TChessProblem& problem = p.Problem();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> added{0};
    std::vector<std::unique_ptr<platform::Thread>> others;
    for (int t = 0; t < 2; ++t)
        others.push_back(platform::StartOwnThread([&] {
            while (!stop.load()) {
                problem.m_ullPositionCount.fetch_add(1);
                problem.m_ullNodeCount.fetch_add(1);
                added.fetch_add(1);
            }
        }));
    // Waits until the adding threads are really running; otherwise all fifty searches could finish
    // before the first count is added.
    while (added.load() < 100)
        std::this_thread::yield();
    // EXPECT and not ASSERT: an early return would skip stop and Join while the threads still use
    // these locals by reference.
    for (int k = 0; k < 50; ++k)
        EXPECT_TRUE(DeepenForQuickerMate(p.Node()));
    stop = true;
    for (const auto& t : others)
        t->Join();
    // Read after both joins, so no thread is halfway through its three updates. Equality also
    // requires that the fifty searches leave no counts of their own behind.
    EXPECT_EQ(problem.m_ullPositionCount.load(), added.load());
    EXPECT_EQ(problem.m_ullNodeCount.load(), added.load());
}

TEST(PinnedRookProbeDepth, GrowsWithTheHalfMovesLeft)
{
    struct Case {
        uint16_t l;
        int n;
    };
    for (const Case c : {Case{21, 8}, Case{23, 8}, Case{24, 10}, Case{29, 10}, Case{30, 12}, Case{35, 12}, Case{36, 14},
             Case{60, 14}}) {
        SCOPED_TRACE(c.l);
        EXPECT_EQ(PinnedRookProbeDepth(c.l), c.n);
    }
}

struct PinCase {
    const char* name;
    const char* pieces;
    bool pin;
};

// In the first five rows queen and king share the b2-g7 diagonal and only the men between them
// change. The last two keep the rook beside the king but line the three up on a file or a rank.
const PinCase kPinCases[] = {
    {"RookNextToKing", "Ka1 Qb2 rf6 kg7", true},
    {"TwoRooksNearerTouches", "Ka1 Qb2 rd4 rf6 kg7", true},
    {"RookNotNextToKing", "Ka1 Qb2 re5 kg7", false},
    {"WhiteManBetween", "Ka1 Qb2 Pd4 rf6 kg7", false},
    {"BishopNotRook", "Ka1 Qb2 bf6 kg7", false},
    {"OnAFile", "Ka1 Qg2 rg6 kg7", false},
    {"OnARank", "Ka1 Qb7 rf7 kg7", false},
};

TEST(IsQueenPinningRookOnDiagonal, OnlyRooksOnTheDiagonalTheNearestTouching)
{
    for (const PinCase& c : kPinCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Searched(21));
        EXPECT_EQ(IsQueenPinningRookOnDiagonal(p.Node()), c.pin);
    }
}

// The probe never runs with 20 half-moves left or without the pin: nothing on the node or the
// thread changes.
TEST(ProbeMateWithPinnedBlackRook, ShortTaskOrNoPinLeavesAllAlone)
{
    // Each pair breaks one condition only: the first has the pin but 20 half-moves, the second has
    // 21 but its rook is pinned along a file.
    for (const auto& [pieces, halfMoves] :
        {std::pair{"Ka1 Qb2 rf6 kg7", uint16_t{20}}, std::pair{"Ka1 Qg2 rg6 kg7", uint16_t{21}}}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, Searched(halfMoves));
        const TChessboard before = p.Node();
        TMove move{};
        EXPECT_FALSE(ProbeMateWithPinnedBlackRook(p.Node(), &move));
        EXPECT_FALSE(ProbeMateWithPinnedBlackRookLevel2(p.Node()));
        EXPECT_EQ(std::memcmp(&p.Node(), &before, sizeof(TChessboard)), 0);
        EXPECT_EQ(p.Data().m_ucTriangleSquareCopy, 255);
        EXPECT_EQ(p.Data().m_usPinnedRookProbePly.load(), kNoProbePly);
    }
}

}  // namespace
