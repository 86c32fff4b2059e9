#include "heuristics/ordering/sea_snake_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/ordering/sea_snake_moves.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/white_piece_moves.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

struct TSnakeSetting {
    const char* s1;
    const char* s2;
    const char* s3;
    PieceCode code;
    int8_t level;
};

Square SqOrNone(const char* name) { return name ? Sq(name) : kNoSquare; }

// The thread's sea-snake record and level, and SH_SEASNAKE on `node` (and on the root, which is
// the grandparent of the lines below).
void ArmSeaSnake(TestPosition& p, TChessboard& node, const TSnakeSetting& s)
{
    TThreadAnalysisData& data = p.Data();
    data.m_aucSeaSnakeSquares[0] = SqOrNone(s.s1);
    data.m_aucSeaSnakeSquares[1] = SqOrNone(s.s2);
    data.m_aucSeaSnakeSquares[2] = SqOrNone(s.s3);
    data.m_ucSeaSnakeExtra = s.code;
    data.m_ausPlyValue[0] = static_cast<uint8_t>(s.level);
    for (TChessboard* n : {&p.Node(), &node}) {
        n->heuristics |= SH_SEASNAKE;
        n->heuristicsKey = ComputeHeuristicsKey(*n);
    }
}

struct TCandidates {
    uint8_t out[2] = {0, 0};
    TMove moves[kMaxMoves];
    std::vector<std::string> Texts() const { return MoveTexts(moves, out[0]); }
    bool Has(const char* text) const
    {
        const std::vector<std::string> t = Texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
};

TCandidates Generate(TChessboard& node)
{
    TCandidates c;
    GenerateWhiteCandidates(node, c.out, c.moves);
    return c;
}

int AllWhiteMoves(const TChessboard& node)
{
    TMove moves[kMaxMoves];
    return GenerateWhiteMovesBounded(node, moves);
}

}  // namespace

// The bishop escaped from S1 (c6) to d5, where only the rook can take it: once the stages run the
// answer is that capture alone; below the gate (h <= 2L + 5, L signed) every White move.
TEST(GenerateWhiteCandidates, DepthGateFollowsTheSignedLevel)
{
    struct Case {
        const char* name;
        int8_t level;
        uint16_t halfMoves;
        bool stagesRun;
    };
    const Case cases[] = {
        {"LevelZeroFiveLeft", 0, 5, false},
        {"LevelZeroSevenLeft", 0, 7, true},
        {"NegativeLevelThreeLeft", -1, 3, false},
        {"NegativeLevelFiveLeft", -1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ke1 Rd1 ka8 bd5", {.halfMoves = c.halfMoves, .problem = true});
        TChessboard& node = p.Node();
        node.lastMove = MoveFromText("c6d5");
        ArmSeaSnake(p, node, {"c6", "a4", "e4", BLACK_BISHOP, c.level});
        const int all = AllWhiteMoves(node);
        const TCandidates got = Generate(node);
        EXPECT_EQ(got.out[1], 0);
        EXPECT_EQ(node.heuristics & SH_SEASNAKE, 0u);
        if (c.stagesRun) {
            EXPECT_EQ(got.Texts(), std::vector<std::string>{"d1d5"});
        } else {
            EXPECT_EQ(got.out[0], all);
        }
    }
}

// S1 c4, S2 d4: the rook's step c3-c5 passes over S1 and counts as an escape (only the capture on
// c5 is returned); c3-e3 has its midpoint on d3 and does not (every White move).
TEST(GenerateWhiteCandidates, EscapeByMidpointOnASnakeSquare)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* last;
        bool escape;
    };
    const Case cases[] = {
        {"MidpointOnS1", "Ka1 Rc1 kh8 rc5", "c3c5", true},
        {"MidpointElsewhere", "Ka1 Rc1 kh8 re3", "c3e3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        TChessboard& node = p.Node();
        node.lastMove = MoveFromText(c.last);
        ArmSeaSnake(p, node, {"c4", "d4", "e5", BLACK_ROOK, 0});
        const int all = AllWhiteMoves(node);
        const TCandidates got = Generate(node);
        if (c.escape)
            EXPECT_EQ(got.Texts(), std::vector<std::string>{"c1c5"});
        else
            EXPECT_EQ(got.out[0], all);
    }
}

// The free knight on e6 moves: to c7, where nothing takes it, the node falls back to every White
// move; to d4 the bishop takes it, which records d4 as released (the stale list emptied first).
TEST(GenerateWhiteCandidates, FreeBlackPieceMove)
{
    struct Case {
        const char* name;
        const char* reply;
        bool fallsBack;
    };
    const Case cases[] = {
        {"NothingCaptures", "e6c7", true},
        {"BishopCaptures", "e6d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ke1 Bb2 Ph2 kh8 ne6", {.halfMoves = 11, .problem = true});
        TChessboard* node = PlayLine(p.Node(), {"h2h3", c.reply});
        ASSERT_NE(node, nullptr);
        ArmSeaSnake(p, *node, {"a8", "b8", "e4", BLACK_BISHOP, 0});
        p.Data().m_SeaSnakeSquareList.Add(Sq("e6"));
        TSquareList& released = p.Data().m_aSeaSnakeLists[kSnakeReleasedUnits];
        released.Add(Sq("h1"));
        const int all = AllWhiteMoves(*node);
        const TCandidates got = Generate(*node);
        if (c.fallsBack) {
            EXPECT_EQ(got.out[0], all);
            EXPECT_EQ(node->heuristics & SH_SEASNAKE, 0u);
        } else {
            EXPECT_EQ(got.Texts(), std::vector<std::string>{"b2d4"});
            EXPECT_NE(node->stateFlags & SF_RELEASEDUNITS, 0u);
            ASSERT_EQ(released.count, 1);
            EXPECT_EQ(released.squares[0], Sq("d4"));
        }
    }
}

// Rd2xd8+ took the knight, the black king stepped to g7: the rook goes back, alone, key 1.
TEST(GenerateWhiteCandidates, RetreatAfterCaptureWithCheckIsTheOnlyMove)
{
    TestPosition p("Ka1 Rd2 kg8 nd8", {.halfMoves = 11, .problem = true});
    TChessboard* node = PlayLine(p.Node(), {"d2d8", "g8g7"});
    ASSERT_NE(node, nullptr);
    ArmSeaSnake(p, *node, {nullptr, nullptr, nullptr, 0, 0});
    const TCandidates got = Generate(*node);
    ASSERT_EQ(got.out[0], 1);
    EXPECT_EQ(got.out[1], 0);
    EXPECT_EQ(got.Texts(), std::vector<std::string>{"d8d2"});
    EXPECT_EQ(got.moves[0].score, 1);
    EXPECT_NE(node->stateFlags & SF_FORCEDANSWER, 0u);
}

// The snake knight is attacked only by a white piece pinned to its king: the bishop on d2 (by the
// black bishop on a5), or the rook on e2 (by the black rook on g2), which the snake-capture rules
// would let take a knight alone on the black king's file. Pinned, neither is used and the node goes
// on (here to every White move); the free bishop's capture is the answer.
TEST(GenerateWhiteCandidates, SnakePieceAttackedOnlyByAPinnedPieceIsNotCaptured)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* whiteMove;
        const char* blackMove;
        const char* snake;
        const char* capture;  // the one answer when not pinned, else null
    };
    const Case cases[] = {
        {"PinnedBishop", "Ke1 Bd2 Ng1 kh8 ba5 nf4", "g1f3", "h8g8", "f4", nullptr},
        {"PinnedRookOnTheKingsFile", "Ka2 Re2 Nh1 ke8 ne5 rh2", "h1g3", "h2g2", "e5", nullptr},
        {"FreeBishop", "Ke1 Bd2 Ng1 kh8 nf4", "g1f3", "h8g8", "f4", "d2f4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 11, .problem = true});
        TChessboard* node = PlayLine(p.Node(), {c.whiteMove, c.blackMove});
        ASSERT_NE(node, nullptr);
        ArmSeaSnake(p, *node, {c.snake, "d7", "c4", BLACK_KNIGHT, 0});
        const int all = AllWhiteMoves(*node);
        const TCandidates got = Generate(*node);
        if (c.capture) {
            EXPECT_EQ(got.Texts(), std::vector<std::string>{c.capture});
        } else {
            // Past the capture stages, without a region, the node falls back to every move.
            EXPECT_EQ(got.out[0], all);
            EXPECT_EQ(node->heuristics & SH_SEASNAKE, 0u);
        }
    }
}

// The watched pawn on e5 takes en passant right after d7-d5; after d6-d5 there is no such capture.
TEST(GenerateWhiteCandidates, EnPassantOnlyRightAfterTheDoubleStep)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        bool enPassant;
    };
    const Case cases[] = {
        {"DoubleStep", "Ke1 Pe5 kh8 pd7", "d7d5", true},
        {"SingleStep", "Ke1 Pe5 kh8 pd6", "d6d5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 11, .problem = true});
        TChessboard* node = PlayLine(p.Node(), {"e1f1", c.reply});
        ASSERT_NE(node, nullptr);
        ArmSeaSnake(p, *node, {nullptr, nullptr, nullptr, 0, 0});
        p.Data().m_aSeaSnakeLists[kSnakeWatchedPawns].Add(Sq("e5"));
        EXPECT_EQ(Generate(*node).Has("e5d6"), c.enPassant);
    }
}

// At the root the region is only looked up: no table is built, so the record's step square stays,
// though the root's last move was a black pawn move. After such a move below the root the table is
// rebuilt and the builder writes the step.
TEST(GenerateWhiteCandidates, RootOnlyLooksTheRegionUp)
{
    for (const bool atRoot : {true, false}) {
        SCOPED_TRACE(atRoot ? "Root" : "BelowTheRoot");
        TestPosition p("Ke1 Ph2 kh8 pa6 bc6", {.halfMoves = 11, .problem = true});
        p.Node().lastMove = MoveFromText("a7a6");
        TChessboard* node = atRoot ? &p.Node() : PlayLine(p.Node(), {"e1d1", "a6a5"});
        ASSERT_NE(node, nullptr);
        ArmSeaSnake(p, *node, {"c6", "b7", "e4", BLACK_BISHOP, 0});
        p.Data().m_aucSeaSnakeSquares[3] = Sq("b2");
        Generate(*node);
        KingRegionCache* cache = RegionCacheOf(node->problem);
        if (atRoot) {
            EXPECT_EQ(p.Data().m_aucSeaSnakeSquares[3], Sq("b2"));
            EXPECT_TRUE(cache == nullptr || cache->EntryCount() == 0);
        } else {
            EXPECT_NE(p.Data().m_aucSeaSnakeSquares[3], Sq("b2"));
        }
    }
}

TEST(QuickerMateDepthForTempi, FollowsTheBlackPawnTempi)
{
    struct Case {
        int tempi;
        bool officerAvoids;
        int depth;
    };
    const Case cases[] = {
        {5, false, 13},
        {6, false, 15},
        {7, false, 17},
        {8, false, 19},
        {12, false, 19},
        {5, true, 13},
        {6, true, 13},
        {8, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tempi << (c.officerAvoids ? " avoids" : ""));
        EXPECT_EQ(QuickerMateDepthForTempi(c.tempi, c.officerAvoids), c.depth);
    }
}

TEST(CountBlackPawnTempi, WalksEveryPawnDownAndRestoresTheBoard)
{
    struct Case {
        const char* name;
        const char* pieces;
        int tempi;
    };
    const Case cases[] = {
        // a7 walks to a1: six steps, the step onto the first rank included.
        {"FreeFile", "Ke1 kh8 pa7", 6},
        {"BlockedByAWhitePawn", "Ke1 kh8 pa7 Pa6", 0},
        // The lower pawn goes first and stays on a1; the upper one stops on a2.
        {"TwoOnOneFile", "Ke1 kh8 pa7 pa4", 3 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 15});
        uint8_t before[64];
        std::memcpy(before, p.Node().squares, sizeof before);
        EXPECT_EQ(CountBlackPawnTempi(p.Node()), c.tempi);
        EXPECT_EQ(std::memcmp(before, p.Node().squares, sizeof before), 0);
    }
}

TEST(CopyEarlyPushes, CopiesAtMostSixteenPushesThenTheSavedCaptures)
{
    TMove pushes[20], saved[2], out[kMaxMoves];
    for (int i = 0; i < 20; ++i)
        pushes[i] = MakeMove(static_cast<Square>(8 + i), static_cast<Square>(16 + i));
    saved[0] = MoveFromText("a2b3");
    saved[1] = MoveFromText("c2d3");
    ASSERT_EQ(CopyEarlyPushes(out, pushes, 20, saved, 2), kEarlyPushLimit + 2);
    EXPECT_TRUE(out[kEarlyPushLimit - 1].Equals(pushes[kEarlyPushLimit - 1]));
    EXPECT_TRUE(out[kEarlyPushLimit].Equals(saved[0]));
    EXPECT_TRUE(out[kEarlyPushLimit + 1].Equals(saved[1]));
    EXPECT_EQ(CopyEarlyPushes(out, pushes, 3, saved, 0), 3);
}

TEST(GenerateWhiteCapturesOfMovedPiece, IncludesTheKingsCapture)
{
    TestPosition p("Kd3 Rh4 kh8 nd4", {.halfMoves = 9});
    TMove out[kMaxMoves];
    const int n = GenerateWhiteCapturesOfMovedPiece(p.Node(), Sq("d4"), out);
    const std::vector<std::string> texts = MoveTexts(out, n);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "d3d4"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "h4d4"), texts.end());
}
