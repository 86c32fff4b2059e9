/*
 * Checks the searches and estimates for material won in reply to a move. The small helpers come
 * first: a price test over a list of squares, and the choice of the best target for one white
 * piece. The search for winning black replies is then tried at the end of the game, with different
 * depths and with no half-moves left. The last test fixes how a gain and a loss combine into one
 * signed number.
 */
#include "heuristics/position/material_reply_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(ListHoldsPieceCheaperThan, Cases)
{
    const TChessboard b = BoardOf("Ka1 kh8 rd4 pe5");
    const uint8_t empty[] = {Sq("c3"), Sq("c4")};
    EXPECT_TRUE(ListHoldsPieceCheaperThan(b, 2, empty, 1));  // an empty square counts 0
    const uint8_t rook[] = {Sq("d4"), 64, 200};
    // If 64 and 200 were treated as empty squares they would count 0 and make this true; only the
    // rook's 5 is compared, and it is not below 5.
    EXPECT_FALSE(ListHoldsPieceCheaperThan(b, 3, rook, 5));  // entries of 64 or more are skipped
    EXPECT_TRUE(ListHoldsPieceCheaperThan(b, 3, rook, 6));
    const uint8_t pawnLast[] = {Sq("d4"), Sq("e5")};
    EXPECT_FALSE(ListHoldsPieceCheaperThan(b, 1, pawnLast, 2));  // only the first `count`
    EXPECT_TRUE(ListHoldsPieceCheaperThan(b, 2, pawnLast, 2));
}

TEST(BestSafeTargetOfWhitePiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* piece;
        Square expected;
    };
    // The undefended rook on a4 is preferred to the knight guarded by the e7 pawn. A guarded queen
    // is still worth taking with a rook, 9 against 5, while the black king alone is enough to
    // guard b6 against a lone queen.
    const Case cases[] = {
        {"UndefendedRookBeforeDefendedKnight", "Kh1 Qd4 ka8 ra4 nd6 pe7", "d4", Sq("a4")},
        {"DefendedQueenIsWorthMore", "Kh1 Rd1 ka8 qd6 pe7", "d1", Sq("d6")},
        {"NothingSafe", "Kh1 Qd4 ka8 nd6 pe7", "d4", kNoSquare},
        {"LoneAttackerNextToTheBlackKing", "Kh1 Qd4 ka7 nb6", "d4", kNoSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(BestSafeTargetOfWhitePiece(*p.root, Sq(c.piece)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(FindBlackMaterialWinningReplies, StalemateCountsForBlackMateDoesNot)
{
    // Black has no legal move in either position. Stalemate reports one winning reply, mate none,
    // so an empty move list alone does not settle the result.
    TestPosition stalemate("Kb6 Qc7 ka8", {.halfMoves = 4});
    EXPECT_EQ(FindBlackMaterialWinningReplies(*stalemate.root, 1, 1, 0, nullptr), 1);
    TestPosition mate("Kb6 Qb7 ka8", {.halfMoves = 4});
    EXPECT_EQ(FindBlackMaterialWinningReplies(*mate.root, 1, 1, 0, nullptr), 0);
}

TEST(FindBlackMaterialWinningReplies, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int halfMoves;
        int threshold;
        uint8_t expected;
    };
    // The queen on g8 reaches d5 along the diagonal. Taking the free rook wins 5 and meets the
    // threshold; with a pawn on e4 the queen is lost in return, 9 for 5.
    const Case cases[] = {
        // Black takes the hanging rook at once and keeps it.
        {"FreeRook", "Ka1 Rd5 kh8 qg8", 1, 5, 1},
        // The rook is defended: taking it loses the queen back.
        {"DefendedRook", "Ka1 Rd5 Pe4 kh8 qg8", 1, 5, 0},
        // Over three half-moves the rook taken at once still counts.
        {"FreeRookDeeper", "Ka1 Rd5 kh8 qg8", 3, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        TMove list[kMaxMoves];
        const uint8_t n = FindBlackMaterialWinningReplies(*p.root, c.halfMoves, c.threshold, 0, list);
        // With a list to fill, the count is checked only for zero or not; the call with a null
        // list must match exactly.
        EXPECT_EQ(n != 0, c.expected != 0);
        EXPECT_EQ(FindBlackMaterialWinningReplies(*p.root, c.halfMoves, c.threshold, 0, nullptr), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(FindBlackMaterialWinningReplies, NoHalfMoveLeftFindsNothing)
{
    // The same pieces give 1 in the FreeRook row; here halfMoves is 0 and nothing may be found.
    TestPosition p("Ka1 Rd5 kh8 qg8", {.halfMoves = 0});
    EXPECT_EQ(FindBlackMaterialWinningReplies(*p.root, 1, 5, 0, nullptr), 0);
}

TEST(EstimateMaterialSwing, GainAndLoss)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<const char*> squares;
        int8_t expected;
    };
    // The result is not simply gain minus loss. A gain below the loss gives the difference, 2 - 3
    // = -1, but a larger gain is returned whole: 4 against 3 gives 4, not 1. The lone bishop
    // counts 3, while with a rook on the board the first row's gain is 2.
    const Case cases[] = {
        {"GainBelowLoss", "Ka1 kh8 bd5 re4 pf5", {"d5", "e4"}, -1},  // gain 2, loss 3
        {"LossWithoutGain", "Ka1 kh8 qe4 pf5", {"e4"}, -4},          // gain 0, loss 4
        {"GainAboveLoss", "Ka1 kh8 qd5 re4 pf5", {"d5", "e4"}, 4},   // gain 4, loss 3
        {"MinorCountsThreeWithoutHeavyPieces", "Ka1 kh8 bd5", {"d5"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        // Room for eight squares per row. Only the entries named by the row are filled, and their
        // number is passed along so the rest is not read; the flags all start at zero.
        uint8_t squares[8], flags[8] = {};
        for (size_t i = 0; i < c.squares.size(); ++i)
            squares[i] = Sq(c.squares[i]);
        EXPECT_EQ(EstimateMaterialSwing(*p.root, static_cast<uint8_t>(c.squares.size()), squares, flags, 0),
            c.expected);
    }
}
