/*
 * Tests two related questions about a white piece: whether its ways out are closed, with the white
 * king either not accepted as a blocker (boxed in) or accepted (walled in). One table feeds both
 * queries, and the board is compared afterwards to show that asking changes nothing.
 */
#include "board/boxed_in_figures.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct ConfinedCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool boxedIn;
    bool walledIn;
};

// Wherever boxedIn is true, walledIn is true as well. The knight on a1 shows the difference: its
// jumps are b3 and c2, and with the king on c2 it is walled in but not boxed in. The queen on a1
// behind a2 and b1 still has b2, so both answers are false until the king stands there.
const ConfinedCase kConfinedCases[] = {
    {"KnightJumpsHeldByPawns", "Kh1 Na1 Pb3 Pc2 kh8", "a1", true, true},
    {"KnightWithKingOnAJumpSquare", "Kc2 Na1 Pb3 kh8", "a1", false, true},
    {"KnightWithAFreeJump", "Kh1 Na1 Pb3 kh8", "a1", false, false},
    {"RookInTheCornerHeldBeside", "Kh1 Ra1 Nb1 Pa2 kh8", "a1", true, true},
    {"RookWithKingAbove", "Ka2 Ra1 Nb1 kh8", "a1", false, true},
    {"RookOnTheFirstRankNeedsOnlyTheSquareAbove", "Kh1 Rd1 Nc1 Be1 Pd2 kh8", "d1", true, true},
    {"RookOnTheEighthRankNeedsOnlyTheSquareBelow", "Kh1 Rd8 Nc8 Be8 Pd7 kh6", "d8", true, true},
    {"RookInTheMiddleNeedsBelowAndAbove", "Kh1 Rd4 Nc4 Be4 Pd5 kh8", "d4", false, false},
    {"RookWithKingBeside", "Kc1 Rd1 Be1 Pd2 kh8", "d1", false, true},
    // a1 and a3 stand on the edge next to the black king and White leaves them uncovered.
    {"BishopWouldHangNextToTheKing", "Kh8 Bb2 Pc1 Pc3 ka2", "b2", true, true},
    {"BishopEdgeNeighboursCoveredByKnight", "Kh8 Bb2 Pc1 Pc3 Nc2 ka2", "b2", false, false},
    {"BishopEdgeNeighbourAwayFromTheKing", "Kh8 Bb2 Pc1 Pc3 ka4", "b2", false, false},
    {"BishopWithKingOnADiagonal", "Kc3 Bb2 Pc1 Pa1 Pa3 kh8", "b2", false, true},
    {"QueenNeedsBothPatterns", "Kh1 Qa1 Pa2 Nb1 kh8", "a1", false, false},
    {"QueenBoxedInWithTheKingAsBlocker", "Kb2 Qa1 Pa2 Nb1 kh8", "a1", false, true},
    {"PawnAnsweredTrue", "Kh1 Pe4 kh8", "e4", true, true},
    {"KingAnsweredTrue", "Ke1 ke8", "e1", true, true},
};

}  // namespace

TEST(IsWhitePieceConfined, BoxedInAndWalledIn)
{
    for (const ConfinedCase& c : kConfinedCases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        const TChessboard before = board;
        EXPECT_EQ(IsWhitePieceBoxedIn(board, Sq(c.square)), c.boxedIn);
        EXPECT_EQ(IsWhitePieceWalledIn(board, Sq(c.square)), c.walledIn);
        EXPECT_TRUE(SameBoardFields(board, before));
    }
}
