/*
 * Tests when a white figure counts as shut in, by its own stuck pawns or because its moves lead
 * nowhere. Most functions here take a writable board, so many calls go through AnswerKeepingBoard,
 * which passes the board to a small lambda. The last two tests use one board to show that the
 * count and the answer for a single square agree.
 */
#include "heuristics/position/boxed_in_white_figures.h"

#include <gtest/gtest.h>

#include "heuristics/position/blocked_black_figures.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct SquareCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool expected;
};

}  // namespace

// A pawn is stuck when a black piece stands right in front of it. The knight on a1 has only b3 and
// c2, so both pawns must be stuck: without the black pawn on c3, the c2 pawn can advance and free
// the knight, and the count is 0.
TEST(CountWhiteFiguresBlockedByOwnPawns, CountsFiguresWalledInByStuckPawns)
{
    struct Case {
        const char* name;
        const char* pieces;
        int expected;
    } cases[] = {
        {"KnightBehindStuckPawns", "Kh1 kh8 Na1 Pb3 pb4 Pc2 pc3", 1},
        {"KnightWithPawnFreeToAdvance", "Kh1 kh8 Na1 Pb3 pb4 Pc2", 0},
        {"BishopBetweenStuckPawns", "Kh1 kh8 Bc1 Pb2 pb3 Pd2 pd3", 1},
        {"RookUnderStuckPawnBesideKing", "Ra1 Kb1 Pa2 pa3 pb2 kh8", 1},
        {"OpenBoard", "Kh1 kh8 Na1 Bc1 Rd4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        // The lambda reduces the count to yes or no; the exact number is compared by the second
        // call, on the same board.
        EXPECT_EQ(AnswerKeepingBoard(b, [](TChessboard& n) { return CountWhiteFiguresBlockedByOwnPawns(n) != 0; }),
            c.expected != 0);
        EXPECT_EQ(CountWhiteFiguresBlockedByOwnPawns(b), c.expected);
    }
}

// From a2 the bishop has two ways, b3 and b1, and both must fail before it counts as blocked.
TEST(IsWhiteBishopBlockedByOwnPawns, StuckPawnsAndEdgeWalks)
{
    const SquareCase cases[] = {
        {"BothWaysStuck", "Kh1 kh8 Bc1 Pb2 pb3 Pd2 pd3", "c1", true},
        {"PawnFreeToAdvance", "Kh1 kh8 Bc1 Pb2 pb3 Pd2", "c1", false},
        // b1 leads along the edge to c2, an inner square.
        {"EdgeWayToInnerSquare", "Kh1 kh8 Ba2 Pb3 pb4", "a2", false},
        // b1 would lead to c2, where a stuck pawn stands.
        {"EdgeWayEndsAtStuckPawn", "Kh1 kh8 Ba2 Pb3 pb4 Pc2 pc3", "a2", true},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(AnswerKeepingBoard(b,
                      [&](TChessboard& n) { return IsWhiteBishopBlockedByOwnPawns(n, Sq(c.square)); }),
            c.expected);
    }
}

// From a1 the knight can go to b3 and c2, which the black pawns on a4 and d3 guard. An attacked
// jump is still usable with enough support: the e3 knight attacks c2, and the rook on c7 adds a
// second supporter to the knight itself. A black officer on c2 or an own pawn free to advance also
// gives a way out.
TEST(IsWhiteFigureBoxedInOrKnightStuck, KnightJumpsLeadNowhere)
{
    const SquareCase cases[] = {
        {"JumpsGuardedByPawns", "Kh8 kf6 Na1 pa4 pd3", "a1", true},
        {"AttackedJumpSupportedTwice", "Kh8 kf6 Na1 pa4 ne3 Rc7", "a1", false},
        {"AttackedJumpSupportedOnce", "Kh8 kf6 Na1 pa4 ne3", "a1", true},
        {"BlackOfficerToTake", "Kh8 kf6 Na1 pa4 pd3 bc2", "a1", false},
        {"OwnPawnCanAdvance", "Kh8 kf6 Na1 Pb3 pd3", "a1", false},
        {"FreeRook", "Kh8 kf6 Rd4", "d4", false},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(AnswerKeepingBoard(b,
                      [&](TChessboard& n) { return IsWhiteFigureBoxedInOrKnightStuck(n, Sq(c.square)); }),
            c.expected);
    }
}

// The b2 pawn needs a white figure on b1 and a guard on a3 or c3 that could really take back. With
// the rook on a3 and the king on h3, the c3 pawn may not leave the rank, so it guards nothing; the
// a3 pawn is held on its file in the same way.
TEST(IsSupportedBlackPawnBlockedOnSecondRank, GuardMustBeFree)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"GuardedFromA3OnRook", "Kh1 kh8 pb2 pa3 Rb1", true},
        {"GuardPinnedAlongRank", "Kg1 kh3 Ra3 pc3 pb2 Rb1", false},
        {"GuardNotPinned", "Kg1 kh3 pc3 pb2 Rb1", true},
        {"GuardPinnedAlongFile", "Kh1 ka8 Ra1 pa3 pb2 Rb1", false},
        {"NothingBelow", "Kh1 kh8 pb2 pa3", false},
        {"WhitePawnBelowIsNoFigure", "Kh1 kh8 pb2 pa3 Pb1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(IsSupportedBlackPawnBlockedOnSecondRank(b), c.expected);
    }
}

TEST(CountBoxedInWhiteFigures, CountsStuckKnights)
{
    // The rook on d5 moves freely, so only the knight is counted.
    TChessboard b = BoardOf("Kh8 kf6 Na1 pa4 pd3 Rd5");
    EXPECT_EQ(CountBoxedInWhiteFigures(b), 1);
}

TEST(IsWhiteOfficerMobile, IsTheOppositeOfBoxedIn)
{
    TChessboard b = BoardOf("Kh8 kf6 Na1 pa4 pd3 Rd5");
    EXPECT_FALSE(IsWhiteOfficerMobile(b, Sq("a1")));
    EXPECT_TRUE(IsWhiteOfficerMobile(b, Sq("d5")));
}
