#include "heuristics/ordering/sea_snake_scoring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/test_position.h"

namespace {

void SetSnakeRecord(TestPosition& p, const char* s1, const char* s2, const char* s3, PieceCode code)
{
    TThreadAnalysisData& data = p.Data();
    data.m_aucSeaSnakeSquares[0] = Sq(s1);
    data.m_aucSeaSnakeSquares[1] = Sq(s2);
    data.m_aucSeaSnakeSquares[2] = Sq(s3);
    data.m_ucSeaSnakeExtra = code;
    p.Node().heuristics |= SH_SEASNAKE | SH_DONTLETFIGUREUNBLOCK;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
}

std::vector<TMove> MovesOf(std::initializer_list<const char*> texts)
{
    std::vector<TMove> moves;
    for (const char* t : texts)
        moves.push_back(MoveFromText(t));
    return moves;
}

int8_t Key(const TMove& m) { return static_cast<int8_t>(m.score); }

}  // namespace

TEST(CanWhiteKingBeCaughtOnAnIsland, SquareWithAWhitePieceThrowsAndChangesNothing)
{
    TestPosition p("Ke1 Nc3 kh8 pa7 bc6", {.halfMoves = 9});
    SetSnakeRecord(p, "c6", "b7", "e4", BLACK_BISHOP);
    const TChessboard before = p.Node();
    try {
        CanWhiteKingBeCaughtOnAnIsland(p.Node(), FileOf(Sq("c3")), RankOf(Sq("c3")));
        FAIL() << "no exception";
    } catch (const ChessException& e) {
        EXPECT_EQ(e.Message(), "Error in CanWhiteKingBeCaughtOnAnIsland");
    }
    EXPECT_EQ(std::memcmp(before.squares, p.Node().squares, 64), 0);
    EXPECT_EQ(p.Node().heuristics, before.heuristics);
    EXPECT_EQ(p.Node().heuristicsKey, before.heuristicsKey);
}

TEST(CanWhiteKingBeCaughtOnAnIsland, AttackedSquareIsCaughtAndTheBoardIsRestored)
{
    struct Case {
        const char* name;
        const char* square;
        bool caught;
    };
    // The rook on d8 covers the d-file; the snake bishop on c6 is lifted for the test, so e4 on
    // its diagonal is safe; a7 holds a black pawn and is a square the test accepts.
    const Case cases[] = {
        {"AttackedByTheRook", "d4", true},
        {"OnTheLiftedSnakesDiagonal", "e4", false},
        {"OnABlackPawn", "a7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg1 kh8 pa7 bc6 rd8", {.halfMoves = 9});
        SetSnakeRecord(p, "c6", "b7", "h1", BLACK_BISHOP);
        const TChessboard before = p.Node();
        EXPECT_EQ(CanWhiteKingBeCaughtOnAnIsland(p.Node(), FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.caught);
        EXPECT_EQ(std::memcmp(before.squares, p.Node().squares, 64), 0);
        EXPECT_EQ(p.Node().blackPawnCount, before.blackPawnCount);
        EXPECT_EQ(p.Node().blackBishopCount, before.blackBishopCount);
        EXPECT_EQ(p.Node().WhiteKingSquare(), before.WhiteKingSquare());
        EXPECT_EQ(p.Node().heuristics, before.heuristics);
    }
}

TEST(LiftSeaSnakePiece, LiftsTheOfficerFromS1OnlyUnderTheHeuristic)
{
    TestPosition p("Ke1 kh8 bc6", {.halfMoves = 9});
    SetSnakeRecord(p, "c6", "b7", "e4", BLACK_BISHOP);
    uint8_t out[2];
    LiftSeaSnakePiece(p.Node(), out);
    EXPECT_EQ(out[0], Sq("c6"));
    EXPECT_EQ(out[1], BLACK_BISHOP);
    EXPECT_EQ(p.Node().squares[Sq("c6")], 0);
    EXPECT_EQ(p.Node().blackBishopCount, 0);

    TestPosition off("Ke1 kh8 bc6", {.halfMoves = 9});
    SetSnakeRecord(off, "c6", "b7", "e4", BLACK_BISHOP);
    off.Node().heuristics &= ~SH_SEASNAKE;
    LiftSeaSnakePiece(off.Node(), out);
    EXPECT_EQ(out[0], kNoSquare);
    EXPECT_EQ(off.Node().squares[Sq("c6")], BLACK_BISHOP);
}

// The knight's capture of a black pawn is marked and goes before every other move, one below
// the smallest key.
TEST(ScoreSeaSnakeMoves, KnightTakingABlackPawnComesFirst)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "Full" : "Simple");
        TestPosition p("Ke1 Nc3 kh8 pd5 pa7", {.halfMoves = 9});
        SetSnakeRecord(p, "a8", "b8", "e4", BLACK_BISHOP);
        std::vector<TMove> moves = MovesOf({"e1e2", "c3b5", "c3d5", "e1f1"});
        const int n = full ? ScoreSeaSnakeMoves(p.Node(), static_cast<int>(moves.size()), moves.data(), Sq("e4"),
                                 Sq("e4"), kNoSquare, nullptr, kNoSquare, 0)
                           : ScoreSeaSnakeMovesSimple(p.Node(), static_cast<int>(moves.size()), moves.data(), Sq("e4"),
                                 Sq("e4"), kNoSquare, nullptr, kNoSquare, 0);
        ASSERT_EQ(n, 4);
        EXPECT_EQ(MoveTexts(moves.data(), n)[0], "c3d5");
        int smallestOther = 127;
        for (int i = 1; i < n; ++i)
            smallestOther = std::min(smallestOther, static_cast<int>(Key(moves[i])));
        EXPECT_EQ(Key(moves[0]), smallestOther - 1);
    }
}

// Kd5 and Kf5 get the same key; after Kf5 Black checks with Rh5, after Kd5 (the e5 pawn and the
// knight on d3 block the rook) he has no check, so Kd5 goes first.
TEST(ScoreSeaSnakeMoves, EqualKeysPutTheMoveWithoutABlackCheckFirst)
{
    TestPosition p("Ke4 Nd3 ka8 pe5 rh1", {.halfMoves = 9});
    SetSnakeRecord(p, "a8", "b8", "e6", BLACK_BISHOP);
    std::vector<TMove> moves = MovesOf({"e4f5", "e4d5"});
    const int n = ScoreSeaSnakeMoves(p.Node(), 2, moves.data(), Sq("e6"), Sq("e6"), kNoSquare, nullptr, kNoSquare, 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(MoveTexts(moves.data(), n), (std::vector<std::string>{"e4d5", "e4f5"}));
    EXPECT_EQ(Key(moves[1]), Key(moves[0]) + 1);
}

TEST(MaxKingRouteAfterPawnPush, PushWithoutARouteCountsAsTheLongestRoute)
{
    EXPECT_EQ(KingRouteValueAfterPush(kNoRoute), kLongestKingRoute);
    EXPECT_EQ(KingRouteValueAfterPush(5), 4);
    // The old reading took the byte 254 as -2, shorter than every real route.
    EXPECT_GT(static_cast<int8_t>(KingRouteValueAfterPush(kNoRoute)), 0);
}
