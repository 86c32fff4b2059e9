/*
 * Tests how black figures shut in by their own side are found, listed and remembered. The search
 * returns squares in a caller's list and also writes to the thread's analysis data, so many tests
 * check both. One test requires that a search after a trial move leaves that shared data
 * unchanged, and the last group checks the extra squares collected on top of those the caller
 * already has. The remaining tests cover small board questions about rooks, marked figures, pawns
 * between squares and guarded squares.
 */
#include "heuristics/position/blocked_black_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

// A set drops repeats, so its size equals the count only when no square occurs twice.
std::set<uint8_t> SquaresOf(const uint8_t* squares, int count) { return {squares, squares + count}; }

}  // namespace

// The board edge and a black piece close a side; a white piece does not, since the rook could take
// it. One side may be open if the step is short: from a1, b1 is empty and the c1 knight stands
// right behind it. With c1 empty too, the rook has room and the answer is false.
TEST(IsBlackRookHemmedIn, NeedsClosedSidesAndOneShortStep)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"OneStepBlackBehind", "Kh1 kh8 ra1 pa2 nc1", true},
        {"TwoOpenSides", "Kh1 kh8 ra1 nc1", false},
        {"StepWithOpenSquareBehind", "Kh1 kh8 ra1 pa2", false},
        {"WhitePieceBeside", "Kh1 kh8 ra1 pa2 Nb1", false},
        {"AllSidesBlack", "Kh1 kh8 rd4 pc4 pe4 nd3 bd5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        // The rook's square is read from the row's text: only the last row has its rook on d4, the
        // others on a1. A new row with the rook elsewhere needs this line changed.
        const Square rook = std::string(c.pieces).find("rd4") != std::string::npos ? Sq("d4") : Sq("a1");
        EXPECT_EQ(IsBlackRookHemmedIn(b, FileOf(rook), RankOf(rook)), c.expected);
    }
}

// The number of squares to be held depends on where the knight stands: from a1 it jumps to b3 and
// c2, from b1 to a3, c3 and d2. A single open jump, such as d2 in the third row, keeps it off the
// list.
TEST(FindBlockedBlackFigures, ListsAKnightWhoseJumpsAllLandOnBlackPieces)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* knight;
        uint8_t expected;
    } cases[] = {
        {"CornerNeedsTwoSquares", "Kh1 kh8 na1 pb3 pc2", "a1", 1},
        {"CornerWithOneOpenJump", "Kh1 kh8 na1 pb3", "a1", 0},
        {"EdgeNeedsThreeSquares", "Kh1 kh8 nb1 pa3 pc3", "b1", 0},
        {"EdgeAllThreeHeld", "Kh1 kh8 nb1 pa3 pc3 pd2", "b1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.problem = true});
        uint8_t list[8];
        const uint8_t n = FindBlockedBlackFigures(p.Node(), list, 0);
        // The list is not initialised, so an entry may be read only below the returned count. A
        // mismatch here leaves the whole test, and later rows do not run.
        ASSERT_EQ(n, c.expected);
        if (n == 1) {
            EXPECT_EQ(list[0], Sq(c.knight));
        }
        // The marked figure is recorded on both passes that visit it.
        EXPECT_EQ(p.Data().m_ucListedFigureCount > 0, c.expected > 0);
    }
}

TEST(FindBlockedBlackFigures, NodeWithoutBlackFiguresAnswersZeroAndMarksNothing)
{
    TestPosition p("Kh1 Qd1 kh8 pa7 pb7", {.problem = true});
    p.Data().m_ucListedFigureCount = 5;
    // 77 lies outside the squares 0 to 63, so it cannot be mistaken for a result. It must survive:
    // the list is emptied by setting its count to 0, and entries past the count are stale.
    p.Data().m_aucListedFigureSquares[0] = 77;
    uint8_t list[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(FindBlockedBlackFigures(p.Node(), list, 0), 0);
    EXPECT_EQ(p.Data().m_ucListedFigureCount, 0);
    EXPECT_EQ(p.Data().m_aucListedFigureSquares[0], 77);
    EXPECT_EQ(p.Data().m_bBlockedSecondPass, 0);
}

TEST(FindBlockedBlackFigures, StoresTheBlockedCountsOnTheRoot)
{
    // The d4 knight also has b3 and c2 among its jumps, both held by its own pawns, but f5 and
    // others are open. So only one of the two knights is counted.
    TestPosition p("Kh1 kh8 na1 pb3 pc2 nd4", {.problem = true});
    uint8_t list[8];
    FindBlockedBlackFigures(p.Node(), list, 0);
    EXPECT_EQ(p.Data().m_bBlockedSearchAtRoot, 1);
    EXPECT_EQ(p.Data().m_aucBlockedBlackCounts[3], 1);  // the a1 knight; d4 is free
    EXPECT_EQ(p.Data().m_aucBlockedBlackCounts[0], 0);
}

TEST(FindBlockedBlackFiguresAfterBlackMove, LeavesTheAnalysisDataAsItWas)
{
    struct Case {
        const char* name;
        const char* move;
        uint8_t expected;
    } cases[] = {
        {"IllegalMove", "h8g8", 0},
        {"LegalMove", "h8h7", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rook on g1 controls the g-file, which makes h8g8 illegal and leaves nothing to
        // search. After h8h7 the knight on a1 is still shut in and gives 1.
        TestPosition p("Kh1 Rg1 kh8 na1 pb3 pc2", {.halfMoves = 8, .problem = true});
        TThreadAnalysisData& d = p.Data();
        // These values do not fit the board, where e5, e6, e7 and e8 are empty. Anything the inner
        // search writes and fails to put back therefore shows up in the comparisons below.
        d.m_ucListedFigureCount = 2;
        d.m_aucListedFigureSquares[0] = Sq("e5");
        d.m_aucListedFigureSquares[1] = Sq("e6");
        d.m_HeldRookSquares.Add(Sq("e7"));
        d.m_bBlockedSecondPass = 1;
        d.m_ucTrackedFigureCount = 1;
        d.m_aucTrackedFigureSquares[0] = Sq("e8");
        // A search on the root itself sets this flag to 1, as the test above shows; here it must
        // still be 0 afterwards.
        d.m_bBlockedSearchAtRoot = 0;
        EXPECT_EQ(FindBlockedBlackFiguresAfterBlackMove(p.Node(), MoveFromText(c.move)), c.expected);
        EXPECT_EQ(d.m_ucListedFigureCount, 2);
        EXPECT_EQ(d.m_aucListedFigureSquares[0], Sq("e5"));
        EXPECT_EQ(d.m_aucListedFigureSquares[1], Sq("e6"));
        EXPECT_EQ(d.m_HeldRookSquares.count, 1);
        EXPECT_EQ(d.m_bBlockedSecondPass, 1);
        EXPECT_EQ(d.m_ucTrackedFigureCount, 1);
        EXPECT_EQ(d.m_aucTrackedFigureSquares[0], Sq("e8"));
        EXPECT_EQ(d.m_bBlockedSearchAtRoot, 0);
    }
}

// The asked square is d4. The rook touches it along a file, the bishop along a diagonal, the queen
// either way, and the knight by a jump from f5. In the last row the rook on d5 would touch it, but
// only the empty a1 is flagged.
TEST(DoesMarkedFigureTouchSquare, AsksTheFlaggedPiecesOfTheRightKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* marked;
        bool expected;
    } cases[] = {
        {"RookBeside", "Kh1 kh8 rd5", "d5", true},
        {"RookDiagonal", "Kh1 kh8 re5", "e5", false},
        {"BishopDiagonal", "Kh1 kh8 be5", "e5", true},
        {"QueenEitherWay", "Kh1 kh8 qe5", "e5", true},
        {"KnightJumpAway", "Kh1 kh8 nf5", "f5", true},
        {"NotFlagged", "Kh1 kh8 rd5", "a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        // This is a map with one flag for each square, not a list of squares.
        uint8_t marked[64] = {};
        marked[Sq(c.marked)] = 1;
        EXPECT_EQ(DoesMarkedFigureTouchSquare(b, FileOf(Sq("d4")), RankOf(Sq("d4")), marked), c.expected);
    }
}

TEST(IsPawnBetweenSquares, LooksOnlyStrictlyBetween)
{
    // Coordinates are file before rank, counted from 0, so 4, 7 is e8. Pawns of both colours
    // block: c3 is White's and e5 is Black's.
    const TChessboard b = BoardOf("Kh1 kh8 Pc3 pe5");
    EXPECT_FALSE(IsPawnBetweenSquares(b, 1, 1, 2, 2));  // b2 and c3 are adjacent
    EXPECT_TRUE(IsPawnBetweenSquares(b, 0, 0, 4, 4));   // c3 lies between a1 and e5
    EXPECT_FALSE(IsPawnBetweenSquares(b, 0, 4, 4, 4));  // a5..e5: e5 is an end
    EXPECT_TRUE(IsPawnBetweenSquares(b, 4, 7, 4, 0));   // e8..e1 crosses e5
}

// The rook on a8 has a single free square, a7, between itself and the a6 pawn. The queen on c7
// guards it along the rank; without her it is unguarded, and a white pawn on b6 could take there
// despite the guard.
TEST(HasBlackPieceGuardedSafeSquare, NeedsAGuardAndNoWhitePawnCapture)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    } cases[] = {
        {"RookOnlySquareTakenByPawn", "Kh1 kc8 ra8 nb8 pa6 qc7 Pb6", "a8", false},
        {"RookSquareGuardedAndSafe", "Kh1 kc8 ra8 nb8 pa6 qc7", "a8", true},
        {"RookSquareUnguarded", "Kh1 kc8 ra8 nb8 pa6", "a8", false},
        {"KnightWithGuardedJump", "Kh1 kh8 na1 pd4", "a1", false},
        {"PawnIsNeverAsked", "Kh1 kh8 pa7", "a7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function gets a writable board, so the squares are compared afterwards; the board's
        // other fields are not checked here.
        TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        EXPECT_EQ(HasBlackPieceGuardedSafeSquare(b, Sq(c.square)), c.expected);
        EXPECT_TRUE(std::equal(b.squares, b.squares + 64, before.squares));
    }
}

namespace {

// White's queen and a second heavy piece far from a black king on White's side, with Black's
// figures well above White's material.
struct ExtraCase {
    const char* name;
    const char* pieces;
    bool held;
};

// Gives each case the same starting data, since no search runs first to fill it, so that results
// differ only through the board and the given squares. The collected squares stay in the analysis
// data; the return value tells how many of them are valid.
uint8_t CollectExtra(TestPosition& p, const uint8_t* given, uint8_t givenCount)
{
    TThreadAnalysisData& d = p.Data();
    std::fill(std::begin(d.m_aucBlockedBlackCounts), std::end(d.m_aucBlockedBlackCounts), 0);
    d.m_ucBlockedBalance = 5;
    d.m_ucTrackedFigureCount = 0;
    CollectExtraBlockedFigureSquares(p.Node(), given, givenCount);
    return d.m_ucExtraBlockedCount;
}

}  // namespace

TEST(CollectExtraBlockedFigureSquares, HoldsFiguresOnlyAgainstAQueenAndAFarKing)
{
    // Distance is counted in king steps, the larger of the file and rank differences. From c3, f5
    // is three steps away and nothing is held, while g5 is four and h8 five, and figures are held.
    const ExtraCase cases[] = {
        {"QueenAndRook", "Kh8 Qa8 Rb8 kc3 pc2 qe6 rf6 rg6 nh5", true},
        {"TwoRooksNoQueen", "Kh8 Ra8 Rb8 kc3 pc2 qe6 rf6 rg6 nh5", false},
        {"KingsThreeApart", "Kf5 Qa8 Rb8 kc3 pc2 qe6 rf7 rg7 nh5", false},
        {"KingsFourApart", "Kg5 Qa8 Rb8 kc3 pc2 qe6 rf7 rg7 nh5", true},
    };
    for (const ExtraCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.problem = true});
        // A null list is passed together with a count of 0.
        const uint8_t n = CollectExtra(p, nullptr, 0);
        EXPECT_EQ(n > 0, c.held);
        if (c.held) {
            EXPECT_EQ(p.Data().m_aucExtraBlockedSquares[0], Sq("e6"));  // queens first
        }
    }
}

TEST(CollectExtraBlockedFigureSquares, NeverRepeatsASquareNorHoldsMoreThanEight)
{
    // Black has ten figures besides the king. Taking away the two given ones leaves exactly eight,
    // so the list is full without a repeat.
    TestPosition p("Kh8 Qa8 Rb8 kc3 pc2 qe6 qd6 rf6 rg6 rf7 rg7 nh5 nh4 nh3 ne4", {.problem = true});
    const uint8_t given[2] = {Sq("e6"), Sq("f6")};
    const uint8_t n = CollectExtra(p, given, 2);
    const uint8_t* extra = p.Data().m_aucExtraBlockedSquares;
    EXPECT_EQ(n, 8);
    EXPECT_EQ(SquaresOf(extra, n).size(), n);
    EXPECT_EQ(std::count(extra, extra + n, Sq("e6")) + std::count(extra, extra + n, Sq("f6")), 0);
}
