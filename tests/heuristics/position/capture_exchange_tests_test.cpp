#include "heuristics/position/capture_exchange_tests.h"

#include <gtest/gtest.h>

#include "heuristics/position/filter_tests.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

bool g_accepted = false;
bool SentinelAcceptance(TChessboard&) { return g_accepted; }

}  // namespace

TEST(CanCaptureOnSquareForceMate, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"CaptureMatesAtOnce", "Kg6 Ra1 kh8 ra8", "a8", true},
        {"CaptureStalemates", "Kf7 Qg1 kh8 pg6", "g6", false},
        {"RecaptureStopsTheMate", "Kg6 Ra1 kh8 ra8 qd5", "a8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 5});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanCaptureOnSquareForceMate(*p.root, Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CanWhiteWinMaterialIn3Plies, PutsTheCallbackBackOnEveryPath)
{
    // A black queen hangs; the search runs and answers with the black king's zone unheld.
    TestPosition p("Ka1 Rd1 kh8 qd5", {.halfMoves = 7});
    p.Data().m_pfnMaterialAcceptance = SentinelAcceptance;
    EXPECT_FALSE(CanWhiteWinMaterialIn3Plies(*p.root));
    EXPECT_EQ(p.Data().m_pfnMaterialAcceptance, &SentinelAcceptance);
    // Too few half-moves: false before the search.
    TestPosition q("Ka1 Rd1 kh8 qd5", {.halfMoves = 3});
    q.Data().m_pfnMaterialAcceptance = SentinelAcceptance;
    EXPECT_FALSE(CanWhiteWinMaterialIn3Plies(*q.root));
    EXPECT_EQ(q.Data().m_pfnMaterialAcceptance, &SentinelAcceptance);
}

TEST(IsLastMoveOnRootBlackKingSquare, Cases)
{
    TestPosition p("Ka1 Rb1 kh8 pa7", {.halfMoves = 9});
    const TChessboard* kingLeft = PlayLine(*p.root, {"b1b2", "h8g8"});
    ASSERT_NE(kingLeft, nullptr);
    EXPECT_TRUE(IsLastMoveOnRootBlackKingSquare(*kingLeft));
    const TChessboard* pawnMoved = PlayLine(*p.root, {"b1b2", "a7a6"});
    ASSERT_NE(pawnMoved, nullptr);
    EXPECT_FALSE(IsLastMoveOnRootBlackKingSquare(*pawnMoved));
}

TEST(IsExchangeWithoutMateInOne, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* white;  // from, target
        const char* blackFrom;
        bool expected;
    };
    const Case cases[] = {
        {"EmptyFromSquare", "Kg6 Ra1 kh8 nc7", "a2a8", "c7", true},
        {"RecaptureThenBackRankMate", "Kg6 Ra1 Rb1 kh8 nc7", "a1a8", "c7", false},
        {"RecaptureWithoutMate", "Kg6 Ra1 kh8 nc7", "a1a8", "c7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 5});
        const TMove white = MoveFromText(c.white);
        EXPECT_EQ(IsExchangeWithoutMateInOne(*p.root, white.from, white.to, Sq(c.blackFrom)), c.expected);
    }
}

TEST(CanWhiteRecaptureLikeForLike, KnightTakenBackOnlyByBishopIsNotLikeForLike)
{
    TestPosition p("Ka1 Qc1 Nd4 Bb2 kh8 nf5", {.halfMoves = 8});
    const TChessboard* taken = PlayMove(*p.root, "f5d4");
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(CanWhiteRecaptureLikeForLike(*const_cast<TChessboard*>(taken)));
}

// The test reads only the chain's links, last moves and white check codes, and the last node's
// squares, so the line is laid out by hand: node k has k half-moves played, odd k after Black.
class IsBlackQueenCheckingRepeatedlyTest : public testing::Test {
protected:
    void SetUp() override
    {
        const TChessboard board = BoardOf("Ka1 kh8 qc3 qc2 qd4");
        for (int k = 0; k < 8; ++k) {
            m_line[k] = board;
            m_line[k].parent = k ? &m_line[k - 1] : nullptr;
            m_line[k].whiteKingCheck = kNoCheck;
        }
    }
    // Black's move k (odd) ends on `to` with a check from `checker` in node k.
    void BlackCheck(int k, const char* move, Square checker)
    {
        m_line[k].lastMove = MoveFromText(move);
        m_line[k].whiteKingCheck = checker;
    }
    TChessboard m_line[8];
};

TEST_F(IsBlackQueenCheckingRepeatedlyTest, ThreeChecksInARowFromTheSquaresTheQueensLeft)
{
    // Each check of node k - 2 came from the square node k's queen move left.
    BlackCheck(1, "a8a7", Sq("h1"));
    BlackCheck(3, "h1d4", Sq("h2"));
    BlackCheck(5, "h2c2", Sq("h3"));
    BlackCheck(7, "h3c3", Sq("c3"));
    EXPECT_TRUE(IsBlackQueenCheckingRepeatedly(m_line[7]));
    // A check in the series from another square breaks it.
    m_line[3].whiteKingCheck = Sq("h8");
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(m_line[7]));
    // A double check needs no square.
    m_line[3].whiteKingCheck = kDoubleCheck;
    EXPECT_TRUE(IsBlackQueenCheckingRepeatedly(m_line[7]));
    // No queen on a target of the series in the node.
    m_line[7].squares[Sq("c2")] = 0;
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(m_line[7]));
    m_line[7].squares[Sq("c2")] = BLACK_QUEEN;
    // No check in the node itself.
    m_line[7].whiteKingCheck = kNoCheck;
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(m_line[7]));
}

TEST_F(IsBlackQueenCheckingRepeatedlyTest, SeriesReachingTheRootStops)
{
    // From node 3 the first step passes (node 1 has the root as parent); at node 1 the
    // grandparent is missing, and the walk must stop there rather than read it.
    BlackCheck(1, "h1c2", Sq("h2"));
    BlackCheck(3, "h2d4", Sq("d4"));
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(m_line[3]));
    EXPECT_FALSE(IsBlackQueenCheckingRepeatedly(m_line[1]));
}

TEST(CanWhiteOfficerTakeOnSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"EmptySquareReachedByKnight", "Ka1 Nb1 kh8", "c3", true},
        {"EmptySquareReachedByKingOnly", "Ka1 kh8", "b2", false},
        {"BlackPieceTakenByRook", "Ka1 Rd1 kh8 nd5", "d5", true},
        {"BlackPieceTakenByPawnOnly", "Ka1 Pc4 kh8 nd5", "d5", false},
        {"BlackPieceNextToWhiteKingOnly", "Kc4 kh8 nd5", "d5", false},
        {"WhitePiece", "Ka1 Nb1 Rd1 kh8", "b1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        const Square s = Sq(c.square);
        EXPECT_EQ(CanWhiteOfficerTakeOnSquare(*p.root, FileOf(s), RankOf(s)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(IsCornerQueenPawnPattern, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"Kingside", "Kg5 Qf7 Pg7 kh7", true},
        {"KingsideRookCoversPawn", "Kg5 Qf7 Pg7 kh7 ra7", false},
        {"KingsideWhiteKingTooFar", "Kg3 Qf7 Pg7 kh7", false},
        {"KingsideG8Occupied", "Kg5 Qf7 Pg7 kh7 bg8", false},
        {"Queenside", "Kb5 Qc7 Pb7 ka7", true},
        {"QueensideBishopCoversQueen", "Kb5 Qc7 Pb7 ka7 be5", false},
        {"NoPattern", "Kg5 Qe7 Pg7 kh7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(IsCornerQueenPawnPattern(*p.root), c.expected);
    }
}
