#include "board/mobile_pieces.h"

#include <gtest/gtest.h>

#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "support/test_position.h"

TEST(CountMobileWhitePieces, InCheckOnlyTheKingCounts)
{
    // The king on h1 is checked by the rook on h8 and has no legal move; the queen could take the rook.
    TestPosition stuck({"Kh1", "Pg2", "Bg1", "ka6", "rh8", "Qb8"}, {.derive = Derive::SetUpClear});
    ASSERT_TRUE(IsCheckCode(stuck.root->whiteKingCheck));
    EXPECT_EQ(CountMobileWhitePieces(*stuck.root), 0);
}

TEST(CountMobileWhitePieces, KingAloneAndPins)
{
    TestPosition alone({"Ke1", "ka8"}, {.derive = Derive::SetUpClear});
    EXPECT_EQ(CountMobileWhitePieces(*alone.root), 1);

    // The rook pinned on the e-file still moves along it; the knight pinned on the diagonal cannot.
    TestPosition pins({"Ke1", "Re3", "Nd2", "ka8", "re8", "bb4"}, {.derive = Derive::SetUpClear});
    EXPECT_EQ(CountWhitePiecesWithLegalMove(*pins.root), 2);  // king and rook
}

TEST(CountMobileWhitePieces, PawnBlockedByATrackedFigure)
{
    TestPosition line({"Ke1", "Rd4", "ka8", "pd5", "nb6"}, {.derive = Derive::SetUpClear});
    TChessboard& b = *line.root;
    b.analysisData->m_ucTrackedFigureCount = 1;
    b.analysisData->m_aucTrackedFigureSquares[0] = Sq("b6");
    EXPECT_EQ(CountWhitePiecesWithLegalMove(b), 1);  // the king alone; the rook under d5 is left out
    b.analysisData->m_ucTrackedFigureCount = 0;
    EXPECT_EQ(CountWhitePiecesWithLegalMove(b), 2);
}

TEST(CountMobileWhitePieces, BlackToMoveAndInCheckCountsThePositionAsItStands)
{
    TestPosition line({"Ke1", "Qd1", "Ra1", "ke8"}, {.derive = Derive::SetUpClear, .halfMoves = 8});
    line.root->blackKingCheck = Sq("a1");  // as if the rook checked; the count must not recurse
    EXPECT_EQ(CountMobileWhitePieces(*line.root), 3);
}
