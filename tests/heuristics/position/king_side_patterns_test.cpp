/*
 * Checks pattern tests around the black king: enclosure, white pawn wedges, a stuck king beside
 * one heavy piece, and quiet white threats. Apart from the plain coordinate check of the box test,
 * each test hands a table and a small lambda to one shared helper, which builds the positions and
 * compares the answers.
 */
#include "heuristics/position/king_side_patterns.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

struct PatternCase {
    const char* name;
    const char* pieces;
    bool expected;
};

// Taking the array by reference lets N be deduced, so a table can grow without a separate count.
// Each row gets its own position, so nothing a pattern test writes to the node reaches the next
// row.
template <size_t N, typename Test>
void ExpectEach(const PatternCase (&cases)[N], Test test)
{
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(test(p.Node()), c.expected);
    }
}

}  // namespace

TEST(IsSquareStrictlyWithinBox, BoundsAreOutsideAndOrderDoesNotMatter)
{
    // File 3 lies between 0 and 5, rank 4 between 2 and 7. Swapping the corners changes nothing,
    // while file 0 or rank 7 lies on a bound and fails.
    EXPECT_TRUE(IsSquareStrictlyWithinBox(3, 4, 0, 7, 5, 2));
    EXPECT_TRUE(IsSquareStrictlyWithinBox(3, 4, 5, 2, 0, 7));
    EXPECT_FALSE(IsSquareStrictlyWithinBox(0, 4, 0, 7, 5, 2));
    EXPECT_FALSE(IsSquareStrictlyWithinBox(3, 7, 0, 7, 5, 2));
    EXPECT_FALSE(IsSquareStrictlyWithinBox(6, 4, 0, 7, 5, 2));
}

TEST(IsBlackKingEnclosedOnOneSide, NeedsAClosedSideAndMoreThanFourClosedNeighbours)
{
    // On a5 three neighbours are off the board and two hold pawns, which makes five closed; the
    // edge alone gives three. The king on e4 also has five, with the d-file side shut, yet must
    // answer false.
    const PatternCase kCases[] = {
        {"EdgeAndTwoPawns", "Kh1 ka5 pb5 pb6", true},
        {"EdgeAlone", "Kh1 ka5", false},
        {"OwnFileClosed", "Kh8 kc3 pb2 pb3 pb4 pc2 pc4", true},
        {"OnlyTheSide", "Kh8 kc3 pb2 pb3 pb4", false},
        {"WhiteCoversTheRest", "Kh8 Rd1 kc3 pb2 pb3 pb4", true},
        {"CentreKing", "Kh1 ke4 pd3 pd4 pd5 pe5 pf5", false},
    };
    ExpectEach(kCases, [](TChessboard& node) { return IsBlackKingEnclosedOnOneSide(node); });
}

TEST(MatchWhitePawnWedge, PawnBelowBackedWithABlackPawnBeside)
{
    const PatternCase kCases[] = {
        {"PawnBacked", "Kh1 ke5 Pe4 Pd3 pd5", true},
        {"KingBacks", "Kf3 ke5 Pe4 pd5", true},
        {"NoBlackPawnBeside", "Kh1 ke5 Pe4 Pd3", false},
        {"NotBacked", "Kh1 ke5 Pe4 pd5", false},
        {"KingTooLow", "Kh1 ke2 pd2", false},
        {"KingTooHigh", "Kh1 ke7 Pe6 Pd5 pd7", false},
    };
    // The result is not a plain yes or no, so any value other than 1 counts as no match here.
    ExpectEach(kCases, [](TChessboard& node) { return MatchWhitePawnWedge(node) == 1; });
}

TEST(HasProtectedWhitePawnNextToBlackKing, PawnNextToTheKingWithAPawnDiagonallyBehind)
{
    const PatternCase kCases[] = {
        {"Protected", "Kh1 ke5 Pe4 Pd3", true},
        {"ProtectedFromTheRight", "Kh1 ke5 Pd4 Pe3", true},
        {"Alone", "Kh1 ke5 Pe4", false},
        {"NotNextToTheKing", "Kh1 ke6 Pe4 Pd3", false},
        {"BehindIsStraight", "Kh1 ke5 Pe4 Pe3", false},
    };
    ExpectEach(kCases, [](TChessboard& node) { return HasProtectedWhitePawnNextToBlackKing(node); });
}

TEST(IsSoleBlackHeavyPieceWithKingStuck, OneMovableRookOrQueenBesideAKingWithoutFlights)
{
    // The pawn on h6 both covers g7 and blocks h7, which leaves the piece on g8 as the only one
    // able to move.
    const PatternCase kCases[] = {
        {"Rook", "Ka1 Ph6 kh8 rg8 ph7", true},
        {"Queen", "Ka1 Ph6 kh8 qg8 ph7", true},
        {"Knight", "Ka1 Ph6 kh8 ng8 ph7", false},
        {"PawnMovesToo", "Ka1 Ph6 kh8 rg8 ph7 pa7", false},
        {"KingHasAFlight", "Ka1 kh8 rg8 ph7", false},
    };
    ExpectEach(kCases, [](TChessboard& node) { return IsSoleBlackHeavyPieceWithKingStuck(node); });
}

TEST(ProbeWhiteThreatMoves, QuietThreatWithTheKingShutInAfterEveryReply)
{
    // The a-pawn matters: without it Black would be stalemated after Rb2, as the king on f7 and
    // the knight cover g7, g8 and h7.
    const PatternCase kCases[] = {
        // Rb2 threatens Rb8 mate; the a-pawn's moves leave the king without a square.
        {"RookSwings", "Kf7 Nf6 Ra2 kh8 pa7", true},
        // Without the knight the king keeps h7.
        {"KingBreathes", "Kf7 Ra2 kh8 pa7", false},
        {"NoPieces", "Kf7 Pa2 kh8 pa7", false},
    };
    ExpectEach(kCases, [](TChessboard& node) { return ProbeWhiteThreatMoves(node); });
}
