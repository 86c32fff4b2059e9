/*
 * Tests on small positions whether a white piece has anywhere to go. The closed-square question is
 * the base: a square is shut by a stuck white pawn or by a black pawn able to capture there. The
 * knight, rook and queen tests look for pieces whose ways out are all shut, and the listing test
 * expects such pieces to be passed over. The trap questions get a mutable board through
 * AnswerKeepingBoard.
 */
#include "heuristics/position/trapped_white_figures.h"

#include <gtest/gtest.h>

#include <set>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The row shared by the tests that ask about one square. It names the piece's own square in the
// trap tests and the square under question in the others; callers that need file and rank split it
// themselves.
struct SquareCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool expected;
};

}  // namespace

TEST(IsSquareClosedForWhitePiece, FollowsStuckPawnsAndUnpinnedGuards)
{
    // A pinned guard counts only if its capture stays on the pin line. The pawn on d5 shields its
    // king on a5 from the rook on h5, so taking on e4 would expose the king and e4 is open.
    // Against the bishop on f3 the capture on e4 runs along the diagonal to a8, so e4 stays
    // closed. A black officer on the square leaves it open, since White can take it.
    const SquareCase cases[] = {
        {"StuckWhitePawn", "Kh1 kh8 Pe4 pe5", "e4", true},
        {"PawnCanTakeKnight", "Kh1 kh8 Pe4 pe5 nd5", "e4", false},
        {"GuardedEmptySquare", "Kh1 kh8 pd5", "e4", true},
        {"GuardPinnedAlongRank", "Kh1 ka5 Rh5 pd5", "e4", false},
        {"GuardPinnedOnCaptureDiagonal", "Kh1 ka8 Bf3 pd5", "e4", true},
        {"BlackOfficerOnSquare", "Kh1 kh8 pd5 be4", "e4", false},
        {"SeventhRankNeverGuarded", "Kh1 kh8 pd8", "e7", false},
        {"RightGuardOnly", "Kh1 kh8 pf5", "e4", true},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const Square s = Sq(c.square);
        EXPECT_EQ(IsSquareClosedForWhitePiece(b, FileOf(s), RankOf(s)), c.expected);
    }
}

TEST(IsWhiteKnightTrapped, CornerKnightWithGuardedJumps)
{
    // From a1 the knight can jump to b3, guarded by the pawn on a4, and to c2, guarded by the pawn
    // on d3. Without the a4 pawn b3 is open, and a black bishop on b3 is worth taking despite the
    // guard.
    const SquareCase cases[] = {
        {"BothJumpsGuarded", "Kh8 kf6 Na1 pa4 pd3", "a1", true},
        {"BlackBishopOnJumpSquare", "Kh8 kf6 Na1 pa4 pd3 bb3", "a1", false},
        {"OneJumpOpen", "Kh8 kf6 Na1 pd3", "a1", false},
        {"OpenBoard", "Kh8 kf6 Nd4", "d4", false},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(AnswerKeepingBoard(b, [&](TChessboard& n) { return IsWhiteKnightTrapped(n, Sq(c.square)); }),
            c.expected);
    }
}

TEST(IsWhiteRookTrapped, KingAndStuckPawnShutTheCornerRook)
{
    // The pawn on b2 must be defended from a3 or c3, or the white king can take it and make room
    // for the rook. A knight on d1 can take it even when it is defended. The a2 pawn shuts the
    // file only while something stands on a3 to stop its push.
    const SquareCase cases[] = {
        // Right is given up at the king under the defended pawn, up at the closed a2.
        {"DefendedPawnAboveKing", "Ra1 Kb1 Pa2 pa3 pb2 pc3 kh8", "a1", true},
        {"KnightHoldsA2PawnDefendsB2", "Ra1 Kb1 Pa2 na3 pb2 pc3 kh8", "a1", true},
        {"UndefendedPawnAboveKing", "Ra1 Kb1 Pa2 na3 pb2 kh8", "a1", false},
        {"WhiteKnightTakesB2", "Ra1 Kb1 Pa2 pa3 pb2 Nd1 kh8", "a1", false},
        {"PawnOnA2NotStuck", "Ra1 Kb1 Pa2 pb2 pc3 kh8", "a1", false},
        {"OpenRank", "Ra1 Kh1 kh8", "a1", false},
        {"GuardedBishopNextToRook", "Ra1 Kh1 Pa2 pa3 bb1 pc2 kh8", "a1", true},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(AnswerKeepingBoard(b, [&](TChessboard& n) { return IsWhiteRookTrapped(n, Sq(c.square)); }),
            c.expected);
    }
}

// The first two rows differ only in the pawn on d2. Without its guard on c1 the way along the edge
// counts as open, although the white king still stands on b1.
TEST(IsWhiteQueenTrapped, EveryDirectionClosed)
{
    const SquareCase cases[] = {
        // a2 and b2 hold closed pawns; b1 leads along the edge to c1, which d2 guards.
        {"CornerQueenShutIn", "Qa1 Kb1 Pa2 Pb2 pa3 pd2 kh8", "a1", true},
        {"EdgeWayOpen", "Qa1 Kb1 Pa2 Pb2 pa3 kh8", "a1", false},
        {"CentreQueen", "Qd4 Kh1 kh8", "d4", false},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(AnswerKeepingBoard(b, [&](TChessboard& n) { return IsWhiteQueenTrapped(n, Sq(c.square)); }),
            c.expected);
    }
}

TEST(IsSquareAttackedByBlackPawnUncovered, GuardWhiteCannotChallenge)
{
    // The pawn on e5 guards d4, but White answers that guard with a pawn on c3 or a knight on b3,
    // since both cover d4 too. The row with the bishop on c3 shows that a black bishop counts as a
    // guard as well as a pawn.
    const SquareCase cases[] = {
        {"PawnGuard", "Kh1 kh8 pe5", "d4", true},
        {"WhitePawnChallenges", "Kh1 kh8 pe5 Pc3", "d4", false},
        {"WhiteKnightChallenges", "Kh1 kh8 pe5 Nb3", "d4", false},
        {"BishopBelowGuards", "Kh1 kh8 bc3", "d4", true},
        {"Unguarded", "Kh1 kh8 pe6", "d4", false},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const Square s = Sq(c.square);
        EXPECT_EQ(IsSquareAttackedByBlackPawnUncovered(b, FileOf(s), RankOf(s)), c.expected);
    }
}

// A free queen hides the rooks, and rooks are listed once the queen is trapped. Knights and
// bishops form one kind, from which a trapped knight is dropped while the others stay.
TEST(ListFreeWhiteFiguresOfStrongestKind, ListsOnlyTheStrongestFreeKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::set<Square> expected;
    } cases[] = {
        {"FreeQueenAlone", "Kh1 kh8 Qd4 Ra4 Rb5", {Sq("d4")}},
        {"TrappedQueenGivesRooks", "Qa1 Kb1 Pa2 Pb2 pa3 pd2 kh8 Rd4 Re5", {Sq("d4"), Sq("e5")}},
        {"KnightsAndBishopsTogether", "Kh1 kh8 Nd4 Be4", {Sq("d4"), Sq("e4")}},
        {"TrappedKnightLeftOut", "Kh8 kf6 Na1 pa4 pd3 Nd5", {Sq("d5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        TSquareList64 list;
        list.Add(Sq("h5"));  // the list is cleared first
        const uint8_t n = ListFreeWhiteFiguresOfStrongestKind(b, list);
        EXPECT_EQ(n, list.count);
        // Comparing as sets leaves the order of the listed squares open.
        EXPECT_EQ(std::set<Square>(list.squares, list.squares + list.count), c.expected);
    }
}

TEST(IsFileBelowUnobstructed, WhiteKingPawnsAndPins)
{
    // On the first rank there is nothing below, so the distance of the white king decides: two
    // files away passes, one does not. Higher up, a white pawn on the neighbouring file or the
    // king on the file closes it. The knight on e2 is pinned along the second rank between a2 and
    // h2 and closes the file, while an unpinned white rook does not.
    const SquareCase cases[] = {
        {"FirstRankKingTwoAway", "Kc1 kh8", "e1", true},
        {"FirstRankKingNext", "Kd1 kh8", "e1", false},
        {"EmptyBelow", "Kh1 kh8", "e4", true},
        {"WhitePawnBeside", "Kh1 kh8 Pd2", "e4", false},
        {"WhiteKingBelow", "Ke1 kh8", "e4", false},
        {"PinnedBlackPieceOnFile", "Kh1 ka2 ne2 Rh2", "e4", false},
        {"FreeRookOnFile", "Kh1 kh8 Re1", "e4", true},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const Square s = Sq(c.square);
        EXPECT_EQ(AnswerKeepingBoard(b,
                      [&](TChessboard& n) { return IsFileBelowUnobstructed(n, FileOf(s), RankOf(s)); }),
            c.expected);
    }
}
