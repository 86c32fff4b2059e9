#include "heuristics/position/promotion_tests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/notation.h"
#include "support/test_position.h"

TEST(IsSingleQueenMatePositionWithPromotion, Cases)
{
    // Black's rook and bishop are shut in by their pawns, which stand on the rook and the white
    // king; the bishop defends c2 above the white king.
    const std::string frame = "Kc1 ra1 bb1 pa2 pc2 kh8";
    struct Case {
        const char* name;
        std::string pieces;
        uint16_t halfMoves;  // odd: White to move
        bool answer;
    };
    const Case cases[] = {
        {"QueenOnTheBoard", frame + " Qd3", 9, true},
        // No queen and no promotion, but one pawn and no officers: the blocking tests run with
        // nothing lifted.
        {"LonePawnWithoutOfficers", frame + " Pd3", 9, true},
        {"TwoPawnsWithoutPromotion", frame + " Pd3 Pe3", 9, false},
        // b7-b8 is safe: the queen is about to appear.
        {"PromotionComing", frame + " Pb7 Pe3", 9, true},
        {"PromotionComingBlackToMove", frame + " Pb7 Pe3", 8, false},
        {"TooFewHalfMoves", frame + " Pb7 Pe3", 7, false},
        {"OneBlackOfficer", "Kc1 ra1 pa2 pc2 pb2 kh8 Pd3", 9, false},
        {"TwoQueens", frame + " Qd3 Qe3", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces.c_str(), {.halfMoves = c.halfMoves});
        const TChessboard before = p.Node();
        EXPECT_EQ(IsSingleQueenMatePositionWithPromotion(p.Node(), 0), c.answer);
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof(TChessboard)), 0);
    }
}

TEST(CanBlackPawnReachOrAttackSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pawn;
        bool expected;  // target d4
    };
    const Case cases[] = {
        {"StandsOnTheTarget", "Ka1 kh8 pd4", "d4", false},
        {"BelowTheTarget", "Ka1 kh8 pd3", "d3", false},
        {"DiagonallyAbove", "Ka1 kh8 pe5", "e5", true},
        {"StraightDown", "Ka1 kh8 pd6", "d6", true},
        {"BlockedByAWhitePiece", "Ka1 kh8 pd6 Pd5", "d6", false},
        {"ThroughAnOwnPawn", "Ka1 kh8 pd6 pd5", "d6", true},
        // Taking on c5 brings it diagonally above d4.
        {"ByACapture", "Ka1 kh8 pd6 Pd5 Nc5", "d6", true},
        {"TwoFilesAway", "Ka1 kh8 pf5", "f5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        EXPECT_EQ(CanBlackPawnReachOrAttackSquare(p.Node(), 3, 3, Sq(c.pawn)), c.expected);
    }
}

TEST(CanBlackKnightStopWhitePawn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* knight;
        const char* pawn;
        bool expected;
    };
    const Case cases[] = {
        // From b8 the knight jumps to a6, in front of the pawn on a5.
        {"JumpsInFront", "Kh1 kh8 nb8 Pa5", "b8", "a5", true},
        {"TooFarBehind", "Kh1 kh8 na1 Pg6", "a1", "g6", false},
        {"KnightOnThePawnsSquare", "Kh1 kh8 na5", "a5", "a5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = p.Node();
        const Square pawn = Sq(c.pawn);
        EXPECT_EQ(CanBlackKnightStopWhitePawn(p.Node(), Sq(c.knight), FileOf(pawn), RankOf(pawn)), c.expected);
        EXPECT_EQ(std::memcmp(before.squares, p.Node().squares, 64), 0);
    }
}
