/*
 * Puts each pawn step to two questions: whether the pawn may go there without loss or an illegal
 * move, and whether the promotion there also gives check. In the rows the second answer is true
 * only where the first is.
 */
#include "heuristics/position/white_pawn_step_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/notation.h"
#include "support/test_position.h"

TEST(CheckWhitePawnStep, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White to move
        const char* from;
        const char* to;
        bool safe;          // CheckWhitePawnStepSafe
        bool checkingSafe;  // CheckWhitePawnPromotionCheckSafe
    };
    // The lifted pawn matters for checks: after it takes on d8, the diagonal to the king on h4
    // runs through its old square e7. A king next to the target can take there unless White covers
    // it, as the knight on c7 covers e8. A pinned pawn may still capture along the pin line.
    const Case cases[] = {
        {"FreePushAwayFromTheKingsLines", "Ka1 Pe7 kh1", "e7", "e8", true, false},
        {"FreePushOntoTheKingsRank", "Ka1 Pe7 kh8", "e7", "e8", true, true},
        {"KingsRankBlocked", "Ka1 Pe7 kh8 ng8", "e7", "e8", true, false},
        // The pawn itself stands between e8 and the king below it: lifted, the file is clear.
        {"TheLiftedPawnOpensTheFile", "Ka1 Pe7 ke3", "e7", "e8", true, true},
        {"KingNextToTheTargetUncovered", "Ka1 Pe7 kf7", "e7", "e8", false, false},
        {"KingNextToTheTargetCovered", "Ka1 Nc7 Pe7 kf7", "e7", "e8", true, true},
        {"RookTakesOnTheTarget", "Ka1 Pe7 kh1 rb8", "e7", "e8", false, false},
        {"PinnedOnItsRank", "Ka7 Pc7 kh1 rh7", "c7", "c8", false, false},
        // The bishop pins the pawn against b5; taking it runs along the pin line.
        {"CaptureAlongThePinLine", "Kb5 Pd7 kh1 be8", "d7", "e8", true, false},
        {"InCheckTakesTheChecker", "Kd1 Pe7 kh4 rd8", "e7", "d8", true, true},
        {"InCheckPushIgnoresTheChecker", "Kd1 Pe7 kh4 rd8", "e7", "e8", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        const Square from = Sq(c.from), to = Sq(c.to);
        EXPECT_EQ(CheckWhitePawnStepSafe(*p.root, FileOf(from), RankOf(from), FileOf(to), RankOf(to)), c.safe);
        EXPECT_EQ(CheckWhitePawnPromotionCheckSafe(*p.root, FileOf(from), RankOf(from), FileOf(to), RankOf(to)),
            c.checkingSafe);
        // Compares only the 64 squares, so the other fields of the node are not held to this rule.
        EXPECT_EQ(std::memcmp(before.squares, p.root->squares, 64), 0);
    }
}
