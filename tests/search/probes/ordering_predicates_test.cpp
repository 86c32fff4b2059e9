#include "search/probes/ordering_predicates.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(IsDiagonalEmpty, Cases)
{
    const TChessboard b = BoardOf({"Ka1", "kh8", "Pe5"});
    EXPECT_FALSE(IsDiagonalEmptyUpRight(b.squares, 7, 2, 1));    // off the board from h3
    EXPECT_TRUE(IsDiagonalEmptyUpRight(b.squares, 1, 1, 2));     // c3, d4
    EXPECT_FALSE(IsDiagonalEmptyUpRight(b.squares, 1, 1, 3));    // e5 is occupied
    EXPECT_TRUE(IsDiagonalEmptyDownRight(b.squares, 0, 7, 6));   // b7..g2
    EXPECT_TRUE(IsDiagonalEmptyDownRight(b.squares, 0, 7, 7));   // down to h1
    EXPECT_FALSE(IsDiagonalEmptyDownRight(b.squares, 0, 7, 8));  // past h1
    EXPECT_TRUE(IsDiagonalEmptyUpLeft(b.squares, 7, 0, 6));      // g2..b7
    EXPECT_FALSE(IsDiagonalEmptyDownLeft(b.squares, 2, 2, 2));   // b2, then a1 holds the king
    EXPECT_TRUE(IsDiagonalEmptyDownLeft(b.squares, 2, 2, 1));
}

TEST(DoesWhitePieceImmobiliseBlackPiece, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool expected;
    };
    const Case cases[] = {
        {"Knight", {"Kh1", "ke8", "Re1", "ne5"}, true},
        {"RookMovesAlong", {"Kh1", "ke8", "Re1", "re5"}, false},
        {"Pawn", {"Kh1", "ke8", "Re1", "pe5"}, false},
        {"NothingBetween", {"Kh1", "ke8", "Re1"}, false},
        {"SecondPiece", {"Kh1", "ke8", "Re1", "ne5", "ne6"}, false},
        {"BishopOnFile", {"Kh1", "ke8", "Be1", "ne5"}, false},
        {"QueenOnDiagonal", {"Kh1", "ke8", "Qa4", "nc6"}, true},
        {"KnightInCornerPinned", {"Kh1", "kc3", "Qa1", "nb2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const Square white = b.squares[Sq("e1")] != 0 ? Sq("e1") : b.squares[Sq("a4")] != 0 ? Sq("a4") : Sq("a1");
        EXPECT_EQ(DoesWhitePieceImmobiliseBlackPiece(b, white), c.expected);
    }
}

TEST(DoesBlackMoveAbandonPromotionGuard, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* from;
        const char* to;
        bool expected;
    };
    // The white pawn stands on b7 throughout; its promotion square is b8.
    const Case cases[] = {
        {"RookLeavesTheRank", {"Kh1", "kh6", "Pb7", "ra8"}, "a8", "a5", true},
        {"RookStaysOnTheRank", {"Kh1", "kh6", "Pb7", "ra8"}, "a8", "c8", false},
        {"RookUpTheFileMeetsThePawn", {"Kh1", "kh6", "Pb7", "rb3"}, "b3", "b5", true},
        {"SecondGuardRemains", {"Kh1", "kh6", "Pb7", "ra8", "nd7"}, "a8", "a5", false},
        {"KingNextToUnguardedSquare", {"Kh1", "kc7", "Pb7", "ra8"}, "a8", "a5", false},
        {"KingNextToGuardedSquare", {"Kh1", "kc7", "Pb7", "ra8", "Na6"}, "a8", "a5", true},
        {"KnightLeaves", {"Kh1", "kh6", "Pb7", "nd7"}, "d7", "f6", true},
        {"NotAGuard", {"Kh1", "kh6", "Pb7", "nd5"}, "d5", "c3", false},
        {"BishopStaysOnDiagonal", {"Kh1", "kh6", "Pb7", "bf4"}, "f4", "d6", false},
        {"BishopLeavesDiagonal", {"Kh1", "kh6", "Pb7", "bf4"}, "f4", "g5", true},
        {"OccupiedPromotionSquare", {"Kh1", "kh6", "Pb7", "ra8", "nb8"}, "a8", "a5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        EXPECT_EQ(DoesBlackMoveAbandonPromotionGuard(b, TMove{Sq(c.from), Sq(c.to), 0, 0}, Sq("b7")), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(DoesWhiteMoveCoverSquareSafely, HoldsOnlyWhenTheCheckingCaptureMates)
{
    struct Case {
        const char* name;
        const char* pieces;
        TMove move;
        const char* covered;
        bool expected;
    };
    const Case cases[] = {
        // Qxg7 mates (the king on f6 guards it): no reply, so the test holds.
        {"CaptureMates", "Kf6 Qg1 kh8 pg7", {Sq("g1"), Sq("g7"), 0, 0}, "g8", true},
        // Rxe8+ with a legal reply: the moved rook still stands there, so the test fails.
        {"LegalReplyFails", "Kh1 Re1 kg8 ne8", {Sq("e1"), Sq("e8"), 0, 0}, "f8", false},
        // The capture is taken back by a black piece.
        {"TakenBack", "Kh1 Re1 kg8 ne8 rd8", {Sq("e1"), Sq("e8"), 0, 0}, "f8", false},
        // The rook is pinned.
        {"Illegal", "Kh1 Rg2 kg8 ba8 ng7", {Sq("g2"), Sq("g7"), 0, 0}, "g8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(DoesWhiteMoveCoverSquareSafely(*p.root, Sq(c.covered), c.move), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(HasBlackPieceSafeMove, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool capturesOnly;
        bool expected;
    };
    const Case cases[] = {
        // The rook's only move loses it to the knight.
        {"RookLost", "Kh1 Nd7 kh8 ra8 pa7 bc8", "a8", false, false},
        {"BishopFree", "Kh1 Nd7 kh8 ra8 pa7 bc8", "c8", false, true},
        {"BishopCapturesOnly", "Kh1 Nd7 kh8 ra8 pa7 bc8", "c8", true, true},
        {"PawnCapturesOnlyHasNone", "Kh1 Nd7 kh8 ra8 pa7 bc8", "a7", true, false},
        // A pawn is not judged by the material tests: the push onto the knight's square counts.
        {"PawnPushIntoAttackCounts", "Kh1 Nf3 kh8 pd5", "d5", false, true},
        {"KnightIntoAttackLost", "Kh1 Pa5 Pd6 kh8 na8", "a8", false, false},
        // Black in check: the interposition is lost, the king escapes.
        {"InCheckInterpositionLost", "Ka1 Ra8 kh8 rb7", "b7", false, false},
        {"InCheckKingEscapes", "Ka1 Ra8 kh8 rb7", "h8", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(HasBlackPieceSafeMove(*p.root, Sq(c.square), c.capturesOnly), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CanBlackPieceMoveSafely, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"BlackToMoveRookLost", "Kh1 Nd7 kh8 ra8 pa7 bc8", 8, "a8", false},
        // White to move and not in check: judged as after a white pass.
        {"AfterPassRookLost", "Kh1 Nd7 kh8 ra8 pa7 bc8", 9, "a8", false},
        {"AfterPassBishopFree", "Kh1 Nd7 kh8 ra8 pa7 bc8", 9, "c8", true},
        // White in check: an evasion that takes the piece fails it.
        {"EvasionTakesTheChecker", "Ka1 Qe4 kh8 rb1", 9, "b1", false},
        {"EveryEvasionLeavesAMove", "Kh1 Pa2 kh8 rb1", 9, "b1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackPieceMoveSafely(*p.root, Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}
