/*
 * Checks the square-collecting and flood helpers on small hand-made boards. Most tests run a
 * table: each row's piece string becomes a board, the helper fills a list or map, and the result
 * is turned into square names to compare with the row. Lists are compared in the order the helper
 * fills them, except for the guard map, whose squares are sorted first. Where a helper could
 * disturb its input, the input is copied before the call and compared afterwards.
 */
#include "heuristics/setup/confined_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// Keeps the list's own order, so a comparison with expected names also fixes the order in which a
// helper adds squares.
std::vector<std::string> Names(const TSquareList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i)
        out.push_back(SquareName(list.squares[i]));
    return out;
}

TSquareList ListOf(std::initializer_list<const char*> squares)
{
    TSquareList list;
    for (const char* s : squares)
        list.Add(Sq(s));
    return list;
}

}  // namespace

TEST(CollectBlackPawnsWithOpenFileAhead, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* given;
        // Also gives the expected answer: the call must return true exactly when this is not
        // empty.
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {"PawnsPassedToAnEmptySquare", "Ka1 kh8 pe5 pe4 pe3", "d5", {"e5"}},
        {"WhiteKnightBelowTheChain", "Ka1 kh8 pe5 Ne4", "d5", {}},
        {"WhiteKingBelowCounts", "Ke4 kh8 pe5", "d5", {"e5"}},
        {"WhitePawnBelowStops", "Ka1 kh8 pe5 Pe4", "d5", {}},
        // Only the neighbours of a given square are looked at, not the square itself.
        {"GivenSquareItselfSkipped", "Ka1 kh8 pe5", "e5", {}},
        {"UnmarkedPawnSkipped", "Ka1 kh8 pc5", "d5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        // Only e5 is marked. With d5 given, c5 and e5 are both neighbours, so the pawn on c5 in
        // the last row is refused for its missing mark, not for its place.
        uint8_t marks[64] = {};
        marks[Sq("e5")] = 1;
        const uint8_t given[1] = {Sq(c.given)};
        TSquareList out;
        EXPECT_EQ(CollectBlackPawnsWithOpenFileAhead(board, 1, given, marks, out), !c.added.empty());
        EXPECT_EQ(Names(out), c.added);
    }
}

TEST(TraceWhitePawnSupportDownFile, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool holds;
        // Compared on failing rows too: the support gathered before the walk fails stays in the
        // list, as c3 does in the third row.
        std::vector<std::string> support;
    };
    const Case cases[] = {
        {"PawnOnTheFileHolds", "Ka1 kh8 Pe3", "e5", true, {"e3"}},
        {"FreeSidePawnHolds", "Ka1 kh8 Pd4", "e5", true, {"d4"}},
        // The defender of the side pawn joins the support and the walk goes on down the file.
        {"DefenderOfTheSidePawnJoins", "Ka1 kh8 Pd4 Pc3", "e5", false, {"c3"}},
        {"OfficerBesideWithoutLineFails", "Ka1 kh8 Nd4", "e5", false, {}},
        {"EmptyFileFails", "Ka1 kh8", "e5", false, {}},
        {"OtherPieceOnTheFileHolds", "Ka1 kh8 Be2", "e5", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        // The board is passed writable, so this copy shows whether the trace leaves the compared
        // fields as it found them.
        const TChessboard before = board;
        TSquareList support;
        const Square x = Sq(c.square);
        EXPECT_EQ(TraceWhitePawnSupportDownFile(board, FileOf(x), RankOf(x), TSquareList{}, support), c.holds);
        EXPECT_EQ(Names(support), c.support);
        EXPECT_TRUE(SameBoardFields(board, before));
    }
}

TEST(FloodOrthogonalSquares, Answers)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* forbidden;
        uint8_t answer;
        std::vector<std::string> region;
    };
    // The start is a1. In the last row b1 and c1 are empty, so the flood runs a1, b1, c1 and meets
    // the forbidden d1; in the second row the knight on c1 shuts that way and three squares
    // remain.
    const Case cases[] = {
        {"ClosedByBlackMen", "Kh8 kh6 nb1 na2", "h1", kFloodNotNeeded, {"a1"}},
        {"FloodedPocket", "Kh8 kh6 nc1 nb2 na3", "h1", kFloodPassed, {"a1", "b1", "a2"}},
        {"FloodReachesAForbiddenSquare", "Kh8 kh6 nb2 na3", "d1", kFloodFailed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        TSquareList region, forbidden = ListOf({c.forbidden}), other2, other3;
        EXPECT_EQ(FloodOrthogonalSquares(board, 0, 0, region, forbidden, other2, other3), c.answer);
        // After a failure the region may be left half filled, so its content is not part of what
        // is checked.
        if (c.answer != kFloodFailed) {
            EXPECT_EQ(Names(region), c.region);
        }
    }
}

TEST(FloodRegionFromSquare, StopsWhenTheRegionDoesNotFit)
{
    const TChessboard board = BoardOf("Kh8 kh6");
    TSquareList region;
    // With nothing but two kings on the board the flood from a1 finds more squares than the list
    // can hold. It must stop with the list exactly full and answer false, not write past the end.
    EXPECT_FALSE(FloodRegionFromSquare(board, 0, 0, region, TSquareList{}));
    EXPECT_EQ(region.count, TSquareList::kCapacity);
}

TEST(MapSquaresGuardedOnlyByPiece, EmptyListAnswersZeroAndKeepsTheMap)
{
    const TChessboard board = BoardOf("Kh1 Rd1 kh8 nf4");
    TGuardMap guards;
    // An entry that has nothing to do with the call, so that clearing or rewriting the map would
    // show.
    guards[static_cast<int8_t>(Sq("a8"))].Add(Sq("b8"));
    const TGuardMap before = guards;
    EXPECT_EQ(MapSquaresGuardedOnlyByPiece(board, Sq("d1"), TSquareList{}, guards), 0);
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_EQ(Names(guards.begin()->second), Names(before.begin()->second));
}

TEST(MapSquaresGuardedOnlyByPiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t answer;
        std::vector<std::string> guarded;  // of the knight on f4, in any order
        bool cleared;
    };
    const Case cases[] = {
        {"SoleGuardOfTwoSquares", "Kh1 Rd1 kh8 nf4", 1, {"d3", "d5"}, false},
        {"SecondWhiteGuardDropsASquare", "Kh1 Rd1 Bb3 kh8 nf4", 1, {"d3"}, false},
        {"NoSharedSquare", "Kh1 Ra1 kh8 nf4", 0, {}, false},
        {"ListedPieceAttacksThePiece", "Kh1 Rd1 kh8 ne3", 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        // An empty square reads as zero, so this takes f4 where the knight stands there and e3 for
        // the last row.
        const Square knight = board.squares[Sq("f4")] ? Sq("f4") : Sq("e3");
        TGuardMap guards;
        // This older entry must vanish in the row that clears the map; in the other rows it is
        // taken out before the comparison.
        guards[static_cast<int8_t>(Sq("a8"))].Add(Sq("b8"));
        EXPECT_EQ(MapSquaresGuardedOnlyByPiece(board, Sq("d1"), ListOf({SquareName(knight).c_str()}), guards),
            c.answer);
        // The knight on e3 attacks the rook on d1. The answer is still 1, but the whole map is
        // emptied, the older entry included.
        if (c.cleared) {
            EXPECT_TRUE(guards.empty());
            continue;
        }
        guards.erase(static_cast<int8_t>(Sq("a8")));
        std::vector<std::string> found;
        // A piece without solely guarded squares may have no entry at all; found then stays empty
        // and matches the row's empty list.
        if (!guards.empty()) {
            ASSERT_EQ(guards.size(), 1u);
            EXPECT_EQ(guards.begin()->first, static_cast<int8_t>(knight));
            found = Names(guards.begin()->second);
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.guarded);
    }
}
