#include "solve/root_candidate_scoring.h"

#include <gtest/gtest.h>

#include <climits>

#include "heuristics/ordering/candidate_evaluation.h"
#include "problems/chess_problem.h"
#include "solve/root_options.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

int8_t NoObjection(TChessboard&, TMove*) { return 0; }

// The probes alone decide while a test runs.
struct NeutralVerdict {
    TReplyVerdict before = SetCandidateReplyVerdict(NoObjection);
    ~NeutralVerdict() { SetCandidateReplyVerdict(before); }
};

// The key under which `move` was entered in `groups`; INT32_MIN when it is absent.
int32_t KeyOf(const TRootMoveTable& groups, const TMove& move)
{
    for (const auto& [key, list] : groups)
        for (const TMove& m : list)
            if (m.from == move.from && m.to == move.to)
                return key;
    return INT32_MIN;
}

// Keeps the black king's eight flights so that every reply escapes.
TRootScoringInputs Inputs()
{
    TRootScoringInputs in;
    in.blackReach = 99;
    in.moveNumber = 1;
    return in;
}

TEST(IsCrossedByBlackLines, CountsLinesNotPieces)
{
    struct LineCase {
        const char* name;
        const char* pieces;
        const char* move;
        bool crossed;
    };
    const LineCase cases[] = {
        {"TwoRooksOnOneFile", "Ka1 Nc3 kh8 rd8 rd1", "c3d5", false},
        {"RookOnTheFileBishopOnADiagonal", "Ka1 Nc3 kh8 rd8 bg8", "c3d5", true},
        {"OneRook", "Ka1 Nc3 kh8 rd8", "c3d5", false},
        {"ThreeLines", "Ka1 Nc3 kh8 rd8 bg8 rh5", "c3d5", true},
        {"BlackPieceOnTheSquare", "Ka1 Nc3 kh8 rd8 bg8 pd5", "c3d5", false},
        // A line that ends at the board's edge behind the square is no line through it.
        {"NoSquareBehind", "Ka1 Nc3 kh8 rd8 bh8", "c3d1", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(IsCrossedByBlackLines(board, MoveFromText(c.move)), c.crossed);
    }
}

TEST(CountRookLineSquares, StopsAtThePiecesCountingBlackOnes)
{
    const TChessboard board = BoardOf("Ka1 Rd4 Pd6 kh8 rg4");
    // Rank: a4 b4 c4, e4 f4 and the black rook on g4; file: d1 d2 d3, d5 (the white pawn stops it).
    EXPECT_EQ(CountRookLineSquares(board, Sq("d4")), 10);
}

TEST(CountReachNearBlackKing, SumsThePiecesOverTheBox)
{
    // Of the squares the rook on a7 reaches, c7 to g7 lie in the box around e8.
    const TChessboard board = BoardOf("Kh1 Ra7 ke8");
    EXPECT_EQ(CountWhiteReachNearBlackKing(board), 5);
    EXPECT_EQ(CountBlackReachNearBlackKing(board), 0);
}

TEST(RootCandidateScore, RiskDividesByFive)
{
    EXPECT_EQ(RootCandidateScore(4, 15, true), 3);
    EXPECT_EQ(RootCandidateScore(4, 15, false), 19);
    EXPECT_EQ(RootCandidateScore(-1, 0, false), -1);
}

// An illegal move keeps score -1 and enters neither the check-level nor the answer-count map.
TEST(ScoreRootCandidates, IllegalMoveKeepsMinusOne)
{
    const NeutralVerdict verdict;
    TestPosition p("Ke1 Ra2 ke6 rd8", RootOf(5));
    TMove moves[] = {MoveFromText("e1d1"), MoveFromText("a2a3")};
    TRootScoreMaps maps;
    ScoreRootCandidates(p.Node(), moves, 2, Inputs(), maps);
    EXPECT_EQ(KeyOf(maps.score, moves[0]), -1);
    EXPECT_EQ(maps.checkLevel.count(moves[0]), 0u);
    EXPECT_EQ(KeyOf(maps.answers, moves[0]), INT32_MIN);
    EXPECT_GT(KeyOf(maps.score, moves[1]), 1);
    EXPECT_EQ(maps.checkLevel.count(moves[1]), 1u);
    EXPECT_NE(KeyOf(maps.answers, moves[1]), INT32_MIN);
}

// A positive sort indication sets n to 0 without the few-answers mark; a negative one leaves the
// count alone.
TEST(ScoreRootCandidates, SortIndicationSetsTheCountToZero)
{
    const NeutralVerdict verdict;
    for (const uint8_t negation : {0, 1}) {
        SCOPED_TRACE(int(negation));
        TestPosition p("Kh1 Ra2 ke6", RootOf(5));
        TSortIndication e;
        e.to = Sq("a3");
        e.negation = negation;
        p.Problem().m_sortIndicationsRun[1] = {e};
        TRootScoringInputs in = Inputs();
        in.sortIndications = true;
        TMove moves[] = {MoveFromText("a2a3")};
        TRootScoreMaps maps;
        ScoreRootCandidates(p.Node(), moves, 1, in, maps);
        EXPECT_EQ(KeyOf(maps.score, moves[0]) == 0, negation == 0);
        EXPECT_EQ(moves[0].flags & kMoveMarkFewAnswers, 0);
    }
}

// With 13 pieces or more a rook move that opens four more rook-line squares lowers the count by
// one; one that opens two changes nothing.
TEST(ScoreRootCandidates, RookLineSquaresAdjustTheCount)
{
    const NeutralVerdict verdict;
    struct OpenCase {
        const char* name;
        const char* pieces;
        int change;
    };
    const OpenCase cases[] = {
        {"FourMore", "Kb1 Ra1 Pf2 ke6", -1},
        {"TwoMore", "Kb1 Ra1 Pd2 ke6", 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t scores[2];
        for (const uint8_t pieces : {0, 13}) {
            TestPosition p(c.pieces, RootOf(5));
            p.Problem().m_byAllPieces = pieces;
            TMove moves[] = {MoveFromText("a1a2")};
            TRootScoreMaps maps;
            ScoreRootCandidates(p.Node(), moves, 1, Inputs(), maps);
            scores[pieces ? 1 : 0] = KeyOf(maps.score, moves[0]);
        }
        EXPECT_GT(scores[0], 2);
        EXPECT_EQ(scores[1] - scores[0], c.change);
    }
}

}  // namespace
