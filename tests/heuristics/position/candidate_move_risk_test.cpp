/*
 * Tests how risky a candidate White move is, seen from Black's replies. Where the move itself
 * matters, it is played from a root with White to move and the node after it is examined. The
 * tests of a single square start with Black to move, and the pawn run needs only a bare board.
 * Functions that try captures get the live node, and the tests compare it with an earlier copy.
 */
#include "heuristics/position/candidate_move_risk.h"

#include <gtest/gtest.h>

#include "heuristics/ordering/candidate_evaluation.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

// On f5 the knight is three king steps from h8 and nothing attacks it. On c5 the d6 pawn can take
// it, which sets the first flag.
TEST(AssessCandidateMoveRisk, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White to move
        const char* move;
        uint8_t losesMaterial;
        uint8_t compensated;
    };
    const Case cases[] = {
        // Within four king steps of the black king, risking nothing: both flags clear.
        {"NearMoveRiskingNothing", "Ka1 Nd4 kh8 pa7", "d4f5", 0, 0},
        {"KnightOfferedToAPawn", "Ka1 Nd4 kh8 pa7 pd6", "d4c5", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        TChessboard* after = PlayMove(*p.root, c.move, MoveMakers::Replay);
        ASSERT_NE(after, nullptr);
        // The record is filled by hand with the move and the node it leads to; the call then gets
        // the node before the move as well as the one after it.
        TCandidateAnalysis record;
        record.m_Move = MoveFromText(c.move);
        record.m_pChild = after;
        record.m_bLosesMaterial = 1;  // the assessment writes it afresh
        AssessCandidateMoveRisk(*p.root, record, record.m_Move, *after);
        EXPECT_EQ(record.m_bLosesMaterial, c.losesMaterial);
        EXPECT_EQ(record.m_bSecondRisk, c.compensated);
    }
}

// The value 2 covers two reasons why taking fails. The bishop on c6 is pinned by the one on a4 and
// may not leave the diagonal to e8. The knight on b6 can take on c4, but then no longer guards a8,
// and the rook mates there. A rook that takes from c8 can return to the back rank, so that capture
// is a plain 0.
TEST(ClassifyBlackCaptureOfMovedPiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White to move
        const char* move;
        const char* captor;
        uint8_t expected;
    };
    const Case cases[] = {
        {"PinnedCaptorCannotTake", "Ka1 Ba4 Nc3 ke8 bc6", "c3d5", "c6", 2},
        {"PlainCapture", "Ka1 Nc3 ke8 bc6", "c3d5", "c6", 0},
        {"CaptureLeavesTheBackRank", "Kg1 Ra1 Nd2 kh8 nb6 pg7 ph7", "d2c4", "b6", 2},
        {"CaptureStillGuardsTheBackRank", "Kg1 Ra1 Nd2 kh8 rc8 pg7 ph7", "d2c4", "c8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        TChessboard* after = PlayMove(*p.root, c.move, MoveMakers::Replay);
        ASSERT_NE(after, nullptr);
        const TChessboard before = *after;
        // The square asked about is the target of the move just played, where the moved piece now
        // stands.
        EXPECT_EQ(ClassifyBlackCaptureOfMovedPiece(*after, after->lastMove.to, Sq(c.captor)), c.expected);
        EXPECT_TRUE(SameBoardFields(*after, before));
    }
}

// The two tests of a square the White move offers, on a node with Black to move.
TEST(BlackCapturesOnSquare, Cases)
{
    enum class Ask { SafeCheck, Poisoned };
    struct Case {
        const char* name;
        Ask test;
        const char* pieces;
        const char* square;
        bool expected;
    };
    // In the second and third rows the g6 knight can take on e5. Afterwards a rook on b1 has a
    // check on b8, while a knight there has none. The poisoned rows depend on numbers: a second
    // mobile black figure, or two white figures instead of four, makes the answer false.
    const Case cases[] = {
        {"SafeCheckNoBlackMoveReachesTheSquare", Ask::SafeCheck, "Ka1 Qd1 kh8", "a4", true},
        {"SafeCheckNoneAfterTheMove", Ask::SafeCheck, "Ka1 Nb1 kh8 ng6", "e5", false},
        {"SafeCheckByTheRookAfterTheMove", Ask::SafeCheck, "Ka1 Rb1 kh8 ng6", "e5", true},
        {"PoisonedNotWhenTwoBlackFiguresCanMove", Ask::Poisoned, "Ka1 Qd1 Ra2 Rb2 Bc2 kh8 nf6 bg6", "a8", false},
        {"PoisonedOneMobileFigureAndNoCapture", Ask::Poisoned, "Ka1 Qd1 Ra2 Rb2 Bc2 kh8 nf6", "a8", true},
        {"PoisonedNotWithTooFewWhiteFigures", Ask::Poisoned, "Ka1 Qd1 Ra2 kh8 nf6", "a8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8, .problem = true});
        const TChessboard before = *p.root;
        const Square s = Sq(c.square);
        const bool answer = c.test == Ask::SafeCheck ? DoBlackCapturesOnSquareAllowSafeCheck(*p.root, s)
                                                     : IsSquarePoisonedForBlack(*p.root, s);
        EXPECT_EQ(answer, c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

// The pawn has to cover d3, d2 and d1. A white pawn on e2 guards d3, a piece on d2 blocks the way
// even if it is black, and a king on e2 reaches d1. The bishop on a1 pins the pawn to the king on
// g7, so it cannot even start.
TEST(CanBlackPawnRunToFirstRank, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pawn;
        bool expected;
    };
    const Case cases[] = {
        {"FreePath", "Kh1 kg7 pd4", "d4", true},
        {"WhitePawnBeside", "Kh1 Pe2 kg7 pd4", "d4", false},
        {"PieceOnThePath", "Kh1 kg7 pd4 nd2", "d4", false},
        {"PinnedAgainstItsKing", "Kh1 Ba1 kg7 pd4", "d4", false},
        {"WhiteKingNextToThePromotionSquare", "Ke2 kg7 pd4", "d4", false},
        {"NoPawn", "Kh1 kg7", "d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        const Square s = Sq(c.pawn);
        EXPECT_EQ(CanBlackPawnRunToFirstRank(board, FileOf(s), RankOf(s)), c.expected);
    }
}
