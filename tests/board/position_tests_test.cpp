/*
 * Tests helpers that change a board for a moment, such as flipping it, lifting a man or making and
 * undoing a move, and the walk from a node to its root. The board tests change a board and compare
 * squares, counts, kept squares and king fields with what the step should leave. Where a change is
 * taken back, a copy made beforehand shows whether a count or kept square was left behind.
 */
#include "board/position_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// Every piece count of the node agrees with the squares.
bool CountsMatchSquares(const TChessboard& board)
{
    // Compares whole code bytes. A board has 64 squares, so narrowing the result to uint8_t loses
    // nothing.
    auto count = [&](PieceCode code) {
        return static_cast<uint8_t>(std::count(board.squares, board.squares + 64, code));
    };
    return board.whiteQueenCount == count(WHITE_QUEEN) && board.whiteRookCount == count(WHITE_ROOK) &&
        board.whiteBishopCount == count(WHITE_BISHOP) && board.whiteKnightCount == count(WHITE_KNIGHT) &&
        board.whitePawnCount == count(WHITE_PAWN) && board.blackQueenCount == count(BLACK_QUEEN) &&
        board.blackRookCount == count(BLACK_ROOK) && board.blackBishopCount == count(BLACK_BISHOP) &&
        board.blackKnightCount == count(BLACK_KNIGHT) && board.blackPawnCount == count(BLACK_PAWN);
}

}  // namespace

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

    // Rank r goes to 7 - r and the file stays, so a second flip undoes the first.
    FlipBoardAndSwapColours(board);
    EXPECT_TRUE(SameBoardFields(board, before));
}

TEST(LiftPieceScoped, LowersTheCountAndMovesTheSecondKeptSquareUp)
{
    TChessboard board = BoardOf({"Ke1", "Ra1", "Rh1", "ke8"}, {.derive = Derive::None});
    TLiftedPiece lifted;
    // The kept squares stand in the order the rooks were put down, a1 then h1. Lifting a1 moves h1
    // to index 0, and PutPiece then appends a1 at index 1, so lifting and putting back restores
    // the count but not the order.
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

TEST(ScopedPieceMove, MakeThenUndoRestoresEveryByte)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        // With 0 a pawn that reaches the last rank becomes a queen; moves without promotion pass 0
        // as well.
        uint8_t promotionKind;
        PieceCode placed;
    } cases[] = {
        {"CaptureWithQueenPromotion", "Ke1 Ra1 Rh1 Pg7 ke8 nh8", "g7", "h8", 0, WHITE_QUEEN},
        {"CaptureWithKnightPromotion", "Ke1 Pg7 ke8 rh8", "g7", "h8", KIND_KNIGHT, WHITE_KNIGHT},
        {"BlackPromotion", "Ke8 kh8 pb2 Ra1", "b2", "a1", 0, BLACK_QUEEN},
        {"KingCapture", "Ke1 ke8 nd2", "e1", "d2", 0, WHITE_KING},
        {"BlackKingStep", "Ke1 ke8", "e8", "f7", 0, BLACK_KING},
        {"FirstOfTwoKeptRooks", "Ke1 Ra1 Rh1 ke8", "a1", "a5", 0, WHITE_ROOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        // A byte copy also covers the order of the kept squares: after Undo the rook from a1 must
        // be in its old slot, not appended behind h1 as PutPiece would do.
        alignas(TChessboard) unsigned char before[sizeof(TChessboard)];
        std::memcpy(before, &board, sizeof before);

        ScopedPieceMove move;
        move.Make(board, Sq(c.from), Sq(c.to), c.promotionKind);
        EXPECT_EQ(board.squares[Sq(c.to)], c.placed);
        EXPECT_EQ(board.squares[Sq(c.from)], 0);
        // Checked in the middle of the move, when a captured man must be off its count and a
        // promotion must have traded a pawn for the new man.
        EXPECT_TRUE(CountsMatchSquares(board));
        if (c.placed == WHITE_KING) {
            EXPECT_EQ(MakeSquare(board.whiteKingFile, board.whiteKingRank), Sq(c.to));
        }
        if (c.placed == BLACK_KING) {
            EXPECT_EQ(MakeSquare(board.blackKingFile, board.blackKingRank), Sq(c.to));
        }

        move.Undo();
        EXPECT_EQ(std::memcmp(before, &board, sizeof before), 0);
    }
}

TEST(IsBlackPinnedWithSquareVacated, PinOpensWhenTheSquareIsEmptied)
{
    // The black knight on e6 is shielded from the rook on e1 by the pawn on e3 until e3 is vacated.
    TChessboard board = BoardOf("Kh1 ke8 ne6 Pe3 Re1");
    // The arguments are the man's file and rank (e6 is 4, 5), the target's (d4 is 3, 3) and the
    // square to empty. Emptying a1, which is empty anyway, leaves the pawn on e3 as a shield, so
    // there is no pin.
    EXPECT_FALSE(IsBlackPinnedWithSquareVacated(board, 4, 5, 3, 3, Sq("a1")));
    EXPECT_TRUE(IsBlackPinnedWithSquareVacated(board, 4, 5, 3, 3, Sq("e3")));
    EXPECT_EQ(board.squares[Sq("e3")], WHITE_PAWN);
    EXPECT_EQ(board.whitePawnCount, 1);
    // A move along the pin line stays legal.
    EXPECT_FALSE(IsBlackPinnedWithSquareVacated(board, 4, 5, 4, 4, Sq("e3")));
}

TEST(GetRootNode, FollowsParentsToTheRoot)
{
    TestPosition position("Kh1 kh8 Ra1");
    EXPECT_EQ(&GetRootNode(position.Node()), &position.Node());
    // The grandchild lies two parents below the root, so a single step up would return the child
    // instead.
    TChessboard& child = position.PlayByHand("a1", "a2");
    TChessboard& grandchild = position.PlayByHand("h8", "g8");
    EXPECT_EQ(&GetRootNode(child), &position.Node());
    EXPECT_EQ(&GetRootNode(grandchild), &position.Node());
}
