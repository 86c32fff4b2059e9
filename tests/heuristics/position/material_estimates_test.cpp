/*
 * Checks quick estimates of what either side can win by one capture, and of what a black pawn
 * gains by promoting. The capture tests cover three situations: no check, where the best target
 * counts; single check, where the checker has to be dealt with; and double check, where only the
 * king can capture usefully. Table rows run on a root position without playing a move and confirm
 * that the board comes back unchanged.
 */
#include "heuristics/position/material_estimates.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(MaxCapturableWhitePieceValue, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t expected;
    };
    // White pawns are ignored as ordinary targets, but a checking pawn the king can take counts 1.
    // In the double-check row the c7 pawn attacks the knight on d6, yet taking it would leave the
    // rook's check on the e-file, so the value is 0.
    const Case cases[] = {
        {"RookTakenByPawn", "Ka1 Rd4 Nb5 kh8 pe5", 8, 5},
        {"LargestCounts", "Ka1 Rd4 Qb5 kh8 pe5 nc7", 8, 9},
        {"WhitePawnIgnored", "Ka1 Pd4 kh8 pe5", 8, 0},
        {"WhiteToMoveAsWell", "Ka1 Rd4 kh8 pe5", 9, 5},
        {"InCheckUndefendedPawnNextToKing", "Ka1 Rh1 Pg7 kh8", 8, 1},
        {"InCheckCheckerTaken", "Ka1 Rh4 kh8 ng6", 8, 5},
        {"DoubleCheckNoCheckerValue", "Ka1 Re1 Nd6 ke8 pc7", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(MaxCapturableWhitePieceValue(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(MaxBlackPromotionGain, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // A promotion is worth 9 - 1 = 8, and taking a rook on the way adds 5 for 13. With the rook on
    // d1 covering b1 and the knight on d2 guarding it, Black loses the new queen but wins the rook
    // for the pawn: 5 - 1 = 4.
    const Case cases[] = {
        {"NoPawnOnSecondRank", "Kh8 ka8 pb3", 0},
        {"FreePush", "Kh8 ka8 pb2", 8},
        {"CaptureOfARook", "Kh8 Rc1 ka8 pb2", 13},
        {"PushCoveredByRook", "Kh8 Rd1 ka8 pb2", 0},
        {"PushCoveredButDefended", "Kh8 Rd1 ka8 pb2 nd2", 4},
        {"PushNextToWhiteKingDefended", "Kc2 ka8 pb2 nd2", 8},
        {"PushNextToWhiteKingUndefended", "Kc2 ka8 pb2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(MaxBlackPromotionGain(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(EvaluateBlackPawnMoveSafety, PinnedAndCheckCases)
{
    // Filled with 9, a value no check expects, so the zeros below must have been written by the
    // call.
    uint8_t pair[2] = {9, 9};
    // In check from elsewhere, a push that does not take the checker is no answer.
    TestPosition check("Kh8 Re1 ke8 pb2", {.halfMoves = 8});
    // The four numbers are from-file, from-rank, to-file and to-rank, counted from 0: here b2 to
    // b1. The rook on e1 gives check and the push does not remove it.
    EvaluateBlackPawnMoveSafety(*check.root, pair, 1, 1, 1, 0);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);
    // A pawn pinned along the rank cannot push.
    TestPosition pinned("Kh8 Rh2 ka2 pb2", {.halfMoves = 8});
    // The king on a2 and the rook on h2 share the second rank with the pawn, so leaving the rank
    // would expose the king.
    EvaluateBlackPawnMoveSafety(*pinned.root, pair, 1, 1, 1, 0);
    EXPECT_EQ(pair[0], 0);
}

TEST(MaxCapturableBlackPieceValue, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // The pawn on c3 guards b2, which keeps the king from taking the queen. In the last row the
    // rook on a8 could take on e8 for 5, but the knight on d3 checks too, so only the king's
    // capture of the bishop on f1 counts: 3.
    const Case cases[] = {
        {"RookTakesTheKnight", "Kh1 Rd1 ka8 nd6", 3},
        {"BlackPawnIgnored", "Kh1 Rd1 ka8 pd6", 0},
        {"InCheckTheKingTakesTheUndefendedQueen", "Ka1 kh8 qb2", 9},
        {"InCheckTheDefendedCheckerStays", "Ka1 kh8 qb2 pc3", 0},
        // The rook could take a checker, but in double check only the king's captures count.
        {"DoubleCheckOnlyAroundTheKing", "Ke1 Ra8 kh8 re8 nd3 bf1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(MaxCapturableBlackPieceValue(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(EvaluateBlackPawnMoveSafety, FreePushAndCaptureAlongThePinLine)
{
    uint8_t pair[2] = {9, 9};
    // An empty first-rank square no white piece reaches and the white king does not touch.
    TestPosition free("Kh8 ka8 pb2", {.halfMoves = 8});
    EvaluateBlackPawnMoveSafety(*free.root, pair, 1, 1, 1, 0);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 8);
    // Pinned by the a1 bishop: taking the pinner stays on the pin line, taking the knight does not.
    TestPosition pinned("Kh8 Ba1 Nc1 kd4 pb2", {.halfMoves = 8});
    const TChessboard before = *pinned.root;
    // The target a1 lies on the line from the bishop to the king on d4. The second value stays 8,
    // as for a plain push, so the captured bishop is not part of it.
    EvaluateBlackPawnMoveSafety(*pinned.root, pair, 1, 1, 0, 0);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 8);
    // Taking the knight on c1 leaves that diagonal and opens the king to the bishop, so the first
    // value has to drop from 1 to 0.
    EvaluateBlackPawnMoveSafety(*pinned.root, pair, 1, 1, 2, 0);
    EXPECT_EQ(pair[0], 0);
    EXPECT_TRUE(SameBoardFields(*pinned.root, before));
}
