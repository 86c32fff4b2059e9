/*
 * Pins down the results of a group of board and move-list helpers by running each on small
 * hand-built positions. Boards are built from piece lists in which an upper-case letter is a white
 * piece and a lower-case one a black piece, and the answers are compared with squares, counts or
 * scores worked out by hand. Most tests walk a table of cases, where SCOPED_TRACE names the
 * failing row and the non-fatal EXPECT macros let the remaining rows run. The key-adjusting helper
 * differs in that it rewrites its list in place, so its tests inspect the order and scores left
 * behind.
 */
#include "heuristics/position/reply_line_utilities.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The score field is unsigned but carries a signed value: -2 is stored as 254, and a reader has to
// cast back to int8_t to see -2 again.
TMove Scored(const char* text, int8_t score)
{
    TMove m = MoveFromText(text);
    m.score = static_cast<uint8_t>(score);
    return m;
}

// Packs the from square into the low byte and the to square into the high byte, so swapping the
// arguments gives a different value.
uint16_t MovePair(const char* from, const char* to) { return static_cast<uint16_t>(Sq(from) | (Sq(to) << 8)); }

}  // namespace

// The rows cover both ways a list ends, by its count and by a dropped move. A black pawn as the
// first mover gives false even though both moves start on d7, and the score of -2 in OnePiece
// shows that an ordinary negative score does not cut the list short.
TEST(AllMovesFromOnePiece, Cases)
{
    const TChessboard board = BoardOf("Ka1 kh8 Rb2 nc3 pd7");
    struct Case {
        const char* name;
        std::vector<TMove> moves;
        bool expected;
    };
    const Case cases[] = {
        {"EmptyList", {}, false},
        {"FirstDropped", {Scored("c3d5", kDroppedMoveScore), Scored("c3e4", 0)}, false},
        {"BlackPawnFirst", {Scored("d7d6", 0), Scored("d7d5", 0)}, false},
        {"OnePiece", {Scored("c3d5", 0), Scored("c3e4", 3), Scored("c3b1", -2)}, true},
        {"TwoPieces", {Scored("c3d5", 0), Scored("h8g8", 3)}, false},
        // A dropped second move ends the list: the first move alone decides.
        {"SecondDropped", {Scored("c3d5", 0), Scored("h8g8", kDroppedMoveScore)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AllMovesFromOnePiece(board, c.moves.data(), static_cast<int>(c.moves.size())), c.expected);
    }
}

// Any white piece counts, not just one that moves diagonally: from e4 the knight on c2 is returned
// ahead of the bishop on g6. The last two rows each put a piece on both arms of one diagonal, so
// they fix the search order as well as the result.
TEST(FindWhitePieceOnDiagonals, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        Square expected;
    };
    const Case cases[] = {
        {"BlackPawnBetweenIsPassed", "Ka1 kh8 Bb2 pc3", "e5", Sq("b2")},
        {"NoneOnTheDiagonals", "Ka1 kh8 Rd1 pc3", "e4", kNoSquare},
        // Down-left comes before up-right.
        {"DownLeftFirst", "Ka1 kh8 Bg6 Nc2", "e4", Sq("c2")},
        {"UpLeftBeforeDownRight", "Ka1 kh8 Qb7 Ng2", "e4", Sq("b7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindWhitePieceOnDiagonals(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

// A queen wins over a rook on a lower square: with Rb2 and Qe4 the answer is e4 in both modes.
// Among rooks the scan takes the lowest square, so c2 is found before g5 although g5 comes first
// in the piece text.
TEST(FindWhiteQueenOrRookSquare, KeptSquaresOrAScanFromA1)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool kept;
        Square expected;
    };
    const Case cases[] = {
        {"KeptQueen", "Ka1 kh8 Rb2 Qe4", true, Sq("e4")},
        {"KeptRook", "Ka1 kh8 Rg2 Bc3", true, Sq("g2")},
        {"Neither", "Ka1 kh8 Bc3 Nd4", true, kNoSquare},
        {"ScanQueen", "Ka1 kh8 Rb2 Qe4", false, Sq("e4")},
        {"ScanFirstRook", "Ka1 kh8 Rg5 Rc2", false, Sq("c2")},
        {"ScanNeither", "Ka1 kh8 Nd4", false, kNoSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        // Selects the path under test: nonzero lets the helper use the officer squares kept in the
        // board, zero makes it search the board itself.
        board.officerSquaresKept = c.kept ? 1 : 0;
        EXPECT_EQ(FindWhiteQueenOrRookSquare(board), c.expected);
    }
}

// Each line counts its empty squares plus a white piece that ends it, while a black piece ends it
// without being counted. For the rook on d4 that is e4 to the right (1), c4 and b4 to the left
// (2), d5 and d6 upwards (2), and d3 to d1 downwards (3), 8 in all.
TEST(CountBlackLineMoves, EmptySquaresAndAWhitePieceAtTheEnd)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool diagonal;
        uint8_t expected;
    };
    const Case cases[] = {
        // a2..a7 empty and the white piece on a8: 7; the black piece on b1 ends that line at once.
        {"StraightA1", "Ke3 kh6 Ra8 nb1 ra1", "a1", false, 7},
        {"StraightMiddle", "Kh1 kh8 rd4 Pd6 pf4 Nb4", "d4", false, 1 + 2 + 2 + 3},
        {"DiagonalA1", "Kh1 kh7 ba1 Nd4", "a1", true, 3},
        {"DiagonalBlockedAround", "Kh1 kh8 bd4 pc3 pe3 pc5 pe5", "d4", true, 0},
        {"DiagonalMiddle", "Kh1 kh8 bd4 Pf6 pb2", "d4", true, 2 + 3 + 3 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        const uint8_t n =
            c.diagonal ? CountBlackDiagonalMoves(board, Sq(c.square)) : CountBlackStraightMoves(board, Sq(c.square));
        EXPECT_EQ(n, c.expected);
    }
}

// The count includes the target itself when the walk reaches it. For the bishop on b2 and target
// f6, the squares e5, f6 and g7 qualify, giving 3.
TEST(ListSquaresNearTargetOnPieceLines, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* target;
        const char* piece;
        uint8_t expected;
    };
    const Case cases[] = {
        // Up the file: a7 and a8 lie beside the target.
        {"RookUpTheFile", "Kh1 kh8 Ra1", "a8", "a1", 2},
        // A zero rank step visits the rook's own square once and stops (it is occupied).
        {"ZeroStepCountsTheOwnSquare", "Kh1 kh8 Rd4", "d5", "d4", 3},
        // The walk ends after the first occupied square.
        {"BlockedFile", "Kh1 kh8 Rd1 pd6", "d7", "d1", 1},
        {"BishopDiagonal", "Ka1 kh8 Bb2", "f6", "b2", 3},
        // Near both diagonals through the target: each square once.
        {"QueenBothLines", "Ka1 kh8 Qd4", "e5", "d4", 6},
        {"KnightNoLines", "Ka1 kh8 Nd4", "e5", "d4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListSquaresNearTargetOnPieceLines(BoardOf(c.pieces), Sq(c.target), Sq(c.piece)), c.expected);
    }
}

// The lowered score is 10 - 18 = -8, and sorting in ascending signed order then gives -8, 0, 1, 5.
// Compared as unsigned bytes, -8 would be 248 and would land last.
TEST(AdjustKeysNearWhiteKing, EdgeKingLowersAndResorts)
{
    const TChessboard board = BoardOf("Ka4 kh8 rb7 nf6");
    TMove list[] = {Scored("b7b6", 0), Scored("b7c7", 5), Scored("b7b4", 10), Scored("f6e4", 1)};
    AdjustKeysNearWhiteKing(board, list, 4);
    // b4 beside the king on the a-file: 18 lower; the knight's move does not take part.
    EXPECT_TRUE(list[0].Equals(MoveFromText("b7b4")));
    EXPECT_EQ(static_cast<int8_t>(list[0].score), -8);
    EXPECT_TRUE(list[1].Equals(MoveFromText("b7b6")));
    EXPECT_TRUE(list[2].Equals(MoveFromText("f6e4")));
    EXPECT_TRUE(list[3].Equals(MoveFromText("b7c7")));
}

TEST(AdjustKeysNearWhiteKing, CentralKingLowersByFourOrLeavesTheOrder)
{
    {
        // From a king on e4 the rook's move to e5 drops from 3 to 3 - 4 = -1, which puts it ahead
        // of the scores 0 and 2.
        const TChessboard board = BoardOf("Ke4 kh8 rb5");
        TMove list[] = {Scored("b5b8", 2), Scored("b5e5", 3), Scored("b5a5", 0)};
        AdjustKeysNearWhiteKing(board, list, 3);
        EXPECT_TRUE(list[0].Equals(MoveFromText("b5e5")));
        EXPECT_EQ(static_cast<int8_t>(list[0].score), -1);
    }
    {
        // Nothing beside the king: the list keeps its unsorted order.
        const TChessboard board = BoardOf("Ke4 kh8 rb5");
        // Sorting would bring -3 in front of 2, so finding 2 still first proves that no sort took
        // place.
        TMove list[] = {Scored("b5b8", 2), Scored("b5b1", -3), Scored("b5c5", kDroppedMoveScore)};
        AdjustKeysNearWhiteKing(board, list, 3);
        EXPECT_EQ(static_cast<int8_t>(list[0].score), 2);
        EXPECT_EQ(static_cast<int8_t>(list[1].score), -3);
    }
    {
        // A low score stops at -128 instead of wrapping to a high one.
        const TChessboard board = BoardOf("Ka4 kh8 rb7");
        // Here -120 - 18 = -138 does not fit in int8_t; wrapped, it would read as 118 and send the
        // move to the far end of the order.
        TMove list[] = {Scored("b7b4", -120)};
        AdjustKeysNearWhiteKing(board, list, 1);
        EXPECT_EQ(static_cast<int8_t>(list[0].score), -128);
    }
}

// The square and both ends of the move must share one and the same diagonal; the square may itself
// be an end of the move, as c3 is in c3-h8.
TEST(IsMoveOnDiagonalWithSquare, OneDiagonalLineOnly)
{
    const TChessboard board = BoardOf("Ka1 kh8");
    struct Case {
        const char* name;
        const char* square;
        uint16_t move;
        bool expected;
    };
    // In the last row both bytes of 0xFFFF are 255, outside the 0 to 63 range of real squares, so
    // the pair must be rejected and not treated as a line.
    const Case cases[] = {
        {"AlongTheLine", "c3", MovePair("a1", "e5"), true},
        {"OneEndIsTheSquare", "c3", MovePair("c3", "h8"), true},
        {"OffTheDiagonal", "c3", MovePair("a1", "a4"), false},
        // Both squares diagonal to d4, but on its two different diagonals.
        {"TwoDiagonals", "d4", MovePair("a1", "a7"), false},
        {"AntiDiagonal", "d5", MovePair("a8", "g2"), true},
        // Numbers 7 and 14 apart, but across the board's edge: no diagonal.
        {"NotAcrossTheEdge", "h2", MovePair("a2", "b1"), false},
        {"NoneMatchesNothing", "c3", 0xFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsMoveOnDiagonalWithSquare(board, Sq(c.square), c.move), c.expected);
    }
}
