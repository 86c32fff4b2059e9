#include "board/blockade_regions.h"

#include <gtest/gtest.h>

#include "board/reach.h"
#include "board/setup.h"
#include "support/board_builder.h"
#include "support/board_compare.h"
#include "support/random_positions.h"

TEST(FindCheapestCapturer, SkipsBatteriesAndPinsThatForbidTheCapture)
{
    TChessboard board(false);
    PlacePieces(board, {"Ke1", "Qd2", "Nc3", "Bb4", "Ra1", "ke8", "ba5", "rh4"});
    SetUpPosition(board, false);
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
        const TChessboard b = DerivedBoard(c.pieces);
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
        const TChessboard b = DerivedBoard(c.pieces);
        TSquareList region, accounted;
        ASSERT_EQ(FloodLinesFromSquare(b, 7, 7, region, accounted), c.expected);
        if (c.expected) {
            ASSERT_EQ(region.count, c.region.size());
            for (std::string_view s : c.region)
                EXPECT_TRUE(region.Contains(Sq(s))) << s;
        }
    }
}
