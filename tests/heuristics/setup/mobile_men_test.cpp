#include "heuristics/setup/mobile_men.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

TEST(ListMobileBlackMen, CountsPawnsOnlyByTheirCaptures)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t count;
    };
    const Case kCases[] = {
        // The king and the knight move; the pawn on c6 can only step.
        {"PawnStepDoesNotCount", "Ka1 kh8 nb8 pc6", 8, 2},
        // The pawn on c6 can take on d5.
        {"PawnCaptureCounts", "Ka1 Nd5 kh8 nb8 pc6", 8, 3},
        // White to move passes first.
        {"AfterAWhitePass", "Ka1 Nd5 kh8 nb8 pc6", 9, 3},
        // White passes even in check.
        {"WhiteInCheckPassesToo", "Ka1 kh8 rh1", 9, 2},
        // The king is boxed in and the pawns can only step.
        {"NothingMoves", "Kf7 kh8 pg7 ph7", 8, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        TSquareList list;
        EXPECT_EQ(ListMobileBlackMen(p.Node(), 0, list), c.count);
        EXPECT_EQ(list.count, c.count);
        EXPECT_EQ(CountBlackMenWithLegalMove(p.Node()), c.count);
    }
}

TEST(ListMobileWhiteMenKingFirst, ListsTheSameMenWithTheKingFirst)
{
    // Scanned from a1 the king on g2 comes last.
    TestPosition p("Kg2 Rd1 Nb1 ka8", {.derive = Derive::SetUp, .halfMoves = 9});
    TSquareList64 plain, kingFirst;
    const uint8_t count = ListMobileWhiteMen(p.Node(), 1, plain);
    ASSERT_GE(count, 2);
    EXPECT_EQ(ListMobileWhiteMenKingFirst(p.Node(), 0, kingFirst), count);
    EXPECT_TRUE(plain.SameSquares(kingFirst));
    EXPECT_EQ(SquareName(plain.squares[plain.count - 1]), "g2");
    EXPECT_EQ(SquareName(kingFirst.squares[0]), "g2");
    EXPECT_EQ(SquareName(kingFirst.squares[1]), "b1");
}
