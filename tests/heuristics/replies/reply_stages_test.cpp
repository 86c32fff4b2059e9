#include "heuristics/replies/reply_stages.h"

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/reply_stage_fixture.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

PositionOptions BlackToMove(uint16_t halfMoves = 20)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.keepOfficers = false;
    return o;
}

// A reply made on the node's child slot, in hand for a stage, with the call's values of a first
// pass outside the reduced mode.
struct ReplyFixture {
    ReplyFixture(const char* position, const char* move, uint16_t halfMoves = 20)
        : pos(position, BlackToMove(halfMoves))
    {
        call.node = &pos.Node();
        r = MakeReplyInHand(pos.Node(), move);
    }
    TestPosition pos;
    TReplyCall call;
    TPassValues pass;
    TReplyInHand r;
};

}  // namespace

// The rook on d4 hangs to the bishop; on d6 only the queen attacks it and the c7 pawn guards it.
TEST(ScoreThreatenedBlackPiece, SavedPieceWeighsFineOrCoarseBySurroundedKing)
{
    for (const bool surrounded : {false, true}) {
        SCOPED_TRACE(surrounded);
        ReplyFixture f("Kh1 Bb2 Qh6 ka8 rd4 pc7", "d4d6");
        f.pos.Node().heuristics = surrounded ? SH_ASSERTBLACKKINGSURROUNDED : 0;
        ScoreThreatenedBlackPiece(f.call, f.pass, f.r);
        EXPECT_TRUE(f.pass.hanging);
        EXPECT_EQ(f.pass.cachedFrom, Sq("d4"));
        EXPECT_EQ(f.r.fine, surrounded ? 0 : -3);
        EXPECT_EQ(f.r.coarse, surrounded ? -3 : 0);
    }
}

TEST(IsBlackPieceHanging, CheaperAttackerOrNoDefender)
{
    struct Case {
        const char* position;
        bool hanging;
    };
    const Case cases[] = {
        {"Kh1 Nf3 ka8 nd4", true},       // attacked, undefended, its king far
        {"Kh1 Nf3 kc5 nd4", false},      // its king beside it against one attacker
        {"Kh1 Nf3 Bb2 kc5 nd4", true},   // and against two
        {"Kh1 Bb2 ka8 rd4 pe5", true},   // a cheaper attacker
        {"Kh1 Rd1 ka8 rd4 pe5", false},  // an equal attacker, a defender
        {"Kh1 ka8 rd4", false},          // no attacker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TestPosition pos(c.position, BlackToMove());
        EXPECT_EQ(IsBlackPieceHanging(pos.Node(), Sq("d4")), c.hanging);
    }
}

TEST(ScoreThreatenedBlackPiece, MinorPieceWeighsThreeWithoutHeavyPiecesOrPromotingPawn)
{
    ReplyFixture f("Kh1 Nf3 ka8 bd4 pc7", "d4c5");
    ScoreThreatenedBlackPiece(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.fine, -3);
}

TEST(ScoreFreedPromotionSquare, PieceLeavingTheSquareBelowItsPawn)
{
    struct Case {
        const char* position;
        const char* move;
        int fine;
        bool reduced = false;
    };
    const Case cases[] = {
        // White, with its king alone, has no answer to a2-a1: one more for the free promotion.
        {"Kh8 kh6 ra1 pa2 pb2", "a1c1", -8},
        {"Kh8 kh6 ra1 pa2 pb2", "a1b1", 0},  // it stops below the next pawn
        {"Kh8 kh6 ra1 pb2", "a1c1", 0},      // no pawn above it
        // In reduced mode the promotion is not assessed: the square freed alone.
        {"Kh8 kh6 ra1 pa2 pb2", "a1c1", -7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.move + (c.reduced ? " reduced" : ""));
        ReplyFixture f(c.position, c.move);
        f.call.reduced = c.reduced;
        ScoreFreedPromotionSquare(f.call, f.r);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}

TEST(ScoreChecksAndPins, SecondPassGivesEveryCheckCoarseMinusFifteenAndNoDiscovery)
{
    ReplyFixture f("Ke1 Ra4 kh8 re8 be5 pa7", "e5f6");  // the bishop uncovers the rook's check
    ASSERT_TRUE(IsCheckCode(f.r.child->whiteKingCheck));
    f.call.secondPass = true;
    ScoreChecksAndPins(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, -15);
    EXPECT_EQ(f.r.fine, 0);
    EXPECT_FALSE(f.r.discoveredCheck);

    ReplyFixture first("Ke1 Ra4 kh8 re8 be5 pa7", "e5f6");
    ScoreChecksAndPins(first.call, first.pass, first.r);
    EXPECT_EQ(first.r.fine, -6);
    EXPECT_TRUE(first.r.discoveredCheck);
}

TEST(ScoreChecksAndPins, KnightPromotionCheckTakesOnlyItsOwnWeight)
{
    ReplyFixture f("Kd2 Ra4 kh8 pf2 pa7", "f2f1=16");
    ASSERT_TRUE(IsCheckCode(f.r.child->whiteKingCheck));
    f.pos.Node().stateFlags |= SF_LONGTASKMARGIN;
    ScoreChecksAndPins(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.fine, -2);
    EXPECT_EQ(f.r.coarse, 0);
}

TEST(BlockedFigureTerm, ByPromotionKind)
{
    struct Case {
        uint8_t u, kind;
        int t;
    };
    const Case cases[] = {
        {2, KIND_KNIGHT, -1},
        {2, KIND_ROOK, -2},
        {2, 0, -4},
        {2, KIND_QUEEN, -4},
        {1, KIND_BISHOP, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + "/" + std::to_string(c.kind));
        EXPECT_EQ(BlockedFigureTerm(c.u, c.kind), c.t);
    }
}

// The black rook shuttles between S1 = e1 and S2 = e3 and checks the king on h3.
TEST(ScoreSeaSnake, CheckingShuttleUnlessTheWhiteKingStandsOnTheThirdSquare)
{
    struct Case {
        const char* s3;
        int coarse;
    };
    const Case cases[] = {{"a1", -22}, {"h3", -12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s3);
        ReplyFixture f("Kh3 Pa4 ka8 re1", "e1e3");
        f.pos.Node().heuristics = SH_SEASNAKE;
        uint8_t* snake = f.pos.Data().m_aucSeaSnakeSquares;
        snake[0] = Sq("e1");
        snake[1] = Sq("e3");
        snake[2] = Sq(c.s3);
        ASSERT_TRUE(IsCheckCode(f.r.child->whiteKingCheck));
        ScoreSeaSnake(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

TEST(ScoreSweepingWhiteRook, PawnStepsAndRookTurns)
{
    struct Case {
        const char* position;
        const char* move;
        int coarse;
    };
    const Case cases[] = {
        {"Kh1 Rb6 kh8 pc7", "c7c5", 7}, {"Kh1 Rb6 kh8 pc7", "c7c6", 5},
        {"Kh1 Rb6 Nd6 kh8 pc7", "c7d6", 0},                              // a capture
        {"Kh1 Rb1 kh8 pc2", "c2c1=16", 5},                               // the rook takes the new knight
        {"Kh3 Rb3 kh8 pc2", "c2c1=12", -2},                              // a safe queen
        {"Kh3 Rb3 kh8 pc2", "c2c1=16", -1},                              // a safe knight
        {"Kh1 Rb1 kh8 pg2", "g2g1=12", 0},                               // a checking promotion
        {"Kh1 Rb3 kh8 ra7", "a7a8", 3},                                  // onto its king's rank, the way clear
        {"Kh1 Rb3 kh8 ra7 nd8", "a7a8", 0},                              // a knight between them
        {"Kh1 Rb3 kh8 ra7", "a7h7", 3},                                  // onto its king's file, next to it
        {"Kh1 Rb3 kh8 ra7", "a7a6", 0}, {"Kh1 Rb3 kh8 ra7", "h8g8", 0},  // king moves get nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.move);
        ReplyFixture f(c.position, c.move);
        f.pos.Node().heuristics = SH_SWEEPINGWHITEROOK;
        ScoreSweepingWhiteRook(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

TEST(ScoreMainDiagonal, AnchorOffTheDiagonalsOfTheBlackKing)
{
    struct Case {
        Square anchor;
        const char* move;
        int coarse;
    };
    const Case cases[] = {
        {Sq("b2"), "d5d6", -20},                          // off the king's diagonals
        {Sq("b2"), "d5c6", 0},                            // on one
        {Sq("a1"), "d5d6", 0},                            // an anchor on a1 counts as none
        {kNoSquare, "d5d6", 0}, {Sq("b2"), "d5d3", -23},  // a rook taken off the diagonals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        ReplyFixture f("Kh1 Rd3 Qh4 ka8 rd5", c.move);
        f.pass.diagonalAnchor = c.anchor;
        ScoreMainDiagonal(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}
