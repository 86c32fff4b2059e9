/*
 * Checks small board tests used in the setup heuristics, mostly through tables of positions with
 * the expected answer. They cover the wrong-bishop flag, black pawn mobility and king support,
 * safe queen checks, legal black moves, a rectangle test and a diagonal walk that collects blocked
 * pawns. An even number of half moves puts Black to move, an odd one White.
 */
#include "heuristics/setup/setup_tests.h"

#include <gtest/gtest.h>

#include "support/test_position.h"

TEST(UpdateWrongBishopFlag, BishopOfTheOtherColourThanThePromotionSquare)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool wrong;
    };
    // a8 is a light square and h8 a dark one, so the bishop on d3 (light) fits the a-pawns and the
    // one on e3 (dark) the h-pawn. Pawns on two files, a further piece or no pawn rule the flag
    // out.
    const Case cases[] = {
        {"LightBishopCoversA8", "Kc1 Bd3 Pa4 Pa5 kh8", false},
        {"DarkBishopAgainstA8", "Kc1 Be3 Pa4 Pa5 kh8", true},
        {"DarkBishopCoversH8", "Kc1 Be3 Ph4 ka8", false},
        {"LightBishopAgainstH8", "Kc1 Bd3 Ph4 ka8", true},
        {"PawnsOnTwoFiles", "Kc1 Be3 Pa4 Pb4 kh8", false},
        {"AKnightToo", "Kc1 Be3 Nf3 Pa4 kh8", false},
        {"NoPawn", "Kc1 Be3 kh8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        uint8_t pieces, pawns, whitePieces, whitePawns;
        // Must run before the update, which takes the white piece count from it.
        CountPiecesAndPawns(p.Node(), pieces, pawns, whitePieces, whitePawns);
        // Set beforehand so that the false cases prove the flag is cleared, not merely left unset.
        p.Node().stateFlags |= SF_WRONGROOKPAWN;
        UpdateWrongBishopFlag(p.Node(), whitePieces);
        EXPECT_EQ((p.Node().stateFlags & SF_WRONGROOKPAWN) != 0, c.wrong);
    }
}

TEST(SetupTests, BlackPawnMobility)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool mobile;
        bool defendedMobile;
    };
    // The second answer is no narrower form of the first. In the last case the pawn d5 cannot move
    // past its own king on d4, yet the knight c7 defends it and the second test accepts it.
    // Defence by a pawn, e6 for d5, is not enough.
    const Case cases[] = {
        {"AllBlockedNothingToTake", "Ke1 Pd4 Pe5 ke8 pd5 pe6", false, false},
        {"OneCanTake", "Ke1 Pd4 Pe5 Nc4 ke8 pd5 pe6", true, false},
        {"FreePawnDefendedByARook", "Ke1 ke8 pd5 rd8", true, true},
        {"FreePawnDefendedByAPawnOnly", "Ke1 ke8 pd5 pe6", true, false},
        {"BlockedByItsOwnKingDefendedByAKnight", "Ke1 kd4 pd5 nc7", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(HasMobileBlackPawn(p.Node()), c.mobile);
        EXPECT_EQ(HasMobileBlackPawnDefendedByFigure(p.Node()), c.defendedMobile);
    }
}

TEST(IsBlackPawnSupportedByKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool supported;
    };
    // A king on the fifth rank fails even beside its pawn. At two squares' distance the pawn must
    // be on the second rank and either unattacked or defended: Nd1 attacks b2, and the black
    // knight on d3 makes up for it.
    const Case cases[] = {
        {"PawnNextToTheKing", "Ke8 kd3 pc2", true},
        {"KingOnTheFifthRank", "Ke8 kd5 pd4", false},
        {"TwoAwayOnTheSecondRankUnattacked", "Ke8 kd4 pb2", true},
        {"TwoAwayAttackedUndefended", "Ke8 Nd1 kd4 pb2", false},
        {"TwoAwayAttackedDefended", "Ke8 Nd1 kd4 pb2 nd3", true},
        {"TwoAwayOnTheThirdRank", "Ke8 kd4 pb3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(IsBlackPawnSupportedByKing(p.Node()), c.supported);
    }
}

TEST(HasWhiteQueenSafeCheck, Cases)
{
    // The rook could check on h8, but without a queen the answer stays false.
    TestPosition none("Ke1 Rh1 ka8", {.halfMoves = 9});
    EXPECT_FALSE(HasWhiteQueenSafeCheck(none.Node()));
    TestPosition safe("Ke1 Qd4 ka8", {.halfMoves = 9});
    EXPECT_TRUE(HasWhiteQueenSafeCheck(safe.Node()));
    // Black to move, in check from that very queen: it does not count.
    TestPosition checking("Ke1 Qd5 ka8", {.halfMoves = 8});
    EXPECT_FALSE(HasWhiteQueenSafeCheck(checking.Node()));
}

TEST(ListLegalBlackMoves, EvasionsOrEveryPieceLegalOnly)
{
    TMove moves[kMaxSideMoves];
    // The rook's six moves run from c8 to h8 and include taking the queen; its moves down the
    // b-file would expose the king and are left out.
    TestPosition quiet("Kh1 Qh8 ka8 rb8 pd5", {.halfMoves = 8});
    // Ka7, Kb7, d4 and the pinned rook's six moves along the eighth rank.
    EXPECT_EQ(ListLegalBlackMoves(quiet.Node(), moves), 9);
    // The pawn move d4 drops out here because it neither blocks the a-file nor moves the king.
    TestPosition check("Kh1 Qa1 ka8 pd5 rh7", {.halfMoves = 8});
    // Kb8, Kb7 and Ra7.
    EXPECT_EQ(ListLegalBlackMoves(check.Node(), moves), 3);
}

TEST(IsStrictlyInsideRectangle, EitherCornerOrder)
{
    EXPECT_TRUE(IsStrictlyInsideRectangle(3, 3, 1, 1, 5, 5));
    EXPECT_TRUE(IsStrictlyInsideRectangle(3, 3, 5, 5, 1, 1));
    // A point on the border is outside: here the first coordinate equals that of a corner.
    EXPECT_FALSE(IsStrictlyInsideRectangle(1, 3, 1, 1, 5, 5));
    EXPECT_FALSE(IsStrictlyInsideRectangle(3, 5, 5, 1, 1, 5));
    // Equal corners enclose nothing, so even the corner point itself gives false.
    EXPECT_FALSE(IsStrictlyInsideRectangle(2, 2, 2, 2, 2, 2));
}

TEST(CollectBlockedBlackPawnsOnDiagonalWalk, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* start;
        bool blocked;
        int pawns;
    };
    // The walk fails on a white piece, on a black pawn that can capture (b2 takes a1) and on an
    // empty square, b2, with a black pawn beside it on a2.
    const Case cases[] = {
        // From the corner: b2 is a black pawn blocked by a white pawn on b1.
        {"BlockedPawnInTheCorner", "Ke8 Pb1 kh8 pb2", "a1", true, 1},
        {"WhitePieceOnTheWalk", "Ke8 Bb2 kh8", "a1", false, 0},
        {"PawnWithSomethingToTake", "Ke8 Pb1 Ba1 kh8 pb2", "c1", false, 0},
        {"EmptyStepWithANeighbour", "Ke8 kh8 pa2", "c1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        uint8_t path[kDiagonalWalkLength];
        TSquareList pawns;
        TSquareList64 visited;
        const Square s = Sq(c.start);
        EXPECT_EQ(CollectBlockedBlackPawnsOnDiagonalWalk(p.Node().squares, FileOf(s), RankOf(s), path, 0, pawns,
                      visited),
            c.blocked);
        // The pawn list is checked for a successful walk only; its content after a failed one is
        // left open.
        if (c.blocked) {
            EXPECT_EQ(pawns.count, c.pawns);
        }
        // The start square must be recorded as visited whether or not the walk succeeds.
        EXPECT_TRUE(visited.Contains(s));
    }
}
