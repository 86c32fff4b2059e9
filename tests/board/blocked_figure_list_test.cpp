#include "board/blocked_figure_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/test_position.h"

namespace {

void SetThreadList(TThreadAnalysisData& data, std::initializer_list<const char*> squares)
{
    data.m_ucTrackedFigureCount = 0;
    for (const char* s : squares)
        data.m_aucTrackedFigureSquares[data.m_ucTrackedFigureCount++] = Sq(s);
}

void SetExtraSquares(TThreadAnalysisData& data, std::initializer_list<const char*> squares)
{
    data.m_ucExtraBlockedCount = 0;
    for (const char* s : squares)
        data.m_aucExtraBlockedSquares[data.m_ucExtraBlockedCount++] = Sq(s);
}

}  // namespace

TEST(ApplyBlockedFigureList, TracesEachListedSquareBackToItsRootSquare)
{
    TestPosition p("Ke1 ke8 bc8 pa7", {.halfMoves = 8, .task = 8});
    p.PlayByHand("c8", "d7");
    TChessboard& node = p.PlayByHand("d7", "e6");
    SetThreadList(p.Data(), {"e6", "a7"});
    ApplyBlockedFigureList(node);
    EXPECT_EQ(p.Data().m_aucTrackedFigureInfo[0], Sq("c8"));
    EXPECT_EQ(p.Data().m_aucTrackedFigureInfo[1], Sq("a7"));  // untouched: its own origin
    EXPECT_EQ(p.Data().m_bTrackedAtRoot, 0);
    EXPECT_EQ(p.Data().m_usTrackedListPly, 6);
    EXPECT_EQ(p.Data().m_ucBlockedFigureEvents, 1);  // the bishop
}

TEST(ApplyBlockedFigureList, AppendsExtraSquaresOnceWhileThereIsRoom)
{
    TestPosition p("Ke1 ke8 pa7 pb7 nc7 rh8", {.halfMoves = 9, .task = 9});
    TThreadAnalysisData& data = p.Data();
    SetThreadList(data, {"a7", "b7"});
    SetExtraSquares(data, {"b7", "c7", "h8", "c7"});
    ApplyBlockedFigureList(p.Node());
    ASSERT_EQ(data.m_ucTrackedFigureCount, 4);
    const uint8_t expected[8] = {Sq("a7"), Sq("b7"), Sq("c7"), Sq("h8"), kNoSquare, kNoSquare, kNoSquare, kNoSquare};
    EXPECT_EQ(std::memcmp(p.Node().blockedFigures, expected, 8), 0);
    EXPECT_EQ(data.m_aucTrackedFigureSquares[2], Sq("c7"));
    EXPECT_EQ(data.m_aucTrackedFigureInfo[3], Sq("h8"));  // at the root: the square itself
    EXPECT_EQ(data.m_ucBlockedFigureEvents, 1);           // the appended knight
    EXPECT_EQ(data.m_bTrackedBlackPawn, 1);
    EXPECT_EQ(data.m_bTrackedAtRoot, 1);
    EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));

    // A full list takes no extra square.
    SetThreadList(data, {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"});
    ApplyBlockedFigureList(p.Node());
    EXPECT_EQ(data.m_ucTrackedFigureCount, 8);
    EXPECT_EQ(p.Node().blockedFigures[7], Sq("h1"));
}

TEST(ApplyBlockedFigureList, ReadsNoMoreThanEightEntries)
{
    TestPosition p("Ke1 ke8", {.halfMoves = 9, .task = 9});
    TThreadAnalysisData& data = p.Data();
    SetThreadList(data, {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"});
    data.m_ucTrackedFigureCount = 200;
    data.m_ucExtraBlockedCount = 200;
    ApplyBlockedFigureList(p.Node());
    EXPECT_EQ(data.m_ucTrackedFigureCount, 8);
    data.m_ucTrackedFigureCount = 200;
    p.Node().lastMove.to = Sq("h1");
    EXPECT_TRUE(IsLastMoveToBlockedFigureSquare(p.Node()));
    EXPECT_TRUE(IsSquareNextToBlockedFigure(p.Node(), Sq("h2")));
    EXPECT_EQ(CountBlockedRooksAndQueens(p.Node()), 0);
}

TEST(SetBlockedFigureList, ChangesNothingOnALaterPass)
{
    TestPosition p("Ke1 ke8 rh8", {.halfMoves = 9, .task = 9});
    p.Node().relaxationStage = 2;
    const TChessboard before = p.Node();
    const uint8_t squares[1] = {Sq("h8")};
    SetBlockedFigureList(p.Node(), 1, squares);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    EXPECT_FALSE(p.Node().heuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 0);

    p.Node().relaxationStage = 1;
    SetBlockedFigureList(p.Node(), 1, squares);
    EXPECT_TRUE(p.Node().heuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 1);
    EXPECT_EQ(p.Node().blockedFigures[0], Sq("h8"));
}

TEST(BlockedFigureList, SmallQuestions)
{
    TestPosition p("Ke1 ke8 rh8 qd8 nb8", {.halfMoves = 9, .task = 9});
    TChessboard& node = p.Node();
    // Nothing listed yet: no index, and the questions need the heuristic.
    EXPECT_EQ(FindBlockedFigureIndex(node, Sq("h8")), kNoSquare);
    EXPECT_EQ(FindBlockedFigureIndex(node, kNoSquare), kNoSquare);
    node.lastMove.to = Sq("h8");
    p.Data().m_ucTrackedFigureCount = 1;
    node.blockedFigures[0] = Sq("h8");
    EXPECT_FALSE(IsLastMoveToBlockedFigureSquare(node));
    EXPECT_FALSE(IsSquareNextToBlockedFigure(node, Sq("g7")));

    const uint8_t squares[3] = {Sq("h8"), Sq("d8"), Sq("b8")};
    SetBlockedFigureList(node, 3, squares);
    EXPECT_EQ(FindBlockedFigureIndex(node, Sq("d8")), 1);
    EXPECT_EQ(FindBlockedFigureIndex(node, Sq("a8")), kNoSquare);
    EXPECT_TRUE(IsLastMoveToBlockedFigureSquare(node));
    node.lastMove.to = Sq("g8");
    EXPECT_FALSE(IsLastMoveToBlockedFigureSquare(node));
    EXPECT_TRUE(IsSquareNextToBlockedFigure(node, Sq("g7")));
    EXPECT_TRUE(IsSquareNextToBlockedFigure(node, Sq("d8")));
    EXPECT_FALSE(IsSquareNextToBlockedFigure(node, Sq("f6")));
    // The rook and the queen, plus those the set-up set aside.
    EXPECT_EQ(CountBlockedRooksAndQueens(node), 2);
    p.Data().m_ucRookQueenBlockAux = 1;
    EXPECT_EQ(CountBlockedRooksAndQueens(node), 3);
}

TEST(DoesBlockedFigureTouchSquare, ByThePieceOnTheListedSquare)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* listed;
        const char* square;
        bool touches;
    };
    const Case cases[] = {
        {"QueenDiagonally", "Ke1 ke8 qd4", "d4", "e5", true},
        {"QueenStraight", "Ke1 ke8 qd4", "d4", "d5", true},
        {"RookDiagonallyDoesNot", "Ke1 ke8 rd4", "d4", "e5", false},
        {"RookStraight", "Ke1 ke8 rd4", "d4", "d3", true},
        {"KnightJump", "Ke1 ke8 nd4", "d4", "f5", true},
        {"KnightNextToItDoesNot", "Ke1 ke8 nd4", "d4", "d5", false},
        {"EntryOnTheSquareIgnored", "Ke1 ke8 qd4", "d4", "d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9});
        SetThreadList(p.Data(), {c.listed});
        EXPECT_EQ(DoesBlockedFigureTouchSquare(p.Node(), Sq(c.square)), c.touches);
    }
}

TEST(CountBlockedBlackFigures, RootAnswersTheStoredCountAndNothingUncounted)
{
    TestPosition p("Ke1 ke8 qd8 rh8 bc8 nb8", {.halfMoves = 9, .task = 9});
    TChessboard& root = p.Node();
    // 255: not counted yet.
    EXPECT_EQ(CountBlockedBlackQueens(root), 0);
    EXPECT_EQ(CountBlockedBlackRooks(root), 0);
    EXPECT_EQ(CountBlockedBlackBishops(root), 0);
    EXPECT_EQ(CountBlockedBlackKnights(root), 0);
    const uint8_t stored[4] = {1, 2, 3, 4};
    std::memcpy(p.Data().m_aucBlockedBlackCounts, stored, 4);
    EXPECT_EQ(CountBlockedBlackQueens(root), 1);
    EXPECT_EQ(CountBlockedBlackRooks(root), 2);
    EXPECT_EQ(CountBlockedBlackBishops(root), 3);
    EXPECT_EQ(CountBlockedBlackKnights(root), 4);
}

TEST(CountBlockedBlackFigures, SkipsAListedFigureCapturedInTheLine)
{
    TestPosition p("Ke1 Nc6 ke8 nb8", {.halfMoves = 9, .task = 9});
    p.Data().m_aucBlockedBlackCounts[3] = 1;
    SetThreadList(p.Data(), {"b8"});
    TChessboard& node = p.PlayByHand("c6", "b8");
    EXPECT_EQ(CountBlockedBlackKnights(node), 0);
}
