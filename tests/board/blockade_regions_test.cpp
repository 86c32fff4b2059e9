#include "board/attackers.h"
#include "board/blockade_regions.h"

#include <gtest/gtest.h>

#include "board/reach.h"
#include "board/setup.h"
#include "support/board_compare.h"
#include "support/test_position.h"

TEST(FindCheapestCapturer, SkipsBatteriesAndPinsThatForbidTheCapture)
{
    TChessboard board = BoardOf({"Ke1", "Qd2", "Nc3", "Bb4", "Ra1", "ke8", "ba5", "rh4"}, {.derive = Derive::SetUp});
    const uint8_t n1 = Sq("a1") | ReachMarkXRay;
    const uint8_t knightPinned = Sq("c3") | ReachMarkPinned;
    const uint8_t queenPinned = Sq("d2") | ReachMarkPinned;

    // The cheapest usable entry; the first wins a tie.
    const uint8_t plain[] = {Sq("d2"), Sq("b4"), Sq("c3")};
    EXPECT_EQ(FindCheapestCapturer(board, 3, plain, Sq("b4")), Sq("b4"));
    // A knight pinned on the e1-a5 diagonal can never stay on it.
    const uint8_t pinnedKnight[] = {Sq("d2"), knightPinned, n1};
    EXPECT_EQ(FindCheapestCapturer(board, 3, pinnedKnight, Sq("b5")), Sq("d2"));
    // A pinned queen may take along its pin line, and keeps its mark.
    const uint8_t pinnedQueen[] = {queenPinned, n1};
    EXPECT_EQ(FindCheapestCapturer(board, 2, pinnedQueen, Sq("c3")), queenPinned);
    EXPECT_EQ(FindCheapestCapturer(board, 2, pinnedQueen, Sq("d4")), 255);
    EXPECT_EQ(FindCheapestCapturer(board, 0, plain, Sq("b4")), 255);
}

TEST(IsSquareHeldByBlack, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* own;
        bool accountKnight;
        bool expected;
    };
    // The square asked about is d5 throughout.
    const Case cases[] = {
        {"NoWhiteCapturer", {"Kh1", "ke8"}, "d5", false, true},
        {"PawnAwayFromKingWinsDespiteDefence", {"Kh1", "kh8", "Pc4", "pe6", "pc6", "qd8"}, "d5", false, false},
        {"LonePawnNextToKingKingDefends", {"Kh1", "ke6", "Pc4"}, "d5", false, true},
        {"LonePawnNextToKingOnlyOwnDefender", {"Kh1", "ke6", "Pc4"}, "e6", false, false},
        {"PawnWithSecondCapturer", {"Kh1", "ke6", "Pc4", "Nb4"}, "d5", false, false},
        {"KnightUndefended", {"Kh1", "kh8", "Nb4"}, "d5", false, false},
        {"KnightDefendedOnce", {"Kh1", "kh8", "Nb4", "pe6"}, "d5", false, true},
        {"KnightAccountedFor", {"Kh1", "kh8", "Nb4"}, "d5", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        TSquareList accounted;
        if (c.accountKnight)
            accounted.Add(Sq("b4"));
        const Square own = Sq(c.own);
        EXPECT_EQ(IsSquareHeldByBlack(b, 3, 4, FileOf(own), RankOf(own), accounted), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(FloodLinesFromSquare, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool expected;
        std::initializer_list<std::string_view> region;
    };
    // The flood starts on h8 throughout.
    const Case cases[] = {
        {"ShutCorner", {"Kc1", "ka3", "pg8", "ph7"}, true, {}},
        {"OneStepDown", {"Kc1", "ka3", "ph6", "pg8", "pg6", "pf7"}, true, {"h7", "g7"}},
        {"TooLongALine", {"Kc1", "ka3", "ph5", "pg8", "pg7", "pg6"}, false, {}},
        {"SecondFile", {"Kc1", "ka3", "ph6", "pg8", "pf7", "pg5"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        TSquareList region, accounted;
        ASSERT_EQ(FloodLinesFromSquare(b, 7, 7, region, accounted), c.expected);
        if (c.expected) {
            ASSERT_EQ(region.count, c.region.size());
            for (std::string_view s : c.region)
                EXPECT_TRUE(region.Contains(Sq(s))) << s;
        }
    }
}

TEST(AreSquareLinesOpenToWhite, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* centre;
        bool expected;
        const char* listed;  // square added to the list, or empty
    };
    const Case cases[] = {
        // Every direction ends at a black man or passes only squares next to the centre.
        {"ShutByBlackMen", "Kh1 kh8 nd1 pa4", "a1", "b2", false, ""},
        {"WhiteRookOnTheRank", "Kh1 Rd1 kh8 pa4", "a1", "b2", true, ""},
        {"BlackManStopsTheRook", "Kh1 Ra5 kh8 nd1 pa4", "a1", "b2", false, ""},
        // A square beyond the centre's neighbours that no white man can take on counts as open.
        {"FarSquareWithoutCapturer", "Kh1 kh8 ne1 pa4", "a1", "b2", true, ""},
        // A white pawn that can take there is listed, and the walk goes on to the black man.
        {"FarSquareTakenByPawnListed", "Kh1 Pd2 kh8 nd3 pa5 pa2", "a3", "a3", false, "d2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const Square s = Sq(c.square), centre = Sq(c.centre);
        uint8_t scratch = 0;
        TSquareList list;
        EXPECT_EQ(AreSquareLinesOpenToWhite(*p.root, FileOf(s), RankOf(s), FileOf(centre), RankOf(centre), scratch,
                      list),
            c.expected);
        EXPECT_EQ(list.count, *c.listed ? 1 : 0);
    }
}

TEST(ExtendRegionFromSquare, Cases)
{
    // The corner square walled in by black men joins the region and nothing else does.
    TestPosition shut("Kh1 kh8 pa2 nb1 nd1 pa4", {.halfMoves = 9});
    const TChessboard before = *shut.root;
    TSquareList region, held, out, excluded;
    EXPECT_TRUE(ExtendRegionFromSquare(*shut.root, 0, 0, region, held, out, excluded));
    EXPECT_EQ(region.count, 1);
    EXPECT_TRUE(region.Contains(Sq("a1")));
    EXPECT_TRUE(SameBoardFields(*shut.root, before));
    // A white rook on the rank breaks in.
    TestPosition open("Kh1 Rd1 kh8 pa2", {.halfMoves = 9});
    region.Clear();
    EXPECT_FALSE(ExtendRegionFromSquare(*open.root, 0, 0, region, held, out, excluded));
    EXPECT_TRUE(region.Contains(Sq("a1")));
}

TEST(FindWhitePawnBlockBelow, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* start;
        bool expected;
        const char* holding;  // the square recorded, or empty
    };
    const Case cases[] = {
        {"WhitePawnBelowOnTheFile", "Kh1 Pd4 kh8", "d6", true, "d4"},
        {"BlackManBelowOnTheFile", "Kh1 kh8 nd3", "d6", true, ""},
        {"EmptyFileBelow", "Kh1 kh8", "d6", false, ""},
        {"WhiteKingPassedOver", "Kd4 Pd2 kh8", "d6", true, "d2"},
        // A free white pawn beside the file holds it.
        {"SidePawnHolds", "Kh1 Pc4 kh8", "d6", true, "c4"},
        // A white officer beside the file lets White through.
        {"OfficerBeside", "Kh1 Nc4 kh8 pd2", "d6", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        const Square s = Sq(c.start);
        TSquareList accounted, holding;
        EXPECT_EQ(FindWhitePawnBlockBelow(*p.root, FileOf(s), RankOf(s), accounted, holding), c.expected);
        EXPECT_EQ(holding.count, *c.holding ? 1 : 0);
        if (*c.holding) {
            EXPECT_TRUE(holding.Contains(Sq(c.holding)));
        }
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}
