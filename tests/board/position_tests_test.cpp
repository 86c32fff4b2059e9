#include "board/position_tests.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {}  // namespace

TEST(FlipBoardAndSwapColours, MirrorsRanksAndExchangesColours)
{
    TChessboard board = BoardOf({"Ke1", "Qd1", "Pe2", "kg8", "nb8", "ph7"}, {.derive = Derive::None});
    const TChessboard before = board;
    FlipBoardAndSwapColours(board);
    EXPECT_EQ(board.squares[Sq("e8")], BLACK_KING);
    EXPECT_EQ(board.squares[Sq("d8")], BLACK_QUEEN);
    EXPECT_EQ(board.squares[Sq("e7")], BLACK_PAWN);
    EXPECT_EQ(board.squares[Sq("g1")], WHITE_KING);
    EXPECT_EQ(board.squares[Sq("b1")], WHITE_KNIGHT);
    EXPECT_EQ(board.squares[Sq("h2")], WHITE_PAWN);
    EXPECT_EQ(board.squares[Sq("e1")], 0);
    // Only the squares change: the caller sets the position up again.
    EXPECT_EQ(board.whiteKingFile, before.whiteKingFile);
    EXPECT_EQ(board.whiteQueenCount, before.whiteQueenCount);
    EXPECT_EQ(board.blackKnightCount, before.blackKnightCount);

    FlipBoardAndSwapColours(board);
    EXPECT_TRUE(SameBoardFields(board, before));
}

TEST(LiftPieceScoped, LowersTheCountAndMovesTheSecondKeptSquareUp)
{
    TChessboard board = BoardOf({"Ke1", "Ra1", "Rh1", "ke8"}, {.derive = Derive::None});
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, board, Sq("a1"));
    EXPECT_EQ(lifted.board, &board);
    EXPECT_EQ(lifted.code, WHITE_ROOK);
    EXPECT_EQ(lifted.square, Sq("a1"));
    EXPECT_EQ(board.squares[Sq("a1")], 0);
    EXPECT_EQ(board.whiteRookCount, 1);
    EXPECT_EQ(board.whiteRookSquares[0], Sq("h1"));

    PutPiece(board, lifted.square, lifted.code);
    EXPECT_EQ(board.whiteRookCount, 2);
    EXPECT_EQ(board.whiteRookSquares[0], Sq("h1"));
    EXPECT_EQ(board.whiteRookSquares[1], Sq("a1"));
    EXPECT_EQ(board.officerSquaresKept, 1);
}

TEST(LiftPieceScoped, SecondKeptSquareAndBlackPiecesAndEmptySquares)
{
    TChessboard board = BoardOf({"Ke1", "Nb1", "Ng1", "ke8", "pd7", "qd8"}, {.derive = Derive::None});
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, board, Sq("g1"));
    EXPECT_EQ(board.whiteKnightCount, 1);
    EXPECT_EQ(board.whiteKnightSquares[0], Sq("b1"));

    LiftPieceScoped(lifted, board, Sq("d7"));
    EXPECT_EQ(board.blackPawnCount, 0);
    LiftPieceScoped(lifted, board, Sq("d8"));
    EXPECT_EQ(board.blackQueenCount, 0);

    const TChessboard before = board;
    LiftPieceScoped(lifted, board, Sq("c4"));
    EXPECT_EQ(lifted.code, 0);
    EXPECT_TRUE(SameBoardFields(board, before));
}
