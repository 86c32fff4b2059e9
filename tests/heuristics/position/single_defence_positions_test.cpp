#include "heuristics/position/single_defence_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/test_position.h"

namespace {

bool Holds(const std::vector<TBoardSquares>& positions, const char* pieces)
{
    const TChessboard b = BoardOf(pieces);
    return std::any_of(positions.begin(), positions.end(),
        [&](const TBoardSquares& p) { return std::equal(p.begin(), p.end(), std::begin(b.squares)); });
}

}  // namespace

// After Qd1-a4 Black has Kg8, b6 and b5; only b5 (which closes the a4-e8 diagonal) escapes Qe8
// mate. The double step is kept unless a white pawn beside it can take en passant.
TEST(CollectSingleDefencePositions, KeepsTheOnlyDefenceUnlessEnPassantIsOpen)
{
    struct Case {
        const char* name;
        const char* start;
        const char* after;
        bool expected;
    } cases[] = {
        {"NoPawnBeside", "Kf6 Pg6 Qd1 Ba5 kh8 pb7", "Kf6 Pg6 Qa4 Ba5 kh8 pb5", true},
        {"EnPassantOpen", "Kf6 Pg6 Qd1 Pa5 kh8 pb7", "Kf6 Pg6 Qa4 Pa5 kh8 pb5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.start, {.halfMoves = 5});
        std::vector<TBoardSquares> positions;
        CollectSingleDefencePositions(p.Node(), positions, 1);
        EXPECT_EQ(Holds(positions, c.after), c.expected);
        // After b6 (mated) nothing is kept.
        EXPECT_FALSE(Holds(positions, c.name[0] == 'N' ? "Kf6 Pg6 Qa4 Ba5 kh8 pb6" : "Kf6 Pg6 Qa4 Pa5 kh8 pb6"));
    }
}

TEST(CollectSingleDefencePositions, NeedsTwoHalfMoves)
{
    TestPosition p("Kf6 Pg6 Qd1 Ba5 kh8 pb7", {.halfMoves = 1});
    std::vector<TBoardSquares> positions;
    CollectSingleDefencePositions(p.Node(), positions, 1);
    EXPECT_TRUE(positions.empty());
}

// With the white king on e1 and a rook on h1, the position is kept only while the rook has not
// moved along the line: a rook that went away and came back lost its castling right, which the
// squares do not show.
TEST(CollectSingleDefencePositions, SkipsARookThatLostItsCastlingRight)
{
    const char* start = "Ke1 Rh1 Ph2 Pf6 Pg6 Qd1 Ba5 kh8 pb7";
    const char* after = "Ke1 Rh1 Ph2 Pf6 Pg6 Qa4 Ba5 kh8 pb5";
    {
        TestPosition p(start, {.halfMoves = 9});
        std::vector<TBoardSquares> positions;
        CollectSingleDefencePositions(p.Node(), positions, 1);
        EXPECT_TRUE(Holds(positions, after));
    }
    TestPosition p(start, {.halfMoves = 9});
    p.PlayByHand("h1", "g1", Derive::Reference);
    p.PlayByHand("h8", "g8", Derive::Reference);
    p.PlayByHand("g1", "h1", Derive::Reference);
    TChessboard& node = p.PlayByHand("g8", "h8", Derive::Reference);
    ASSERT_TRUE(node.IsWhiteToMove());
    ASSERT_EQ(node.halfMovesLeft, 5);
    std::vector<TBoardSquares> positions;
    CollectSingleDefencePositions(node, positions, 1);
    EXPECT_FALSE(Holds(positions, after));
}

// A position of one-colour play is never taken for the register; the separated black bishop's
// mode is. Qa4 and the Qe8 mates stand on squares of one colour, so the mode allows them.
TEST(CollectSingleDefencePositions, SkipsOneColourPlayButNotTheSeparatedBishop)
{
    const uint8_t fieldsOfA4 =
        SquareColour(Sq("a4")) == (CM_WHITEFIELDSONLY & 1) ? CM_WHITEFIELDSONLY : CM_BLACKFIELDSONLY;
    struct Case {
        const char* name;
        uint8_t mode;
        bool kept;
    } cases[] = {
        {"OneColourPlay", fieldsOfA4, false},
        {"SeparatedBlackBishop", CM_SEPARATEDBLACKBISHOP, true},
        {"NoRestriction", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kf6 Pg6 Qd1 Ba5 kh8 pb7", {.halfMoves = 5});
        p.Node().colourMode = static_cast<uint8_t>((p.Node().colourMode & ~CM_ONECOLOUR_MASK) | c.mode);
        std::vector<TBoardSquares> positions;
        CollectSingleDefencePositions(p.Node(), positions, 1);
        EXPECT_EQ(Holds(positions, "Kf6 Pg6 Qa4 Ba5 kh8 pb5"), c.kept);
    }
}
