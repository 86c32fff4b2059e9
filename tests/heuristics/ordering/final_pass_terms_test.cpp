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

}  // namespace
