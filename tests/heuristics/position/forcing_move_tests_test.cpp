/*
 * Runs four board predicates on small positions: a lone guard of a promotion square, a single
 * legal black move, a square White can reach, and a boxed-in black piece. Each test walks a table,
 * builds a fresh position for each row and compares the answer with the expected one. Upper-case
 * letters place white pieces, lower-case ones black.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/position/threat_position_tests.h"
#include "support/test_position.h"

TEST(IsSoleGuardAgainstBlackPromotion, RookAloneGuardsTheSquareAhead)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool sole;
    };
    // The pawn on b2 promotes on b1, which the rook covers along the first rank. A second white
    // guard (Nd2), a black one (e4-d3-c2-b1) or a piece in the rook's path (Be1) makes the answer
    // false.
    const Case cases[] = {
        {"RookOnly", "Kf5 Rh1 ka8 pb2", true},
        {"KnightCoversToo", "Kf5 Rh1 Nd2 ka8 pb2", false},
        {"BlackBishopCoversTheSquare", "Kf5 Rh1 ka8 pb2 be4", false},
        {"PathBlocked", "Kf5 Rh1 Be1 ka8 pb2", false},
        // Two targets: the capture on a1 must be covered by White and out of Black's reach.
        {"CaptureTargetCovered", "Kf5 Rh1 Na1 ka8 pb2", true},
        {"CaptureTargetReachedByBlack", "Kf5 Rh1 Na1 kg8 pb2 ra5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = p.Node();
        EXPECT_EQ(IsSoleGuardAgainstBlackPromotion(p.Node(), Sq("h1")), c.sole);
        // Fails if the probe leaves any change behind in the node.
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    }
}

TEST(HasSingleBlackLegalMove, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool single;
    };
    // False stands for no move as well as for several. With Kc6 and Rh7 only b8 is left, since a7
    // and b7 are covered.
    const Case cases[] = {
        {"OneKingStep", "Kc6 Rh7 ka8", true},
        {"ThreeKingSteps", "Kc5 ka8", false},
        {"KingStepAndPawnPush", "Kc6 Rh7 ka8 ph5", false},
        // The king has no step and the rook is pinned on a diagonal.
        {"NothingPasses", "Kc8 Pb6 Bd5 ka8 rb7", false},
        // The pinned rook can only take its pinner.
        {"PinnedRookTakesAlongItsLine", "Kh1 Pb6 Qc8 ka8 rb8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(HasSingleBlackLegalMove(p.Node()), c.single);
    }
}

TEST(CanWhiteReachSquare, KingStepOrPiece)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool reaches;
    };
    // The rook on e8 covers e5 and so bars the king's step; a piece must then reach it, as the
    // bishop does by g3-f4-e5.
    const Case cases[] = {
        {"KingStepsSafely", "Kd4 ka8", "e5", true},
        {"KingStepCoveredNoPiece", "Kd4 ka8 re8", "e5", false},
        {"KingStepCoveredPieceReaches", "Kd4 Bg3 ka8 re8", "e5", true},
        {"FarSquareByAPiece", "Kd4 Rh1 ka8", "h7", true},
        {"FarSquareNobody", "Kd4 ka8", "h7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanWhiteReachSquare(p.Node(), FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.reaches);
    }
}

TEST(IsBlackPieceBoxedIn, ByKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool boxed;
    };
    // Board edges need no blocker: the rook on a8 is shut in by a7 and b8 alone. A white neighbour
    // is a way out, since it can be taken.
    const Case cases[] = {
        {"RookInTheCornerShutIn", "Ke1 ke8 ra8 nb8 pa7", "a8", true},
        {"RookInTheCornerOneNeighbourEmpty", "Ke1 ke8 ra8 nb8", "a8", false},
        {"RookNeighbourWhite", "Ke1 ke8 ra8 nb8 Pa7", "a8", false},
        {"QueenDiagonalOpen", "Ke1 ke8 qa8 nb8 pa7", "a8", false},
        {"BishopAmongPawns", "Ke1 ke8 bb7 pa8 pc8 pa6 pc6", "b7", true},
        {"PawnBlockedNothingToTake", "Ke1 ke8 pd5 Pd4", "d5", true},
        {"PawnBlockedWithACapture", "Ke1 ke8 pd5 Pd4 Ne4", "d5", false},
        {"PawnFree", "Ke1 ke8 pd5", "d5", false},
        {"KnightAllJumpsBlack", "Ke1 ke8 na8 pb6 pc7", "a8", true},
        {"KnightJumpOntoWhite", "Ke1 ke8 na8 pb6 Bc7", "a8", false},
        {"KingAlwaysBoxed", "Ke1 ke8", "e8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(IsBlackPieceBoxedIn(p.Node(), FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.boxed);
    }
}
