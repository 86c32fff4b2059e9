/*
 * Checks three ways of asking whether Black has exactly one move: a plain one, one that also
 * rejects a move after which White mates quickly, and one with a three-way answer. Each case runs
 * with 4 and with 10 half-moves and expects the same results, and the board must come back
 * unchanged.
 */
#include "search/single_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/position_text.h"

namespace {

struct EscapeCase {
    const char* name;
    const char* pieces;  // Black to move
    bool single;         // FindSingleBlackEscape
    bool probedSingle;   // HasSingleBlackEscapeProbed
    // Only mate gives kNoEscapeInCheck; stalemate, two moves and a single move that is mated at
    // once share kSeveralOrNoEscapes.
    uint8_t probed;      // FindSingleBlackEscapeProbed
    const char* escape;  // the move written, "" when none
};

const EscapeCase kEscapeCases[] = {
    {"Mate", "Kg6 Ra8 kh8", false, false, kNoEscapeInCheck, ""},
    {"Stalemate", "Kf7 Pg6 kh8", false, false, kSeveralOrNoEscapes, ""},
    // Kh7 is the only move, and the knight cannot mate after it.
    {"OnlyMoveEscapes", "Kf7 Nb1 kh8", true, true, kSingleEscape, "h8h7"},
    // Kh7 is the only move, but Rh1 mates at once.
    {"OnlyMoveMatedQuickly", "Kf7 Rb1 kh8", true, false, kSeveralOrNoEscapes, ""},
    {"TwoKingMovesLeaveTheSecond", "Kf6 Nb1 kh8", false, false, kSeveralOrNoEscapes, "h8g8"},
};

class SingleEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(SingleEscapeTest, FindsTheOneEscape)
{
    const EscapeCase& c = GetParam();
    for (const uint16_t halfMoves : {uint16_t{4}, uint16_t{10}}) {
        SCOPED_TRACE(halfMoves);
        TextPosition p(c.pieces, halfMoves);
        const TChessboard before = *p.root;
        TMove escape = MakeMove(kNoSquare, kNoSquare);
        EXPECT_EQ(FindSingleBlackEscape(*p.root, escape), c.single);
        EXPECT_EQ(HasSingleBlackEscapeProbed(*p.root, escape), c.probedSingle);
        // Reset, so that a move left by the calls above cannot pass as this call's result.
        escape = MakeMove(kNoSquare, kNoSquare);
        EXPECT_EQ(FindSingleBlackEscapeProbed(*p.root, escape), c.probed);
        // A move can be written without a single escape: with Kg8 and Kh7 both open, h8g8 stays
        // behind.
        if (*c.escape)
            EXPECT_EQ(MoveTexts(&escape, 1)[0], c.escape);
        else
            EXPECT_EQ(escape.from, kNoSquare);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SingleEscapeTest, testing::ValuesIn(kEscapeCases),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
