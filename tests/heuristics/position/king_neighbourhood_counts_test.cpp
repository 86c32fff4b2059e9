#include "heuristics/position/king_neighbourhood_counts.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

// The box of radius 0 round a king on e4 runs over ranks 3 to 5; its lowest rank is widened to
// the second for white pawns, which may step twice. On e5 the box starts on the fourth rank and
// stays as it is.
TEST(CountWhitePawnsNearBlackKing, WidensALowestThirdRankToTheSecond)
{
    const TChessboard e4 = BoardOf("Ka1 Pe2 Pf5 Pe6 Pc4 ke4");
    EXPECT_EQ(CountWhitePawnsNearBlackKing(e4, 0), 2);  // e2 and f5; e6 and c4 lie outside
    const TChessboard e5 = BoardOf("Ka1 Pe2 Pe3 Pf6 ke5");
    EXPECT_EQ(CountWhitePawnsNearBlackKing(e5, 0), 1);  // f6 only: e3 lies below the box
    EXPECT_EQ(CountWhitePawnsNearBlackKing(BoardOf("Ka1 ke4 pe3"), 0), 0);
}

TEST(CountBlackPawnsNearBlackKing, CountsTheBoxOfTheRadius)
{
    const TChessboard b = BoardOf("Ka1 ke4 pe6 pg4 ph4 pb4");
    EXPECT_EQ(CountBlackPawnsNearBlackKing(b, 0), 0);
    EXPECT_EQ(CountBlackPawnsNearBlackKing(b, 1), 2);  // e6 and g4
    EXPECT_EQ(CountBlackPawnsNearBlackKing(b, 2), 4);
    EXPECT_EQ(CountBlackPawnsNearBlackKing(BoardOf("Ka1 ke4 Pe5"), 3), 0);
}

TEST(HasBlackPieceNearBlackKing, LooksPastTheKingItself)
{
    EXPECT_FALSE(HasBlackPieceNearBlackKing(BoardOf("Ka1 ke4 Pe5"), 2));
    EXPECT_TRUE(HasBlackPieceNearBlackKing(BoardOf("Ka1 ke4 nc6"), 1));
    EXPECT_FALSE(HasBlackPieceNearBlackKing(BoardOf("Ka1 ke4 nc6"), 0));
}

TEST(DoesPieceBearOnBlackKingArea, AnswersByPieceAndLine)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    } cases[] = {
        {"KnightTwoAndThree", "Ka1 Ng7 ke4", "g7", true},
        {"KnightThreeAndThree", "Ka1 Nh7 ke4", "h7", false},
        {"BishopWalkReachesTheKing", "Ka1 Bb1 ke5", "b1", true},
        {"BishopWalkBlocked", "Ka1 Bb1 Pd3 ke5", "b1", false},
        {"BishopFarOffTheDiagonals", "Kh1 Bd1 ke8", "d1", false},
        {"RookOnNeighbouringFile", "Ka1 Rd8 ke4", "d8", true},
        {"RookOnNeighbouringFileBlocked", "Ka1 Rd8 Pd6 ke4", "d8", false},
        {"RookOnNeighbouringRank", "Kh1 Ra5 ke4", "a5", true},
        {"RookFarOffTheLines", "Ka1 Rh8 ke4", "h8", false},
        {"QueenUpTheFileToTheKingsNeighbour", "Ka1 Qe8 ke4", "e8", true},
        {"QueenFileBlocked", "Ka1 Qe8 Pe6 ke4", "e8", false},
        {"QueenByTheDiagonal", "Kh1 Qa8 ke4", "a8", true},
        {"PawnNeverBears", "Ka1 Pe5 ke4", "e5", false},
        {"EmptySquare", "Ka1 ke4", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoesPieceBearOnBlackKingArea(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

// With the king standing, f4 behind it on the rook's rank is no attacked square.
TEST(StoreBlackKingFlights, ListsTheFlightsWithTheKingStanding)
{
    TestPosition line("Kh1 Ra4 ke4 pe5");
    const uint8_t count = StoreBlackKingFlights(line.Node());
    EXPECT_EQ(count, 6);  // d3 d5 e3 f3 f4 f5
    const uint8_t* flights = line.Data().m_aucBlackKingFlights;
    EXPECT_EQ(flights[0], Sq("d3"));
    EXPECT_EQ(flights[1], Sq("d5"));
    bool behind = false;
    for (int i = 0; i < count; ++i)
        behind = behind || flights[i] == Sq("f4");
    EXPECT_TRUE(behind);
}

TEST(CountWhitePiecesNearBlackKing, CountsQueensRooksBishopsAndKnights)
{
    const TChessboard b = BoardOf("Kh1 Qe8 Rd8 Ra1 Bb1 Ng7 Nh8 ke4");
    EXPECT_EQ(CountWhiteHeavyPiecesNearBlackKing(b), 2);  // the rook a1 is off the king's lines
    EXPECT_EQ(CountWhiteMinorPiecesNearBlackKing(b), 2);  // Nh8 is three files and four ranks away
    EXPECT_EQ(CountWhiteQueensNearBlackKing(b), 1);
    // Two queens that both bear: with the squares marked kept only the queen slot is asked.
    TChessboard scanned = BoardOf("Kh1 Qe8 Qa8 ke4");
    scanned.officerSquaresKept = 0;
    EXPECT_EQ(CountWhiteQueensNearBlackKing(scanned), 2);
    TChessboard kept = scanned;
    kept.officerSquaresKept = 1;
    kept.whiteQueenSquare = Sq("e8");
    EXPECT_EQ(CountWhiteQueensNearBlackKing(kept), 1);
}
