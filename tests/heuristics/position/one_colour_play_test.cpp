#include "heuristics/position/one_colour_play.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

namespace {

struct GuardCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    bool sole;
};

const GuardCase kCases[] = {
    {"NoKnights", {"Ka1", "Qb2", "kh8"}, true},
    // Knight f6, king h8: guard square g8 (A) is attacked by the knight alone.
    {"KnightAloneOnGuardSquare", {"Ka1", "Nf6", "kh8"}, true},
    // A rook on the eighth rank also attacks g8 and h7's twin squares.
    {"RookSharesTheGuardSquares", {"Ka1", "Nf6", "Rb8", "Rb7", "kh8"}, false},
    {"KnightTooFar", {"Ka1", "Nb2", "kh8"}, false},
    {"ThreeFilesAndThreeRanks", {"Ka1", "Ne5", "kh8"}, false},
};

TEST(AreWhiteKnightsSoleGuardsNearBlackKing, AnswersTheTable)
{
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AreWhiteKnightsSoleGuardsNearBlackKing(BoardOf(c.pieces)), c.sole);
    }
}

}  // namespace

// With black pawns the piece must have more than four moves; without them it need not move.
TEST(HasNoBlackPawnsOrBlackPieceMobile, AnswersTheTable)
{
    struct MobileCase {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool answer;
    };
    const MobileCase cases[] = {
        {"FourMovesWithPawns", {"Ka1", "kh8", "bh1", "pc6"}, false},
        {"FiveMovesWithPawns", {"Ka1", "kh8", "bh1", "pb7"}, true},
        {"NoPawnsOneMove", {"Ka1", "kh8", "bh1", "Pg2"}, true},
    };
    for (const MobileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(HasNoBlackPawnsOrBlackPieceMobile(node, Sq("h1")), c.answer);
    }
}
