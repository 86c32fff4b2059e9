/*
 * Tests the functions that write, derive and check the state of a board, from the starting
 * position to check fields, pins and the ranges of derived values. Most tests run a table of rows:
 * BoardOf turns the piece text into a board, the function under test runs on it, and the answer is
 * compared with the row, whose name goes to SCOPED_TRACE so that a failure names it. In the texts
 * capitals are White's men and small letters Black's.
 */
#include "board/position_state.h"

#include <gtest/gtest.h>

#include <string>

#include "board/setup.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The number of half-moves selects the side to move: the cases below rely on 9 meaning White and 8
// meaning Black.
const PositionOptions kSetUp{.derive = Derive::SetUp, .halfMoves = 9};
const PositionOptions kBlackToMove{.derive = Derive::SetUp, .halfMoves = 8};

}  // namespace

TEST(SetUpInitialPosition, WritesTheCodesOfBothSidesAndLeavesTheMiddleRanks)
{
    TChessboard board(false);
    board.squares[Sq("e4")] = 0x77;  // ranks 3 to 6 are not written
    board.whiteKingCheck = board.blackKingCheck = 3;
    SetUpInitialPosition(board);
    // The two tables differ in the colour bits, 0x40 for White and 0x80 for Black. The queen's
    // 0x4C holds the bits of both the rook's 0x48 and the bishop's 0x44.
    const uint8_t first[8] = {0x48, 0x50, 0x44, 0x4C, 0x41, 0x44, 0x50, 0x48};
    const uint8_t eighth[8] = {0x88, 0x90, 0x84, 0x8C, 0x81, 0x84, 0x90, 0x88};
    for (int file = 0; file < 8; ++file) {
        SCOPED_TRACE(file);
        EXPECT_EQ(board.squares[MakeSquare(file, 0)], first[file]);
        EXPECT_EQ(board.squares[MakeSquare(file, 1)], 0x42);
        EXPECT_EQ(board.squares[MakeSquare(file, 6)], 0x82);
        EXPECT_EQ(board.squares[MakeSquare(file, 7)], eighth[file]);
    }
    EXPECT_EQ(board.squares[Sq("e4")], 0x77);
    EXPECT_EQ(board.WhiteKingSquare(), Sq("e1"));
    EXPECT_EQ(board.BlackKingSquare(), Sq("e8"));
    EXPECT_EQ(board.whiteKingCheck, kNoCheck);
    EXPECT_EQ(board.blackKingCheck, kNoCheck);
    // What the set-up derives from it is a legal start.
    EXPECT_TRUE(TrySetUpPosition(board, true));
    EXPECT_EQ(board.whitePawnCount, 8);
    EXPECT_EQ(board.blackKnightCount, 2);
}

TEST(UpdateCheckSquares, ChecksAndTheBlackKingsEdgeClass)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Holds kNoCheck, the square of the single checking man, or kDoubleCheck. When both kings
        // are in check the answer is false, yet both fields are still written.
        uint8_t whiteCheck;
        uint8_t blackCheck;
        bool answer;
        uint8_t edgeClass;  // checked when the answer is true
    };
    // The edge class is the smaller of the king's file and rank distances to the edge. For a king
    // on a5 the file gives 0 and the rank gives 3, so the class is 0; on d5 both give 3.
    const Case cases[] = {
        {"NoCheckKingInTheCorner", "Ke1 kh8", kNoCheck, kNoCheck, true, 0},
        {"BlackCheckedByARook", "Ke1 kb7 Rb1", kNoCheck, Sq("b1"), true, 1},
        {"DoubleCheck", "Ke1 kd5 Rd1 Nf4", kNoCheck, kDoubleCheck, true, 3},
        {"WhiteCheckedByAKnight", "Ke1 kc6 nd3", Sq("d3"), kNoCheck, true, 2},
        {"FileClassIsTheSmaller", "Ke1 ka5", kNoCheck, kNoCheck, true, 0},
        {"BothChecked", "Ke1 ke8 Re4 rb1", Sq("b1"), Sq("e4"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces, {.derive = Derive::None});
        board.whiteKingCheck = board.blackKingCheck = 17;
        // The distance bits start set, so a corner king gets class 0 only if the old bits are
        // cleared first; or-ing the new class in would leave them.
        board.stateFlags = SF_WHITEMARKEDLINE | SF_BLACKKINGEDGEDISTANCE;
        EXPECT_EQ(UpdateCheckSquares(board), c.answer);
        EXPECT_EQ(board.whiteKingCheck, c.whiteCheck);
        EXPECT_EQ(board.blackKingCheck, c.blackCheck);
        if (c.answer) {
            EXPECT_EQ(board.BlackKingEdgeDistance(), c.edgeClass);
            EXPECT_TRUE(board.stateFlags & SF_WHITEMARKEDLINE);  // the other bits stay
        }
    }
}

// The answer depends on who moves: with a white rook on a8 and the black king on e8 it is
// kNotInCheck for White and kInCheck for Black.
TEST(CheckKind, OfTheSideToMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        uint8_t kind;
    };
    const Case cases[] = {
        {"WhiteNotInCheck", "Ke1 ke8", kSetUp, kNotInCheck},
        {"WhiteInCheck", "Ke1 ke8 ra1", kSetUp, kInCheck},
        {"BlackInCheckButWhiteToMove", "Ke1 ke8 Ra8", kSetUp, kNotInCheck},
        {"BlackInCheck", "Ke1 ke8 Ra8", kBlackToMove, kInCheck},
        {"BlackInDoubleCheck", "Ke1 ke8 Ra8 Nf6", kBlackToMove, kInDoubleCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckKind(BoardOf(c.pieces, c.options)), c.kind);
    }
}

// A knight, or a bishop on a rank, cannot move along the pinner's line, so its square is returned.
// A rook on the rank, or a bishop or queen on the diagonal, can still slide along the line and
// take the pinner, and the answer is 0.
TEST(PinnedBlackPieceSquare, TheBlackManBetweenTheLinePieceAndTheKing)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pinner;
        Square pinned;
    };
    const Case cases[] = {
        {"RookPinsAKnightOnTheFile", "Ke1 ke8 Re2 ne5", "e2", Sq("e5")},
        {"BishopPinsARook", "Ke1 kh8 Bb2 rf6", "b2", Sq("f6")},
        {"QueenPinsABishopOnTheRank", "Ke1 ka5 Qh5 bd5", "h5", Sq("d5")},
        {"ARookOnTheRankIsNotPinnedByARook", "Ke1 ke8 Ra8 rc8", "a8", 0},
        {"ABishopOnTheDiagonalIsNotPinnedByABishop", "Ke1 kh8 Bb2 bf6", "b2", 0},
        {"TheQueenOnTheDiagonalIsNotPinnedByTheQueen", "Ke1 kh8 Qb2 qf6", "b2", 0},
        {"ARookPinsNothingOnADiagonal", "Ke1 kh8 Rb2 nf6", "b2", 0},
        {"ABishopPinsNothingOnAFile", "Ke1 ke8 Be2 ne5", "e2", 0},
        {"AWhiteManBetween", "Ke1 ke8 Re2 Ne5", "e2", 0},
        {"TwoBlackMenBetween", "Ke1 ke8 Re2 ne5 pe6", "e2", 0},
        {"NothingBetweenIsCheck", "Ke1 ke8 Re2", "e2", 0},
        {"NotOnALine", "Ke1 ke8 Rd2 nd5", "d2", 0},
        {"AKnightPinsNothing", "Ke1 kh8 Nd4 rf6", "d4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces, kSetUp);
        EXPECT_EQ(PinnedBlackPieceSquare(board, Sq(c.pinner)), c.pinned);
    }
}

TEST(IsSane, EachDerivedFieldOutOfItsRangeFails)
{
    struct Case {
        const char* name;
        void (*spoil)(TChessboard&);
        bool sane;
    };
    // The test is of ranges, not of agreement with the squares: 64 rooks pass on a board that
    // holds one, while 65 knights fail. The double check code passes too, though nobody gives
    // check here.
    const Case cases[] = {
        {"SetUpBoard", [](TChessboard&) {}, true},
        {"WhiteKingFile8", [](TChessboard& b) { b.whiteKingFile = 8; }, false},
        {"BlackKingFile8", [](TChessboard& b) { b.blackKingFile = 8; }, false},
        {"BlackKingRank255", [](TChessboard& b) { b.blackKingRank = 255; }, false},
        {"SixtyFourRooks", [](TChessboard& b) { b.whiteRookCount = 64; }, true},
        {"SixtyFiveKnights", [](TChessboard& b) { b.blackKnightCount = 65; }, false},
        {"DoubleCheckCode", [](TChessboard& b) { b.blackKingCheck = kDoubleCheck; }, true},
        {"CheckCode65", [](TChessboard& b) { b.whiteKingCheck = 65; }, false},
        {"KeptFlag2", [](TChessboard& b) { b.officerSquaresKept = 2; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf("Ke1 ke8 Ra1 nb8", kSetUp);
        c.spoil(board);
        EXPECT_EQ(IsSane(board), c.sane);
    }
}

TEST(IsGeneratedMove, OnlyMovesTheGeneratorsGiveTheSideToMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        TMove move;
        bool generated;
    };
    // A promotion must carry a kind a pawn may become: 12, the queen, is accepted, while 1, the
    // king, and a missing kind are refused. The last row builds its move from numbers, since 64 is
    // one past the last square and has no name in text.
    const Case cases[] = {
        {"RookAlongTheFile", "Ke1 ke8 Ra1", kSetUp, MoveFromText("a1a7"), true},
        {"RookDiagonally", "Ke1 ke8 Ra1", kSetUp, MoveFromText("a1b2"), false},
        {"PawnThreeSquares", "Ke1 ke8 Pc2", kSetUp, MoveFromText("c2c5"), false},
        {"PromotionToAQueen", "Ke1 ka8 Pc7", kSetUp, MoveFromText("c7c8=12"), true},
        {"PromotionToAKing", "Ke1 ka8 Pc7", kSetUp, MoveFromText("c7c8=1"), false},
        {"PromotionKindMissing", "Ke1 ka8 Pc7", kSetUp, MoveFromText("c7c8"), false},
        {"TheOtherSidesMan", "Ke1 ke8 Ra1 ra8", kSetUp, MoveFromText("a8a2"), false},
        {"BlackToMove", "Ke1 ke8 Ra1 ra8", kBlackToMove, MoveFromText("a8a2"), true},
        {"EmptyFromSquare", "Ke1 ke8", kSetUp, MoveFromText("d1d2"), false},
        {"SquareOffTheBoard", "Ke1 ke8", kSetUp, MakeMove(4, 64), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsGeneratedMove(BoardOf(c.pieces, c.options), c.move), c.generated);
    }
}
