/*
 * Checks the questions asked about black pawns close to promotion, on small boards with few
 * pieces. The tests that only read a board build it directly and compare one answer. The last two
 * tests set up a whole position with White to move and hand the function the node itself, so they
 * also copy the node first and compare it afterwards: an answer must leave no trace on the
 * position.
 */
#include "heuristics/position/black_promotion_tests.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

// Pawns stand on ranks 2, 3 and 4, and both calls return one more than the second argument: 0
// gives 1 and 1 gives 2. The result shows that the bound was passed, not how many pawns there are.
TEST(CountAdvancedBlackPawns, StopsAtTheFirstPawnAtTheBound)
{
    const TChessboard b = BoardOf("Ka1 kh8 pc2 pd3 pa4");
    EXPECT_EQ(CountAdvancedBlackPawns(b, 0), 1);  // the scan stops at d3
    EXPECT_EQ(CountAdvancedBlackPawns(b, 1), 2);  // the scan stops at a4
}

// From a3, a piece on b2 is on the next file and one rank lower, so it counts, while c2 is two
// files away. Pawns of both colours count, but of the kings only White's does. A king on the asked
// square itself, as on a1, is not below it.
TEST(HasWhiteKingOrPawnBelow, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"BlackPawnOnTheNextFileCounts", "Kh8 ka8 pb2", "a3", true},
        {"BlackKingDoesNotCount", "Kh8 kb1", "a3", false},
        {"WhiteKingCounts", "Kb2 kh8", "a3", true},
        {"FilesTwoAwayDoNotCount", "Kh8 ka8 pc2", "a3", false},
        {"FirstRankHasNothingBelow", "Ka1 kh8", "a1", false},
        {"WhitePawnOnTheLeftOfTheHFile", "Kc8 ka8 Pg4", "h5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(HasWhiteKingOrPawnBelow(b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected);
    }
}

// The pawn is on b2 in each row and needs b1. A knight on d2 jumps to b1, a rook on h2 takes along
// the empty second rank, and a king on c3 touches the pawn; from c4 the king is two ranks away and
// comes too late.
TEST(IsBlackPawnUnstoppable, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"KnightsOutOfReach", "Kh8 Nh1 ka8 pb2", true},
        {"KnightReachesThePromotionSquare", "Kh8 Nd2 ka8 pb2", false},
        {"RookTakesThePawn", "Kh8 Rh2 ka8 pb2", false},
        {"KingCloseOnALowRank", "Kc3 ka8 pb2", false},
        {"KingCloseButTooHigh", "Kc4 ka8 pb2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(IsBlackPawnUnstoppable(b, Sq("b2")), c.expected);
    }
}

TEST(FindUnstoppableBlackPawnOnSecond, Cases)
{
    EXPECT_EQ(FindUnstoppableBlackPawnOnSecond(BoardOf("Ka1 kh8")), kNoSquare);
    // The knight on d2 covers b1 but not g1, so the search must go on past b2 to the pawn that
    // gets through.
    EXPECT_EQ(FindUnstoppableBlackPawnOnSecond(BoardOf("Kh8 Nd2 ka8 pb2 pg2")), Sq("g2"));
    // The e3 pawn is on the third rank and is no candidate, whatever its chances.
    EXPECT_EQ(FindUnstoppableBlackPawnOnSecond(BoardOf("Kh8 Nd2 ka8 pb2 pe3")), kNoSquare);
}

TEST(CanBlackPawnPromoteUnhindered, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* lastTo;
        bool expected;
    };
    const Case cases[] = {
        {"FarFromTheWhiteKing", "Kg4 ka8 pb2 bd1", "d1", true},
        {"PromotionSquareOnTheKingsDiagonal", "Kf5 ka8 pb2 rf1", "f1", false},
        {"LastMoveOffThePromotionSquaresLines", "Kg4 ka8 pb2 rg8", "g8", false},
        {"WhiteNotInCheck", "Kg4 ka8 pb2 bd2", "d2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        // No move was played to reach this board, so the last move is written in by hand. Its
        // target decides the answer, and the from square is the same in each row.
        p.Node().lastMove = MakeMove(Sq("h5"), Sq(c.lastTo));
        // Copied after the last move is set, so that a difference found below can only come from
        // the two calls.
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackPawnPromoteUnhindered(*p.root, Sq("b2")), c.expected);
        // kNoSquare is what FindUnstoppableBlackPawnOnSecond returns when it finds nothing;
        // passing it on must give false even on the board where b2 succeeds.
        EXPECT_EQ(CanBlackPawnPromoteUnhindered(*p.root, kNoSquare), false);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(AssessBlackPromotionOnFile, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t mode;
        uint8_t expected;
    };
    const Case cases[] = {
        {"ModeZeroWithoutAWhitePieceOnTheSquare", "Kh8 Rh1 ka8 pb2", 0, kPromotionAnswered},
        {"NoBlackPawnAbove", "Kh8 Rh1 ka8", 1, kPromotionAnswered},
        // The lone knight on the promotion square only attacks it by leaving.
        {"LoneGuardCannotHold", "Kh8 Nb1 ka2 pb2", 1, kPromotionNotStopped},
        // The rook holds b1 from the first rank (or lands there): a full answer.
        {"RookAnswersThePromotion", "Kh8 Rh1 ka8 pb2", 1, kPromotionAnswered},
        // No knight move reaches or covers b1, and the king is far: no answer at all.
        {"PromotionWithoutAnswers", "Kh8 Nh1 ka8 pb2", 1, kPromotionNoAnswer},
        // The pawn is pinned along its rank: no promotion move is legal.
        {"PinnedPawnHasNoPromotion", "Kh8 Ra2 kh2 pb2", 1, kPromotionAnswered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        // The square passed is the promotion square b1, not the pawn's square b2 as in the tests
        // above. kPromotionAnswered is also the result when there is nothing to answer, as with no
        // pawn on b2 or a pinned one, so it does not prove that White has a defence.
        EXPECT_EQ(AssessBlackPromotionOnFile(*p.root, Sq("b1"), c.mode), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}
