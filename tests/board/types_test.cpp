/*
 * Pins down the small helpers on squares, piece codes, moves, lists and node answers that other
 * board code builds on. Hand-picked tables give readable examples, and full sweeps over squares,
 * square pairs or piece codes then compare the helpers with a plain formula. Some checks go past
 * the normal range on purpose, with coordinates off the board, counts above the list size and
 * answers below the named values, because callers' results there are fixed too.
 */
#include "board/types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Expects a lower-case file letter followed by a rank digit and checks neither, so "e4" becomes
// file 4, rank 3.
Square Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// Every code a square can hold: empty, the twelve pieces and the black pawn that may not advance.
constexpr PieceCode kAllCodes[] = {0, WHITE_KING, WHITE_PAWN, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KNIGHT,
    BLACK_KING, BLACK_PAWN, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KNIGHT, BLACK_PAWN_FIXED};

}  // namespace

// The distance is the larger of the file and rank differences, the number of king steps on an
// empty board: a1 to c2 differs by 2 and 1, giving 2. Each pair is asked both ways round because
// the order must not matter.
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
            // ASSERT ends the test at the first bad pair, so a broken formula does not print
            // thousands of failures.
            ASSERT_EQ(KingDistance(sa, sb), expected) << a << " " << b;
            ASSERT_EQ(KingDistance(FileOf(sa), RankOf(sa), FileOf(sb), RankOf(sb)), expected) << a << " " << b;
        }
}

// The coordinates must be subtracted as plain signed numbers, not looked up or wrapped to a byte:
// from -2 to 2 is 4, and from 255 to 7 is 248.
TEST(KingDistance, FileRankFormTakesCoordinatesOffTheBoard)
{
    EXPECT_EQ(KingDistance(-1, 0, 0, 0), 1);
    EXPECT_EQ(KingDistance(0, 0, 8, 8), 8);
    EXPECT_EQ(KingDistance(3, -2, 3, 2), 4);
    // An unset king coordinate (255) is far from every square.
    EXPECT_EQ(KingDistance(kNoCoordinate, kNoCoordinate, 7, 7), 248);
}

// The colour follows from file plus rank: a1 has 0 + 0, even and dark, while h1 has 7 + 0, odd and
// light.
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
        // Without the file test the loop would take h1 and a2, squares 7 and 8, for neighbours,
        // though they lie at opposite edges.
        if (FileOf(sq) < 7) {
            EXPECT_NE(SquareColour(sq), SquareColour(static_cast<Square>(s + 1))) << s;
        }
        // Adding 9 goes one file right and one rank up, so it needs both a file to the right and a
        // rank above.
        if (s + 9 < 64 && FileOf(sq) < 7) {
            EXPECT_EQ(SquareColour(sq), SquareColour(static_cast<Square>(s + 9))) << s;
        }
    }
}

// Officers are bishops, rooks, queens and knights; kings and pawns are not. A black man is any
// black piece but the king, so pawns count. The fixed pawn must answer like an ordinary black pawn
// throughout, and the empty square says false to everything.
TEST(PieceCodePredicates, EveryCode)
{
    struct Case {
        PieceCode code;
        bool blackPawn;
        bool officer;
        bool whiteOfficer;
        bool blackOfficer;
        bool blackMan;
        bool diagonal;
        bool orthogonal;
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false, false},
        {WHITE_KING, false, false, false, false, false, false, false},
        {WHITE_PAWN, false, false, false, false, false, false, false},
        {WHITE_BISHOP, false, true, true, false, false, true, false},
        {WHITE_ROOK, false, true, true, false, false, false, true},
        {WHITE_QUEEN, false, true, true, false, false, true, true},
        {WHITE_KNIGHT, false, true, true, false, false, false, false},
        {BLACK_KING, false, false, false, false, false, false, false},
        {BLACK_PAWN, true, false, false, false, true, false, false},
        {BLACK_BISHOP, false, true, false, true, true, true, false},
        {BLACK_ROOK, false, true, false, true, true, false, true},
        {BLACK_QUEEN, false, true, false, true, true, true, true},
        {BLACK_KNIGHT, false, true, false, true, true, false, false},
        {BLACK_PAWN_FIXED, true, false, false, false, true, false, false},
    };
    // Stops the build when a code is added to the list without a row here. It compares lengths
    // alone, so the new row must still name the right code.
    static_assert(std::size(cases) == std::size(kAllCodes));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(IsBlackPawnCode(c.code), c.blackPawn);
        EXPECT_EQ(IsOfficer(c.code), c.officer);
        EXPECT_EQ(IsWhiteOfficer(c.code), c.whiteOfficer);
        EXPECT_EQ(IsBlackOfficer(c.code), c.blackOfficer);
        EXPECT_EQ(IsBlackMan(c.code), c.blackMan);
        EXPECT_EQ(IsDiagonalMover(c.code), c.diagonal);
        EXPECT_EQ(IsOrthogonalMover(c.code), c.orthogonal);
    }
}

// The former local forms of these tests, which the shared ones replaced: they agree on every code
// a square can hold (they differ only on codes no square holds, such as 0xC2).
TEST(PieceCodePredicates, AgreeWithTheFormerLocalForms)
{
    for (const PieceCode c : kAllCodes) {
        SCOPED_TRACE(static_cast<int>(c));
        // Dropping bit 0x20 turns the fixed pawn into the ordinary one, so a single comparison
        // covers both.
        EXPECT_EQ(IsBlackPawnCode(c), (c & ~0x20) == BLACK_PAWN);
        const uint8_t kind = c & KIND_MASK;
        EXPECT_EQ(IsOfficer(c), c != 0 && kind != KIND_PAWN && kind != KIND_KING);
        // This form leans on the order of the kind codes: pawn and king must stay below bishop,
        // and the other officers at or above it.
        EXPECT_EQ(IsBlackOfficer(c), IsBlackPiece(c) && kind >= KIND_BISHOP);
        EXPECT_EQ(IsBlackMan(c), IsBlackPiece(c) && kind != KIND_KING);
        EXPECT_EQ(IsWhiteOrthogonalPiece(c), c == WHITE_ROOK || c == WHITE_QUEEN);
    }
}

// The long-diagonal column speaks of the first square alone: e4 has file 4 and rank 3, which add
// up to 7. The taxicab distance adds both differences, so c1 to h6 is 5 + 5 = 10. A square
// compared with itself lies on every kind of line at distance 0.
TEST(SquareLines, Examples)
{
    struct Case {
        const char* a;
        const char* b;
        bool diagonal, fileOrRank, line, longDiagonalA;
        int taxicab;
    };
    const Case cases[] = {
        {"a1", "h8", true, false, true, true, 14},
        {"c1", "h6", true, false, true, false, 10},
        {"e4", "e8", false, true, true, true, 4},
        {"b3", "g3", false, true, true, false, 5},
        {"b1", "c3", false, false, false, false, 3},
        {"d4", "d4", true, true, true, true, 0},
        {"h1", "a8", true, false, true, true, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.b);
        const Square a = Sq(c.a), b = Sq(c.b);
        EXPECT_EQ(IsSameDiagonal(a, b), c.diagonal);
        EXPECT_EQ(IsSameFileOrRank(a, b), c.fileOrRank);
        EXPECT_EQ(IsSameLine(a, b), c.line);
        EXPECT_EQ(IsOnLongDiagonal(a), c.longDiagonalA);
        EXPECT_EQ(TaxicabDistance(a, b), c.taxicab);
        EXPECT_EQ(TaxicabDistance(b, a), c.taxicab);
    }
}

// The former local forms of the line tests, which the shared ones replaced, on every pair of
// squares; the (file, rank) forms also off the board.
TEST(SquareLines, AgreeWithTheFormerLocalForms)
{
    for (int s = 0; s < 64; ++s) {
        const Square a = static_cast<Square>(s);
        EXPECT_EQ(IsOnLongDiagonal(a), FileOf(a) == RankOf(a) || FileOf(a) + RankOf(a) == 7) << s;
        // The old form asked for the inner squares, files and ranks 1 to 6, so it is matched with
        // the negated edge test.
        EXPECT_EQ(!IsEdgeSquare(a), FileOf(a) >= 1 && FileOf(a) <= 6 && RankOf(a) >= 1 && RankOf(a) <= 6) << s;
        for (int t = 0; t < 64; ++t) {
            const Square b = static_cast<Square>(t);
            const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
            SCOPED_TRACE(testing::Message() << s << " " << t);
            EXPECT_EQ(IsSameDiagonal(a, b), df == dr);
            EXPECT_EQ(IsSameFileOrRank(a, b), df == 0 || dr == 0);
            EXPECT_EQ(IsSameLine(a, b), df == 0 || dr == 0 || df == dr);
            EXPECT_EQ(TaxicabDistance(a, b), df + dr);
        }
    }
    // The fixed point (3, 4) is compared with coordinates from -2 to 9, two steps beyond each
    // edge, so these forms may not assume a real square.
    for (int f1 = -2; f1 < 10; ++f1)
        for (int r1 = -2; r1 < 10; ++r1) {
            EXPECT_EQ(IsSameDiagonal(f1, r1, 3, 4), std::abs(f1 - 3) == std::abs(r1 - 4));
            EXPECT_EQ(IsSameLine(f1, r1, 3, 4), f1 == 3 || r1 == 4 || std::abs(f1 - 3) == std::abs(r1 - 4));
        }
}

// Scores above 127 wrap to negative: 200 - 256 is -56, and 255 reads as -1.
TEST(TMove, SignedScoreReadsTheScoreAsASignedByte)
{
    EXPECT_EQ(MakeMove(1, 2, 0, 5).SignedScore(), 5);
    EXPECT_EQ(MakeMove(1, 2, 0, 200).SignedScore(), -56);
    EXPECT_EQ(MakeMove(1, 2, 0, 255).SignedScore(), -1);
}

TEST(IsSquareListed, ReadsTheFirstEntriesOnly)
{
    // Entry i holds 63 - i for the first 64, so 61 stands at index 2: a count of 3 finds it, a
    // count of 2 does not. The array is longer than a list may be, so a read past 64 would stay in
    // bounds and find the 99 planted at index 65.
    uint8_t list[70] = {};
    for (int i = 0; i < 70; ++i)
        list[i] = static_cast<uint8_t>(i < 64 ? 63 - i : 5);
    list[65] = 99;
    EXPECT_TRUE(IsSquareListed(list, 3, 61));
    EXPECT_FALSE(IsSquareListed(list, 2, 61));
    EXPECT_FALSE(IsSquareListed(list, 0, 63));
    EXPECT_TRUE(IsSquareListed(list, 64, 0));
    // A list holds 64 squares at most: a larger count reads no further.
    EXPECT_FALSE(IsSquareListed(list, 70, 99));
}

// The source, target and promotion kind decide a match. Promoting to a queen differs from
// promoting to a knight, and the reversed move e4 to e2 is a different move.
TEST(IsMoveListed, MatchesSquaresAndPromotionKindOnly)
{
    const TMove list[] = {MakeMove(Sq("a7"), Sq("a8"), KIND_KNIGHT), MakeMove(Sq("e2"), Sq("e4"), 0, 200)};
    EXPECT_TRUE(IsMoveListed(list, 2, MakeMove(Sq("a7"), Sq("a8"), KIND_KNIGHT)));
    EXPECT_FALSE(IsMoveListed(list, 2, MakeMove(Sq("a7"), Sq("a8"), KIND_QUEEN)));
    // Scores and marks do not count.
    EXPECT_TRUE(IsMoveListed(list, 2, MakeMove(Sq("e2"), Sq("e4"), MOVE_WHITE_MARK, 3)));
    EXPECT_FALSE(IsMoveListed(list, 2, MakeMove(Sq("e4"), Sq("e2"))));
    // Only the first `count` entries are read.
    EXPECT_FALSE(IsMoveListed(list, 1, MakeMove(Sq("e2"), Sq("e4"))));
    EXPECT_FALSE(IsMoveListed(list, 0, MakeMove(Sq("a7"), Sq("a8"), KIND_KNIGHT)));
}

TEST(NodeAnswers, ValuesOfTheParts)
{
    EXPECT_EQ(kNodeMate, 1);
    EXPECT_EQ(kNodeNoMate, 0);
    EXPECT_EQ(kNodeUndecided, -1);
    EXPECT_EQ(kNodeRefutedByHeuristics, -2);
    EXPECT_EQ(kNodeRepetition, -3);
}

// Anything from -3 downwards counts as a repetition, so a test for equality with kNodeRepetition
// would miss -4 and below.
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

// Zero and above is a number of replies, and anything negative is an answer about the node. The
// value -255 must arrive unnarrowed: cut to a byte it would become 1 and look like a count.
TEST(NodeAnswers, ReplyListVerdictIsAnyNegativeAnswer)
{
    EXPECT_FALSE(IsReplyListVerdict(0));  // every reply dropped: a count, not a verdict
    EXPECT_FALSE(IsReplyListVerdict(kMaxMoves));
    EXPECT_TRUE(IsReplyListVerdict(kNodeUndecided));
    EXPECT_TRUE(IsReplyListVerdict(kNodeRefutedByHeuristics));
    EXPECT_TRUE(IsReplyListVerdict(kNodeRepetition));
    EXPECT_TRUE(IsReplyListVerdict(-255));
}
