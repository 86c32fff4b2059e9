#include "search/probes/queen_regain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "problems/chess_problem.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// A position whose line belongs to a problem (no temporary register) whose run starts at the
// position, as the repetition test needs.
PositionOptions Regain(uint16_t halfMoves) { return {.halfMoves = halfMoves, .problem = true, .registerHashSize = 0}; }

struct Target {
    uint8_t squares[64] = {};
    // An empty text gives the empty board, which no position equals.
    explicit Target(const char* pieces)
    {
        const TChessboard board = BoardOf(pieces, {.derive = Derive::None, .keepOfficers = false});
        std::memcpy(squares, board.squares, 64);
    }
};

struct RegainCase {
    const char* name;
    const char* pieces;
    uint16_t halfMovesLeft;
    int8_t halfMoves;
    bool tempo;
    const char* target;  // null: the position itself
    bool regained;
};

// How gtest shows the case in failure messages.
void PrintTo(const RegainCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const RegainCase kRegainCases[] = {
    {"AlreadyAtTarget", "Ka1 Qd1 kh8", 3, 1, false, nullptr, true},
    {"SafeQueenCapture", "Ka1 Qd1 kh8 qd7", 3, 1, false, "", true},
    {"SafeQueenCaptureThroughOrdering", "Ka1 Qd1 kh8 qd7", 11, 11, false, "", true},
    {"DefendedQueenIsNoGain", "Ka1 Qd1 kh8 qd7 rd8", 3, 1, false, "", false},
    {"QueenNextToKingUncovered", "Ka1 Qd1 kd8 qd7", 3, 1, false, "", false},
    {"QueenNextToKingCovered", "Ka1 Qd1 Bb5 kd8 qd7", 3, 1, false, "", true},
    // Qd8+ leaves Black only Kh7.
    {"OnlyEvasionRestoresTarget", "Kf6 Qd1 kh8", 3, 1, false, "Kf6 Qd8 kh7", true},
    {"OnlyEvasionMissesTarget", "Kf6 Qd1 kh8", 3, 1, false, "Kf6 Qd8 kg8", false},
    {"NoHalfMoveForTheEvasion", "Kf6 Qd1 kh8", 1, 1, false, "Kf6 Qd8 kh7", false},
    {"StalemateAnswersTheLine", "Kf7 Qg6 kh8", 2, 2, false, "", true},
    {"NoHalfMovesAtBlacksTurn", "Kf7 Qd1 kh8", 2, 0, false, "", false},
    {"NoQueen", "Kf7 Rd1 kh8", 3, 3, true, "", false},
};

class CanRegainPositionByQueenTest : public testing::TestWithParam<RegainCase> {};

TEST_P(CanRegainPositionByQueenTest, Answers)
{
    const RegainCase& c = GetParam();
    TestPosition p(c.pieces, Regain(c.halfMovesLeft));
    Target target(c.target ? c.target : "");
    if (!c.target)
        std::memcpy(target.squares, p.root->squares, 64);
    const TChessboard before = *p.root;
    TMoveEntries tree;
    EXPECT_EQ(CanRegainPositionByQueen(*p.root, c.halfMoves, tree, target.squares, c.tempo, TRegainReplies::AnyPiece),
        c.regained);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
    if (!c.regained) {
        EXPECT_TRUE(tree.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Search, CanRegainPositionByQueenTest, testing::ValuesIn(kRegainCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CanRegainPositionByQueen, PassIsTriedFirstAndEntered)
{
    // After the pass the Black king has no move: the king-only turn is answered at once.
    TestPosition p("Kf7 Qg6 kh8 pa7", Regain(3));
    Target nowhere("");
    TMoveEntries tree;
    ASSERT_TRUE(CanRegainPositionByQueen(*p.root, 3, tree, nowhere.squares, true, TRegainReplies::AnyPiece));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].move.from, 0);
    EXPECT_EQ(tree[0].move.to, 0);
    EXPECT_TRUE(tree[0].entries.empty());
}

TEST(CanRegainPositionByQueen, WithoutTempoOnlyQueenMovesAreEntered)
{
    TestPosition p("Kf7 Qg6 kh8 pa7", Regain(3));
    Target nowhere("");
    TMoveEntries tree;
    ASSERT_TRUE(CanRegainPositionByQueen(*p.root, 3, tree, nowhere.squares, false, TRegainReplies::AnyPiece));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].move.from, Sq("g6"));
}

TEST(CanRegainPositionByQueen, KingOnlyTurnIgnoresOtherMen)
{
    // Black to move: the king is stuck, the pawn could move. Only the king's moves count.
    TestPosition p("Kf7 Qg6 kh8 pa7", Regain(2));
    Target nowhere("");
    TMoveEntries tree;
    EXPECT_TRUE(CanRegainPositionByQueen(*p.root, 2, tree, nowhere.squares, false, TRegainReplies::KingOnly));
    EXPECT_TRUE(tree.empty());
}

TEST(CanRegainPositionByQueen, BlackRepetitionFailsTheLine)
{
    // The line Qd4 Kh8 Qe4 leaves Black only Kg8, which brings back the first position.
    TestPosition p("Kf6 Qe4 kg8", Regain(9));
    TChessboard* played = PlayLine(p.Node(), {"e4d4", "g8h8", "d4e4"});
    ASSERT_NE(played, nullptr);
    TChessboard& n3 = *played;
    uint8_t target[64];
    std::memcpy(target, p.root->squares, 64);
    const TChessboard before = n3;
    TMoveEntries tree;
    EXPECT_FALSE(CanRegainPositionByQueen(n3, 2, tree, target, false, TRegainReplies::AnyPiece));
    EXPECT_TRUE(tree.empty());
    EXPECT_TRUE(SameBoardFields(before, n3));

    // The same reply without the earlier positions regains the target.
    TestPosition fresh("Kf6 Qe4 kh8", Regain(6));
    EXPECT_TRUE(CanRegainPositionByQueen(*fresh.root, 2, tree, target, false, TRegainReplies::AnyPiece));
}

TEST(CanRegainPositionByQueen, FailedSearchLeavesTheTree)
{
    TestPosition p("Ka1 Qd1 kh8 qd7 rd8", Regain(5));
    Target nowhere("");
    TMoveEntries tree;
    AppendMoveEntry(tree, MoveFromText("a2a3"));
    EXPECT_FALSE(CanRegainPositionByQueen(*p.root, 3, tree, nowhere.squares, true, TRegainReplies::AnyPiece));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].move.from, Sq("a2"));
    EXPECT_TRUE(tree[0].entries.empty());
}

TEST(MoveEntries, AppendAndEraseBySquares)
{
    TMoveEntries tree;
    AppendMoveEntry(tree, MoveFromText("d1d5")).push_back(TMoveEntry{MoveFromText("g8h8"), {}});
    AppendMoveEntry(tree, TMove{});
    AppendMoveEntry(tree, MoveFromText("d1h5"));
    EraseMoveEntry(tree, MoveFromText("e2e4"));  // absent: nothing happens
    ASSERT_EQ(tree.size(), 3u);
    EraseMoveEntry(tree, TMove{});
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].move.to, Sq("d5"));
    ASSERT_EQ(tree[0].entries.size(), 1u);
    EXPECT_EQ(tree[1].move.to, Sq("h5"));
}

}  // namespace

namespace {

TEST(CanRegainPositionByQueen, TreeHoldsTheProvingLine)
{
    // The first queen move that works is Qd3: Black has only Kg8, and Qd8+ then leaves only Kh7,
    // which gives the target. The last White move and its evasion are not entered.
    TestPosition p("Kf6 Qd1 kh8", Regain(5));
    Target target("Kf6 Qd8 kh7");
    const TChessboard before = *p.root;
    TMoveEntries tree;
    ASSERT_TRUE(CanRegainPositionByQueen(*p.root, 3, tree, target.squares, false, TRegainReplies::AnyPiece));
    EXPECT_TRUE(SameBoardFields(before, *p.root));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].move.from, Sq("d1"));
    EXPECT_EQ(tree[0].move.to, Sq("d3"));
    ASSERT_EQ(tree[0].entries.size(), 1u);
    EXPECT_EQ(tree[0].entries[0].move.from, Sq("h8"));
    EXPECT_EQ(tree[0].entries[0].move.to, Sq("g8"));
    EXPECT_TRUE(tree[0].entries[0].entries.empty());
}

}  // namespace
