#include "search/probes/white_king_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

constexpr TSeaSnakeRecord kNoSnake = {{255, 255, 255, 255}, 255};

using TRelocationProbe = bool (*)(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t, uint8_t*);

struct Level {
    const char* name;
    TRelocationProbe probe;
};
const Level kLevels[] = {
    {"Rung0", ProbeWithWhiteKingOnRung0},
    {"Rung1", ProbeWithWhiteKingOnRung1},
    {"Level2", ProbeWithWhiteKingOn},
    {"Level1", ProbeWithWhiteKingOnLevel1},
    {"Level0", ProbeWithWhiteKingOnLevel0},
};

struct RelocationCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // even: Black to move
    const char* square;  // where the White king is put
    bool answered;
};

// How gtest shows the case in failure messages.
void PrintTo(const RelocationCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

// With Black to move and two half-moves left a reply not mated in one leaves the reply test a
// single half-move: only a mate in one answers it.
const RelocationCase kRelocationCases[] = {
    // Kg6: Black has only Kg8, and Ra8 mates.
    {"OnlyReplyMatedInOne", "Kc3 Ra1 kh8", 2, "g6", true},
    {"ReplyNotMatedInOne", "Kc3 Ra1 kh8", 2, "f6", false},
    {"WhiteToMovePassesFirst", "Kc3 Ra1 kh8", 3, "g6", true},
    {"WhiteToMovePassesFirstNoMate", "Kc3 Ra1 kh8", 3, "f6", false},
    // The knight on g6 is taken off by the king.
    {"PieceOnTheSquareTakenOff", "Kc3 Ra1 kh8 ng6", 2, "g6", true},
    // The knight's moves come first and are not mated in one.
    {"KnightRepliesEscape", "Kc3 Ra1 kh8 nb8", 2, "g6", false},
    {"OnlyPawnMoves", "Kc3 kh8 ph7 pa7", 2, "f7", true},
    {"NoLegalMove", "Kc3 Ph6 kh8 ph7", 2, "f7", true},
    {"NoHalfMovesForAReply", "Kc3 Ra1 kh8", 0, "g6", false},
    {"OneHalfMovePassesToNone", "Kc3 Ra1 kh8", 1, "g6", false},
};

class ProbeWithWhiteKingOnTest : public testing::TestWithParam<RelocationCase> {};

TEST_P(ProbeWithWhiteKingOnTest, AnswersOnEveryLevel)
{
    const RelocationCase& c = GetParam();
    const Square square = Sq(c.square);
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(level.probe(*p.root, FileOf(square), RankOf(square), kNoSnake, nullptr, 0, nullptr), c.answered);
        EXPECT_TRUE(SameBoardFields(before, *p.root));

        uint8_t flag = 0;
        EXPECT_FALSE(level.probe(*p.root, FileOf(square), RankOf(square), kNoSnake, nullptr, 1, &flag));
        EXPECT_EQ(flag, c.answered ? 1 : 0);
        EXPECT_FALSE(level.probe(*p.root, FileOf(square), RankOf(square), kNoSnake, nullptr, 1, nullptr));
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

INSTANTIATE_TEST_SUITE_P(Search, ProbeWithWhiteKingOnTest, testing::ValuesIn(kRelocationCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProbeWithWhiteKingOn, OutFlagIsLeftAloneOnFailure)
{
    TestPosition p("Kc3 Ra1 kh8", {.halfMoves = 2});
    uint8_t flag = 7;
    EXPECT_FALSE(ProbeWithWhiteKingOn(*p.root, FileOf(Sq("f6")), RankOf(Sq("f6")), kNoSnake, nullptr, 1, &flag));
    EXPECT_EQ(flag, 7);
}

TEST(ProbeWithWhiteKingOn, SeaSnakeListPieceEndsWithTrue)
{
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        TestPosition p("Kc3 Ra1 kh8 nb8", {.halfMoves = 2});
        p.Data().m_SeaSnakeSquareList.Add(Sq("b8"));
        const TChessboard before = *p.root;
        EXPECT_TRUE(level.probe(*p.root, FileOf(Sq("g6")), RankOf(Sq("g6")), kNoSnake, nullptr, 0, nullptr));
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(ProbeWithWhiteKingOn, SeaSnakePieceRepliesAreSkipped)
{
    // The knight's moves are not all mated in one (Ne6 and Rb8 Nd8); as the snake piece it is
    // left out, and Kg8 is met by Rb8 mate.
    const TSeaSnakeRecord snake = {{Sq("d4"), Sq("e6"), 255, 255}, BLACK_KNIGHT};
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        TestPosition p("Kc3 Rb1 kh8 nd4", {.halfMoves = 2});
        EXPECT_FALSE(level.probe(*p.root, FileOf(Sq("g6")), RankOf(Sq("g6")), kNoSnake, nullptr, 0, nullptr));
        EXPECT_TRUE(level.probe(*p.root, FileOf(Sq("g6")), RankOf(Sq("g6")), snake, nullptr, 0, nullptr));
    }
}

TEST(ProbeWithWhiteKingOn, TakenOfficerLeavesTheOtherNamedFirst)
{
    // The rook on g6 is named first; the king takes its place. The last reply made (Kg8) shows the
    // relocated position in the node slot below the node.
    TestPosition p("Kc3 Rg6 Ra1 kh8", {.halfMoves = 2});
    ASSERT_EQ(p.root->whiteRookSquares[0], Sq("g6"));
    const TChessboard before = *p.root;
    EXPECT_TRUE(ProbeWithWhiteKingOn(*p.root, FileOf(Sq("g6")), RankOf(Sq("g6")), kNoSnake, nullptr, 0, nullptr));
    EXPECT_TRUE(SameBoardFields(before, *p.root));
    const TChessboard& reply = p.Data().ChildSlot(p.root->halfMovesLeft);
    EXPECT_EQ(reply.squares[Sq("g6")], WHITE_KING);
    EXPECT_EQ(reply.whiteRookCount, 1);
    EXPECT_EQ(reply.whiteRookSquares[0], Sq("a1"));
}

TEST(ProbeWithWhiteKingOn, UnblockedFigureHeuristicIsRestored)
{
    TestPosition p("Kc3 Ra1 kh8 ng6", {.halfMoves = 2});
    p.root->heuristics |= SH_DONTLETFIGUREUNBLOCK;
    p.root->blockedFigures[0] = Sq("g6");
    p.root->heuristicsKey = ComputeHeuristicsKey(*p.root);
    const TChessboard before = *p.root;
    EXPECT_TRUE(ProbeWithWhiteKingOn(*p.root, FileOf(Sq("g6")), RankOf(Sq("g6")), kNoSnake, nullptr, 0, nullptr));
    EXPECT_TRUE(SameBoardFields(before, *p.root));
    const TChessboard& reply = p.Data().ChildSlot(p.root->halfMovesLeft);
    EXPECT_EQ(reply.heuristics & SH_DONTLETFIGUREUNBLOCK, 0u);
}

TEST(PutWhiteKingOn, PinnedCheckerGivesItsSquare)
{
    // The king leaves f4, which blocked the rook's rank; on e1 it pins its own rook to the file.
    TestPosition p("Kf4 Re4 re8 kh4", {.halfMoves = 2});
    ASSERT_FALSE(IsCheckCode(p.root->blackKingCheck));
    PutWhiteKingOn(*p.root, Sq("e1"));
    EXPECT_EQ(p.root->blackKingCheck, Sq("e4"));
    EXPECT_EQ(p.root->squares[Sq("f4")], 0);
    EXPECT_EQ(p.root->squares[Sq("e1")], WHITE_KING);
    EXPECT_EQ(p.root->WhiteKingSquare(), Sq("e1"));
}

TEST(PutWhiteKingOn, TakenPiecesLeaveCountsAndKeptSquaresRight)
{
    TestPosition rooks("Kc3 Rg6 Ra1 kh8", {.halfMoves = 2});
    PutWhiteKingOn(*rooks.root, Sq("g6"));
    EXPECT_EQ(rooks.root->whiteRookCount, 1);
    EXPECT_EQ(rooks.root->whiteRookSquares[0], Sq("a1"));
    EXPECT_EQ(rooks.root->squares[Sq("c3")], 0);

    TestPosition knight("Kc3 kh8 ng6", {.halfMoves = 2});
    PutWhiteKingOn(*knight.root, Sq("g6"));
    EXPECT_EQ(knight.root->blackKnightCount, 0);
    EXPECT_FALSE(IsCheckCode(knight.root->blackKingCheck));

    TestPosition own("Kg6 kh8", {.halfMoves = 2});
    const TChessboard before = *own.root;
    PutWhiteKingOn(*own.root, Sq("g6"));
    EXPECT_TRUE(SameBoardFields(before, *own.root));
}

TEST(PutWhiteKingOn, BlockedFigureTakenClearsItsHeuristic)
{
    TestPosition p("Kc3 Ra1 kh8 ng6 nb8", {.halfMoves = 2});
    p.root->heuristics |= SH_DONTLETFIGUREUNBLOCK;
    p.root->blockedFigures[0] = Sq("b8");
    p.root->blockedFigures[1] = Sq("g6");
    p.root->heuristicsKey = ComputeHeuristicsKey(*p.root);
    PutWhiteKingOn(*p.root, Sq("g6"));
    EXPECT_EQ(p.root->heuristics & SH_DONTLETFIGUREUNBLOCK, 0u);
    EXPECT_EQ(p.root->heuristicsKey, ComputeHeuristicsKey(*p.root));

    // A square outside the list keeps the heuristic.
    TestPosition other("Kc3 Ra1 kh8 ng6 nb8", {.halfMoves = 2});
    other.root->heuristics |= SH_DONTLETFIGUREUNBLOCK;
    other.root->blockedFigures[0] = Sq("b8");
    PutWhiteKingOn(*other.root, Sq("g6"));
    EXPECT_NE(other.root->heuristics & SH_DONTLETFIGUREUNBLOCK, 0u);
}

}  // namespace
