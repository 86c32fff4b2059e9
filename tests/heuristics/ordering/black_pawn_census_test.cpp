#include "heuristics/ordering/black_pawn_census.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct CensusCase {
    const char* name;
    const char* pieces;
    int result;
    TBlackPawnCensus expected;  // attacked, won, kingReach, kingReachAny, attackedLow, wonLow, lost
};

TEST(CountAttackedBlackPawns, Cases)
{
    const CensusCase cases[] = {
        {"NoBlackPawnsKeepsInitialValues", "Ke1 ke8 Qd4", 0, {0, 0, 8, 8, 0, 0, 0}},
        // The king is the only attacker and the black king stands next to the pawn.
        {"KingAloneDoesNotWinBesideBlackKing", "Kd4 kf5 pe5", 1, {1, 0, 8, 1, 0, 0, 0}},
        // A white pawn wins the pawn although f6 guards it; the guard keeps the king reaches at 8.
        {"WhitePawnWinsGuardedPawn", "Ka1 kh8 Pd4 pe5 pf6", 1, {1, 1, 5, 5, 0, 0, 0}},
        // Attacked twice on the third rank with a free, unattacked push: won, not lost.
        {"LowPawnWithSafePushIsNotLost", "Kh1 ka8 Nb5 Ba5 pc3", 2, {1, 1, 5, 5, 1, 1, 0}},
        // The same with the push blocked and no help: lost.
        {"LowPawnWithoutEscapeIsLost", "Kh1 ka8 Nb5 Ba5 pc3 Pc2", 2, {1, 1, 5, 5, 1, 1, 1}},
        // Next to the black king: only the reach that ignores the black king sees it.
        {"PawnBesideBlackKingOnlyInReachAny", "Ke1 kg6 pg5", 0, {0, 0, 8, 4, 0, 0, 0}},
    };
    for (const CensusCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        TBlackPawnCensus census;
        census.kingReach = 0;  // reset by the routine
        EXPECT_EQ(CountAttackedBlackPawns(node, census), c.result);
        EXPECT_EQ(census.attacked, c.expected.attacked);
        EXPECT_EQ(census.won, c.expected.won);
        EXPECT_EQ(census.kingReach, c.expected.kingReach);
        EXPECT_EQ(census.kingReachAny, c.expected.kingReachAny);
        EXPECT_EQ(census.attackedLow, c.expected.attackedLow);
        EXPECT_EQ(census.wonLow, c.expected.wonLow);
        EXPECT_EQ(census.lost, c.expected.lost);
        EXPECT_EQ(std::memcmp(&node, &before, sizeof node), 0);
    }
}

TEST(DoesWhiteMoveStopBlackPromotions, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        bool expected;
    };
    const Case cases[] = {
        {"RookLeavesPromotionSquare", "Kg3 ka3 Rb8 pb2", "b8", "h8", false},
        {"RookStaysOnTheFile", "Kg3 ka3 Rb8 pb2", "b8", "b7", true},
        // The capture of the only rank-two pawn leaves nothing to promote.
        {"PawnOnTargetIsSkipped", "Kg3 ka3 Rb8 pb2", "b8", "b2", true},
        // The promotion square stays free, but the move checks the black king.
        {"CheckingMoveLeavesNoSafePromotion", "Kg3 ka3 Qh3 pb2", "h3", "e3", true},
        {"QuietQueenMoveLeavesPromotion", "Kg3 ka3 Qh3 pb2", "h3", "h4", false},
        {"NoBlackPawns", "Kg3 ka3 Rb8", "b8", "h8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(DoesWhiteMoveStopBlackPromotions(node, Sq(c.from), Sq(c.to)), c.expected);
    }
}

}  // namespace
