/*
 * Checks ReadPieceList, which puts the pieces of one side from a text list onto a 64-byte square
 * array and returns the lexeme that ended the list. Read wraps the call so that a test can compare
 * both that lexeme and the unread text; ErrorOf turns a failing call into its message. The array
 * belongs to the caller and keeps its content between calls, so White and Black can be read into
 * the same board one after the other.
 */
#include "problems/piece_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/types.h"
#include "error_of.h"
#include "support/notation.h"

namespace {

struct PieceListRead {
    std::string next;  // the lexeme after the list
    std::string rest;  // the text after that lexeme
};

PieceListRead Read(const std::string& text, uint8_t (&squares)[64], bool white)
{
    const char* cursor = text.c_str();
    PieceListRead read;
    // ReadPieceList moves cursor past the lexeme it returns, so it has to run before rest is taken
    // from the same pointer.
    read.next = ReadPieceList(cursor, squares, white);
    read.rest = cursor;
    return read;
}

}  // namespace

TEST(ReadPieceList, PutsPiecesOfTheSideAndAnswersTheLexemeAfter)
{
    uint8_t squares[64] = {};
    // Blanks may stand on either side of a comma, and a bare square such as e2 means a pawn. The
    // side comes from the flag and not from the letter's case: qd1 gives a white queen.
    const PieceListRead white = Read("Ke1, qd1 ,e2 B: Ke8 }", squares, true);
    EXPECT_EQ(white.next, "B");
    EXPECT_EQ(white.rest, ": Ke8 }");
    EXPECT_EQ(squares[Sq("e1")], WHITE_KING);
    EXPECT_EQ(squares[Sq("d1")], WHITE_QUEEN);
    EXPECT_EQ(squares[Sq("e2")], WHITE_PAWN);

    const PieceListRead black = Read("Ke8, Nb8 }", squares, false);
    EXPECT_EQ(black.next, "}");
    EXPECT_EQ(squares[Sq("e8")], BLACK_KING);
    EXPECT_EQ(squares[Sq("b8")], BLACK_KNIGHT);
    int pieces = 0;
    for (uint8_t code : squares)
        pieces += code != 0;
    // Three white and two black pieces: the second call added to the array and cleared nothing.
    EXPECT_EQ(pieces, 5);
}

TEST(ReadPieceList, RefusesBadItemsWithTheSideInTheMessage)
{
    struct Case {
        const char* name;
        const char* text;
        bool white;
        const char* error;
    };
    const Case cases[] = {
        {"WhiteWordLength", "Kdd1 }", true, "White figure specification is invalid: KDD1"},
        {"BlackWordLength", "kee8 }", false, "Black figure specification is invalid: KEE8"},
        {"WhiteOffTheBoard", "Kd9 }", true, "White figure position is invalid: KD9"},
        {"BlackOffTheBoard", "i7 }", false, "Black figure position is invalid: I7"},
        {"OccupiedByOwnList", "Kd1, Qd1 }", true, "Field d1 already occupied."},
        {"OccupiedBefore", "Ka1 }", false, "Field a1 already occupied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t squares[64] = {};
        // The rook stands on a1 before the list is read, which is what makes Ka1 clash in
        // OccupiedBefore although its own list names the square once.
        squares[Sq("a1")] = WHITE_ROOK;
        EXPECT_EQ(ErrorOf([&] { Read(c.text, squares, c.white); }), c.error);
    }
}

// The message quotes at most 40 bytes of an item, also of a file's 100 MB one.
TEST(ReadPieceList, CutsALongItemInItsMessage)
{
    uint8_t squares[64] = {};
    EXPECT_EQ(ErrorOf([&] { Read(std::string(50, 'a') + " }", squares, true); }),
        "White figure specification is invalid: " + std::string(40, 'A') + "...");
    EXPECT_EQ(ErrorOf([&] { Read(std::string(100u << 20, 'a') + " }", squares, true); }),
        "White figure specification is invalid: " + std::string(40, 'A') + "...");
    // An item of exactly 40 bytes is quoted whole; the dots appear only when something was cut
    // off.
    EXPECT_EQ(ErrorOf([&] { Read(std::string(40, 'b') + " }", squares, false); }),
        "Black figure specification is invalid: " + std::string(40, 'B'));
}
