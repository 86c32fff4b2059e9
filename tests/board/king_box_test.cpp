/*
 * Checks predicates and counters for the area around a king, mainly Black's, against small
 * hand-placed positions. BoardOf builds a board for each position, so no test depends on another.
 * Men are placed by square name, while the functions take zero-based files and ranks: 2 means the
 * c-file or the third rank. Cases often come in pairs that differ by one man, which shows what
 * tips the answer.
 */
#include "board/king_box.h"

#include <gtest/gtest.h>

#include "board/king_confinement.h"
#include "board/king_lines.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

bool Corner(std::initializer_list<const char*> names)
{
    std::vector<uint8_t> squares;
    for (const char* n : names)
        squares.push_back(Sq(n));
    // For an empty list the vector's data() may be null, so the count of 0 has to stop the
    // function before it reads a square.
    return IsCornerFlightPattern(squares.data(), static_cast<uint8_t>(squares.size()));
}

}  // namespace

TEST(IsCornerFlightPattern, Examples)
{
    // Only b1 joins the corner on the edge here, since b2 and c3 are inner squares. The true cases
    // have a corner plus two further edge squares, which need not lie near it, as h8 with b1 and
    // a2 shows.
    EXPECT_FALSE(Corner({"a1", "b1", "b2", "c3"}));
    EXPECT_TRUE(Corner({"a1", "b1", "a2", "c3"}));
    EXPECT_TRUE(Corner({"a1", "b1", "c1"}));
    EXPECT_TRUE(Corner({"h8", "b1", "a2"}));
    EXPECT_FALSE(Corner({}));
    EXPECT_FALSE(Corner({"b1", "a2"}));  // no corner
}

TEST(IsFileCoveredByWhiteRookOrQueen, WalksBothWaysFromTheKingsRank)
{
    EXPECT_FALSE(IsFileCoveredByWhiteRookOrQueen(BoardOf({"Ka1", "ke5", "Rc1", "nc3"}), 2));
    EXPECT_TRUE(IsFileCoveredByWhiteRookOrQueen(BoardOf({"Ka1", "ke5", "Rc1"}), 2));
    // The rook stands on the king's own rank, between two knights, so the walk must look at its
    // starting square c5 too.
    EXPECT_TRUE(IsFileCoveredByWhiteRookOrQueen(BoardOf({"Ka1", "ke5", "Rc5", "nc6", "nc4"}), 2));
    EXPECT_TRUE(IsFileCoveredByWhiteRookOrQueen(BoardOf({"Ka1", "ke5", "Qc8", "nc3"}), 2));
    // Files -1 and 8 lie off the board and must give false, so a caller may pass the king's file
    // plus or minus an offset.
    EXPECT_FALSE(IsFileCoveredByWhiteRookOrQueen(BoardOf({"Ka1", "ke5", "Rc1"}), -1));
    EXPECT_FALSE(IsFileCoveredByWhiteRookOrQueen(BoardOf({"Ka1", "ke5", "Rc1"}), 8));
    EXPECT_TRUE(IsRankCoveredByWhiteRookOrQueen(BoardOf({"Kh1", "ke5", "Ra3"}), 2));
    EXPECT_FALSE(IsRankCoveredByWhiteRookOrQueen(BoardOf({"Kh1", "ke5", "Ra3", "pc3"}), 2));
}

TEST(CanBlackOfficerReachKingBox, PawnsDoNotCount)
{
    EXPECT_FALSE(CanBlackOfficerReachKingBox(BoardOf({"Ka1", "ke8", "pc8", "pd7", "pe7", "pf7", "pf8", "Qd5"})));
    EXPECT_TRUE(CanBlackOfficerReachKingBox(BoardOf({"Ka1", "ke8", "nc6"})));
}

TEST(CountFreeSquaresAroundEdgeHalf, EdgeSquaresCountHalf)
{
    // Around b2 with the black king on a1 lifted: a1, b1, c1 on the edge, and a2, a3 on the edge too.
    TChessboard b = BoardOf({"Kh8", "ka1"});
    const uint8_t n = CountFreeSquaresAroundEdgeHalf(b, 1, 1);
    // All eight neighbours are free and five are on the edge; integer division takes off 2,
    // leaving 6.
    EXPECT_EQ(n, 8 - 5 / 2);
    EXPECT_EQ(b.squares[Sq("a1")], BLACK_KING);
    TChessboard queen = BoardOf({"Kh8", "kb8", "Qd3"});  // around a7: a8, b8 on the edge, b7, b6 inner free
    EXPECT_EQ(CountFreeSquaresAroundEdgeHalf(queen, 0, 6), 4 - 2 / 2);
}

TEST(CountFreeSquaresTwoFromBlackKingUpTo3, StopsAtThree)
{
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKingUpTo3(BoardOf({"Kh1", "ke5"})), 3);
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKingUpTo3(BoardOf({"Kh1", "ka8", "Rc1", "Qh6"})), 0);
    // The rook covers c6, c7 and c8, which leaves a6 and b6; the queen on h6 in the case above
    // takes those two as well.
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKingUpTo3(BoardOf({"Kh1", "ka8", "Rc1"})), 2);
}

TEST(IsSquareAttackedByWhiteXray, SeesThroughWhiteOfficers)
{
    const TChessboard knight = BoardOf({"Kh8", "ka8", "Rd1", "Nd3"});
    EXPECT_TRUE(IsSquareAttackedByWhiteXray(knight, 3, 5));
    const TChessboard two = BoardOf({"Kh8", "ka8", "Rd1", "Nd3", "Bd4"});
    // With the officer squares kept, the rook is seen through one officer but not through two;
    // without them, both are passed. A pawn blocks in either case shown.
    EXPECT_FALSE(IsSquareAttackedByWhiteXray(two, 3, 5));
    const TChessboard scan = BoardOf({"Kh8", "ka8", "Rd1", "Nd3", "Bd4"}, {.keepOfficers = false});
    EXPECT_TRUE(IsSquareAttackedByWhiteXray(scan, 3, 5));
    const TChessboard pawn = BoardOf({"Kh8", "ka8", "Rd1", "Pd3"}, {.keepOfficers = false});
    EXPECT_FALSE(IsSquareAttackedByWhiteXray(pawn, 3, 5));
}

TEST(IsQueenInDoubleGuardNearSquare, NeedsTheQueenAmongTwoAttackers)
{
    // g7 next to h8: attacked by the queen on g1 and the rook on a7, out of Black's reach.
    EXPECT_TRUE(IsQueenInDoubleGuardNearSquare(BoardOf({"Kc1", "kh8", "Qg1", "Ra7"}), 7, 7));
    // Each refusal lacks one condition: here g7 has a single attacker, below it has two but
    // neither is a queen.
    EXPECT_FALSE(IsQueenInDoubleGuardNearSquare(BoardOf({"Kc1", "kh8", "Qg1"}), 7, 7));
    EXPECT_FALSE(IsQueenInDoubleGuardNearSquare(BoardOf({"Kc1", "kh8", "Rg1", "Ra7"}), 7, 7));
}

TEST(CollectBlackGuardsOfKingZone, OfficersOnly)
{
    TSquareList list{};
    // The king is not counted either, or this would give 1.
    EXPECT_EQ(CollectBlackGuardsOfKingZone(BoardOf({"Ka1", "ke8", "pd6", "pf6"}), list), 0);
    EXPECT_EQ(CollectBlackGuardsOfKingZone(BoardOf({"Ka1", "ke8", "nc6", "ra7"}), list), 2);
}
