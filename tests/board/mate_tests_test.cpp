#include "board/mate_tests.h"

#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/make_move.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

enum class Test { Rook, Bishop, Knight, Move };

bool Mates(TChessboard& b, Test test, const char* from, const char* to)
{
    const Square f = Sq(from), t = Sq(to);
    switch (test) {
    case Test::Rook: return IsWhiteRookMateMove(b, FileOf(f), RankOf(f), FileOf(t), RankOf(t));
    case Test::Bishop: return IsWhiteBishopMateMove(b, FileOf(f), RankOf(f), FileOf(t), RankOf(t));
    case Test::Knight: return IsWhiteKnightMateMove(b, FileOf(f), RankOf(f), FileOf(t), RankOf(t));
    case Test::Move: return IsWhiteMateMove(b, f, t);
    }
    return false;
}

struct MateCase {
    const char* name;
    const char* pieces;
    Test test;
    const char* from;
    const char* to;
    bool mate;
};

// How gtest shows the case in failure messages.
void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const MateCase kMateCases[] = {
    {"BackRank", "Ka1 Re1 kh8 pg7 ph7", Test::Rook, "e1", "e8", true},
    {"BackRankDefended", "Ka1 Re1 kh8 pg7 ph7 rc8", Test::Rook, "e1", "e8", false},
    {"BackRankWithFlight", "Ka1 Re1 kh8 pg6 ph7", Test::Rook, "e1", "e8", false},
    // The rook would mate, but leaving c2 opens the diagonal to the white king.
    {"PinnedRook", "Kb1 Rc2 ka8 pa7 pb7 bd3", Test::Rook, "c2", "c8", false},
    // The knight's check uncovers the bishop: the queen may not take the knight.
    {"KnightDoubleCheck", "Ka2 Ba1 Nd4 kh8 rg8 ph7 qe8", Test::Knight, "d4", "f7", true},
    {"KnightSingleCheckTaken", "Ka2 Nd4 kh8 rg8 ph7 qe8", Test::Knight, "d4", "f7", false},
    // The bishop's check uncovers the rook: only king steps answer, and g7 and h7 are covered.
    {"BishopUncoversTheRook", "Ka1 Rh1 Bh4 kh8 rg8 pg6", Test::Bishop, "h4", "f6", true},
    {"BishopCheckWithAFlight", "Ka1 Bh4 kh8 pg6", Test::Bishop, "h4", "f6", false},
    {"RookCaptureThroughTheCopy", "Ka1 Re1 kh8 pg7 ph7 be8", Test::Rook, "e1", "e8", true},
    {"QueenThroughTheCopy", "Ka1 Qd1 kh8 pg7 ph7", Test::Move, "d1", "d8", true},
    {"NoCheckNoMate", "Ka1 Qd1 kh8 pg7 ph7", Test::Move, "d1", "d7", false},
};

class MateMoveTest : public testing::TestWithParam<MateCase> {};

TEST_P(MateMoveTest, AnswersAndLeavesTheBoardAsItWas)
{
    const MateCase& c = GetParam();
    TestPosition p(c.pieces);
    ASSERT_FALSE(IsCheckCode(p.root->whiteKingCheck));
    ASSERT_FALSE(IsCheckCode(p.root->blackKingCheck));
    const TChessboard before = *p.root;
    EXPECT_EQ(Mates(*p.root, c.test, c.from, c.to), c.mate);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
    // The general test, through a copy and the quick move maker, agrees whenever the move is
    // not pinned (the in-place test rules pins out first).
    if (!IsWhiteMovePinned(*p.root, Sq(c.from), Sq(c.to))) {
        EXPECT_EQ(IsWhiteMateMove(*p.root, Sq(c.from), Sq(c.to)), c.mate);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, MateMoveTest, testing::ValuesIn(kMateCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsWhiteKnightMateMove, DoubleCheckLeavesOnlyKingSteps)
{
    // With only the knight's check the queen would take it; uncovering the bishop mates.
    TestPosition single("Ka2 Nd4 kh8 rg8 ph7 qe8");
    EXPECT_FALSE(IsWhiteKnightMateMove(*single.root, 3, 3, 5, 6));
    TestPosition both("Ka2 Ba1 Nd4 kh8 rg8 ph7 qe8");
    EXPECT_TRUE(IsWhiteKnightMateMove(*both.root, 3, 3, 5, 6));
    TChessboard& child = NextNodeSlot(*both.root);
    TMove move = MakeMove(Sq("d4"), Sq("f7"));
    ASSERT_EQ(MakeWhiteMoveQuick(child, move), kMoveMade);
    EXPECT_EQ(child.blackKingCheck, kDoubleCheck);
}

TEST(IsWhiteMateMoveAt, UsesFileAndRank)
{
    TestPosition p("Ka1 Re1 kh8 pg7 ph7");
    EXPECT_TRUE(IsWhiteMateMoveAt(*p.root, 4, 0, 4, 7));
    EXPECT_FALSE(IsWhiteMateMoveAt(*p.root, 4, 0, 4, 6));
}

TEST(IsWhiteMateMovePromoting, OnlyTheCheckingPieceMates)
{
    TestPosition p("Ka1 Pe7 kh8 pg7 ph7");
    EXPECT_TRUE(IsWhiteMateMovePromoting(*p.root, Sq("e7"), Sq("e8"), KIND_QUEEN));
    EXPECT_TRUE(IsWhiteMateMovePromoting(*p.root, Sq("e7"), Sq("e8"), KIND_ROOK));
    EXPECT_FALSE(IsWhiteMateMovePromoting(*p.root, Sq("e7"), Sq("e8"), KIND_BISHOP));
    EXPECT_FALSE(IsWhiteMateMovePromoting(*p.root, Sq("e7"), Sq("e8"), KIND_KNIGHT));
}

TEST(IsWhiteCastlingMate, NeedsTheRight)
{
    // O-O puts the rook on f1, mating the king boxed in on f8.
    const char* pieces = "Ke1 Rh1 kf8 re8 rg8 pe7 pg7";
    TestPosition fresh(pieces);
    EXPECT_TRUE(IsWhiteCastlingMate(*fresh.root, Sq("g1")));

    // The rook left h1 and came back: castling is refused, so there is no mate.
    TestPosition p(pieces);
    TChessboard* n = PlayLine(p.Node(), {"h1h2", "g8h8", "h2h1", "h8g8"});
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(IsWhiteCastlingMate(*n, Sq("g1")));
}

}  // namespace
