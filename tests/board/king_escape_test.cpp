#include "board/king_escape.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_position.h"

TEST(CountBlackKingEscapes, NoFlightsIsZeroForAnyTolerance)
{
    // Black king h8 boxed in by its own men.
    TChessboard b = BoardOf({"Ka1", "kh8", "pg7", "ph7", "ng8"});
    for (uint8_t n : {0, 1, 3})
        for (int8_t mode : {0, 1, -2})
            EXPECT_EQ(CountBlackKingEscapes(b, n, mode), 0);
}

TEST(CountBlackKingEscapes, ModeZeroAndFarOverTheToleranceReturnTheCount)
{
    TChessboard b = BoardOf({"Ka1", "ke5", "Rh1"});  // the king in the open: eight flights
    const TChessboard before = b;
    const uint8_t c = CountBlackKingEscapes(b, 0, 0);
    EXPECT_EQ(c, 8);
    EXPECT_EQ(CountBlackKingEscapes(b, 5, -2), 8);  // c = n + 3: at once
    EXPECT_EQ(std::memcmp(before.squares, b.squares, 64), 0);
    EXPECT_EQ(b.blackKingFile, before.blackKingFile);
}

TEST(CountBlackKingEscapes, HangingNeighbourIsTakenOffForTheRecount)
{
    // The knight on d7 is defended only by its king and attacked twice: without it the rook
    // covers d8, the only flight. A knight another black piece defends stays.
    TChessboard hanging = BoardOf({"Ka1", "ke8", "nd7", "Rd1", "Bb5", "pe7", "pf7", "bf8"});
    TChessboard defended = BoardOf({"Ka1", "ke8", "nd7", "Rd1", "Bb5", "pe7", "pf7", "bf8", "bc8"});
    EXPECT_EQ(CountBlackKingEscapes(hanging, 0, 0), 0);
    EXPECT_EQ(CountBlackKingEscapes(defended, 0, 0), 1);
    EXPECT_EQ(hanging.squares[Sq("d7")], BLACK_KNIGHT);
    EXPECT_EQ(hanging.blackKingFile, 4);
}

TEST(CountBlackKingEscapesEdgeHalf, EdgeFlightsCountHalf)
{
    // King a8, flights a7 and b8 (both on the edge), b7 covered by the knight: 2 - 1 = 1.
    TChessboard b = BoardOf({"Kh1", "ka8", "Nd6"});
    EXPECT_EQ(CountBlackKingEscapesEdgeHalf(b, 1, 0), 1);
    EXPECT_EQ(CountBlackKingEscapes(b, 1, 0), 2);
}

TEST(HasHangingPieceNextToBlackKing, Examples)
{
    // A pawn next to its king that another pawn defends never hangs.
    EXPECT_FALSE(HasHangingPieceNextToBlackKing(BoardOf({"Ka1", "ke7", "pd6", "pc7", "Rd1", "Bb4"})));
    EXPECT_TRUE(HasHangingPieceNextToBlackKing(BoardOf({"Ka1", "ke7", "pd6", "Rd1", "Bb4"})));
    // Undefended but for the king, attacked twice: White wins it.
    EXPECT_TRUE(HasHangingPieceNextToBlackKing(BoardOf({"Ka1", "ke8", "nd7", "Rd1", "Bb5"})));
    // Attacked once: not won.
    EXPECT_FALSE(HasHangingPieceNextToBlackKing(BoardOf({"Ka1", "ke8", "nd7", "Rd1"})));
    // The white king next to the piece: any other white capturer is enough.
    EXPECT_TRUE(HasHangingPieceNextToBlackKing(BoardOf({"Kc6", "ke8", "nd7", "Rd1"})));
    // Two attackers, both pinned: no unpinned capturer.
    EXPECT_FALSE(HasHangingPieceNextToBlackKing(BoardOf({"Kd2", "ke8", "nd7", "Rd3", "rd5", "Bc6", "bb5"})));
}
