/*
 * Checks the legality test for single moves and the recognition of checkmate with its kind, for
 * both sides. TestPosition sets up a board from a piece list, and its node goes straight to the
 * function under test. The mate cases ask IsCheckmate twice about one position, first for the bare
 * fact and then for the graded kind. A last test makes sure that the grading leaves the node as it
 * was.
 */
#include "solve/checkmate.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The parity of the half-moves left decides the side to move: 9 is odd, so White moves; 8 is even,
// so Black moves.
const PositionOptions kWhiteToMove{.derive = Derive::SetUp, .halfMoves = 9};
const PositionOptions kBlackToMove{.derive = Derive::SetUp, .halfMoves = 8};

}  // namespace

TEST(IsLegalMove, GeneratedAndMadeByTheInteractiveMakeMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        TMove move;
        bool legal;
    };
    // Moving the pinned bishop from e2 to d3 opens the e-file from the rook on e7 to the king on
    // e1. Castling fails in the last castling case because the rook on f8 covers f1, which the
    // king crosses. A pawn reaching the last rank needs a promotion kind, but higher bits in that
    // field, such as 0x80, must not change the answer.
    const Case cases[] = {
        {"RookMove", "Ke1 ke8 Ra1", kWhiteToMove, MoveFromText("a1a7"), true},
        {"RookMovesDiagonally", "Ke1 ke8 Ra1", kWhiteToMove, MoveFromText("a1b2"), false},
        {"PinnedBishopLeavesItsLine", "Ke1 Be2 ke8 re7", kWhiteToMove, MoveFromText("e2d3"), false},
        {"KingIntoCheck", "Ke1 ke8 rd8", kWhiteToMove, MoveFromText("e1d1"), false},
        {"TheOtherSidesMan", "Ke1 ke8 ra8", kWhiteToMove, MoveFromText("a8a1"), false},
        {"EmptyFromSquare", "Ke1 ke8", kWhiteToMove, MoveFromText("a1a2"), false},
        {"Castling", "Ke1 Rh1 ke8", kWhiteToMove, MoveFromText("e1g1"), true},
        {"CastlingThroughCheck", "Ke1 Rh1 ke8 rf8", kWhiteToMove, MoveFromText("e1g1"), false},
        {"PromotionWithItsKind", "Ke1 Pc7 ka8", kWhiteToMove, MoveFromText("c7c8=8"), true},
        {"PromotionWithoutAKind", "Ke1 Pc7 ka8", kWhiteToMove, MoveFromText("c7c8"), false},
        {"MarksAboveTheKindDoNotCount", "Ke1 Pc7 ka8", kWhiteToMove, MakeMove(Sq("c7"), Sq("c8"), 0x80 | KIND_ROOK),
            true},
        {"BlackMove", "Ke1 ke8 ra8", kBlackToMove, MoveFromText("a8a1"), true},
        {"BlackKingNextToTheWhiteKing", "Ke1 ke3", kBlackToMove, MoveFromText("e3e2"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, c.options);
        EXPECT_EQ(IsLegalMove(p.Node(), c.move), c.legal);
    }
}

TEST(IsCheckmate, WithAndWithoutTheMateKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        PositionOptions options;
        uint8_t plain;
        // Graded result: 0 is no mate, 1 a mate that is not pure, or White mated, 2 a pure mate, 3
        // a model mate. An idle White pawn lowers 3 to 2, and a field square guarded twice lowers
        // it to 1.
        uint8_t withPattern;
    };
    const Case cases[] = {
        {"Stalemate", "Kb6 Qc7 ka8", kBlackToMove, 0, 0},
        {"NotInCheck", "Ke1 ke8", kBlackToMove, 0, 0},
        {"BlackEscapes", "Ke1 Ra8 ke8", kBlackToMove, 0, 0},
        {"BlackTakesTheChecker", "Ke1 Ra8 ke8 nb6", kBlackToMove, 0, 0},
        // The king guards g7 and h7 once each, the rook g8 and h8: every White man takes part.
        {"ModelMate", "Kg6 Ra8 kh8", kBlackToMove, 1, 3},
        {"PureMateWithAnIdlePawn", "Kg6 Ra8 Pa2 kh8", kBlackToMove, 1, 2},
        {"ImpureMateAFieldSquareGuardedTwice", "Kg6 Ra8 Nf5 kh8", kBlackToMove, 1, 1},
        // The rook pins the bishop that would otherwise take the queen.
        {"ModelMateWithAPinThatMatters", "Kf6 Qg7 Rh1 bh6 kh8", kBlackToMove, 1, 3},
        {"PureMateWithAPinThatDoesNotMatter", "Kf6 Qg7 Rh1 nh6 kh8", kBlackToMove, 1, 2},
        // The rook on a8 pins the bishop that would otherwise block the check on h3.
        {"ModelMateWithAPinAgainstABlock", "Kf7 Rh1 Ra8 bc8 kh8", kBlackToMove, 1, 3},
        {"PureMateWithAPinnedKnightThatCannotBlock", "Kf7 Rh1 Ra8 nc8 kh8", kBlackToMove, 1, 2},
        {"PureDoubleCheckWithoutTheKing", "Ke1 Ra8 Bb2 kh8 ph7", kBlackToMove, 1, 2},
        {"WhiteMated", "Kh1 Pg2 Ph2 ke8 ra1", kWhiteToMove, 1, 1},
        {"WhiteEscapes", "Ke1 ke8 ra1", kWhiteToMove, 0, 0},
        {"WhiteNotInCheck", "Ke1 ke8", kWhiteToMove, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, c.options);
        EXPECT_EQ(IsCheckmate(p.Node(), false), c.plain);
        EXPECT_EQ(IsCheckmate(p.Node(), true), c.withPattern);
    }
}

TEST(MatePatternValue, LeavesTheBoardAsItFoundIt)
{
    // The rook on h1 pins the bishop that could otherwise take the queen on g7, so the grading has
    // to look into a pin before it can answer.
    TestPosition p("Kf6 Qg7 Rh1 bh6 kh8", kBlackToMove);
    const TChessboard before = p.Node();
    EXPECT_EQ(MatePatternValue(p.Node()), kModelMate);
    const TChessboard& after = p.Node();
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(after.squares[s], before.squares[s]) << s;
    // The pinning man is a rook, so its count and list entry are compared as well as the squares;
    // the two must go on agreeing with each other.
    EXPECT_EQ(after.whiteRookCount, before.whiteRookCount);
    EXPECT_EQ(after.whiteRookSquares[0], before.whiteRookSquares[0]);
    EXPECT_EQ(after.blackKingCheck, before.blackKingCheck);
}
