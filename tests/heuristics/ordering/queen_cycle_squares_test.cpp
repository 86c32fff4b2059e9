#include "heuristics/ordering/queen_cycle_squares.h"

#include <cstring>

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// As the queen's regain search needs: a problem of its own whose run starts at the position.
PositionOptions Cycle(uint16_t halfMoves) { return {.halfMoves = halfMoves, .problem = true, .registerHashSize = 0}; }

TEST(CollectQueenCycleForbiddenSquares, EmptiesTheListWhereNoCycleIsLookedFor)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
    };
    const Case cases[] = {
        {"SixteenHalfMovesLeft", "Kf6 Qe4 kh8", 15},
        {"NoWhiteQueen", "Kf6 Re4 kh8", 21},
        {"WhiteInCheck", "Kf6 Qe4 kh8 rf1", 21},
        {"ThreeKingMovesAfterThePass", "Ka1 Qd1 kh8", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces, Cycle(c.halfMoves));
        TThreadAnalysisData& data = pos.Data();
        data.m_aucKingRouteAvoid[0] = Sq("d4");
        data.m_ucKingRouteAvoidCount = 1;
        const TChessboard before = pos.Node();
        CollectQueenCycleForbiddenSquares(pos.Node());
        EXPECT_EQ(data.m_ucKingRouteAvoidCount, 0);
        EXPECT_TRUE(SameBoardFields(pos.Node(), before));
    }
}

TEST(CollectQueenCycleForbiddenSquares, ListsTheSquaresBlackHoldsAlongTheCycle)
{
    // After White's pass Black has only Kg8, and the queen brings the position back. The bishop
    // a8, shut in by its pawn, holds b7 alone; the far pawn b7 holds nothing.
    TestPosition pos("Kf6 Qe4 kh8 ba8 pb7 Pb6", Cycle(21));
    pos.Data().m_aucKingRouteAvoid[0] = Sq("d4");
    pos.Data().m_ucKingRouteAvoidCount = 1;
    const TChessboard before = pos.Node();
    CollectQueenCycleForbiddenSquares(pos.Node());
    ASSERT_EQ(pos.Data().m_ucKingRouteAvoidCount, 1);
    EXPECT_EQ(pos.Data().m_aucKingRouteAvoid[0], Sq("b7"));
    EXPECT_TRUE(SameBoardFields(pos.Node(), before));
}

// The squares a tree walk collects from the knight b8 and the pawns g6 (two steps from the king)
// and a4 (far off).
class CollectBlackControlledSquaresInTreeTest : public testing::Test {
protected:
    TestPosition m_pos{"Ka1 Qd1 kh8 nb8 pg6 pa4", Cycle(21)};
    TMoveEntries m_tree;
    TSquareList64 m_list{};

    void Walk()
    {
        const TChessboard before = m_pos.Node();
        CollectBlackControlledSquaresInTree(m_pos.Node(), m_tree, m_list);
        EXPECT_TRUE(SameBoardFields(m_pos.Node(), before));
    }
};

TEST_F(CollectBlackControlledSquaresInTreeTest, WhitePassCollectsReachAndFarAttacks)
{
    AppendMoveEntry(m_tree, TMove{});
    Walk();
    for (const char* s : {"a6", "c6", "d7", "f5", "h5", "d4", "b4", "c7"}) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(m_list.Contains(Sq(s)));
    }
    // b3: only the far pawn; e5: a knight move attacks it, but three steps from the king; the
    // king's own squares; the king's square.
    for (const char* s : {"b3", "b2", "e5", "g7", "g8", "h8"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(m_list.Contains(Sq(s)));
    }
}

TEST_F(CollectBlackControlledSquaresInTreeTest, CheckingEntryCollectsNothing)
{
    AppendMoveEntry(m_tree, MoveFromText("d1d8"));
    Walk();
    EXPECT_EQ(m_list.count, 0);
}

TEST_F(CollectBlackControlledSquaresInTreeTest, WalksTheLinesBelowAnEntry)
{
    // After the pass and the knight's move to c6, White's second pass finds e5 reached at once.
    TMoveEntries& afterPass = AppendMoveEntry(m_tree, TMove{});
    TMoveEntries& afterKnight = AppendMoveEntry(afterPass, MoveFromText("b8c6"));
    AppendMoveEntry(afterKnight, TMove{});
    Walk();
    EXPECT_TRUE(m_list.Contains(Sq("e5")));
    for (int i = 0; i < m_list.count; ++i)
        for (int k = i + 1; k < m_list.count; ++k)
            EXPECT_NE(m_list.squares[i], m_list.squares[k]);
}

TEST_F(CollectBlackControlledSquaresInTreeTest, FullListTakesNoMore)
{
    AppendMoveEntry(m_tree, TMove{});
    for (Square s = 0; s < 64; ++s)
        m_list.Add(static_cast<Square>((s + 1) % 64));
    const TSquareList64 before = m_list;
    Walk();
    EXPECT_EQ(std::memcmp(&m_list, &before, sizeof m_list), 0);
}

}  // namespace
