/*
 * Tests board predicates and tactical checks used for move ordering: free squares, passed pawns,
 * attacked or trapped pieces and the mobility left to Black. Most tests are tables of piece lists
 * with an expected answer, and SCOPED_TRACE names the failing row. Functions that need only the
 * placement get a bare board from BoardOf, while others run on the root of a TestPosition. Where
 * the node must come back unchanged, a copy taken before the call is compared through
 * SameBoardFields.
 */
#include "heuristics/ordering/white_pawn_tests.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/board_predicates.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// Equal `a` and `b` ask for the box around one square, different ones for the span between them. A
// null `expected` is turned into kNoSquare by the loop.
struct BoxCase {
    const char* name;
    const char* pieces;
    const char* a;
    const char* b;
    const char* expected;  // nullptr: none
};

TEST(FindUnattackedSquareInBox, ScansTheBoxFilesOuterRanksInner)
{
    // In the inner case the rook on d8 covers d3 to d5 and the rook on h3 covers e3. The centre e4
    // is left out although nothing attacks it, so the scan stops at e5. The corner rows likewise
    // never return a1.
    const BoxCase cases[] = {
        // One square: the 3 x 3 box around it, clipped to 2 x 2 in the corner and 2 x 3 at an edge.
        {"CornerFirstFree", "Kh1 ka8 rb8", "a1", "a1", "a2"},
        {"CornerBoxIsTwoByTwo", "Kh1 ka8 rb8 rh2", "a1", "a1", nullptr},
        {"InnerBoxIsThreeByThree", "Kh1 ka8 rd8 rh3", "e4", "e4", "e5"},
        {"EdgeBoxStopsAtTheAFile", "Kh1 ka8 rb8 rh3 rh5", "a4", "a4", nullptr},
        // Two squares: their span, the corners themselves left out.
        {"SpanSkipsBothEnds", "Kh1 ka8 rh2", "c1", "d3", "c3"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(FindUnattackedSquareInBox(node, Sq(c.a), Sq(c.b)), c.expected ? Sq(c.expected) : kNoSquare);
    }
}

TEST(AreWhitePiecesBelowMobile, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    // The last row has nothing below e4 and still expects true, so a true answer does not prove
    // that a white piece stands there.
    const Case cases[] = {
        // On the first rank only the white king counts, the rook beside it does not.
        {"FirstRankKingOnSquare", "Ke1 ka8", "e1", false},
        {"FirstRankKingNextToIt", "Kd2 ka8", "e1", false},
        {"FirstRankKingFarRookBeside", "Kc1 Rf1 ka8", "e1", true},
        {"PawnBelow", "Kh1 Pe2 ka8", "e4", false},
        {"KingBelowBeside", "Kf3 ka8", "e4", false},
        {"FreeKnightBelow", "Kh1 Nd2 ka8", "e4", true},
        {"NothingBelow", "Kh1 ka8", "e4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(AreWhitePiecesBelowMobile(node, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected);
    }
}

TEST(BoardPredicates, PawnFileTests)
{
    // File and rank arguments count from zero: 4, 3 is e4. The given rank itself is not searched,
    // so the pawn on e2 is not below rank 1 and the pawn on e7 is not above rank 6.
    const TChessboard node = BoardOf("Kh1 Pe2 ke8 pe7 nd6");
    EXPECT_TRUE(HasWhitePawnBelow(node, 4, 3));
    EXPECT_FALSE(HasWhitePawnBelow(node, 4, 1));
    EXPECT_EQ(HasBlackPawnAbove(node, 4, 3), 1);
    EXPECT_EQ(HasBlackPawnAbove(node, 4, 6), 0);
    // The black king covers e7.
    EXPECT_TRUE(IsPawnPathAttackedByBlack(node, 4, 3));
    EXPECT_FALSE(IsPawnPathAttackedByBlack(BoardOf("Kh1 Pe2 ka1"), 4, 3));
}

TEST(ClearKeyFigureAndFfmHeuristics, DropsBothFlagsAndRekeys)
{
    TestPosition p("Kh1 ka8");
    TChessboard& node = *p.root;
    // The third flag is there to show that only the other two are cleared. Comparing with a
    // freshly computed key at the end catches a key still based on the old flags.
    node.heuristics = SH_KEYWHITEFIGURE | SH_FINDFORCEDMATE | SH_DONTLETFIGUREUNBLOCK;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    ClearKeyFigureAndFfmHeuristics(node);
    EXPECT_EQ(node.heuristics, SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
}

TEST(HasUnstoppablePassedWhitePawn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    };
    // The king on d8 is 3 files from a8 and the pawn needs 3 moves, so it arrives in time; from e8
    // the distance is 4. The bishop on h5 moves on light squares and b8 is dark, so it cannot stop
    // the pawn on b7.
    const Case cases[] = {
        // A pawn on the fifth rank needs 3 moves: 3 / 2 + 1 = 2 < 3, 5 / 2 + 1 = 3.
        {"TooFewHalfMoves", "Ka1 Pa5 kh1", 3, false},
        {"EnoughHalfMoves", "Ka1 Pa5 kh1", 5, true},
        // The king's distance to a8 equals the pawn's moves.
        {"KingInTheSquare", "Ka1 Pa5 kd8", 9, false},
        {"KingJustOutside", "Ka1 Pa5 ke8", 9, true},
        {"BlackPawnBeside", "Ka1 Pa5 kh1 pb7", 9, false},
        {"BlackPawnAhead", "Ka1 Pa5 kh1 pa7", 9, false},
        {"BlackRookOnBoard", "Ka1 Pa5 kh1 rh8", 9, false},
        // A lone black bishop that reaches the promotion square.
        {"BishopGuardsPromotion", "Ka1 Pa5 kh1 bf3", 9, false},
        {"BishopCannotCoverPromotion", "Ka1 Pa6 Pb7 kh1 bh5", 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        EXPECT_EQ(HasUnstoppablePassedWhitePawn(*p.root), c.expected);
    }
}

TEST(CanWhitePawnPromoteUnchallenged, Cases)
{
    // The temporary TestPosition lives until the end of the full expression, so its root stays
    // valid during the call. Keeping the root pointer for a later statement would leave it
    // dangling.
    EXPECT_TRUE(CanWhitePawnPromoteUnchallenged(*TestPosition("Ka1 Pc7 kh1").root));
    // The black rook reaches c8 with its next move.
    EXPECT_FALSE(CanWhitePawnPromoteUnchallenged(*TestPosition("Ka1 Pc7 kh1 rh2").root));
    // The king on d7 stands next to c8, so it can take the new piece.
    EXPECT_FALSE(CanWhitePawnPromoteUnchallenged(*TestPosition("Ka1 Pc7 kd7").root));
}

TEST(IsWhiteQueenLost, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // In the first row the rook on e8 and the bishop on b4 both give check, so only the king may
    // move, and the knight on f5 can take the queen on h4.
    const Case cases[] = {
        {"DoubleCheck", "Ke1 Qh4 kh8 re8 bb4 nf5", true},
        {"SafeSquareOnlyTheFarKingSees", "Ke1 Qd4 kh8 nf5", false},
        {"NoSafeSquare", "Kc1 Qa1 Pa2 Pb2 kh8 nc2 nd2", true},
        {"NotAttacked", "Ke1 Qd4 kh8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        // Starts at a value other than the expected 0, so the check below proves that the function
        // writes it.
        uint8_t mustTake = 7;
        EXPECT_EQ(IsWhiteQueenLost(*p.root, mustTake), c.expected);
        EXPECT_EQ(mustTake, 0);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(FindAttackedWhiteQueenOrRook, QueensThenRooksThenMinorPieces)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* expected;  // nullptr: none
    };
    // The pawn on e5 attacks d4 and f4 at once. With a piece on both squares, the returned one
    // shows the order: queen, rook, bishop, knight. The bishop and knight rows show that minor
    // pieces are reported too.
    const Case cases[] = {
        {"KnightWhenNothingHeavierHangs", "Ka1 Qh1 Nd4 kh8 pe5", "d4"},
        {"RookBeforeKnight", "Ka1 Rf4 Nd4 kh8 pe5", "f4"},
        {"QueenBeforeRook", "Ka1 Qf4 Rd4 kh8 pe5", "f4"},
        {"BishopBeforeKnight", "Ka1 Bd4 Nf4 kh8 pe5", "d4"},
        {"DefendedStillCounts", "Ka1 Rd4 Pc3 kh8 pe5", "d4"},
        {"NothingAttacked", "Ka1 Qh1 Nd4 kh8", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(FindAttackedWhiteQueenOrRook(node), c.expected ? Sq(c.expected) : kNoSquare);
    }
}

TEST(IsEdgeSquareHitOnlyByKnight, Cases)
{
    TChessboard node = BoardOf("Kh1 Ra1 kh8 nb3");
    EXPECT_TRUE(IsEdgeSquareHitOnlyByKnight(node, Sq("a1")));
    EXPECT_FALSE(IsEdgeSquareHitOnlyByKnight(node, Sq("d4")));  // inner board
    // The second attacker is a rook that reaches a1 down the open a-file, so the knight is no
    // longer the only one.
    TChessboard bishopToo = BoardOf("Kh1 Ra1 kh8 nb3 ra8");
    EXPECT_FALSE(IsEdgeSquareHitOnlyByKnight(bishopToo, Sq("a1")));
}

TEST(CanBlackWinPieceWithin, OneHalfMove)
{
    // Only the black king attacks the rook, and White defends it.
    TestPosition defended("Ka1 Rd4 Pc3 kd5", {.halfMoves = 8});
    EXPECT_FALSE(CanBlackWinPieceWithin(*defended.root, Sq("d4"), 1));
    // Without the pawn on c3 the king may take on d4. Eight half-moves left put Black on move, so
    // the capture fits into the single half-move allowed.
    TestPosition loose("Ka1 Rd4 kd5", {.halfMoves = 8});
    EXPECT_TRUE(CanBlackWinPieceWithin(*loose.root, Sq("d4"), 1));
    TestPosition knight("Ka1 Rd4 kh8 nf5", {.halfMoves = 8});
    EXPECT_TRUE(CanBlackWinPieceWithin(*knight.root, Sq("d4"), 1));
}

TEST(IsWhiteBishopTrapped, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* bishop;
        bool expected;
    };
    // In the last row the pawns on c4, e4 and e2 cover b3, d3 and d1, which leaves b1 as the only
    // first step from c2.
    const Case cases[] = {
        {"CornerWithEmptyInnerNeighbour", "Kc1 Bh1 kh8", "h1", false},
        {"CornerBehindStuckPawn", "Kc1 Bh1 Pg2 kh8 pg3", "h1", true},
        // b1 leads on to a2 on the edge: the bishop is tried there, and gets out through c2.
        {"EdgeStepTriedFromThere", "Kh1 Bc2 kh8 pc4 pe4 pe2", "c2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(IsWhiteBishopTrapped(*p.root, Sq(c.bishop)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CountBlackPiecesWithLegalMoves, PawnPushesCountOnlyWithTheFlag)
{
    // The king has h7; the pawn on e5 can only push.
    TestPosition p("Ka1 Rg1 kh8 pe5", {.halfMoves = 8});
    EXPECT_EQ(CountBlackPiecesWithLegalMoves(*p.root, false), 1);
    EXPECT_EQ(CountBlackPiecesWithLegalMoves(*p.root, true), 2);
    // With White to move the count follows a White pass.
    TestPosition white("Ka1 Rg1 kh8 pe5 pd4", {.halfMoves = 9});
    // The king, the e5 pawn and the d4 pawn each have a move, which gives 3. Nine half-moves left
    // mean White is on move, hence the pass.
    EXPECT_EQ(CountBlackPiecesWithLegalMoves(*white.root, true), 3);
}

TEST(DoAllMovesToSquareFreezeBlack, Cases)
{
    // Nothing of White's reaches h5.
    TestPosition none("Ka1 kh8 pe5", {.halfMoves = 9});
    // With no white move to the square there is nothing to refute the claim, so the answer is true
    // even though Black can move freely.
    EXPECT_TRUE(DoAllMovesToSquareFreezeBlack(*none.root, Sq("h5")));
    // After Rg1-g2 the black king still has h7.
    TestPosition flight("Ka1 Rg1 kh8", {.halfMoves = 9});
    EXPECT_FALSE(DoAllMovesToSquareFreezeBlack(*flight.root, Sq("g2")));
}

TEST(IsTrackedFigureSquareUnchanged, NeedsTheTrackingHeuristic)
{
    TestPosition p("Ka1 kh8 nc6");
    // One figure is tracked, in slot 0. Its recorded square and the node's entry for the same slot
    // both start as c6, so the first check can fail only because the heuristic flag is off.
    p.Data().m_ucTrackedFigureCount = 1;
    p.Data().m_aucTrackedFigureSquares[0] = Sq("c6");
    p.root->blockedFigures[0] = Sq("c6");
    p.root->heuristics = 0;
    EXPECT_FALSE(IsTrackedFigureSquareUnchanged(*p.root, Sq("c6")));
    p.root->heuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_TRUE(IsTrackedFigureSquareUnchanged(*p.root, Sq("c6")));
    // With the flag still set, the node's entry now differs from the recorded square, and that
    // alone turns the answer to false.
    p.root->blockedFigures[0] = Sq("d4");
    EXPECT_FALSE(IsTrackedFigureSquareUnchanged(*p.root, Sq("c6")));
}

TEST(HasWhitePawnPromotingInTime, WritesTheNodeBack)
{
    // The pawn on a6 needs two moves, and five half-moves starting with White hold three white
    // ones, so it promotes in time. The contents of `record` are not checked, only that the node
    // is restored.
    TestPosition p("Ka1 Pa6 kh1", {.halfMoves = 5});
    const TChessboard before = *p.root;
    TChessboard record;
    EXPECT_TRUE(HasWhitePawnPromotingInTime(*p.root, record));
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}

}  // namespace
