/*
 * Checks yes-or-no position tests on small hand-made boards: black pieces bearing on the white
 * king or white pieces, a fresh pin, a black check that White cannot answer, and a white pawn
 * check. Most tests walk a table whose row name goes into the trace, so a failure names its
 * position. The purely geometric tests get a bare board, while the check tests get the root node
 * of a test position, where the half-move count matters too.
 */
#include "heuristics/position/counter_attack_tests.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(DoesBlackPieceApproachWhiteKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Where the black piece under test stands; it must match a piece in the text, since only
        // the square is passed on.
        const char* square;
        bool expected;
    };
    // What counts is reaching a square beside the king in one move. The rook on c1 reaches d1,
    // while from b1 it gets no further than the knight on c1. The pawn on d3 steps to d2, but from
    // d4 only to d3, two ranks from e1.
    const Case cases[] = {
        {"RookReachesTheSquareNextToTheKing", "Ke1 kh8 rc1", "c1", true},
        {"RookBlockedOnTheRank", "Ke1 Nc1 kh8 rb1", "b1", false},
        {"RookDownTheNeighbouringFile", "Ke1 kh8 rd8", "d8", true},
        {"KingTwoStepsAway", "Ke1 kg3", "g3", true},
        {"KingThreeStepsAway", "Ke1 kh4", "h4", false},
        {"PawnAboveTheKing", "Ke1 kh8 pd3", "d3", true},
        {"PawnTooHigh", "Ke1 kh8 pd4", "d4", false},
        {"KnightFar", "Ke1 kh8 nh5", "h5", false},
        {"BishopOpenDiagonal", "Ke1 kh8 bh5", "h5", true},
        {"BishopBlocked", "Ke1 Pg4 kh8 bh5", "h5", false},
        {"QueenByItsDiagonal", "Ke1 Pa6 kh8 qa5", "a5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(DoesBlackPieceApproachWhiteKing(b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected);
    }
}

TEST(DoesBlackPieceAttackWhiteFigure, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    // A line runs on through white pieces and ends at a black one: from a3 the rook still hits e3
    // behind a white pawn on c3. For the knight on d4 all eight target squares hold black pawns.
    const Case cases[] = {
        {"RookLineThroughAWhitePawn", "Kh1 kh8 ra3 Pc3 Be3", "a3", true},
        {"RookLineStopsAtABlackPiece", "Kh1 kh8 ra3 pc3 Be3", "a3", false},
        {"KnightAmongBlackPieces", "Kh1 kh8 nd4 pb3 pb5 pc2 pc6 pe2 pe6 pf3 pf5", "d4", false},
        {"KnightOnAWhiteKnight", "Kh1 kh8 nd4 Nf5", "d4", true},
        {"PawnTakesDownwards", "Kh1 kh8 pd4 Bc3", "d4", true},
        {"PawnDoesNotTakeUpwards", "Kh1 kh8 pd4 Bc5", "d4", false},
        {"WhitePawnIsNoFigure", "Kh1 kh8 bd4 Pf6", "d4", false},
        {"KingIsNoAttacker", "Kh1 ke5 Bd4", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(DoesBlackPieceAttackWhiteFigure(b, Sq(c.square)), c.expected);
    }
}

TEST(DoesBlackPieceAttackWhitePieceNearBlackKing, Cases)
{
    // The white pawn on f6 stands two steps from the black king on h8; on e5 it is too far.
    EXPECT_TRUE(DoesBlackPieceAttackWhitePieceNearBlackKing(BoardOf("Ka1 kh8 bd4 Pf6"), Sq("d4")));
    // The bishop does reach e5 over d4, so only the three-square distance from h8 makes this
    // false.
    EXPECT_FALSE(DoesBlackPieceAttackWhitePieceNearBlackKing(BoardOf("Ka1 kh8 bc3 Pe5"), Sq("c3")));
    // Behind a white piece the line goes on.
    EXPECT_TRUE(DoesBlackPieceAttackWhitePieceNearBlackKing(BoardOf("Ka1 kh8 rh2 Ph4 Rh6"), Sq("h2")));
}

TEST(RookLineHitsUndefendedWhiteMinor, Cases)
{
    // No rook stands on e4: the square is just where the lines start.
    EXPECT_TRUE(RookLineHitsUndefendedWhiteMinor(BoardOf("Ka1 kh8 Ne7"), Sq("e4")));
    // The pawn on d6 defends e7.
    EXPECT_FALSE(RookLineHitsUndefendedWhiteMinor(BoardOf("Ka1 kh8 Ne7 Pd6"), Sq("e4")));
    // The pawn on e6 does not defend e7 but blocks the file.
    EXPECT_FALSE(RookLineHitsUndefendedWhiteMinor(BoardOf("Ka1 kh8 Ne7 Pe6"), Sq("e4")));
    // On the h-file nothing lies to the right; the bishop on a4 is met leftwards.
    EXPECT_TRUE(RookLineHitsUndefendedWhiteMinor(BoardOf("Kc1 kh8 Ba4"), Sq("h4")));
}

TEST(DoesLastMovePinWhitePiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // The line is a5, b4, c3, d2, e1. The queen on c3 may move along it, even taking the bishop.
    const Case cases[] = {
        {"RookPinnedToTheKing", "Ke1 Rc3 kh8 ba5", true},
        {"QueenMovesAlongTheLine", "Ke1 Qc3 kh8 ba5", false},
        {"PawnIsNotCounted", "Ke1 Pc3 kh8 ba5", false},
        {"SecondPieceInBetween", "Ke1 Rc3 Nd2 kh8 ba5", false},
        {"NothingInBetween", "Ke1 kh8 ba5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, {.halfMoves = 9});
        // No move is played here, so the bishop's arrival is written in by hand; its target must
        // be the bishop's square in every row.
        b.lastMove = MakeMove(Sq("d8"), Sq("a5"));
        EXPECT_EQ(DoesLastMovePinWhitePiece(b), c.expected);
    }
}

TEST(HasBlackUnanswerableCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Odd means White is to move, so a black check first needs a white pass.
        uint16_t halfMoves;
        bool expected;
    };
    // The back-rank check is Ra1. With 9 half-moves there is room for the pass and the check, with
    // 1 there is not. In the queen rows the rook on a1 can take a queen checking on d1 or e1,
    // which leaves Qxg2.
    const Case cases[] = {
        {"WhiteInCheckAlready", "Kg1 kh8 ra1", 1, true},
        {"BackRankCheckAfterAPass", "Kg1 Pf2 Pg2 Ph2 kh8 ra8", 9, true},
        {"TheRookIsTaken", "Kg1 Rb1 Pf2 Pg2 Ph2 kh8 ra8", 9, false},
        {"NoHalfMovesForPassAndCheck", "Kg1 Pf2 Pg2 Ph2 kh8 ra8", 1, false},
        {"BlackToMove", "Kg1 Pf2 Pg2 Ph2 kh8 ra8", 8, true},
        {"KingTakesTheUndefendedChecker", "Kg1 kh8 ne4", 8, false},
        // Qxg2: only the queen covered g2 before the capture, so the king takes it; with the
        // bishop on e4 the square stays defended.
        {"QueenCheckOnASquareOnlyItCovered", "Kh1 Ra1 Pg2 Ph2 kb8 qd2", 8, false},
        {"QueenCheckDefendedByTheBishop", "Kh1 Ra1 Pg2 Ph2 kb8 qd2 be4", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(HasBlackUnanswerableCheck(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CanWhitePawnCheckBlackKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // The capture row needs c3xd4, as c3-c4 would attack only b5 and d5. In the last row that same
    // capture would open the third rank from the queen on e3 to the king on a3.
    const Case cases[] = {
        {"Push", "Ka1 ke5 Pd3", true},
        {"DoubleStepAgainstTheFifthRank", "Ka1 ke5 Pd2", true},
        {"CaptureOfABlackPiece", "Ka1 ke5 Pc3 nd4", true},
        {"KingTooLow", "Ka1 ke3 Pd1", false},
        {"PinnedPawn", "Ka3 ke5 Pc3 bd4 qe3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanWhitePawnCheckBlackKing(*p.root), c.expected);
    }
}
