#include "board/move_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/moves.h"

namespace {

std::vector<int> SignedKeys(const std::vector<TMove>& moves)
{
    std::vector<int> keys;
    for (const TMove& m : moves)
        keys.push_back(static_cast<int8_t>(m.score));
    return keys;
}

std::vector<int> UnsignedKeys(const std::vector<TMove>& moves)
{
    std::vector<int> keys;
    for (const TMove& m : moves)
        keys.push_back(m.score);
    return keys;
}

std::vector<TMove> MovesWithKeys(std::initializer_list<int> keys)
{
    std::vector<TMove> moves;
    uint8_t to = 0;
    for (int k : keys)
        moves.push_back(MakeMove(12, to++, 0, static_cast<uint8_t>(static_cast<int8_t>(k))));
    return moves;
}

}  // namespace

// The drop mark 127 is the largest signed key; the unsigned order puts -3 (253) last.
TEST(MoveOrders, ScoreOrdersSignedAndUnsigned)
{
    std::vector<TMove> moves = MovesWithKeys({5, -3, 127, 0});
    std::sort(moves.begin(), moves.end(), TMoveScoreLess{});
    EXPECT_EQ(SignedKeys(moves), (std::vector<int>{-3, 0, 5, 127}));
    std::sort(moves.begin(), moves.end(), TMoveUnsignedScoreLess{});
    EXPECT_EQ(UnsignedKeys(moves), (std::vector<int>{0, 5, 127, 253}));
}

TEST(MoveOrders, MoveKeyOrderReadsFromToAndPromotionOnly)
{
    const TMoveSetLess less;
    EXPECT_TRUE(less(MakeMove(1, 60), MakeMove(2, 0)));
    EXPECT_TRUE(less(MakeMove(1, 2), MakeMove(1, 3)));
    EXPECT_TRUE(less(MakeMove(52, 60, KIND_QUEEN), MakeMove(52, 60, KIND_KNIGHT)));
    // The high three flag bits and the score are not part of the key.
    const TMove marked = MakeMove(52, 60, 0xE0 | KIND_QUEEN, 7);
    const TMove plain = MakeMove(52, 60, KIND_QUEEN, 0);
    EXPECT_FALSE(less(marked, plain));
    EXPECT_FALSE(less(plain, marked));
    TMoveSet set{plain};
    EXPECT_EQ(set.count(marked), 1u);
}

// The set's moves come first; within each group any order will do.
TEST(MoveOrders, MembershipPutsTheSetsMovesFirst)
{
    const TMoveSet set{MakeMove(3, 4), MakeMove(9, 10)};
    std::vector<TMove> moves = {MakeMove(1, 2), MakeMove(9, 10), MakeMove(5, 6), MakeMove(3, 4), MakeMove(7, 8)};
    std::sort(moves.begin(), moves.end(), TMoveInSetFirst{set});
    for (size_t i = 0; i < moves.size(); ++i)
        EXPECT_EQ(set.count(moves[i]) != 0, i < 2) << i;
    // All in the set, or none: no pair is ordered.
    const TMoveInSetFirst first{set};
    EXPECT_FALSE(first(MakeMove(3, 4), MakeMove(9, 10)));
    EXPECT_FALSE(first(MakeMove(9, 10), MakeMove(3, 4)));
    EXPECT_FALSE(first(MakeMove(1, 2), MakeMove(5, 6)));
    EXPECT_FALSE(first(MakeMove(5, 6), MakeMove(1, 2)));
}
