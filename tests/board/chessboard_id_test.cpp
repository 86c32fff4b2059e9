/*
 * Tests the compact board identifier: squares are packed into bits, the bits are written as text
 * with six bits a character, and the text is read back and decoded. The expected sizes follow from
 * one bit for an empty square and five for an occupied one. Bad text is refused with false when it
 * is read, whereas bad contents surface as exceptions from Encode or Decode. The last tests cover
 * the letter-case code and the file names.
 */
#include "board/chessboard_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/chessboard.h"
#include "support/test_position.h"

namespace {

// Returns the message of a MessageException, or an empty string if nothing was thrown. Exceptions
// of other types pass through and fail the test.
std::string Thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MessageException& e) {
        return e.Message();
    }
    return "";
}

}  // namespace

TEST(TChessboardId, EmptyBoardAndSingleKings)
{
    uint8_t squares[64] = {};
    TChessboardId id;
    id.Encode(squares);
    EXPECT_EQ(id.BitCount(), 64);
    // 64 bits need 11 characters, since ten hold only 60.
    EXPECT_EQ(ToAlphanum6(id), "00000000000");
    EXPECT_EQ(id.CspdbPath(), "./SolvedProblemsDB/00000000000..cspdb");

    squares[0] = WHITE_KING;
    id.Encode(squares);
    EXPECT_EQ(id.BitCount(), 68);
    EXPECT_EQ(ToAlphanum6(id), std::string("1").append(11, '0'));
    squares[0] = BLACK_KING;
    id.Encode(squares);
    EXPECT_EQ(ToAlphanum6(id)[0], '3');
}

// A full board fills the id exactly; its text of 54 characters is more than the reader takes.
// Thirty-two men, the most a game can have, round-trip through the text.
TEST(TChessboardId, FullBoardEncodesAndThirtyTwoMenRoundTrip)
{
    // The fixed seed gives the same board on each run. Encode applies no chess rules, so many
    // kings do no harm.
    std::mt19937 rng(7);
    const PieceCode codes[] = {WHITE_KING, BLACK_KING, WHITE_PAWN, BLACK_PAWN, WHITE_QUEEN, BLACK_QUEEN, WHITE_ROOK,
        BLACK_ROOK, WHITE_BISHOP, BLACK_BISHOP, WHITE_KNIGHT, BLACK_KNIGHT};
    uint8_t squares[64];
    for (uint8_t& s : squares)
        s = codes[rng() % 12];
    TChessboardId id;
    id.Encode(squares);
    // 64 squares of five bits make 320, and 320 / 6 rounds up to 54 characters.
    EXPECT_EQ(id.BitCount(), 320);
    EXPECT_EQ(ToAlphanum6(id).size(), 54u);
    TChessboardId back;
    EXPECT_FALSE(back.FromAlphanum6(ToAlphanum6(id)));

    // Clearing every second square leaves 32 men, which is 192 bits or 32 characters.
    for (int s = 0; s < 64; s += 2)
        squares[s] = 0;
    id.Encode(squares);
    EXPECT_EQ(id.BitCount(), 64 + 4 * 32);
    ASSERT_TRUE(back.FromAlphanum6(ToAlphanum6(id)));
    uint8_t decoded[64];
    back.Decode(decoded);
    EXPECT_EQ(std::memcmp(decoded, squares, 64), 0);
}

TEST(TChessboardId, RejectsBadTextAndShortIds)
{
    TChessboardId id;
    EXPECT_FALSE(id.FromAlphanum6("12 4"));
    EXPECT_FALSE(id.FromAlphanum6("ab-c"));
    // 53 characters carry 318 bits and fit into 320, while 54 would carry 324.
    EXPECT_TRUE(id.FromAlphanum6(std::string(53, 'z')));
    EXPECT_FALSE(id.FromAlphanum6(std::string(54, 'z')));
    EXPECT_FALSE(id.FromAlphanum6(std::string(54, '0')));  // zero padding past the capacity too
    EXPECT_FALSE(id.FromAlphanum6(std::string(55, '0')));

    ASSERT_TRUE(id.FromAlphanum6("000"));  // 18 bits: the placement is cut short
    uint8_t out[64];
    EXPECT_EQ(Thrown([&] { id.Decode(out); }), "Wrong chessboard id");
    ASSERT_TRUE(id.FromAlphanum6(std::string(11, ')')));  // a piece with short code 15
    EXPECT_EQ(Thrown([&] { id.Decode(out); }), "Unknown figure short code");

    uint8_t marked[64] = {};
    marked[10] = BLACK_PAWN_FIXED;
    EXPECT_EQ(Thrown([&] { id.Encode(marked); }), "Unknown figure code");
}

TEST(LetterCaseToAlphanum5, OneBitPerLetter)
{
    // Digits are skipped and the first letter is the lowest bit: a, B, c give 0, 1, 0, which is 2.
    EXPECT_EQ(LetterCaseToAlphanum5("a1B2c"), "2");
    EXPECT_EQ(LetterCaseToAlphanum5("aBc"), "2");
    EXPECT_EQ(LetterCaseToAlphanum5("123()"), "");
    EXPECT_EQ(LetterCaseToAlphanum5("ABCDEF"), "v1");  // 11111, then 1
}

TEST(TChessboardId, StemsDifferWhenOnlyTheCaseDiffers)
{
    TChessboardId a, b;
    // The letters aB give 2 and ab give 0, which keeps the names apart even where a file system
    // ignores case.
    ASSERT_TRUE(a.FromAlphanum6("aB0"));
    ASSERT_TRUE(b.FromAlphanum6("ab0"));
    EXPECT_NE(a.FileStem(), b.FileStem());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(a.LichessPath().rfind("./SavedTmpSyzygyData/", 0), 0u);
}
