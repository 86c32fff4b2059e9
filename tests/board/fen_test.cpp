/*
 * Tests writing and reading positions as FEN text, the letter table behind it, and reading a
 * position from a board identifier. Writing depends on more than the squares: the side to move,
 * move number, en passant square and castling rights come from the line of nodes above, so the
 * tests build such lines by hand. Reading must either accept the whole text or return false and
 * leave the board untouched. Two output flags report an en passant field and castling rights that
 * do not fit the pieces.
 */
#include "board/fen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "board/chessboard_id.h"
#include "board/move_text.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr const char* kInitialPlacement = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr const char* kInitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Both half-move fields get the same value, which makes the board the start of its line with White
// to move. An ASSERT leaves only this helper, not the test that called it.
void SetUpInitial(TChessboard& board, uint16_t halfMoves = 5)
{
    bool mismatch, ep;
    ASSERT_TRUE(ParseFEN(board, kInitialPlacement, mismatch, ep));
    board.halfMovesLeft = halfMoves;
    board.taskHalfMoves = halfMoves;
}

// Makes `move` on a copy of `node` in the node's child slot, by hand: no move rules.
TChessboard& PlayByHand(TChessboard& node, Square from, Square to)
{
    // The slot depends on the remaining half-moves, so a second move from the same node overwrites
    // the first child. The node needs at least one half-move left.
    TChessboard& child = node.analysisData->ChildSlot(node.halfMovesLeft);
    // The whole node is copied first, because the copy would wipe out the move, parent and depth
    // set below.
    child = node;
    child.squares[to] = child.squares[from];
    child.squares[from] = 0;
    child.lastMove = MakeMove(from, to);
    child.parent = &node;
    child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
    return child;
}

}  // namespace

TEST(ToFEN, InitialPositionAndAfterE4)
{
    TOwnedChessboard root;
    SetUpInitial(*root);
    char buffer[kFenBufferSize];
    EXPECT_STREQ(ToFEN(*root, buffer, false, 0), kInitialFen);
    // The string form ends with a space after the move number, but the placement-only form does
    // not.
    EXPECT_EQ(ToFENString(*root, false), std::string(kInitialFen) + " ");
    EXPECT_EQ(ToFENString(*root, true), kInitialPlacement);

    TChessboard& e4 = PlayByHand(*root, Sq("e2"), Sq("e4"));
    EXPECT_STREQ(ToFEN(e4, buffer, false, 0), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(ToFENString(e4, false), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 ");
    // A last argument other than 0 replaces the move number counted along the line.
    EXPECT_STREQ(ToFEN(e4, buffer, false, 12), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 12");

    TChessboard& e5 = PlayByHand(e4, Sq("e7"), Sq("e5"));
    // The number rises after Black's move: it is 1 after e2e4 and 2 after e7e5.
    EXPECT_STREQ(ToFEN(e5, buffer, false, 0), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
    TChessboard& nf3 = PlayByHand(e5, Sq("g1"), Sq("f3"));
    EXPECT_STREQ(ToFEN(nf3, buffer, false, 0), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 2");
}

TEST(ToFEN, CastlingRightsFollowTheLine)
{
    TOwnedChessboard root;
    bool mismatch, ep;
    ASSERT_TRUE(ParseFEN(*root, "r3k2r/8/8/8/8/8/8/R3K2R", mismatch, ep));
    root->halfMovesLeft = root->taskHalfMoves = 9;
    EXPECT_EQ(ToFENString(*root, false), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 ");

    // The white king went e1-f1-e1: no white rights although king and rooks are home.
    TChessboard& a = PlayByHand(*root, Sq("e1"), Sq("f1"));
    TChessboard& b = PlayByHand(a, Sq("e8"), Sq("d8"));
    TChessboard& c = PlayByHand(b, Sq("f1"), Sq("e1"));
    EXPECT_EQ(ToFENString(c, false), "r2k3r/8/8/8/8/8/8/R3K2R b - - 0 2 ");

    // A rook that left h1 and came back removes only the king-side right.
    TChessboard& d = PlayByHand(*root, Sq("h1"), Sq("h2"));
    // The black rook leaves a8, which costs only the queen-side right, so Q and k remain.
    TChessboard& e = PlayByHand(d, Sq("a8"), Sq("a7"));
    TChessboard& f = PlayByHand(e, Sq("h2"), Sq("h1"));
    EXPECT_EQ(ToFENString(f, false), "4k2r/r7/8/8/8/8/8/R3K2R b Qk - 0 2 ");
}

TEST(ToFEN, UnknownCodesAndPawnsWithoutColour)
{
    TOwnedChessboard board;
    board->halfMovesLeft = board->taskHalfMoves = 1;
    board->squares[Sq("a8")] = BLACK_PAWN_FIXED;
    board->squares[Sq("b8")] = 0x4D;
    board->squares[Sq("c8")] = 0x02;
    // The fixed pawn is written as e, the unknown code as E and the pawn without a colour as a
    // space. Five empty squares complete the rank.
    EXPECT_EQ(ToFENString(*board, true), "eE 5/8/8/8/8/8/8/8");
}

TEST(ParseFEN, ReadsTheFieldsAndTheFlags)
{
    TOwnedChessboard board;
    // Both flags start as true so that the test shows the parser clearing them.
    bool mismatch = true, ep = true;
    ASSERT_TRUE(ParseFEN(*board, kInitialFen, mismatch, ep));
    EXPECT_FALSE(mismatch);
    EXPECT_FALSE(ep);
    EXPECT_EQ(ToFENString(*board, true), kInitialPlacement);
    EXPECT_EQ(board->squares[Sq("e1")], WHITE_KING);
    EXPECT_EQ(board->squares[Sq("d8")], BLACK_QUEEN);
    EXPECT_EQ(board->whitePawnCount, 8);
    EXPECT_EQ(board->blackKingFile, 4);

    // Spaces around the text are allowed, and the e3 field sets the en passant flag.
    ASSERT_TRUE(ParseFEN(*board, "  rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1  ", mismatch, ep));
    EXPECT_TRUE(ep);
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(board->squares[Sq("e4")], WHITE_PAWN);
    EXPECT_EQ(board->squares[Sq("e2")], 0);
}

TEST(FenGivesBlackToMove, ReadsTheSecondField)
{
    // The second field must be exactly b: bw does not count, and a lone b is the first field. A
    // missing field answers false.
    const struct {
        const char* text;
        bool black;
    } cases[] = {
        {"R5k1/8/5K2/8/8/8/1r6/1R6 b - - 0 1", true},
        {"  R5k1/8/5K2/8/8/8/1r6/1R6   b   -  ", true},
        {"R5k1/8/5K2/8/8/8/1r6/1R6 w - - 0 1", false},
        {"R5k1/8/5K2/8/8/8/1r6/1R6", false},
        {"R5k1/8/5K2/8/8/8/1r6/1R6 ", false},
        {"R5k1/8/5K2/8/8/8/1r6/1R6 bw - -", false},
        {"b", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FenGivesBlackToMove(c.text), c.black);
    }
}

TEST(ParseFEN, PolishLettersInEitherCase)
{
    TOwnedChessboard english, polish;
    bool mismatch, ep;
    ASSERT_TRUE(ParseFEN(*english, kInitialPlacement, mismatch, ep));
    // W, S, G and H stand for rook, knight, bishop and queen. Upper or lower case gives the
    // colour, as with the English letters.
    ASSERT_TRUE(ParseFEN(*polish, "wsghkgsw/pppppppp/8/8/8/8/PPPPPPPP/WSGHKGSW", mismatch, ep));
    EXPECT_EQ(std::memcmp(english->squares, polish->squares, 64), 0);
}

TEST(ParseFEN, CastlingMismatch)
{
    struct Case {
        const char* fen;
        bool mismatch;
    };
    // The flag compares the castling field with the kings and rooks on their home squares. A dash
    // with all of them at home is a mismatch, and so is one missing letter, but a text without the
    // field is not.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        TOwnedChessboard board;
        bool mismatch = false, ep = true;
        ASSERT_TRUE(ParseFEN(*board, c.fen, mismatch, ep));
        EXPECT_EQ(mismatch, c.mismatch);
    }
}

TEST(ParseFEN, MalformedTextsAnswerFalseAndLeaveTheBoard)
{
    // The texts break one rule each or nearly so: too few or too many ranks, ranks of seven or
    // nine squares, the digits 0 and 9, unknown characters, empty ranks, and bytes outside ASCII.
    const char* const texts[] = {
        "",
        "   ",
        "8/8/8",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8",
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
        "rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbn/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/45/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN7",
        "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppp-ppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR{",
        "rnbqkbnr",
        " w KQkq - 0 1",
        "rnbqkbnr//pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/",
        "\xC3\xA9nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TOwnedChessboard board;
        // The king on h1 is a marker that shows whether a refused text has touched the board.
        PlacePieces(*board, {"Kh1"});
        bool mismatch = true, ep = false;
        EXPECT_FALSE(ParseFEN(*board, text, mismatch, ep));
        EXPECT_EQ(board->squares[Sq("h1")], WHITE_KING);
        EXPECT_FALSE(IsValidFEN(text));
    }
}

TEST(ParseFENPlacement, EmptyBoardPassesThePlacementRules)
{
    uint8_t squares[64];
    // The non-zero fill shows that empty squares are really written and not just left alone.
    std::memset(squares, 0x11, sizeof squares);
    EXPECT_TRUE(ParseFENPlacement("8/8/8/8/8/8/8/8", squares));
    for (uint8_t s : squares)
        EXPECT_EQ(s, 0);
}

TEST(ParseFEN, ImpossiblePositionsAreRefusedByTheSetUp)
{
    // The ranks add up in all of these, but the kings are missing or doubled, or a pawn stands on
    // the first or last rank. The empty board accepted by ParseFENPlacement is therefore refused
    // here.
    const char* const texts[] = {
        "8/8/8/8/8/8/8/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TOwnedChessboard board;
        PlacePieces(*board, {"Kh1"});
        bool mismatch, ep;
        EXPECT_FALSE(ParseFEN(*board, text, mismatch, ep));
        EXPECT_EQ(board->squares[Sq("h1")], WHITE_KING);
        EXPECT_FALSE(IsValidFEN(text));
    }
}

TEST(PieceFromLetter, EnglishAndPolishLetters)
{
    struct Case {
        char letter;
        uint8_t kind;
    };
    // The result is the bare kind without a colour, so the same letter in either case gives the
    // same value.
    const Case cases[] = {{'B', KIND_BISHOP}, {'g', KIND_BISHOP}, {'H', KIND_QUEEN}, {'q', KIND_QUEEN},
        {'K', KIND_KING}, {'k', KIND_KING}, {'N', KIND_KNIGHT}, {'s', KIND_KNIGHT}, {'p', KIND_PAWN}, {'R', KIND_ROOK},
        {'w', KIND_ROOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(PieceFromLetter(c.letter), c.kind);
    }
}

TEST(PieceFromLetter, UnknownLetterThrowsItsMessage)
{
    for (char letter : {'X', 'e', '1', ' '}) {
        try {
            // Unlike the FEN reader, which answers false, this function throws, so a caller must
            // check the letter first or catch the exception.
            PieceFromLetter(letter);
            FAIL() << "no exception for " << letter;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown figure letter: ") + letter);
        }
    }
}

TEST(PositionFromIdText, ReadsAnIdentifierBack)
{
    TOwnedChessboard board;
    bool mismatch, ep;
    ASSERT_TRUE(ParseFEN(*board, kInitialPlacement, mismatch, ep));
    TChessboardId id;
    id.Encode(board->squares);
    uint8_t squares[64] = {};
    // The 32 men of the starting position take 192 bits, which is within what the text reader
    // accepts.
    ASSERT_TRUE(PositionFromIdText(squares, ToAlphanum6(id)));
    EXPECT_EQ(std::memcmp(squares, board->squares, 64), 0);
}

TEST(PositionFromIdText, RefusesWhatIsNoIdentifier)
{
    uint8_t squares[64] = {};
    // A marker on f1 shows that refused text leaves the caller's array as it was.
    squares[5] = WHITE_KING;
    EXPECT_FALSE(PositionFromIdText(squares, "not an id!"));
    EXPECT_EQ(squares[5], WHITE_KING);
}
