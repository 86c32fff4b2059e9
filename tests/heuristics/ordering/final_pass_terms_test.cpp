/*
 * Checks two scoring helpers of the ordering pass with tables of cases: whether a white rook,
 * bishop or queen looks straight at the black king, and how a mate length becomes a coarse and a
 * fine score term. The first reads a board built from the case's piece string; the second changes
 * its two int8_t arguments in place. Boards and terms are made afresh for each case.
 */
#include "heuristics/ordering/final_pass_terms.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

TEST(IsWhiteLinePieceAimedAtBlackKing, Cases)
{
    const struct {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    } cases[] = {
        {"RookOnTheFile", "Ka1 Re2 ke8", "e2", true},
        {"RookOnTheRank", "Ka1 Rh8 ke8", "h8", true},
        {"RookOnTheDiagonal", "Ka1 Rb5 ke8", "b5", false},
        {"RookBehindAPiece", "Ka1 Re2 Ne5 ke8", "e2", false},
        {"RookBehindABlackPiece", "Ka1 Re2 ne5 ke8", "e2", false},
        {"BishopOnTheDiagonal", "Ka1 Bb5 ke8", "b5", true},
        {"BishopOnTheFile", "Ka1 Be2 ke8", "e2", false},
        {"QueenOnTheDiagonal", "Ka1 Qh5 ke8", "h5", true},
        {"QueenOnTheFile", "Ka1 Qe1 ke8", "e1", true},
        {"KnightGivingCheck", "Ka1 Nd6 ke8", "d6", false},
        {"BlackRook", "Ka1 re2 ke8", "e2", false},
        {"EmptySquare", "Ka1 ke8", "e2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(IsWhiteLinePieceAimedAtBlackKing(board, Sq(c.square)), c.expected);
    }
}

TEST(ApplyNoMoveMateLengthTerms, Cases)
{
    // In the rows that start with fine 0, four times the coarse term plus the fine term makes -r:
    // 4 * -4 - 4 = -20, 4 * -32 - 40 = -168 and, at the clamp, 4 * -32 - 127 = -255. The last row
    // gives 5 - 127 = -122.
    const struct {
        uint16_t length;
        int8_t fine;  // before
        int coarseAfter;
        int fineAfter;
    } cases[] = {
        {56, 0, -4, -4},        // r = 20: the key drops by 20
        {30, 0, -32, -40},      // r = 168
        {58, 0, 0, -9},         // r = 9, where unsigned arithmetic would wrap
        {200, 0, 0, 0},         // r clamped to 0
        {10, 0, -32, -127},     // r clamped to 255
        {10, -100, -32, -128},  // the fine term stops at -128
        {2, 5, -32, -122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        int8_t coarse = 0, fine = c.fine;
        ApplyNoMoveMateLengthTerms(c.length, coarse, fine);
        EXPECT_EQ(coarse, c.coarseAfter);
        EXPECT_EQ(fine, c.fineAfter);
    }
}

}  // namespace
