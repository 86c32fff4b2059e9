// ParseEpdLine: the position fields, the opcodes and the texts of its errors.

#include "problems/epd.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Squares count from a1 as 0, eight to a rank, so d5 is 4 * 8 + 3 = 35 and e8 is 60. The castling
// flags run K, Q, k, q: "Kq" sets the first and the last.
TEST(ParseEpdLine, ReadsPositionFieldsAndOpcodes)
{
    // The id holds a semicolon inside its quotes, which must not end the opcode.
    const TEpdProblem p = ParseEpdLine("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 dm 3; id \"semi; colon\"; keys \"e5d6\";");
    EXPECT_EQ(p.position, "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6");
    EXPECT_EQ(p.squares[0], WHITE_ROOK);
    EXPECT_EQ(p.squares[60], BLACK_KING);
    EXPECT_EQ(p.squares[35], BLACK_PAWN);
    EXPECT_TRUE(p.castling[0]);
    EXPECT_FALSE(p.castling[1]);
    EXPECT_FALSE(p.castling[2]);
    EXPECT_TRUE(p.castling[3]);
    // d6 is 5 * 8 + 3 = 43.
    EXPECT_EQ(p.enPassant, 43);
    EXPECT_EQ(p.mateMoves, 3);
    EXPECT_EQ(p.id, "semi; colon");
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(p.Opcode("keys"), nullptr);
    EXPECT_EQ(*p.Opcode("keys"), "e5d6");
    EXPECT_EQ(p.Opcode("bm"), nullptr);
}

// Leading and doubled blanks, the two FEN clocks and a blank before the semicolon are all
// accepted. The position comes back with single blanks and without the clocks.
TEST(ParseEpdLine, AcceptsAFullFenAndNoId)
{
    const TEpdProblem p = ParseEpdLine("  6k1/5ppp/8/8/8/8/8/R5K1   w - -  12 40  dm 1 ;");
    EXPECT_EQ(p.position, "6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    EXPECT_EQ(p.mateMoves, 1);
    EXPECT_EQ(p.id, "");
    EXPECT_EQ(p.enPassant, kNoSquare);
    // Only dm counts: the clocks 12 and 40 must not turn up as opcodes.
    ASSERT_EQ(p.opcodes.size(), 1u);
}

// Without quotes an operand runs to the semicolon, so both moves stay in one text. Opcodes keep
// the order of the line.
TEST(ParseEpdLine, KeepsUnquotedOperandsJoined)
{
    const TEpdProblem p = ParseEpdLine("6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8 Rb8; dm 2;");
    ASSERT_EQ(p.opcodes.size(), 2u);
    EXPECT_EQ(p.opcodes[0].first, "bm");
    EXPECT_EQ(p.opcodes[0].second, "Ra8 Rb8");
    EXPECT_EQ(p.mateMoves, 2);
}

// The name becomes part of the test's name, and the error is the whole expected text, not a
// prefix.
struct BadLine {
    const char* name;
    const char* line;
    const char* error;
};

// How gtest shows the case in failure messages.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name << " (" << c.line << ")"; }

// Each line breaks one rule, so the text shows which check refused it. In BadPlacement the last
// rank R5K fills only 1 + 5 + 1 = 7 files. The dm cases 0 and 300 sit just outside both ends of
// the range 1 to 299.
const BadLine kBadLines[] = {
    {"TooFewFields", "6k1/5ppp/8/8/8/8/8/R5K1 w -", "fewer than four position fields"},
    {"BadPlacement", "6k1/5ppp/8/8/8/8/8/R5K w - - dm 1;", "bad placement field: 6k1/5ppp/8/8/8/8/8/R5K"},
    {"UnknownPiece", "6k1/5ppx/8/8/8/8/8/R5K1 w - - dm 1;", "bad placement field: 6k1/5ppx/8/8/8/8/8/R5K1"},
    {"BlackToMove", "6k1/5ppp/8/8/8/8/8/R5K1 b - - dm 1;", "Black to move: a direct mate needs White to move"},
    {"BadSide", "6k1/5ppp/8/8/8/8/8/R5K1 x - - dm 1;", "bad side-to-move field: x"},
    {"BadCastling", "6k1/5ppp/8/8/8/8/8/R5K1 w KX - dm 1;", "bad castling field: KX"},
    {"RepeatedCastling", "6k1/5ppp/8/8/8/8/8/R5K1 w KK - dm 1;", "bad castling field: KK"},
    {"BadEnPassant", "6k1/5ppp/8/8/8/8/8/R5K1 w - e9 dm 1;", "bad en-passant field: e9"},
    {"EnPassantOnThirdRank", "6k1/5ppp/8/8/8/8/8/R5K1 w - e3 dm 1;",
        "en-passant square e3 is not on the sixth rank (White to move)"},
    {"NoDm", "6k1/5ppp/8/8/8/8/8/R5K1 w - - id \"x\";", "no dm opcode"},
    {"DmNotANumber", "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm two;", "bad dm operand: two"},
    {"DmZero", "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 0;", "dm 0 is out of range 1 to 299"},
    {"DmTooLong", "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 300;", "dm 300 is out of range 1 to 299"},
    {"OpcodeNotEnded", "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1", "opcode dm is not ended by ';'"},
    {"UnclosedQuote", "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1; id \"open;", "unclosed quote in opcode id"},
    {"EmptyOpcode", "6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1; ;", "bad opcode: ;"},
    {"ClockWithoutMoveNumber", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 dm 1;", "a half-move clock without a move number: 0"},
};

class ParseEpdLineBad : public testing::TestWithParam<BadLine> {};

TEST_P(ParseEpdLineBad, ThrowsItsText)
{
    try {
        ParseEpdLine(GetParam().line);
        // Reached only when the parser did not throw; without it an accepted bad line would pass
        // the test.
        ADD_FAILURE() << "accepted: " << GetParam().line;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), GetParam().error);
    }
}

// gtest wants unique parameter names of letters, digits and underscores, so a new case needs such
// a name.
INSTANTIATE_TEST_SUITE_P(Bench, ParseEpdLineBad, testing::ValuesIn(kBadLines),
    [](const auto& test) { return std::string(test.param.name); });

// A field of 10 MB is quoted with its first 40 bytes, wherever it stands.
TEST(ParseEpdLine, QuotesAtMostAShortPrefixOfABadField)
{
    // 10u << 20 is 10,485,760 nines. No rank has nine files, so the text also fails as a
    // placement; as a clock it is refused for the missing move number.
    const std::string big(10u << 20, '9');
    // The quoted part is 43 characters long: 40 nines and three dots.
    const std::string shown = std::string(40, '9') + "...";
    const struct {
        const char* name;
        std::string line;
        std::string error;
    } cases[] = {
        {"Placement", big + " w - - dm 1;", "bad placement field: " + shown},
        {"Side", "8/8/8/8/8/8/8/K1k5 " + big + " - - dm 1;", "bad side-to-move field: " + shown},
        {"Castling", "8/8/8/8/8/8/8/K1k5 w " + big + " - dm 1;", "bad castling field: " + shown},
        {"EnPassant", "8/8/8/8/8/8/8/K1k5 w - " + big + " dm 1;", "bad en-passant field: " + shown},
        {"DmOperand", "8/8/8/8/8/8/8/K1k5 w - - dm " + big + ";", "bad dm operand: " + shown},
        {"Opcode", "8/8/8/8/8/8/8/K1k5 w - - dm 1; " + big, "bad opcode: " + shown},
        {"Clock", "8/8/8/8/8/8/8/K1k5 w - - " + big + " dm 1;", "a half-move clock without a move number: " + shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseEpdLine(c.line);
            // The line is left out here, since printing it would put 10 MB into the log; the trace
            // above names the case.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST(IsEpdSkipLine, SkipsBlankAndCommentLines)
{
    EXPECT_TRUE(IsEpdSkipLine(""));
    // A tab and a carriage return count as blank, so an empty line from a file with CRLF endings
    // is skipped too.
    EXPECT_TRUE(IsEpdSkipLine("   \t\r"));
    // The comment sign may follow leading blanks.
    EXPECT_TRUE(IsEpdSkipLine("  # a comment"));
    EXPECT_FALSE(IsEpdSkipLine("6k1/5ppp/8/8/8/8/8/R5K1 w - - dm 1;"));
}

}  // namespace
