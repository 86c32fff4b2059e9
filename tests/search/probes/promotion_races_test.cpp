#include "search/probes/promotion_races.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct RaceCase {
    const char* name;
    const char* pieces;
    uint16_t halfMovesLeft;
    uint8_t halfMoves;
    int16_t balance;
    uint8_t withoutList;
    uint8_t withList;
};

const RaceCase kRaceCases[] = {
    // a8=Q is safe: 1 without a list, 0 with one.
    {"PromotesAtOnce", "Kh1 Pa7 kh6", 9, 3, 0, 1, 0},
    // A balance of 4 against a bare king wins at once, but only as an early answer.
    {"EarlyAnswerOnlyWithoutList", "Kh1 Ph2 kh8", 9, 3, 4, 1, 0},
    // One half-move left: no early answer, and H = 1 ends White's turn.
    {"OneHalfMoveWithBalance", "Kh1 Ph2 kh8", 1, 1, 4, 1, 0},
    // Nothing to race for.
    {"NothingToDo", "Kh1 Ph2 kh8", 9, 3, 0, 0, 0},
    // Black to move without a legal reply: won (stalemate as well as mate).
    {"BlackStalemated", "kh8 Kf7 Qg6", 8, 2, 0, 1, 1},
    {"BlackMated", "kh8 Kf7 Qg7", 8, 2, 0, 1, 1},
    // Black's only move Kxg8 takes a rook that White can neither win back nor answer by mate.
    {"LostOfficerEndsRace", "Kh1 Bd3 Rg8 kh8", 8, 2, 4, 0, 0},
    {"NoHalfMoveLeft", "kh8 Kf7 Qg6", 0, 2, 0, 0, 0},
};

TEST(CollectWhiteMovesWinningRace, AnswersWithAndWithoutList)
{
    for (const RaceCase& c : kRaceCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMovesLeft});
        const TChessboard before = *p.root;
        EXPECT_EQ(CollectWhiteMovesWinningRace(*p.root, c.halfMoves, nullptr, c.balance), c.withoutList);
        if (p.root->IsWhiteToMove()) {
            TMove list[kMaxMoves];
            EXPECT_EQ(CollectWhiteMovesWinningRace(*p.root, c.halfMoves, list, c.balance), c.withList);
        }
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(CollectWhiteMovesWinningRace, SafeSeventhRankCaptureAnswersAtOnce)
{
    // b7xa8 is safe: the black king on a7 stands next to a8, but the queen behind the pawn covers
    // it. A safe promotion settles the race before any candidate is listed.
    TestPosition p("Kh1 Qc6 Pb7 ka7 ra8", {.halfMoves = 9});
    const TChessboard before = *p.root;
    TMove list[kMaxMoves];
    EXPECT_EQ(CollectWhiteMovesWinningRace(*p.root, 3, list, 0), 0);
    EXPECT_EQ(CollectWhiteMovesWinningRace(*p.root, 3, nullptr, 0), 1);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

struct PromotionCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool allowed;
};

const PromotionCase kPromotionCases[] = {
    // Kh3-g3 is answered by d7-d8, unless the d7 pawn is pinned by the e8 bishop, whose square
    // the h8 rook and the f6 knight both guard.
    {"FreePawnPromotes", "Ka3 Pd7 kh3 be8 rh8 nf6", "g3", true},
    {"PinnedPawnDoesNotAnswer", "Ka4 Pd7 kh3 be8 rh8 nf6", "g3", false},
    // No black move lands on a5.
    {"NoMoveOntoTheSquare", "Ka4 Pd7 kh3 be8 rh8 nf6", "a5", true},
};

TEST(DoAllBlackMovesToSquareAllowPromotion, AnswersEachMoveOntoTheSquare)
{
    for (const PromotionCase& c : kPromotionCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(DoAllBlackMovesToSquareAllowPromotion(*p.root, Sq(c.square)), c.allowed);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace
