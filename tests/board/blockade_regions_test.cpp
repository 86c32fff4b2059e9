#include "board/blockade_regions.h"

#include <gtest/gtest.h>

#include "board/reach.h"
#include "board/setup.h"
#include "support/board_builder.h"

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
