#include <gtest/gtest.h>

#include "heuristics/ordering/white_pawn_tests.h"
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

namespace {

TEST(CanWhitePromoteSafelyCopy, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // odd: White to move
        bool copy;           // CanWhitePromoteSafelyCopy
        bool safely;         // CanWhitePromoteSafely
    };
    const Case cases[] = {
        // e8 is next to the black king, which is the only black man there, and the knight holds it.
        {"PushSquareHeldAgainstTheKing", "Ka1 Nc7 Pe7 kf7", 9, true, true},
        {"PushSquareNextToTheKingUncovered", "Ka1 Pe7 kf7", 9, false, false},
        // The bishop pins d7 against b5: the push leaves the pin line, the capture runs along it;
        // with the rook covering e8 the capture is not safe and the pinned push does not count.
        {"PinnedPawnTakesAlongThePinLine", "Kb5 Pd7 kh1 be8", 9, true, true},
        {"PinnedPawnCannotPush", "Kb5 Pd7 kh1 be8 rh8", 9, false, false},
        // In check from d8: e7xd8 is the answer. In double check, or in check from elsewhere, no
        // seventh-rank pawn is tried, and the rook's guard of e8 stops the unstoppable-pawn test.
        {"SingleCheckFromTheEighthRank", "Kd1 Pe7 kh5 rd8", 9, true, true},
        {"DoubleCheck", "Kd1 Pe7 kh5 rd8 ne3", 9, false, false},
        {"CheckFromElsewhere", "Kd1 Pe7 kh5 rd4 rf8", 9, false, false},
        {"NoCheckTheSameCaptureCounts", "Ka1 Pe7 kh5 rf8", 9, true, true},
        // After c6-c7 the knight can check from b3: the copy does not ask Black to be frozen.
        {"SixthRankStepAllowsACheck", "Ka1 Pc6 kh1 nd4", 9, true, false},
        {"SixthRankStepWithOneHalfMoveLeft", "Ka1 Pc6 kh1", 1, false, false},
        {"BlackToMoveEveryReplyLeavesThePush", "Ka1 Pc7 kh1", 8, true, true},
        {"BlackToMoveWithoutAHalfMove", "Ka1 Pc7 kh1", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanWhitePromoteSafelyCopy(*p.root), c.copy);
        EXPECT_EQ(CanWhitePromoteSafely(*p.root), c.safely);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace
