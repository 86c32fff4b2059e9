#include "search/probes/material_gain.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "search/probes/forcing_searches.h"
#include "support/board_compare.h"
#include "support/brute_force_mate.h"
#include "support/test_position.h"

namespace {

enum class Instance { Plain, Callback, Strict, Collect };

bool Search(Instance instance, TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance)
{
    switch (instance) {
    case Instance::Plain: return CanWhiteWinMaterial(node, halfMoves, bound, balance);
    case Instance::Callback: return CanWhiteWinMaterialCopy(node, halfMoves, bound, balance);
    case Instance::Strict: return CanWhiteWinMaterialCopy2(node, halfMoves, bound, balance);
    case Instance::Collect: return CollectWhiteMovesWinningMaterial(node, halfMoves, bound, balance) != 0;
    }
    return false;
}

struct GainCase {
    const char* name;
    const char* pieces;
    uint16_t halfMovesLeft;
    uint8_t halfMoves;
    int16_t bound;
    int16_t balance;
    Instance instance;
    bool won;
};

// How gtest shows the case in failure messages.
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const GainCase kGainCases[] = {
    // a8=Q earns the queen less the instance's promotion deduction: 8, 7, 6.
    {"QueenPromotionPlainEight", "Kh1 Pa7 kh6", 9, 1, 8, 0, Instance::Plain, true},
    {"QueenPromotionPlainNotNine", "Kh1 Pa7 kh6", 9, 1, 9, 0, Instance::Plain, false},
    {"QueenPromotionCollectEight", "Kh1 Pa7 kh6", 9, 1, 8, 0, Instance::Collect, true},
    {"QueenPromotionCollectNotNine", "Kh1 Pa7 kh6", 9, 1, 9, 0, Instance::Collect, false},
    {"QueenPromotionCallbackSeven", "Kh1 Pa7 kh6", 9, 1, 7, 0, Instance::Callback, true},
    {"QueenPromotionCallbackNotEight", "Kh1 Pa7 kh6", 9, 1, 8, 0, Instance::Callback, false},
    {"QueenPromotionStrictSix", "Kh1 Pa7 kh6", 9, 1, 6, 0, Instance::Strict, true},
    {"QueenPromotionStrictNotSeven", "Kh1 Pa7 kh6", 9, 1, 7, 0, Instance::Strict, false},
    // axb8=Q on the last half-move: the knight and the queen less 1, on top of the balance.
    {"CapturePromotionCollectEleven", "Kh1 Pa7 kh6 nb8", 9, 1, 11, 0, Instance::Collect, true},
    {"CapturePromotionCollectNotTwelve", "Kh1 Pa7 kh6 nb8", 9, 1, 12, 0, Instance::Collect, false},
    {"CapturePromotionCollectTwelveWithBalance", "Kh1 Pa7 kh6 nb8", 9, 1, 12, 1, Instance::Collect, true},
    // Black, in check from b7, must take the pawn on White's seventh rank: it costs 1, 2, 3.
    {"SeventhRankPawnPlainCostsOne", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, -1, 0, Instance::Plain, true},
    {"SeventhRankPawnPlainNotZero", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, 0, 0, Instance::Plain, false},
    {"SeventhRankPawnCollectCostsOne", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, -1, 0, Instance::Collect, true},
    {"SeventhRankPawnCollectNotZero", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, 0, 0, Instance::Collect, false},
    {"SeventhRankPawnCallbackCostsTwo", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, -2, 0, Instance::Callback, true},
    {"SeventhRankPawnCallbackNotOne", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, -1, 0, Instance::Callback, false},
    {"SeventhRankPawnStrictCostsThree", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, -3, 0, Instance::Strict, true},
    {"SeventhRankPawnStrictNotTwo", "Kh5 Rd1 Na6 Pb7 kc8", 8, 2, -2, 0, Instance::Strict, false},
    // Below the seventh rank the pawn costs its value in every instance (Kxb6 forced).
    {"SixthRankPawnStrictCostsOne", "Kh5 Rh8 Nc5 Pb6 ka7", 8, 2, -1, 0, Instance::Strict, true},
    {"SixthRankPawnStrictNotZero", "Kh5 Rh8 Nc5 Pb6 ka7", 8, 2, 0, 0, Instance::Strict, false},
    // Qxd5 wins the queen, but the pawn then takes the rook on a3: 9 - 5.
    {"CounterGainLeavesFour", "Kg1 Qd1 Ra3 kh8 qd5 pb4", 9, 1, 4, 0, Instance::Strict, true},
    {"CounterGainNotFive", "Kg1 Qd1 Ra3 kh8 qd5 pb4", 9, 1, 5, 0, Instance::Strict, false},
    {"UnansweredQueenCaptureNine", "Kg1 Qd1 kh8 qd5", 9, 1, 9, 0, Instance::Strict, true},
    // Rxd5 after 2 already won is a net 11: accepted although Black keeps a knight.
    {"CollectAcceptsElevenWithOfficers", "Kg1 Rd1 kh8 qd5 na8", 9, 1, 11, 2, Instance::Collect, true},
    // A net 10 is accepted only when Black has no officer left.
    {"CollectRefusesTenWithOfficers", "Kg1 Rd1 kh8 qd5 na8", 9, 1, 10, 1, Instance::Collect, false},
    {"CollectAcceptsTenWithoutOfficers", "Kg1 Rd1 kh8 qd5", 9, 1, 10, 1, Instance::Collect, true},
    {"PlainRefusesWhileOfficersRemain", "Kg1 Rd1 kh8 qd5 na8", 9, 1, 9, 0, Instance::Plain, false},
    {"PlainAcceptsWithoutOfficers", "Kg1 Rd1 kh8 qd5", 9, 1, 9, 0, Instance::Plain, true},
    // Three half-moves from the end a quiet move still wins what it takes or promotes to.
    {"QuietPromotionThreeHalfMovesOut", "Kh1 Pa7 kh6", 9, 3, 8, 0, Instance::Collect, true},
    {"QuietPromotionThreeHalfMovesOutNotNine", "Kh1 Pa7 kh6", 9, 3, 9, 0, Instance::Collect, false},
    {"QuietCaptureThreeHalfMovesOut", "Kg1 Rd1 kh8 nd5", 9, 3, 3, 0, Instance::Strict, true},
    {"QuietCaptureThreeHalfMovesOutNotFour", "Kg1 Rd1 kh8 nd5", 9, 3, 4, 0, Instance::Strict, false},
    // Black to move without a half-move left: nothing is searched.
    {"NoHalfMoveLeft", "Kh5 Rd1 Na6 Pb7 kc8", 0, 2, -5, 0, Instance::Strict, false},
    // With the bound out of reach Qa8 mates; without a half-move for Black's reply nothing wins.
    {"OutOfReachMateWins", "Kg6 Qa1 kh8", 3, 3, 100, 0, Instance::Collect, true},
    {"OutOfReachMateNeedsAReplyHalfMove", "Kg6 Qa1 kh8", 1, 3, 100, 0, Instance::Strict, false},
};

class MaterialGainTest : public testing::TestWithParam<GainCase> {};

TEST_P(MaterialGainTest, ReachesTheBoundOrNot)
{
    const GainCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMovesLeft});
    const TChessboard before = *p.root;
    EXPECT_EQ(Search(c.instance, *p.root, c.halfMoves, c.bound, c.balance), c.won);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, MaterialGainTest, testing::ValuesIn(kGainCases),
    [](const auto& test) { return std::string(test.param.name); });

struct EndCase {
    const char* name;
    const char* pieces;
    bool won;
};

// Black to move without a legal reply: mate wins, stalemate does not.
const EndCase kEndCases[] = {
    {"Mate", "kh8 Kf7 Qg7", true},
    {"Stalemate", "kh8 Kf7 Qg6", false},
};

TEST(CanWhiteWinMaterialCopy2, MateWinsStalemateDoesNot)
{
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(CanWhiteWinMaterialCopy2(*p.root, 2, 50, 0), c.won);
        EXPECT_EQ(AreAllBlackRepliesLosing(*p.root, 1), c.won);
    }
}

TEST(CollectWhiteMovesWinningMaterial, ListsEveryWinningMoveInOrder)
{
    // Both the rook and the bishop take the queen; nothing else wins 9.
    TestPosition p("Kg1 Rd1 Bb3 kh8 qd5", {.halfMoves = 9});
    TMove list[kMaxMoves];
    ASSERT_EQ(CollectWhiteMovesWinningMaterial(*p.root, 1, 9, 0, list), 2);
    EXPECT_EQ(list[0].from, Sq("d1"));  // a rook on d1 comes first in square order
    EXPECT_EQ(list[1].from, Sq("b3"));
    EXPECT_EQ(list[0].to, Sq("d5"));
    EXPECT_EQ(list[1].to, Sq("d5"));
    EXPECT_EQ(CollectWhiteMovesWinningMaterial(*p.root, 1, 9, 0), 1);
}

// Random White-to-move nodes of up to `maxMen` men besides the kings, `wanted` of them that
// `take` accepts (out of at most `draws` draws), each handed to `visit` with its draw number;
// answers how many were visited.
template <typename Take, typename Visit>
int VisitRandomWhiteNodes(unsigned seed, int draws, int wanted, int maxMen, Take take, Visit visit)
{
    std::mt19937 rng(seed);
    int visited = 0;
    for (int i = 0; i < draws && visited < wanted; ++i) {
        auto line = RandomLine(rng, true, maxMen);
        if (!line || !take(*line->last))
            continue;
        ++visited;
        visit(*line->last, i);
    }
    return visited;
}

bool AnyNode(const TChessboard&) { return true; }

// Against a bare king and without white pawns no material can be won: the winning moves are the
// mates within the searched half-moves, quiet keys of a mate in two among them.
TEST(CollectWhiteMovesWinningMaterial, AgainstABareKingListsTheMates)
{
    int mates[2] = {0, 0};
    const auto bare = [](const TChessboard& node) {
        return BlackMaterial(node) == 0 && node.whitePawnCount == 0 && !IsCheckCode(node.whiteKingCheck);
    };
    const int positions = VisitRandomWhiteNodes(20261220, 6000, 400, 4, bare, [&](TChessboard& node, int i) {
        for (int depth = 0; depth < 2; ++depth) {
            const uint8_t halfMoves = depth == 0 ? 3 : 5;
            SCOPED_TRACE(testing::Message() << "case " << i << ", " << int{halfMoves} << " half-moves");
            std::vector<std::pair<Square, Square>> expected;
            TMove moves[kMaxSideMoves];
            const int count = GenerateAllWhiteMoves(node, moves);
            for (int m = 0; m < count; ++m) {
                TChessboard& child = NextNodeSlot(node);
                if (MakeWhiteMove(child, moves[m]) != kMoveRefused &&
                    BlackIsMatedWith<SearchMakers>(child, halfMoves - 3))
                    expected.push_back({moves[m].from, moves[m].to});
            }
            mates[depth] += expected.empty() ? 0 : 1;
            TMove list[kMaxMoves];
            const int found = CollectWhiteMovesWinningMaterial(node, halfMoves, 1, 0, list);
            std::vector<std::pair<Square, Square>> answered;
            for (int m = 0; m < found; ++m)
                answered.push_back({list[m].from, list[m].to});
            EXPECT_EQ(answered, expected);
        }
    });
    EXPECT_GT(positions, 100);
    EXPECT_GT(mates[0], 3);
    EXPECT_GT(mates[1], mates[0]);
}

// With the bound out of every line's reach only mates win, in every instance and in any position:
// White in check, castling and en passant included.
TEST(SearchMaterialGain, WithTheBoundOutOfReachOnlyMatesWin)
{
    int mates[2] = {0, 0};
    const int positions = VisitRandomWhiteNodes(20261221, 4000, 300, 8, AnyNode, [&](TChessboard& node, int i) {
        for (int depth = 0; depth < 2; ++depth) {
            const uint8_t halfMoves = depth == 0 ? 3 : 5;
            SCOPED_TRACE(testing::Message() << "case " << i << ", " << int{halfMoves} << " half-moves");
            // The last half-move is Black's, which must find no legal reply.
            const bool mate = WhiteMatesWith<SearchMakers>(node, halfMoves - 2);
            mates[depth] += mate ? 1 : 0;
            for (const Instance instance : {Instance::Callback, Instance::Strict, Instance::Collect})
                EXPECT_EQ(Search(instance, node, halfMoves, 1000, 0), mate) << static_cast<int>(instance);
        }
    });
    EXPECT_GT(positions, 200);
    EXPECT_GT(mates[0], 3);
    EXPECT_GT(mates[1], mates[0]);
}

// On the last half-move the answer without a list is whether the list has a move, in any position:
// captures, promotions, en passant and check evasions among them.
TEST(CollectWhiteMovesWinningMaterial, AnswersAsItsListOnTheLastHalfMove)
{
    int wins = 0;
    const int positions = VisitRandomWhiteNodes(20261222, 3000, 400, 12, AnyNode, [&](TChessboard& node, int i) {
        for (const int16_t bound : {1, 3, 5, 8, 9, 11})
            for (const int16_t balance : {-2, 0, 2}) {
                SCOPED_TRACE(testing::Message() << "case " << i << ", bound " << bound << ", balance " << balance);
                TMove list[kMaxMoves];
                const int listed = CollectWhiteMovesWinningMaterial(node, 1, bound, balance, list);
                EXPECT_EQ(CollectWhiteMovesWinningMaterial(node, 1, bound, balance), listed != 0 ? 1 : 0);
                wins += listed != 0 ? 1 : 0;
            }
    });
    EXPECT_GT(positions, 300);
    EXPECT_GT(wins, 100);
}

// With half-moves to spare the answer without a list (where the gaining moves are tried first) is
// still whether the list, made in move order, has a move.
TEST(CollectWhiteMovesWinningMaterial, AnswersAsItsListWithHalfMovesToSpare)
{
    int wins = 0;
    const int positions = VisitRandomWhiteNodes(20261225, 3000, 150, 6, AnyNode, [&](TChessboard& node, int i) {
        for (const uint8_t halfMoves : {3, 5})
            for (const int16_t bound : {1, 3, 5}) {
                SCOPED_TRACE(
                    testing::Message() << "case " << i << ", " << int{halfMoves} << " half-moves, bound " << bound);
                TMove list[kMaxMoves];
                const int listed = CollectWhiteMovesWinningMaterial(node, halfMoves, bound, 0, list);
                EXPECT_EQ(CollectWhiteMovesWinningMaterial(node, halfMoves, bound, 0), listed != 0 ? 1 : 0);
                wins += listed != 0 ? 1 : 0;
            }
    });
    EXPECT_GT(positions, 100);
    EXPECT_GT(wins, 50);
}

bool g_accept = true;
int g_asked = 0;
bool TestAcceptance(TChessboard&)
{
    ++g_asked;
    return g_accept;
}

TEST(CanWhiteWinMaterialCopy, AsksTheThreadsAcceptanceCallback)
{
    TestPosition p("Kh1 Pa7 kh6", {.halfMoves = 9});
    p.Data().m_pfnMaterialAcceptance = TestAcceptance;
    g_accept = false;
    g_asked = 0;
    EXPECT_FALSE(CanWhiteWinMaterialCopy(*p.root, 1, 7, 0));
    EXPECT_GT(g_asked, 0);
    g_accept = true;
    EXPECT_TRUE(CanWhiteWinMaterialCopy(*p.root, 1, 7, 0));
    // The other instances never ask it.
    g_asked = 0;
    g_accept = false;
    EXPECT_TRUE(CanWhiteWinMaterialCopy2(*p.root, 1, 6, 0));
    EXPECT_TRUE(CanWhiteWinMaterial(*p.root, 1, 8, 0));
    EXPECT_EQ(g_asked, 0);
}

// A pawn taken en passant counts one in the instances of this search, nothing in the plain one.
TEST(SearchMaterialGain, EnPassantCountsAPawnButInThePlainInstance)
{
    TestPosition p({"Kh1", "Pe5", "kh8", "pd7"}, {.halfMoves = 10});
    TChessboard& node = p.PlayByHand("d7", "d5");
    ASSERT_TRUE(node.IsWhiteToMove());
    for (const Instance instance : {Instance::Callback, Instance::Strict, Instance::Collect})
        EXPECT_TRUE(Search(instance, node, 1, 1, 0)) << static_cast<int>(instance);
    EXPECT_FALSE(Search(Instance::Plain, node, 1, 1, 0));
}

struct LosingCase {
    const char* name;
    const char* pieces;
    bool losing;
};

// Black, in check from b7, must take the pawn: on White's seventh rank it costs 3, so White
// must win 5 at once.
const LosingCase kLosingCases[] = {
    {"RookRegainsFive", "Kh5 Rd1 Na6 Pb5 Pb7 kc8 rg1", true},
    {"KnightRegainsOnlyThree", "Kh5 Rd1 Na6 Pb5 Pb7 kc8 ng1", false},
};

TEST(AreAllBlackRepliesLosing, SeventhRankPawnCostsThree)
{
    for (const LosingCase& c : kLosingCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(AreAllBlackRepliesLosing(*p.root, 1), c.losing);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace
