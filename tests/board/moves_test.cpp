/*
 * Pins down the rules of small move and square-list helpers: which fields make two moves equal,
 * how fixed-capacity lists take and drop squares, and how removing an entry keeps parallel arrays
 * in step. Some list bytes hold a square with marks above it, and the cases show where a helper
 * masks the marks and where it does not. The rest covers the signed order of board keys and the
 * layout of the queen-line table.
 */
#include "board/moves.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(TMove, EqualityIgnoresScoreAndMarks)
{
    const TMove a = MakeMove(12, 28, 0, 5);
    EXPECT_TRUE(a.Equals(MakeMove(12, 28, MOVE_WHITE_MARK, 99)));
    EXPECT_TRUE(a.Equals(MakeMove(12, 28, MOVE_BLACK_MARK, 0)));
    EXPECT_FALSE(MakeMove(52, 60, 12).Equals(MakeMove(52, 60, 16)));
    EXPECT_TRUE(MakeMove(52, 60, 12).Differs(MakeMove(52, 60, 8)));
}

TEST(AddMoveIfAbsent, RefusesDuplicatesOnlyWhenDistinct)
{
    std::vector<TMove> moves;
    AddMoveIfAbsent(moves, true, MakeMove(1, 2));
    // Refused although it carries a mark, because the comparison ignores marks. With false, the
    // third call appends without looking for a duplicate.
    AddMoveIfAbsent(moves, true, MakeMove(1, 2, MOVE_WHITE_MARK));
    EXPECT_EQ(moves.size(), 1u);
    AddMoveIfAbsent(moves, false, MakeMove(1, 2));
    EXPECT_EQ(moves.size(), 2u);
}

TEST(InsertMoveIntoSet, OrdersByFromToPromotion)
{
    TMoveSet set;
    EXPECT_TRUE(InsertMoveIntoSet(set, MakeMove(5, 9, 12)).second);
    EXPECT_TRUE(InsertMoveIntoSet(set, MakeMove(5, 9, 8)).second);
    EXPECT_TRUE(InsertMoveIntoSet(set, MakeMove(3, 60)).second);
    // The mark and the score are no part of the key, so this counts as the move already present.
    // The origin outranks the destination: 3 to 60 sorts before 5 to 9.
    EXPECT_FALSE(InsertMoveIntoSet(set, MakeMove(5, 9, 12 | MOVE_WHITE_MARK, 7)).second);
    std::vector<TMove> order(set.begin(), set.end());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].from, 3);
    EXPECT_EQ(order[1].Promotion(), 8);
    EXPECT_EQ(order[2].Promotion(), 12);
}

TEST(TSquareList, MergeCopiesIntoEmptyAndAppendsOnlyNewSquares)
{
    TSquareList a{}, b{};
    b.Add(Sq("a1"));
    b.Add(Sq("b2"));
    a.Merge(b);
    EXPECT_EQ(a.count, 2);
    EXPECT_TRUE(a.SameSquares(b));

    TSquareList c{};
    c.Add(Sq("b2"));
    c.Add(Sq("c3"));
    a.Merge(c);
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.squares[2], Sq("c3"));
}

TEST(TSquareList, SameSquaresIgnoresOrder)
{
    TSquareList empty1{}, empty2{}, ab{}, ba{}, a{};
    EXPECT_TRUE(empty1.SameSquares(empty2));
    ab.Add(Sq("a1"));
    ab.Add(Sq("b2"));
    ba.Add(Sq("b2"));
    ba.Add(Sq("a1"));
    a.Add(Sq("a1"));
    EXPECT_TRUE(ab.SameSquares(ba));
    // The one square of a is also in ab, so the counts must be compared too; looking up a's
    // squares alone would answer true.
    EXPECT_FALSE(a.SameSquares(ab));
}

TEST(TSquareList, AddAndMergeStopAtCapacity)
{
    // A queen's 27 squares do not fit into 23 entries: the rest is left out, nothing overruns.
    TSquareList list{};
    for (int s = 0; s < 27; ++s)
        list.Add(static_cast<uint8_t>(s));
    EXPECT_EQ(list.count, 23);
    // A full list answers null for the absent 40 but still returns the entry for 3, so null means
    // neither found nor added.
    EXPECT_EQ(list.Add(40), nullptr);
    EXPECT_NE(list.Add(3), nullptr);  // present squares are still found

    TSquareList64 big{};
    for (int s = 0; s < 70; ++s)
        big.Add(static_cast<uint8_t>(s));
    EXPECT_EQ(big.count, 64);

    TSquareList partial{}, full{};
    partial.Add(100);
    for (int s = 0; s < 23; ++s)
        full.Add(static_cast<uint8_t>(s));
    partial.Merge(full);
    EXPECT_EQ(partial.count, 23);
    EXPECT_EQ(partial.squares[0], 100);
}

TEST(TSquareList, HasRankBelowReadsTheEntriesAsTheyStand)
{
    TSquareList list;
    list.Add(Sq("c5"));
    list.Add(Sq("h7"));
    // Ranks count from zero and come from the raw byte divided by eight: c5 is 34, rank 4, which
    // is below 5 but not below 4. The marked a1 is 64 and reads as rank 8, so marks must be
    // stripped first where the real rank is wanted.
    EXPECT_TRUE(list.HasRankBelow(5));
    EXPECT_FALSE(list.HasRankBelow(4));
    TSquareList marked;
    marked.Add(static_cast<uint8_t>(Sq("a1") + 64));  // a mark above the square: rank 8
    EXPECT_FALSE(marked.HasRankBelow(8));
    EXPECT_TRUE(marked.HasRankBelow(9));
}

TEST(KeepWhiteRookSquares, KeepsOnlyRooksInOrder)
{
    TChessboard board = BoardOf({"Ra1", "Bc1", "Rh8"}, {.derive = Derive::None, .keepOfficers = false});
    uint8_t entries[] = {Sq("h8"), static_cast<uint8_t>(Sq("c1") + 64), static_cast<uint8_t>(Sq("a1") + 128), Sq("e4")};
    uint8_t count = 4;
    // Marks are masked to find the piece but stay in the entry: a1 + 128 is kept as it stands,
    // while the c1 bishop and the empty e4 go.
    KeepWhiteRookSquares(board, entries, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(entries[0], Sq("h8"));
    EXPECT_EQ(entries[1], Sq("a1") + 128);
}

TEST(CheapestPieceSquare, FirstOfTheCheapest)
{
    TChessboard board = BoardOf({"Qd1", "Nb1", "Bc1"}, {.derive = Derive::None, .keepOfficers = false});
    const uint8_t list[] = {Sq("d1"), Sq("b1"), Sq("c1")};
    // The queen comes first in the list but costs more than the b1 knight. 255 is the answer when
    // no entry names a piece.
    EXPECT_EQ(CheapestPieceSquare(board, 3, list), Sq("b1"));
    const uint8_t marked[] = {70};
    EXPECT_EQ(CheapestPieceSquare(board, 1, marked), 255);
    EXPECT_EQ(CheapestPieceSquare(board, 0, list), 255);
}

TEST(RemoveBlockedFigure, ShiftsTheBoardAndThreadLists)
{
    TOwnedChessboard owned;
    TChessboard& board = *owned;
    TThreadAnalysisData& data = *board.analysisData;
    const uint8_t squares[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        board.blockedFigures[i] = squares[i];
        data.m_aucTrackedFigureSquares[i] = squares[i];
        data.m_aucTrackedFigureInfo[i] = static_cast<uint8_t>(i + 1);
    }
    data.m_ucTrackedFigureCount = 3;
    // The arrays close the gap together: squares 10, 20, 30 become 20, 30 and the info that
    // belonged to 20 moves to index 0. Shifting one alone would pair a square with another
    // figure's info.
    RemoveBlockedFigure(board, 0);
    EXPECT_EQ(data.m_ucTrackedFigureCount, 2);
    EXPECT_EQ(board.blockedFigures[0], 20);
    EXPECT_EQ(board.blockedFigures[1], 30);
    EXPECT_EQ(data.m_aucTrackedFigureSquares[1], 30);
    EXPECT_EQ(data.m_aucTrackedFigureInfo[0], 2);

    uint8_t ownCount = 2;
    // When the caller passes its own counter, that one is lowered and the shared count stays at 2.
    RemoveBlockedFigure(board, 1, &ownCount);  // the last entry: nothing moves
    EXPECT_EQ(ownCount, 1);
    EXPECT_EQ(data.m_ucTrackedFigureCount, 2);
    EXPECT_EQ(board.blockedFigures[0], 20);
}

TEST(BoardKeyLess, SignedWordOrder)
{
    uint8_t negative[64] = {}, positive[64] = {}, same[64] = {};
    negative[7] = BLACK_ROOK;  // h1 is the top byte of the first word: negative as signed
    positive[0] = WHITE_ROOK;
    std::memcpy(same, negative, 64);
    EXPECT_TRUE(BoardKeyLess(negative, positive));
    EXPECT_FALSE(BoardKeyLess(positive, negative));
    EXPECT_FALSE(BoardKeyLess(negative, same));
    EXPECT_FALSE(BoardKeyLess(same, negative));
    // The first differing word decides, whatever the later words hold.
    uint8_t later[64] = {};
    later[63] = BLACK_KING;
    EXPECT_TRUE(BoardKeyLess(later, positive));
}

namespace {

// The squares of a queen-line entry, each with its first-of-direction mark.
std::vector<std::pair<Square, bool>> QueenLine(Square king, Square queen)
{
    std::vector<std::pair<Square, bool>> out;
    // The low 15 bits are the offset of a run in QueenLineSquares: a count byte, then one byte per
    // square with the direction mark in bit 64. kQueenLineNone has no run, so it is tested before
    // the offset is used.
    const uint16_t entry = QueenLineIndex[king][queen];
    if (entry == kQueenLineNone)
        return out;
    const uint8_t* p = QueenLineSquares + (entry & 0x7FFF);
    for (int i = 1; i <= p[0]; ++i)
        out.emplace_back(static_cast<Square>(p[i] & 63), (p[i] & 64) != 0);
    return out;
}

}  // namespace

TEST(QueenLineTable, ListsCheckingSquaresByDirection)
{
    using V = std::vector<std::pair<Square, bool>>;
    // d8 follows d7 on the file and h5 follows e2 on the diagonal, so both carry false; a4 and e1
    // are alone in their directions and carry true.
    EXPECT_EQ(QueenLine(Sq("e8"), Sq("d1")),
        (V{{Sq("a4"), true}, {Sq("d7"), true}, {Sq("d8"), false}, {Sq("e1"), true}, {Sq("e2"), true},
            {Sq("h5"), false}}));
    EXPECT_EQ(QueenLine(Sq("h8"), Sq("a1")), (V{{Sq("a8"), true}, {Sq("h1"), true}}));
    EXPECT_EQ(QueenLineIndex[Sq("h8")][Sq("a1")] & kQueenLineAligned, kQueenLineAligned);
    EXPECT_EQ(QueenLineIndex[Sq("e8")][Sq("d1")] & kQueenLineAligned, 0);
}

TEST(QueenLineTable, AdjacentIsNoneAndAlignedExcludesTheLine)
{
    EXPECT_EQ(QueenLineIndex[Sq("a2")][Sq("a1")], kQueenLineNone);
    EXPECT_EQ(QueenLineIndex[Sq("d4")][Sq("d4")], kQueenLineNone);
    const uint16_t entry = QueenLineIndex[Sq("c3")][Sq("a1")];
    EXPECT_EQ(entry & kQueenLineAligned, kQueenLineAligned);
    for (auto [square, first] : QueenLine(Sq("c3"), Sq("a1"))) {
        (void)first;
        EXPECT_NE(FileOf(square), RankOf(square)) << "a1-h8 diagonal square listed";
    }
}
