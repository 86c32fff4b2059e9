#include "search/probes/short_mate_probes.h"

#include <gtest/gtest.h>

#include <random>

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// A temporary register with room for every entry of a probe.
void GiveRegister(TChessProblem& problem)
{
    problem.m_regTemporary.SetHashTableSize(256, false);
    problem.m_regTemporary.SetCapacity(1u << 20);
}

TRegisterItemValue StoredFor(TChessProblem& problem, const TChessboard& node)
{
    TRegisterItemValue value{0, 0};
    problem.m_regTemporary.FindEntry(node.squares, PositionHash(node.squares), value);
    return value;
}

// Random small positions: the answers agree with the exact search, the recorded move starts a
// mate of the probe's length, and the store says 3 half-moves unless the checking second move
// was needed.
TEST(ShortMateProbes, AnswerRecordAndStoreAsTheExactSearch)
{
    int deepOnly = 0;
    ForRandomMatePositions(7031, 150, [&](TChessboard& node, int tried) {
        for (const bool deep : {false, true}) {
            SCOPED_TRACE(testing::Message() << "position " << tried << " deep " << deep);
            TChessProblem problem;
            GiveRegister(problem);
            node.problem = &problem;
            node.taskHalfMoves = 11;
            node.halfMovesLeft = deep ? 5 : 3;
            node.analysisData->m_RecordedMove = TMove{};
            const bool mate = deep ? ProbeMateInThreeNoLookup(node) : ProbeMateInTwoNoLookup(node);
            node.halfMovesLeft = 3;
            const bool two = BruteWhiteMates(node, 3);
            node.halfMovesLeft = deep ? 5 : 3;
            const TRegisterItemValue stored =
                IsRegisterSafe(node) ? StoredFor(problem, node) : TRegisterItemValue{0, 0};
            if (!deep)
                EXPECT_EQ(mate, two);
            else
                EXPECT_TRUE(mate || !two);
            if (mate) {
                TChessboard& child = NextNodeSlot(node);
                TMove move = node.analysisData->m_RecordedMove;
                ASSERT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
                EXPECT_TRUE(BruteBlackIsMated(child, deep ? 4 : 2));
                // The first mating move decides: a deep one may come before a plain one.
                if (IsRegisterSafe(node)) {
                    EXPECT_TRUE(stored.MovesMate == 3 || (deep && stored.MovesMate == 5));
                    EXPECT_TRUE(stored.MovesMate == 5 || two);
                }
                deepOnly += deep && !two;
            } else if (IsRegisterSafe(node)) {
                EXPECT_EQ(stored.MovesNoMate, 3);
            }
            node.problem = nullptr;
        }
    });
    EXPECT_GT(deepOnly, 0);
}

TEST(ShortMateProbes, ShortTasksStoreNothingButRecordTheMove)
{
    TChessProblem problem;
    problem.m_regTemporary.SetHashTableSize(256, false);
    TestPosition p("Kf6 Rb1 kh8", {.halfMoves = 3});
    p.root->problem = &problem;
    EXPECT_TRUE(ProbeMateInTwoNoLookup(*p.root));
    TMove move = p.Data().m_RecordedMove;
    TChessboard& child = NextNodeSlot(*p.root);
    ASSERT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
    EXPECT_TRUE(BruteBlackIsMated(child, 2));
    EXPECT_EQ(problem.m_regTemporary.GetElementsIn(), 0);
}

// The forcing probe on random small positions with 5 and 7 half-moves: every mate in two is
// found, every mate claimed exists within the node's half-moves and starts with the recorded
// move, the store says 3 unless a second move was needed (then 7), a failure stores no mate
// within 3, and the node is left as it was.
TEST(FindMateInTwoNoLookup, AgreesWithTheExactSearch)
{
    int secondMoveOnly = 0;
    ForRandomMatePositions(7031, 150, [&](TChessboard& node, int tried) {
        for (const uint16_t halfMoves : {uint16_t{5}, uint16_t{7}}) {
            SCOPED_TRACE(testing::Message() << "position " << tried << " half-moves " << halfMoves);
            TChessProblem problem;
            GiveRegister(problem);
            node.problem = &problem;
            node.taskHalfMoves = 11;
            node.halfMovesLeft = halfMoves;
            node.analysisData->m_RecordedMove = TMove{};
            const TChessboard before = node;
            const bool mate = FindMateInTwoNoLookup(node);
            EXPECT_TRUE(SameBoardFields(before, node));
            // The checking second move of the three-move probe is one of its forcing moves.
            node.problem = nullptr;
            EXPECT_TRUE(mate || !ProbeMateInThreeNoLookup(node));
            node.problem = &problem;
            const bool two = BruteWhiteMates(node, 3);
            EXPECT_TRUE(mate || !two);
            const TRegisterItemValue stored =
                IsRegisterSafe(node) ? StoredFor(problem, node) : TRegisterItemValue{0, 0};
            if (mate) {
                TChessboard& child = NextNodeSlot(node);
                TMove move = node.analysisData->m_RecordedMove;
                ASSERT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
                EXPECT_TRUE(BruteBlackIsMated(child, halfMoves - 1));
                if (IsRegisterSafe(node)) {
                    EXPECT_TRUE(stored.MovesMate == 3 || stored.MovesMate == 7);
                    EXPECT_TRUE(stored.MovesMate == 7 || two);
                }
                secondMoveOnly += !two;
            } else if (IsRegisterSafe(node)) {
                EXPECT_EQ(stored.MovesNoMate, 3);
            }
            node.problem = nullptr;
        }
    });
    EXPECT_GT(secondMoveOnly, 0);
}

struct NoLookupCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    uint16_t task;
    bool mate;
    TRegisterItemValue stored;
    bool forcingOnly = false;  // the three-move probe, checks only, finds no mate
};

// "Kf6 Rb1 kh8" mates in two, "Ke5 Ra1 kg8" in three, "Kc3 Rb1 kh8" not within 9 half-moves.
const NoLookupCase kNoLookupCases[] = {
    // Rb8 mates at once: no second move, stored as 3 although 7 were given.
    {"FirstMoveMatesStoredAsThree", "Kg6 Rb1 kh8", 7, 11, true, {3, 0}},
    {"MateInTwoStoredAsThree", "Kf6 Rb1 kh8", 7, 11, true, {3, 0}},
    // g6 stalemates; nothing else mates in time.
    {"StalemateIsNoSuccess", "Kf7 Pg5 kh8", 3, 11, false, {0, 3}},
    // The search reached further, but the failure is stored as within 3.
    {"FailureStoredAsThree", "Kc3 Rb1 kh8", 7, 11, false, {0, 3}},
    // A task shorter than the register's minimum stores nothing; the shortest it takes stores.
    {"ShortTaskStoresNothing", "Kf6 Rb1 kh8", 7, kRegisterTaskMinimum - 1, true, {0, 0}},
    {"ShortTaskStoresNoFailure", "Kc3 Rb1 kh8", 7, kRegisterTaskMinimum - 1, false, {0, 0}},
    {"MateInTwoTaskStoresNothing", "Kf6 Rb1 kh8", 3, 3, true, {0, 0}},
    {"MateInTwoTaskStoresNoFailure", "Kc3 Rb1 kh8", 3, 3, false, {0, 0}},
    {"ShortestRegisterTaskStores", "Kf6 Rb1 kh8", 7, kRegisterTaskMinimum, true, {3, 0}},
    {"ShortestRegisterTaskStoresNoFailure", "Kc3 Rb1 kh8", 7, kRegisterTaskMinimum, false, {0, 3}},
    {"OneHalfMoveIsMateInOne", "Kg6 Rb1 kh8", 1, 11, true, {0, 0}},
    // Mates in three whose second move is a forcing capture or a check with many replies; the
    // store says 7 half-moves.
    {"ForcingSecondMoveA", "ka1 nh1 Na2 Kc2 Nf3 Rd4 bc5 Pe5 Bc6", 5, 11, true, {7, 0}, true},
    {"ForcingSecondMoveB", "Nf3 Ka4 bb4 Re4 Ra7 nd8 kg8", 5, 11, true, {7, 0}, true},
    {"ForcingSecondMoveC", "Ra1 qe1 Nf1 kf2 Qc3 pd4 Ka5 Rh6", 5, 11, true, {7, 0}, true},
    {"ForcingSecondMoveD", "Ke1 kc2 Bg2 pc4 Ba6 Rc6 Ra8", 5, 11, true, {7, 0}, true},
};

TEST(FindMateInTwoNoLookup, SearchesRecordsAndStores)
{
    for (const NoLookupCase& c : kNoLookupCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces,
            {.halfMoves = c.halfMoves,
                .task = c.task,
                .problem = true,
                .registerHashSize = 256,
                .originalPlies = kPliesOfNewProblem});
        p.Data().m_RecordedMove = MakeMove(kNoSquare, kNoSquare);
        const TChessboard before = *p.root;
        EXPECT_EQ(FindMateInTwoNoLookup(*p.root), c.mate);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
        const TRegisterItemValue stored = p.Stored();
        EXPECT_EQ(stored.MovesMate, c.stored.MovesMate);
        EXPECT_EQ(stored.MovesNoMate, c.stored.MovesNoMate);
        if (c.mate && c.halfMoves > 1) {
            TMove move = p.Data().m_RecordedMove;
            TChessboard& child = NextNodeSlot(*p.root);
            ASSERT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
            EXPECT_TRUE(BruteBlackIsMated(child, c.forcingOnly ? 4 : 2));
        }
        if (c.forcingOnly) {
            p.root->problem = nullptr;
            EXPECT_FALSE(ProbeMateInThreeNoLookup(*p.root));
            EXPECT_FALSE(BruteWhiteMates(*p.root, 3));
        }
    }
}

}  // namespace
