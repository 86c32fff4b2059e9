#include <gtest/gtest.h>

#include "heuristics/ordering/pawn_material_tests.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct PromoteCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // odd: White to move
    bool expected;
};

TEST(CanWhitePromoteSafely, Cases)
{
    const PromoteCase cases[] = {
        // g8 is next to the black king and no white piece covers it: the push is not safe.
        {"PushNextToTheKingUncovered", "Ka1 Pg7 kh8", 9, false},
        // Taking the rook on f8 is safe when no black piece can take back.
        {"CaptureOfALooseRook", "Ka1 Pg7 kh8 rf8", 9, true},
        {"CaptureOfADefendedRook", "Ka1 Pg7 kh8 rf8 bc5", 9, false},
        // A second pawn on e7 that can take on f8 as well: one defender is not enough.
        {"TwoPawnsAgainstOneDefender", "Ka1 Pe7 Pg7 kh8 rf8 bc5", 9, true},
        {"TwoPawnsAgainstTwoDefenders", "Ka1 Pe7 Pg7 kh8 rf8 bc5 ra8", 9, false},
        {"FreePush", "Ka1 Pc7 kh1", 9, true},
        // The pawn pinned on its rank by the rook may not push.
        {"PinnedPawn", "Ka7 Pc7 kh1 rh7", 9, false},
        // In check from d8: the unpinned pawn on e7 takes the checker on a safe square.
        {"TakesTheCheckerOnTheEighthRank", "Kd1 Pe7 kh5 rd8", 9, true},
        // A sixth-rank pawn steps to c7 where Black neither holds nor can attack c8, and Black
        // has no checking move after it.
        {"SixthRankStep", "Ka1 Pc6 kh1", 9, true},
        {"SixthRankStepWithoutAHalfMoveLeft", "Ka1 Pc6 kh1", 1, false},
        // The knight cannot reach c8 but it can check from b3: Black is not frozen.
        {"SixthRankStepAllowsACheck", "Ka1 Pc6 kh1 nd4", 9, false},
        // Black to move: every king move leaves the seventh-rank push.
        {"EveryBlackMoveLeavesThePush", "Ka1 Pc7 kh1", 8, true},
        // Black to move and stalemated: no legal move, no answer.
        {"BlackStalemated", "Kf7 Pg6 kh8", 8, false},
        {"BlackWithoutWhitePawns", "Ka1 Rb2 kh1", 8, false},
        // The rook reaches c8 in one move: the reply stops the push.
        {"BlackReplyStopsThePush", "Ka1 Pc7 kh1 rh2", 8, false},
    };
    for (const PromoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanWhitePromoteSafely(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace
