/*
 * Checks two predicates that tell whether White can capture or block advanced black pawns within a
 * limit. Rows give a position as piece letters with squares, upper case for White, and
 * TestPosition turns them into a board on which the predicate runs. The parity of the half-moves
 * left decides who moves first. En passant is tested apart from the table because it depends on
 * the move just played, not on placement alone.
 */
#include "heuristics/ordering/pawn_catch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct CatchCase {
    const char* name;
    const char* pieces;
    uint16_t halfMovesLeft;  // odd: White to move
    const char* target;
    const char* piece;
    uint8_t m;
    bool expected;
};

TEST(CanWhitePieceCatchPawn, Cases)
{
    // Neighbouring rows differ in one detail that flips the answer: moving the pawn from d4 to c4
    // ends the blockade, a knight on d3 shuts the rook's file, and a pawn on c6 guards d5.
    const CatchCase cases[] = {
        // A blockade counts as a catch.
        {"PawnDirectlyBelowBlocks", "Ke1 kh8 Pd4 pd5", 9, "d5", "d4", 1, true},
        {"PawnBesideDoesNotBlock", "Ke1 kh8 Pc4 pd5", 9, "d5", "c4", 1, false},
        {"RookTakesAlongTheFile", "Ke1 kh8 Rd1 pd5", 9, "d5", "d1", 1, true},
        {"RookBlockedOnTheFile", "Ke1 kh8 Rd1 Nd3 pd5", 9, "d5", "d1", 1, false},
        {"CaptureBesideBlackKingUnsafe", "Ke1 ke6 Rd1 pd5", 9, "d5", "d1", 1, false},
        {"CaptureOfGuardedPawnUnsafe", "Ke1 kh8 Rd1 pd5 pc6", 9, "d5", "d1", 1, false},
        {"KnightJumpTakes", "Ke1 kh8 Nc3 pd5", 9, "d5", "c3", 1, true},
        // Two king steps away: e4 is a safe common neighbour and Black cannot save the pawn.
        {"KingTwoStepsAwayCatches", "Ke3 kh8 pe5", 9, "e5", "e3", 3, true},
        {"KingThreeStepsAwayDoesNot", "Ke2 kh8 pe5", 9, "e5", "e2", 3, false},
        {"KingTwoStepsWithOneHalfMove", "Ke3 kh8 pe5", 9, "e5", "e3", 1, false},
        // Black to move: stalemate leaves the catch.
        {"BlackWithoutMoves", "Kc7 ka8 pa7 Pa6", 8, "a7", "a6", 2, true},
        {"BlackReplyTakesTheCatcher", "Kh1 kh8 Nd3 bb5 pe5 Pe4", 8, "e5", "d3", 2, false},
        {"BlackRepliesLeaveTheCatch", "Kh1 kh8 Nd3 pe5 Pe4", 8, "e5", "d3", 2, true},
        // The pawn runs: it is followed, and the knight cannot reach its new square.
        {"AdvancingPawnIsFollowed", "Kh1 kh8 Nd3 pe5", 8, "e5", "d3", 2, false},
        {"NoBlackPawnOnTarget", "Kh1 kh8 Nd3", 8, "e5", "d3", 2, false},
    };
    for (const CatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = c.halfMovesLeft});
        TChessboard& node = position.Node();
        // The node is passed as mutable, so this copy lets the check below prove that the piece
        // placement is back as it was. Other fields are not compared here.
        const TChessboard before = node;
        EXPECT_EQ(CanWhitePieceCatchPawn(node, Sq(c.target), Sq(c.piece), c.m), c.expected);
        EXPECT_EQ(std::memcmp(node.squares, before.squares, sizeof node.squares), 0);
    }
}

TEST(CanWhitePieceCatchPawn, EnPassantAfterDoubleStep)
{
    TestPosition position("Ke1 kh8 Pd5 pe7", {.halfMoves = 8});
    // The double step is played, not set up with a pawn on e5, so that the node carries the last
    // move. Both halves end with the same pawns on d5 and e5; only the start square, e7 or e6,
    // differs.
    TChessboard& node = position.PlayByHand("e7", "e5", Derive::Reference);
    EXPECT_TRUE(CanWhitePieceCatchPawn(node, Sq("e5"), Sq("d5"), 1));
    // A single step gives no en passant, and the pawn beside does not block.
    TestPosition single("Ke1 kh8 Pd5 pe6", {.halfMoves = 8});
    TChessboard& after = single.PlayByHand("e6", "e5", Derive::Reference);
    EXPECT_FALSE(CanWhitePieceCatchPawn(after, Sq("e5"), Sq("d5"), 1));
}

TEST(CanWhiteCatchTwoBlackPawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<const char*> list;
        bool expected;
    };
    // The first two rows list three squares and one square, and both expect false. The last two
    // differ in White's helper: the rook on a1 attacks a6 along the open file, while the knight on
    // h1 is too far away.
    const Case cases[] = {
        {"ThreeBlackPawnsListed", "Ke3 kh8 Rd1 pe5 pd5 pa5", {"e5", "d5", "a5"}, false},
        {"OneSquareListed", "Ke3 kh8 Rd1 pe5", {"e5"}, false},
        {"KingAndRookShareTheWork", "Ke3 kh8 Ra1 pe5 pa6", {"e5", "a6"}, true},
        {"KnightCannotReachTheSecond", "Ke3 kh8 Nh1 pe5 pa6", {"e5", "a6"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = 9});
        TSquareList list;
        for (const char* name : c.list)
            list.Add(Sq(name));
        EXPECT_EQ(CanWhiteCatchTwoBlackPawns(position.Node(), list), c.expected);
    }
}

}  // namespace
