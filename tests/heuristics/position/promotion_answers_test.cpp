#include "heuristics/position/promotion_answers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/notation.h"
#include "support/test_position.h"

TEST(GivesPromotionOrDiscoveredCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        uint8_t kind;
        bool expected;
    };
    const Case cases[] = {
        {"KnightJumpFromTheKing", "Ka1 Pe7 kg7", "e7", "e8", KIND_KNIGHT, true},
        {"KnightNotAJump", "Ka1 Pe7 kh8", "e7", "e8", KIND_KNIGHT, false},
        {"QueenAlongTheRank", "Ka1 Pe7 kh8", "e7", "e8", KIND_QUEEN, true},
        {"QueenBlockedOnTheRank", "Ka1 Pe7 kh8 bf8", "e7", "e8", KIND_QUEEN, false},
        {"RookOffItsLines", "Ka1 Pe7 kg6", "e7", "e8", KIND_ROOK, false},
        {"BishopOnTheDiagonal", "Ka1 Pe7 kg6", "e7", "e8", KIND_BISHOP, true},
        {"TheLiftedPawnOpensTheDiagonal", "Ka1 Pe7 kf6 rd8", "e7", "d8", KIND_QUEEN, true},
        {"DiscoveredByTheRook", "Ka1 Ra5 Nc5 kh5", "c5", "e6", 0, true},
        {"DiscoveryBlockedBeyond", "Ka1 Ra5 Nc5 kh5 pf5", "c5", "e6", 0, false},
        {"NoLinePieceBehind", "Ka1 Ba5 Nc5 kh5", "c5", "e6", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(GivesPromotionOrDiscoveredCheck(*p.root, MakeMove(Sq(c.from), Sq(c.to), c.kind)), c.expected);
        EXPECT_EQ(std::memcmp(before.squares, p.root->squares, 64), 0);
    }
}
