#include "search/probes/compact_mate_searches.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

constexpr uint16_t kLongTask = 11;

// A problem whose temporary register the node uses.
struct ProblemPosition : TestPosition {
    explicit ProblemPosition(const char* pieces, uint16_t halfMoves, uint16_t task = kLongTask)
        : TestPosition(pieces,
              {.halfMoves = halfMoves, .task = task, .problem = true, .originalPlies = kPliesOfNewProblem})
    {}
    TChessProblem& problem = Problem();
    TAggregatedTemporaryChessboardRegister& Register() { return problem.m_regTemporary; }
};

// Mate lengths by the brute-force search: "Kf6 Rb1 kh8" 3, "Ke5 Ra1 kg8" 5, "Kf4 Qa1 kh8" 7,
// "Kc3 Rb1 kh8" none within 9.
struct SearchCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    bool three;  // FindMateInThree, else FindMateInTwo
    bool mate;
    TRegisterItemValue stored;
};

// How gtest shows the case in failure messages.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const SearchCase kSearchCases[] = {
    {"MateInTwoFound", "Kf6 Rb1 kh8", 9, false, true, {5, 0}},
    {"MateInThreeFound", "Ke5 Ra1 kg8", 9, false, true, {5, 0}},
    // Only 5 half-moves are searched however many are left, and the store says 5, not 9.
    {"MateInFourIsBeyondTwo", "Kf4 Qa1 kh8", 9, false, false, {0, 5}},
    {"MateInFourFoundByThree", "Kf4 Qa1 kh8", 9, true, true, {7, 0}},
    {"NoMateStoredUnderSeven", "Kc3 Rb1 kh8", 9, true, false, {0, 7}},
    // Four half-moves are answered as three, by the probe on a copy that stores what it finds.
    {"FourAsThreeFindsMateInTwo", "Kf6 Rb1 kh8", 4, false, true, {3, 0}},
    {"FourAsThreeMissesMateInThree", "Ke5 Ra1 kg8", 4, false, false, {0, 3}},
    {"MateInOne", "Kf6 Rb1 kh8", 1, false, false, {0, 0}},
    {"StalemateByTheOnlyMoveIsNoMate", "Kf7 Pg5 kh8", 5, false, false, {0, 5}},
};

class FindMateWithinTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindMateWithinTest, SearchesItsDepthAndStoresIt)
{
    const SearchCase& c = GetParam();
    ProblemPosition p(c.pieces, c.halfMoves);
    const TChessboard before = p.Node();
    EXPECT_EQ(c.three ? FindMateInThree(p.Node()) : FindMateInTwo(p.Node()), c.mate);
    EXPECT_TRUE(SameBoardFields(before, p.Node()));
    const TRegisterItemValue stored = p.Stored();
    EXPECT_EQ(stored.MovesMate, c.stored.MovesMate);
    EXPECT_EQ(stored.MovesNoMate, c.stored.MovesNoMate);
}

INSTANTIATE_TEST_SUITE_P(Search, FindMateWithinTest, testing::ValuesIn(kSearchCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FindMateInTwo, AnswersFromStoredCountsWithinItsDepth)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t stored;
        bool mate;  // the stored verdict
        bool two, three;
    };
    const Case cases[] = {
        // No mate exists: only a register answer makes these true.
        {"MateSevenDecidesOnlyThree", "Kc3 Rb1 kh8", 7, true, false, true},
        {"MateFiveDecidesBoth", "Kc3 Rb1 kh8", 5, true, true, true},
        // A mate in two exists: only a register answer makes these false.
        {"NoMateFiveDecidesOnlyTwo", "Kf6 Rb1 kh8", 5, false, false, true},
        {"NoMateSevenDecidesBoth", "Kf6 Rb1 kh8", 7, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProblemPosition p(c.pieces, 9);
        p.Register().Insert(c.stored, p.Node().squares, c.mate);
        EXPECT_EQ(FindMateInTwo(p.Node()), c.two);
        EXPECT_EQ(FindMateInThree(p.Node()), c.three);
    }
}

// A task shorter than kRegisterTaskMinimum half-moves reads no planted entry and stores nothing.
TEST(FindMateInTwo, ShortTasksNeitherLookUpNorStore)
{
    ProblemPosition p("Kf6 Rb1 kh8", 9, kRegisterTaskMinimum - 1);
    p.Register().Insert(5, p.Node().squares, false);
    const int64_t count = p.Register().GetElementsIn();
    EXPECT_TRUE(FindMateInTwo(p.Node()));
    ProblemPosition none("Kc3 Rb1 kh8", 9, kRegisterTaskMinimum - 1);
    EXPECT_FALSE(FindMateInTwo(none.Node()));
    EXPECT_EQ(p.Register().GetElementsIn(), count);
    EXPECT_EQ(none.Register().GetElementsIn(), 0);
}

// The shortest task the register takes already looks up and stores.
TEST(FindMateInTwo, TheShortestRegisterTaskLooksUpAndStores)
{
    ProblemPosition planted("Kf6 Rb1 kh8", 9, kRegisterTaskMinimum);
    planted.Register().Insert(5, planted.Node().squares, false);
    // The planted entry answers, so the mate is not searched for.
    EXPECT_FALSE(FindMateInTwo(planted.Node()));
    ProblemPosition p("Kf6 Rb1 kh8", 9, kRegisterTaskMinimum);
    EXPECT_TRUE(FindMateInTwo(p.Node()));
    TRegisterItemValue stored{};
    ASSERT_TRUE(FindOwnTableEntry(p.Node(), stored));
    EXPECT_EQ(stored.MovesMate, 5);
    ProblemPosition none("Kc3 Rb1 kh8", 9, kRegisterTaskMinimum);
    EXPECT_FALSE(FindMateInTwo(none.Node()));
    EXPECT_EQ(none.Stored().MovesNoMate, 5);
}

TEST(FindMateInTwo, CutShortSearchesAnswerButStoreNothing)
{
    enum Mark { RequestForAll, RequestForThread, StopByte, CancelCount };
    for (Mark mark : {RequestForAll, RequestForThread, StopByte, CancelCount}) {
        SCOPED_TRACE(mark);
        ProblemPosition p("Ke5 Ra1 kg8", 9);
        TThreadAnalysisData& data = p.Data();
        data.m_shThreadNumber = 3;
        switch (mark) {
        case RequestForAll: p.problem.m_ctl.SendRequest(5, kAllThreads, RQ_SKIP); break;
        case RequestForThread: p.problem.m_ctl.SendRequest(5, 3, RQ_SKIP); break;
        case StopByte: data.m_ucStopState.store(kCancelMark); break;
        case CancelCount: data.m_ucCancelCount.store(1); break;
        }
        EXPECT_TRUE(FindMateInTwo(p.Node()));
        EXPECT_EQ(p.Register().GetElementsIn(), 0);
    }
    // A request for another thread keeps it out as well: the solve is steered, and a reply
    // skipped there can reach this thread's nodes through a shared parent.
    ProblemPosition p("Ke5 Ra1 kg8", 9);
    p.Data().m_shThreadNumber = 3;
    p.problem.m_ctl.SendRequest(5, 4, RQ_SKIP);
    EXPECT_TRUE(FindMateInTwo(p.Node()));
    EXPECT_EQ(p.Register().GetElementsIn(), 0);
    // Once a new solve has cleared the mark (the request itself still pending for thread 4),
    // the answer is stored.
    p.problem.m_ctl.ClearSteered();
    EXPECT_TRUE(FindMateInTwo(p.Node()));
    EXPECT_EQ(p.Stored().MovesMate, 5);
}

// After Black's d7-d5 the white pawn beside it may take en passant, which the squares do not
// show: the position is neither looked up nor stored. With the pawn elsewhere it is.
TEST(FindMateInTwo, EnPassantPositionsStayOutOfTheRegister)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside);
        TestPosition line({"Kc3", beside ? "Pe5" : "Pe4", "Rb1", "kh8", "pd7"},
            {.derive = Derive::None, .halfMoves = 10});
        TChessProblem problem;
        problem.m_regTemporary.SetHashTableSize(1024, false);
        problem.m_regTemporary.SetCapacity(1u << 20);
        line.root->problem = &problem;
        line.root->taskHalfMoves = kLongTask;
        DeriveState(*line.root);
        TChessboard& node = line.PlayByHand("d7", "d5");
        DeriveState(node);
        EXPECT_EQ(IsRegisterSafe(node), !beside);
        // A false mate entry: used only when the position may be looked up.
        problem.m_regTemporary.Insert(5, node.squares, true);
        EXPECT_EQ(FindMateInTwo(node), !beside);
        EXPECT_EQ(ProbeTemporaryRegisterDeep(node), !beside);
        problem.m_regTemporary.Clear(1, true);
        FindMateInTwo(node);
        ProbeTemporaryRegister(node);
        TRegisterItemValue value{};
        EXPECT_EQ(problem.m_regTemporary.FindEntry(node.squares, PositionHash(node.squares), value), !beside);
    }
}

TEST(FindMateInTwoForOrdering, DoubtfulSubregisterAnswerIsNoMate)
{
    ProblemPosition p("Kf6 Rb1 kh8", 9);
    p.Node().heuristics = 0x40;
    p.Node().heuristicsKey = 7;
    EXPECT_EQ(p.Register().Lookup(5, p.Node().squares, 0x40, 7), TAggregatedTemporaryChessboardRegister::kUnknown);
    p.Register().InsertIntoSubregister(5, p.Node().squares, 0x40, 7);
    EXPECT_EQ(p.Register().Lookup(5, p.Node().squares, 0x40, 7), TAggregatedTemporaryChessboardRegister::kDoubtful);
    EXPECT_FALSE(FindMateInTwoForOrdering(p.Node()));
    // The sub-register knows nothing of 7 half-moves: that search runs and finds the mate.
    EXPECT_TRUE(FindMateInThreeForOrdering(p.Node()));
    // Another key sees no sub-register answer and searches.
    ProblemPosition q("Kf6 Rb1 kh8", 9);
    q.Node().heuristics = 0x40;
    q.Node().heuristicsKey = 8;
    q.Register().InsertIntoSubregister(5, q.Node().squares, 0x40, 7);
    EXPECT_TRUE(FindMateInTwoForOrdering(q.Node()));
}

// Random small positions: the probes agree with the exact search, without the register (a
// short task) and with it, asked twice so the second answer comes from the register.
TEST(CompactMateSearches, AgreeWithBruteForceSearch)
{
    int mates = 0;
    ForRandomMatePositions(20261216, 120, [&](TChessboard& node, int tried) {
        for (const uint16_t task : {uint16_t{kRegisterTaskMinimum - 1}, kLongTask}) {
            TChessProblem problem;
            problem.m_regTemporary.SetHashTableSize(1024, false);
            problem.m_regTemporary.SetCapacity(1u << 20);
            node.problem = &problem;
            node.taskHalfMoves = task;
            node.halfMovesLeft = 3;
            const bool three = BruteWhiteMates(node, 3);
            node.halfMovesLeft = 5;
            const bool five = BruteWhiteMates(node, 5);
            mates += five;
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(testing::Message() << "position " << tried << " task " << task << " round " << round);
                node.halfMovesLeft = 3;
                EXPECT_EQ(ProbeTemporaryRegister(node), three);
                node.halfMovesLeft = 5;
                EXPECT_EQ(FindMateInTwo(node), five);
                // The deep probe finds every mate in two and some mates in three.
                const bool deep = ProbeTemporaryRegisterDeep(node);
                EXPECT_TRUE(deep || !three);
                EXPECT_TRUE(five || !deep);
            }
            node.problem = nullptr;
        }
    });
    EXPECT_GT(mates, 5);
}

}  // namespace
