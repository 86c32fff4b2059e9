/*
 * Puts small hand-built positions to the queries on attacked squares, pins, shut-in pieces and
 * blockers, and compares each answer with one worked out by hand. The table-driven tests build a
 * board from piece names, where a capital letter is White and a small one Black, run one query on
 * it and name the failing row through SCOPED_TRACE. Square lists pass through two sorting helpers,
 * so those comparisons ignore the order in which a query finds its squares. Boards and lists are
 * built afresh for each case, so no row depends on another.
 */
#include "board/attack_sets.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// Sorted by square index, so a row may name its squares in any order and still match the output of
// Sorted.
std::vector<Square> Squares(std::initializer_list<std::string_view> names)
{
    std::vector<Square> out;
    for (std::string_view n : names)
        out.push_back(Sq(n));
    std::sort(out.begin(), out.end());
    return out;
}

// Reads only the first count entries, since the array behind them may hold leftovers. Sorting
// keeps duplicates, so a square listed twice makes the comparison fail.
template <typename List>
std::vector<Square> Sorted(const List& list)
{
    std::vector<Square> out(list.squares, list.squares + list.count);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(CollectSquaresAttackedByPiece, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* piece;
        std::initializer_list<std::string_view> expected;
    };
    // A line piece reports the first occupied square it meets, whichever colour stands there: the
    // a1 rook lists its own pawn on a3 and the black knight on c1, but nothing beyond. Pins then
    // cut the set down. The d7 bishop held by b5 loses c8 and e6 but keeps c6, b5 and its own
    // king's square e8.
    const Case cases[] = {
        {"PinnedBishopKeepsItsDiagonal", {"Kh1", "ke8", "bd7", "Bb5"}, "d7", {"c6", "b5", "e8"}},
        {"PinnedKnightNothing", {"Kh1", "ke8", "nd7", "Bb5"}, "d7", {}},
        {"FreeKnight", {"Kh1", "ke8", "nb8"}, "b8", {"a6", "c6", "d7"}},
        {"RookStopsOnFirstPiece", {"Kh1", "ke8", "Ra1", "Pa3", "nc1"}, "a1", {"a2", "a3", "b1", "c1"}},
        {"KingInCorner", {"Kh1", "ke8"}, "h1", {"g1", "g2", "h2"}},
        {"WhitePawnOnEdge", {"Kh1", "ke8", "Pa2"}, "a2", {"b3"}},
        {"BlackPawnBothSides", {"Kh1", "ke8", "pd5"}, "d5", {"c4", "e4"}},
        // Pinned along its file, the pawn captures nowhere; on a diagonal, only along it.
        {"PawnPinnedOnFile", {"Ke1", "ke8", "Pe2", "re7"}, "e2", {}},
        {"PawnPinnedOnDiagonal", {"Ke1", "ke8", "Pf2", "bh4"}, "f2", {"g3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        TSquareList list;
        CollectSquaresAttackedByPiece(b, Sq(c.piece), list);
        EXPECT_EQ(Sorted(list), Squares(c.expected));
    }
}

TEST(CollectSquaresAttackedByPiece, QueenOnOpenBoardStopsAtCapacity)
{
    // The d4 queen attacks 27 squares; the list keeps the first 23, distinct, and its count.
    const TChessboard b = BoardOf({"Kh2", "kb8", "Qd4"});
    // The guard bytes are declared after the list, so a write running past the list's end shows up
    // as a changed 0xEE.
    struct {
        TSquareList list;
        uint8_t guard[8];
    } slot;
    std::fill(std::begin(slot.guard), std::end(slot.guard), 0xEE);
    CollectSquaresAttackedByPiece(b, Sq("d4"), slot.list);
    EXPECT_EQ(slot.list.count, TSquareList::kCapacity);
    EXPECT_EQ(std::count(std::begin(slot.guard), std::end(slot.guard), 0xEE), 8);
    std::vector<Square> seen = Sorted(slot.list);
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    // Here the list is full before the call. The count must come back as the capacity and not grow
    // past the array.
    TSquareList full = slot.list;
    CollectSquaresAttackedByPiece(b, Sq("d4"), full);
    EXPECT_EQ(full.count, TSquareList::kCapacity);
}

// The move is judged on the board it leads to: a promoted pawn attacks as its new piece, and a
// vacated square opens lines. The answer is still narrower than asking whether White then attacks
// the target. After Qc1-b2 the a1 rook has an open rank to e1, yet the expected answer is false. A
// king does not count as attacking a square Black guards, as with e6 under the e1 rook.
TEST(DoesWhiteMoveAttackSquare, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        TMove move;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        {"KnightUncoversRook", {"Kh3", "kh8", "Ra1", "Nc1"}, {Sq("c1"), Sq("d3"), 0, 0}, "e1", true},
        {"QueenLeavingLineUncoversNothing", {"Kh3", "kh8", "Ra1", "Qc1"}, {Sq("c1"), Sq("b2"), 0, 0}, "e1", false},
        {"BishopUncoversQueenOnDiagonal", {"Kh3", "kh8", "Qa1", "Bc3"}, {Sq("c3"), Sq("b4"), 0, 0}, "f6", true},
        {"PawnAttacksDiagonally", {"Kh3", "kh8", "Pe6"}, {Sq("e6"), Sq("e7"), 0, 0}, "d8", true},
        {"PawnNotAhead", {"Kh3", "kh8", "Pe6"}, {Sq("e6"), Sq("e7"), 0, 0}, "e8", false},
        {"KnightPromotion", {"Kh3", "kh8", "Pe7"}, {Sq("e7"), Sq("e8"), KIND_KNIGHT, 0}, "f6", true},
        {"QueenPromotionLine", {"Kh3", "kh8", "Pe7"}, {Sq("e7"), Sq("e8"), KIND_QUEEN, 0}, "a4", true},
        {"KnightPromotionNotLine", {"Kh3", "kh8", "Pe7"}, {Sq("e7"), Sq("e8"), KIND_KNIGHT, 0}, "a4", false},
        {"PromotedQueenSeesItsOldSquare", {"Kh3", "kh8", "Pe7"}, {Sq("e7"), Sq("e8"), KIND_QUEEN, 0}, "e7", true},
        {"PawnLeavingTargetDoesNotCount", {"Kh3", "kh8", "Pe6"}, {Sq("e6"), Sq("e7"), 0, 0}, "e6", false},
        {"PieceLeavingTargetCounts", {"Kh3", "kh8", "Nb1"}, {Sq("b1"), Sq("a3"), 0, 0}, "b1", true},
        {"RookBlockedOnTheWay", {"Kh3", "kh8", "Rb1", "Pb4"}, {Sq("b1"), Sq("b2"), 0, 0}, "b6", false},
        {"KingNextToFreeSquare", {"Kd4", "kh8"}, {Sq("d4"), Sq("d5"), 0, 0}, "e6", true},
        {"KingNextToGuardedSquare", {"Kd4", "kh8", "re1"}, {Sq("d4"), Sq("d5"), 0, 0}, "e6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        // The query receives this board non-const, so the copy checks that it comes back with its
        // fields as they were.
        const TChessboard before = b;
        EXPECT_EQ(DoesWhiteMoveAttackSquare(b, c.move, Sq(c.target)), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

// A queen on the same open file gives false, and so does a rook with a knight in between, so the
// query is about rooks alone and not about attacks in general.
TEST(IsSquareSeenByWhiteRook, OnlyTheFirstPieceAndOnlyARook)
{
    EXPECT_TRUE(IsSquareSeenByWhiteRook(BoardOf({"Kh3", "kh8", "Rd1"}).squares, Sq("d5")));
    EXPECT_TRUE(IsSquareSeenByWhiteRook(BoardOf({"Kh3", "kh8", "Ra5"}).squares, Sq("d5")));
    EXPECT_FALSE(IsSquareSeenByWhiteRook(BoardOf({"Kh3", "kh8", "Qd1"}).squares, Sq("d5")));
    EXPECT_FALSE(IsSquareSeenByWhiteRook(BoardOf({"Kh3", "kh8", "Rd1", "Nd3"}).squares, Sq("d5")));
    EXPECT_FALSE(IsSquareSeenByWhiteRook(BoardOf({"Kh3", "kh8", "Ra2"}).squares, Sq("d5")));
}

// The result 0 means no pinned piece. It is also the index of a1, but a corner square never lies
// between two others on a line, so the two meanings cannot clash. A pinned rook that can still
// slide along the pin line gives 0 too.
TEST(FindBlackPiecePinnedBy, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* white;
        Square expected;
    };
    const Case cases[] = {
        {"KnightOnRank", {"Kh1", "ke8", "Ra8", "nc8"}, "a8", Sq("c8")},
        {"RookOnRankMovesAlong", {"Kh1", "ke8", "Ra8", "rc8"}, "a8", 0},
        {"KnightOnDiagonal", {"Kh1", "ke8", "Bb5", "nd7"}, "b5", Sq("d7")},
        {"PawnNeverReported", {"Kh1", "ke8", "Bb5", "pd7"}, "b5", 0},
        {"SecondPieceBetween", {"Kh1", "ke8", "Ra8", "nc8", "bd8"}, "a8", 0},
        {"BishopOnRank", {"Kh1", "ke8", "Ba8", "nc8"}, "a8", 0},
        {"WhitePieceBetween", {"Kh1", "ke8", "Ra8", "Nc8"}, "a8", 0},
        {"NothingBetween", {"Kh1", "ke8", "Ra8"}, "a8", 0},
        {"NotAligned", {"Kh1", "ke8", "Rb7", "nc8"}, "b7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindBlackPiecePinnedBy(BoardOf(c.pieces), Sq(c.white)), c.expected);
    }
}

// Inner squares leave out the outer files and ranks, so a2, h7 and b1 drop out. The pieces are
// placed with g7 first to show that the order comes from the squares and not from the setup.
TEST(CollectInnerSquaresOfPiece, InnerSquaresInAscendingOrder)
{
    const TChessboard b = BoardOf({"Kh1", "ke8", "Pg7", "Pa2", "Pb2", "Ph7", "Pc3", "Pb1"});
    TSquareList64 list;
    CollectInnerSquaresOfPiece(b, list, WHITE_PAWN);
    // Stops the test on a wrong count, before entries that were never filled are read.
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.squares[0], Sq("b2"));
    EXPECT_EQ(list.squares[1], Sq("c3"));
    EXPECT_EQ(list.squares[2], Sq("g7"));
}

TEST(AreBlackOfficersBoxedIn, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool expected;
    };
    // A black pawn shuts a bishop's diagonal only while it cannot step: with a white pawn on b6
    // the b7 pawn is stuck and the a8 bishop is boxed in, without it the answer is false. A board
    // with no officers counts as boxed in.
    const Case cases[] = {
        {"CornerBishop", {"Kh1", "ke8", "ba8", "pb7", "Pb6"}, true},
        {"CornerBishopWhosePawnCanStep", {"Kh1", "ke8", "ba8", "pb7"}, false},
        {"BishopWithBothDiagonalsShut", {"Kh1", "ke8", "bc8", "pb7", "pd7", "Pb6", "Pd6"}, true},
        {"BishopWithAnOpenDiagonal", {"Kh1", "ke8", "bc8", "pb7"}, false},
        {"KingDoesNotShut", {"Kh1", "kb7", "ba8"}, false},
        {"CornerKnight", {"Kh1", "ke8", "nh8", "pf7", "pg6"}, true},
        {"KnightWithAJump", {"Kh1", "ke8", "nh8", "pf7"}, false},
        {"RookShut", {"Kh1", "ke8", "rh8", "ph7", "ng8"}, false},
        {"CornerQueen", {"Kh1", "ke6", "qa8", "pa7", "pb7", "bb8", "pc7", "pa6", "pb6", "pc6"}, true},
        {"CornerQueenWhosePawnCanStep", {"Kh1", "ke6", "qa8", "pa7", "pb7", "bb8", "pc7"}, false},
        {"QueenNextToKing", {"Kh1", "kb8", "qa8", "pa7", "pb7"}, false},
        {"NoOfficers", {"Kh1", "ke8", "pa7"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSquareList visited;
        EXPECT_EQ(AreBlackOfficersBoxedIn(BoardOf(c.pieces), visited), c.expected);
    }
}

TEST(CountBlockersTowardBlackKingBox, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* square;
        uint8_t expected;
    };
    // The result is a weighted sum, not a plain count. With pawns on e5 and e4, defending e5 from
    // d6 raises its share from 1 to 8, giving 8 + 8 = 16. A black pawn on d5 instead gives e4 a
    // capture, so its share falls from 8 to 1 and the sum is 1 + 1 = 2.
    const Case cases[] = {
        {"NearTheKing", {"Kh1", "ke8", "pe7", "Pe6"}, "e6", 0},
        {"EmptyFile", {"Kh1", "ke8"}, "e2", 0},
        // e5 undefended black pawn: 1; the e4 white pawn stuck behind it: 8.
        {"StuckWhitePawn", {"Kh1", "ke8", "pe5", "Pe4"}, "e2", 9},
        {"DefendedBlackPawn", {"Kh1", "ke8", "pe5", "pd6", "Pe4"}, "e2", 16},
        {"PawnThatCanCapture", {"Kh1", "ke8", "pe5", "pd5", "Pe4"}, "e2", 2},
        {"AlongTheRank", {"Kh1", "ka8", "Nd8"}, "e8", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Square s = Sq(c.square);
        EXPECT_EQ(CountBlockersTowardBlackKingBox(BoardOf(c.pieces), FileOf(s), RankOf(s)), c.expected);
    }
}
