#include "heuristics/position/small_board_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/chessboard.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(CountStepSquares, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool diagonal;
        int expected;
    };
    const Case cases[] = {
        {"CornerRookOwnBesideEnemyAbove", "Ra1 Nb1 ra2 Kh1 kh8", "a1", false, 1},
        {"CornerRookDiagonalFree", "Ra1 Nb1 ra2 Kh1 kh8", "a1", true, 1},
        {"CentreOwnDiagonals", "Bd4 Pc3 Pe5 Pc5 ne3 Kh1 kh8", "d4", true, 1},
        {"CentreBlackPieceOwnNeighbours", "nd4 pd5 pd3 Pc4 Ka1 kh8", "d4", false, 2},
        {"EmptySquareCountsAll", "Pd5 Ka1 kh8", "d4", false, 4},
        {"EdgeSquareThreeNeighbours", "Kh4 kh8", "h4", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const int n = c.diagonal ? CountDiagonalStepSquares(p.root->squares, Sq(c.square))
                                 : CountOrthogonalStepSquares(p.root->squares, Sq(c.square));
        EXPECT_EQ(n, c.expected);
    }
}

TEST(FindNextBlackOfficer, ScansInSquareOrder)
{
    TestPosition p("Ka1 kh8 pa2 nb2 bc2 Rd2 qh7");
    EXPECT_EQ(FindNextBlackOfficer(*p.root, kNoSquare), Sq("b2"));
    EXPECT_EQ(FindNextBlackOfficer(*p.root, Sq("b2")), Sq("c2"));
    EXPECT_EQ(FindNextBlackOfficer(*p.root, Sq("c2")), Sq("h7"));
    EXPECT_EQ(FindNextBlackOfficer(*p.root, Sq("h7")), kNoSquare);
    EXPECT_EQ(FindNextBlackOfficer(*p.root, 63), kNoSquare);
}

TEST(IsSquareInBlackPawnRange, Cases)
{
    struct Case {
        const char* x;
        const char* y;
        bool expected;
    };
    const Case cases[] = {
        {"d4", "d5", true},                                           // directly in front
        {"d6", "d5", true},                                           // one rank behind, pawn off its start ranks
        {"d7", "d5", true},                                           // same file, two ranks behind
        {"d7", "d2", false},                                          // same file, far behind near the start rank
        {"e1", "d5", true},                                           // neighbouring file, well ahead
        {"e6", "d5", true}, {"e8", "d5", false}, {"f4", "d5", true},  // two files away, ahead
        {"f6", "d5", true},                                           // two files away, one rank behind
        {"f8", "d5", false}, {"g2", "d5", false},                     // three files away
        {"c3", "a2", false},  // two files, one rank behind a pawn on its second rank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        EXPECT_EQ(IsSquareInBlackPawnRange(Sq(c.x), Sq(c.y)), c.expected);
    }
}

TEST(WasQueenPromotedRecently, LooksAtWhitesLastThreeMoves)
{
    TestPosition p("Qa8 Ka1 kh8 pb6", {.halfMoves = 11});
    // The kings step to and fro: White a1-a2-a1, Black h8-g8-h8.
    const char* const steps[8][2] = {{"a1", "a2"}, {"h8", "g8"}, {"a2", "a1"}, {"g8", "h8"}, {"a1", "a2"}, {"h8", "g8"},
        {"a2", "a1"}, {"g8", "h8"}};
    TChessboard* line[9] = {&p.Node()};
    for (int i = 1; i < 9; ++i)
        line[i] = &p.PlayByHand(steps[i - 1][0], steps[i - 1][1]);
    line[1]->lastMove.flags = KIND_QUEEN;  // White's first move of the line promoted
    EXPECT_FALSE(WasQueenPromotedRecently(*line[0]));
    EXPECT_FALSE(WasQueenPromotedRecently(*line[1]));  // the root's own last move is not one of the line
    EXPECT_TRUE(WasQueenPromotedRecently(*line[2]));
    EXPECT_TRUE(WasQueenPromotedRecently(*line[4]));
    EXPECT_TRUE(WasQueenPromotedRecently(*line[6]));
    EXPECT_FALSE(WasQueenPromotedRecently(*line[8]));
    EXPECT_FALSE(WasQueenPromotedRecently(*line[3]));  // two plies off White's moves

    line[1]->lastMove.flags = KIND_KNIGHT;
    EXPECT_FALSE(WasQueenPromotedRecently(*line[2]));
    line[1]->lastMove.flags = KIND_QUEEN | 0x20;  // marks above the low five bits do not count
    EXPECT_TRUE(WasQueenPromotedRecently(*line[2]));

    p.Data().m_ucPromotionLevel = 1;
    EXPECT_FALSE(WasQueenPromotedRecently(*line[2]));
    p.Data().m_ucPromotionLevel = 0;
    line[2]->whiteQueenCount = 0;
    EXPECT_FALSE(WasQueenPromotedRecently(*line[2]));
}

TEST(CollectWhitePiecesWithSafeCheck, AddsOnlyNewSafeCheckers)
{
    // The rook checks safely from a-file squares; the knight on b1 has no check.
    TestPosition p("Ka1 Rb3 Nb1 kh8", {.halfMoves = 9});
    TSquareList list;
    list.Add(Sq("b1"));
    EXPECT_EQ(CollectWhitePiecesWithSafeCheck(*p.root, list), 2);
    EXPECT_TRUE(list.Contains(Sq("b3")));
    EXPECT_EQ(CollectWhitePiecesWithSafeCheck(*p.root, list), 2);
}

TEST(CanBlackAttackOrVacateSquareNextMove, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        {"TargetPieceCanMove", "Ka1 kh8 nd4", "d4", true},
        {"NothingReaches", "Ka1 kh8 nd4", "a8", false},
        {"KingStepAttacks", "Ka1 kh8", "f6", true},
        {"PinnedKnightDoesNotCount", "Ka1 Re2 ke8 ne7", "d4", false},
        {"FreeKnightCounts", "Ka1 Rd2 ke8 ne7", "d4", true},
        {"PawnOnTheKingsFileStillPushes", "Ka1 Re2 ke8 pe7", "d5", true},
        {"PawnTakesThePinningBishop", "Ka1 Bc6 ke8 pd7", "b5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackAttackOrVacateSquareNextMove(*p.root, Sq(c.target) % 8, Sq(c.target) / 8), c.expected);
        EXPECT_EQ(std::memcmp(before.squares, p.root->squares, 64), 0);
    }
}

TEST(HasWhiteCheckAvoidingRepetition, FollowsTheRepetitionProbe)
{
    // After Kg8-h8, Nf7+ leaves only Kh8-g8, which repeats nothing yet.
    TestPosition fresh("Kb1 Ne5 kg8 pg7 ph7", {.halfMoves = 13, .problem = true, .registerHashSize = 0});
    TChessboard* node = PlayLine(fresh.Node(), {"b1a1", "g8h8"});
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(HasWhiteCheckAvoidingRepetition(*node));
    // The same check once the king's return would bring back an earlier position.
    TestPosition repeated("Kb1 Nf7 kg8 pg7 ph7", {.halfMoves = 13, .problem = true, .registerHashSize = 0});
    node = PlayLine(repeated.Node(), {"f7e5", "g8h8", "e5f7", "h8g8", "f7e5", "g8h8"});
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(HasWhiteCheckAvoidingRepetition(*node));
    // One half-move left: no room for the check and the reply.
    TestPosition shortLine("Kb1 Ne5 kh8 pg7 ph7", {.halfMoves = 1, .problem = true, .registerHashSize = 0});
    EXPECT_FALSE(HasWhiteCheckAvoidingRepetition(shortLine.Node()));
}
