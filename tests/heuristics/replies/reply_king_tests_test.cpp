/*
 * Exercises the tests around the black king: how many steps it needs to reach the centre, which
 * white officers beside it can be won, and whether a reply takes the guard off a black pawn.
 * Positions are built from piece texts and mostly run through case tables; the pawn test plays the
 * reply first and examines the resulting node.
 */
#include "heuristics/replies/reply_king_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

TEST(SearchKingStepsToCentre, FromASquare)
{
    auto count = [](TChessboard b, const char* square, uint8_t depth, bool captures) {
        uint8_t attack[64], steps[64];
        // Both tables start as unknown on each call, so nothing found from one start square or
        // board leaks into the next count.
        std::memset(attack, kCentreStepUnknown, sizeof attack);
        std::memset(steps, kCentreStepUnknown, sizeof steps);
        b.squares[b.BlackKingSquare()] = 0;  // the callers lift the king
        return captures ? SearchKingStepsToCentre(b, Sq(square), attack, steps, depth)
                        : SearchKingStepsToCentreOverEmpty(b, Sq(square), attack, steps, depth);
    };
    const TChessboard open = BoardOf("Ka1 kh8");
    // The route is h8, g7, f6: two steps, so f6 already belongs to the centre.
    EXPECT_EQ(count(open, "h8", 0, true), 2);
    EXPECT_EQ(count(open, "h8", 0, false), 2);
    EXPECT_EQ(count(open, "e5", 0, false), 0);
    // A white piece on a centre square counts as reached when entered at the first step only.
    const TChessboard knight = BoardOf("Ka1 kh8 Nf6");
    EXPECT_EQ(count(knight, "f6", 1, true), 0);
    EXPECT_EQ(count(knight, "f6", 1, false), 1);
    // Every neighbour covered: unreachable.
    const TChessboard caged = BoardOf("Ka1 kh8 Rg1 Ra7");
    // The rook on g1 covers g7 and g8, the one on a7 covers g7 and h7.
    EXPECT_EQ(count(caged, "h8", 0, true), kCentreUnreachable);
    EXPECT_EQ(count(caged, "h8", 0, false), kCentreUnreachable);
}

TEST(CountBlackKingStepsToCentre, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t steps;
        // Result of the variant that walks over empty squares only. In SecondStepTakes the king
        // goes b2, b3 (taking the knight), c4, which makes 3; without captures there is no route
        // and the cap of 6 remains.
        uint8_t overEmpty;
    };
    const Case cases[] = {
        // In the centre, attacked or not.
        {"InTheCentreUnderAttack", "Ka1 Rd1 kd4", 0, 0},
        {"NextToAFreeCentreSquare", "Ka1 kb2", 1, 1},
        // No route at all: 64, capped.
        {"WalledInTheCorner", "Kh8 ka1 pa2 pb2 nb1", 6, 6},
        // The first step may not take, a later one may.
        {"FirstStepOntoAWhitePiece", "Kh8 ka1 pa2 pb1 Bb2", 6, 6},
        // The only way out of b2 takes the knight on b3.
        {"SecondStepTakes", "Kh8 ka1 pa2 pb1 pa3 pc1 pc2 pc3 Nb3", 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        EXPECT_EQ(CountBlackKingStepsToCentre(b), c.steps);
        EXPECT_EQ(CountBlackKingStepsToCentreEmpty(b), c.overEmpty);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(CountLosableWhiteOfficersNextToBlackKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Low byte: officers next to the king; high byte: how many of them can be won. 0x0102
        // means two officers, one losable. With a single officer the high byte stays 0 even if
        // nothing guards it.
        uint16_t expected;
    };
    const Case cases[] = {
        {"TwoUnprotectedKnights", "Kh1 ke5 Nd4 Nf6", 0x0202},
        {"OneOfficerWhateverItsGuard", "Kh1 ke5 Nd4", 0x0001},
        {"OneProtectedKnight", "Kh1 ke5 Nd4 Nf6 Pc3", 0x0102},
        // The rook's only guard is the bishop, which is itself unguarded.
        {"GuardIsWonFirst", "Kh1 ke5 Re4 Bd5", 0x0202},
        {"GuardItselfGuarded", "Kh1 ke5 Re4 Bd5 Pc4", 0x0002},
        {"NoOfficers", "Kh1 ke5 Pd4", 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountLosableWhiteOfficersNextToBlackKing(BoardOf(c.pieces)), c.expected);
    }
}

TEST(HasBlackPawnLostDefence, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        bool expected;
    };
    // From b7 the bishop still sees d5 through the vacated c6; from b5 it does not. The king on e8
    // is three steps from d5, the one on h8 four, and there the lost guard no longer counts.
    const Case cases[] = {
        {"GuardLeaves", "Ka1 ke8 pd5 bc6", "c6b5", true},
        {"GuardStaysOnTheDiagonal", "Ka1 ke8 pd5 bc6", "c6b7", false},
        {"PawnTooFarFromTheKing", "Ka1 kh8 pd5 bc6", "c6b5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* child = PlayMove(p.Node(), c.reply);
        // A null child would be dereferenced on the next line, so the test stops here.
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(HasBlackPawnLostDefence(*child, 3), c.expected);
    }
}
