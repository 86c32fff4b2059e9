#include "heuristics/verdicts/pawn_race_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/make_move.h"
#include "heuristics/position/reply_mate_tests.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

TEST(CanWhiteHandleBlackPawnPush, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        bool expected;
    };
    const Case cases[] = {
        {"CaptureFromOtherFile", "Kd1 Pd4 Rh1 ka8 pe5", "e5d4", false},
        {"PushOntoUnprotectedPawnAttack", "Kh1 Pd3 ka8 pe5", "e5e4", true},
        {"PushOntoProtectedPawnAttackNoOfficer", "Kh1 Pd3 ka8 pe5 pf5", "e5e4", false},
        {"PathBlockedByBlackPawn", "Kh1 ka8 pe5 pe2", "e5e4", true},
        {"PathBlockedByWhitePiece", "Kh1 Ne2 ka8 pe5", "e5e4", true},
        // The knight may be taken; with the king far and no mate the officer test fails.
        {"WhitePieceOnPathTakenByPawn", "Kh6 Ne2 ka8 pe5 pd3", "e5e4", false},
        {"KingInsideTheSquare", "Kd2 ka8 pe5", "e5e4", true},
        {"KingTooFar", "Kh8 ka6 pe5", "e5e4", false},
        // The black knight covers the promotion square itself.
        {"KingRouteCutByKnight", "Kg3 ka8 pe5 nd3", "e5e4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* node = PlayMove(p.Node(), c.reply);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(CanWhiteHandleBlackPawnPush(*node), c.expected);
    }
}

TEST(CountKingStepsThroughMask, ShortestRouteOverOpenSquares)
{
    const TChessboard board = BoardOf("Ka1 kh8");
    uint8_t mask[64];
    std::fill(mask, mask + 64, 1);
    EXPECT_EQ(CountKingStepsThroughMask(board, 0, 0, 0, 0, mask), 0);
    EXPECT_EQ(CountKingStepsThroughMask(board, 0, 0, 7, 7, mask), 7);
    // A wall on the b-file from b1 to b7 sends the king round by b8.
    for (int r = 0; r < 7; ++r)
        mask[Sq("b1") + 8 * r] = 0;
    EXPECT_EQ(CountKingStepsThroughMask(board, 0, 0, 2, 0, mask), 14);
    // Closed at b8 too: no route at all.
    mask[Sq("b8")] = 0;
    EXPECT_EQ(CountKingStepsThroughMask(board, 0, 0, 2, 0, mask), 255);
}

TEST(AreAllBlackRepliesMatedSoon, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    };
    const Case cases[] = {
        // Black to move in check with no reply: mated.
        {"Mated", "Kg6 Qg7 kh8", 4, true},
        {"Stalemate", "Kg6 Qf7 kh8", 4, false},
        // Kg8 (the only reply) is met by Qg7 mate.
        {"OnlyReplyMatedInOne", "Kf6 Qh6 kh8 ph7", 2, true},
        // Kf8 and Rh8 mate; a pawn move leaves Rh8+ Kxh8.
        {"KingStepThenMate", "Kf6 Rh1 kg8", 2, true},
        {"PawnMoveEscapesTheMateInOne", "Kf6 Rh1 kg8 pa7", 2, false},
        // Only pawn moves (the bishop holds g8, the h-pawn shuts the h-file): Rb1 and Rb8 mate
        // within three half-moves, but not in one.
        {"PawnMovesMatedInTwo", "Kg6 Ra1 Bc4 Ph5 kh8 pa7", 4, true},
        {"PawnMovesNotMatedInOne", "Kg6 Ra1 Bc4 Ph5 kh8 pa7", 2, false},
        // Kg8 gets away by f8 after Rb1.
        {"KingStepEscapes", "Kg6 Ra1 kh8 pa7", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .problem = true});
        EXPECT_EQ(AreAllBlackRepliesMatedSoon(p.Node()), c.expected);
    }
}
