#include "board/types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

Square Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// Every code a square can hold: empty, the twelve pieces and the black pawn that may not advance.
constexpr PieceCode kAllCodes[] = {0, WHITE_KING, WHITE_PAWN, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KNIGHT,
    BLACK_KING, BLACK_PAWN, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KNIGHT, BLACK_PAWN_FIXED};

}  // namespace

TEST(KingDistance, Corners)
{
    struct Case {
        const char* a;
        const char* b;
        int distance;
    };
    const Case cases[] = {
        {"a1", "a1", 0},
        {"a1", "h1", 7},
        {"a1", "a8", 7},
        {"a1", "h8", 7},
        {"h1", "a8", 7},
        {"a1", "b2", 1},
        {"a1", "c2", 2},
        {"h8", "g6", 2},
        {"e4", "d5", 1},
        {"e1", "e8", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "-" + c.b);
        EXPECT_EQ(KingDistance(Sq(c.a), Sq(c.b)), c.distance);
        EXPECT_EQ(KingDistance(Sq(c.b), Sq(c.a)), c.distance);
    }
}

TEST(KingDistance, BothFormsAgreeOnEveryPair)
{
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            const Square sa = static_cast<Square>(a), sb = static_cast<Square>(b);
            const int expected = std::max(std::abs(FileOf(sa) - FileOf(sb)), std::abs(RankOf(sa) - RankOf(sb)));
            ASSERT_EQ(KingDistance(sa, sb), expected) << a << " " << b;
            ASSERT_EQ(KingDistance(FileOf(sa), RankOf(sa), FileOf(sb), RankOf(sb)), expected) << a << " " << b;
        }
}

TEST(KingDistance, FileRankFormTakesCoordinatesOffTheBoard)
{
    EXPECT_EQ(KingDistance(-1, 0, 0, 0), 1);
    EXPECT_EQ(KingDistance(0, 0, 8, 8), 8);
    EXPECT_EQ(KingDistance(3, -2, 3, 2), 4);
    // An unset king coordinate (255) is far from every square.
    EXPECT_EQ(KingDistance(kNoCoordinate, kNoCoordinate, 7, 7), 248);
}

TEST(SquareColour, ParityOfFileAndRank)
{
    struct Case {
        const char* square;
        int colour;
    };
    const Case cases[] = {
        {"a1", kDarkSquare},
        {"h1", kLightSquare},
        {"a8", kLightSquare},
        {"h8", kDarkSquare},
        {"d4", kDarkSquare},
        {"e4", kLightSquare},
        {"d5", kLightSquare},
        {"e5", kDarkSquare},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SquareColour(Sq(c.square)), c.colour) << c.square;
    // Neighbours on a rank or a file differ in colour, diagonal neighbours share it.
    for (int s = 0; s < 63; ++s) {
        const Square sq = static_cast<Square>(s);
        if (FileOf(sq) < 7) {
            EXPECT_NE(SquareColour(sq), SquareColour(static_cast<Square>(s + 1))) << s;
        }
        if (s + 9 < 64 && FileOf(sq) < 7) {
            EXPECT_EQ(SquareColour(sq), SquareColour(static_cast<Square>(s + 9))) << s;
        }
    }
}

TEST(PieceCodePredicates, EveryCode)
{
    struct Case {
        PieceCode code;
        bool blackPawn;
        bool officer;
        bool whiteOfficer;
        bool blackOfficer;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {WHITE_KING, false, false, false, false},
        {WHITE_PAWN, false, false, false, false},
        {WHITE_BISHOP, false, true, true, false},
        {WHITE_ROOK, false, true, true, false},
        {WHITE_QUEEN, false, true, true, false},
        {WHITE_KNIGHT, false, true, true, false},
        {BLACK_KING, false, false, false, false},
        {BLACK_PAWN, true, false, false, false},
        {BLACK_BISHOP, false, true, false, true},
        {BLACK_ROOK, false, true, false, true},
        {BLACK_QUEEN, false, true, false, true},
        {BLACK_KNIGHT, false, true, false, true},
        {BLACK_PAWN_FIXED, true, false, false, false},
    };
    static_assert(std::size(cases) == std::size(kAllCodes));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(IsBlackPawnCode(c.code), c.blackPawn);
        EXPECT_EQ(IsOfficer(c.code), c.officer);
        EXPECT_EQ(IsWhiteOfficer(c.code), c.whiteOfficer);
        EXPECT_EQ(IsBlackOfficer(c.code), c.blackOfficer);
    }
}

// The former local forms of these tests, which the shared ones replaced: they agree on every code
// a square can hold (they differ only on codes no square holds, such as 0xC2).
TEST(PieceCodePredicates, AgreeWithTheFormerLocalForms)
{
    for (const PieceCode c : kAllCodes) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(IsBlackPawnCode(c), (c & ~0x20) == BLACK_PAWN);
        const uint8_t kind = c & KIND_MASK;
        EXPECT_EQ(IsOfficer(c), c != 0 && kind != KIND_PAWN && kind != KIND_KING);
        EXPECT_EQ(IsBlackOfficer(c), IsBlackPiece(c) && kind >= KIND_BISHOP);
    }
}

TEST(NodeAnswers, ValuesOfTheParts)
{
    EXPECT_EQ(kNodeMate, 1);
    EXPECT_EQ(kNodeNoMate, 0);
    EXPECT_EQ(kNodeUndecided, -1);
    EXPECT_EQ(kNodeRefutedByHeuristics, -2);
    EXPECT_EQ(kNodeRepetition, -3);
}

TEST(NodeAnswers, RepetitionIsMinusThreeAndBelow)
{
    struct Case {
        int answer;
        bool repetition;
    };
    const Case cases[] = {
        {kNodeMate, false},
        {kNodeNoMate, false},
        {kNodeUndecided, false},
        {kNodeRefutedByHeuristics, false},
        {kNodeRepetition, true},
        {-4, true},
        {-128, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRepetitionAnswer(c.answer), c.repetition) << c.answer;
}

TEST(NodeAnswers, ReplyListVerdictIsAnyNegativeAnswer)
{
    EXPECT_FALSE(IsReplyListVerdict(0));  // every reply dropped: a count, not a verdict
    EXPECT_FALSE(IsReplyListVerdict(kMaxMoves));
    EXPECT_TRUE(IsReplyListVerdict(kNodeUndecided));
    EXPECT_TRUE(IsReplyListVerdict(kNodeRefutedByHeuristics));
    EXPECT_TRUE(IsReplyListVerdict(kNodeRepetition));
    EXPECT_TRUE(IsReplyListVerdict(-255));
}
