#include "search/probes/single_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "search/positions_after_white_move.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct EscapeCase {
    const char* name;
    const char* pieces;  // Black to move
    bool single;         // FindSingleBlackEscape
    bool probedSingle;   // HasSingleBlackEscapeProbed
    uint8_t probed;      // FindSingleBlackEscapeProbed
    const char* escape;  // the move written, "" when none
};

// How gtest shows the case in failure messages.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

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
        TestPosition p(c.pieces, {.halfMoves = halfMoves});
        const TChessboard before = *p.root;
        TMove escape = MakeMove(kNoSquare, kNoSquare);
        EXPECT_EQ(FindSingleBlackEscape(*p.root, escape), c.single);
        EXPECT_EQ(HasSingleBlackEscapeProbed(*p.root, escape), c.probedSingle);
        // The second probe only takes escapes away; where the first finds no quick mate and
        // White has no check at all it changes nothing.
        for (const bool twice : {false, true}) {
            escape = MakeMove(kNoSquare, kNoSquare);
            EXPECT_EQ(twice ? FindSingleBlackEscapeProbedTwice(*p.root, escape)
                            : FindSingleBlackEscapeProbed(*p.root, escape),
                c.probed);
            if (*c.escape)
                EXPECT_EQ(MoveTexts(&escape, 1)[0], c.escape);
            else
                EXPECT_EQ(escape.from, kNoSquare);
            EXPECT_TRUE(SameBoardFields(before, *p.root));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SingleEscapeTest, testing::ValuesIn(kEscapeCases),
    [](const auto& test) { return std::string(test.param.name); });

// On the positions after each white move of random small positions: when the probed finders
// see no escape with Black in check, every reply is mated within the deep probe's reach, so the
// exact search mates Black within 6 half-moves; a single escape is a legal reply.
TEST(FindSingleBlackEscapeProbedTwice, NoEscapeInCheckIsAMate)
{
    int noEscape = 0;
    ForPositionsAfterWhiteMove(9043, 60, 7, [&](TChessboard& child) {
        if (!IsCheckCode(child.blackKingCheck))
            return;
        const TChessboard before = child;
        TMove escape = MakeMove(kNoSquare, kNoSquare);
        const uint8_t answer = FindSingleBlackEscapeProbedTwice(child, escape);
        EXPECT_TRUE(SameBoardFields(before, child));
        if (answer == kNoEscapeInCheck) {
            ++noEscape;
            EXPECT_TRUE(BruteBlackIsMated(child, 6));
        } else if (answer == kSingleEscape) {
            TChessboard& reply = NextNodeSlot(child);
            EXPECT_NE(MakeBlackMoveReplay(reply, escape), kMoveRefused);
        }
    });
    EXPECT_GT(noEscape, 0);
}

}  // namespace
