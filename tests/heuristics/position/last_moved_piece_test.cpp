/*
 * Checks the predicates that judge the piece moved last, and the test of whether White may settle
 * on a square. One table holds a position, a move and an expected answer per row; the loop plays
 * the move and hands the resulting node to Ask, which picks the predicate from the row's enum
 * value. The second table needs no move and queries its root position directly. Both loops copy
 * the board before the question and compare it afterwards, so a correct answer that leaves the
 * board altered still fails.
 */
#include "heuristics/position/last_moved_piece.h"

#include <gtest/gtest.h>

#include "heuristics/setup/square_safety.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Lets rows for six different predicates share one table and one loop. A new value needs its own
// case in Ask.
enum class Test { PieceWon, EnPrise, QueenDiagonal, LosesMaterial, WhiteEnPrise, WhiteCaptures };

bool Ask(Test test, TChessboard& node)
{
    switch (test) {
    case Test::PieceWon: return CanLastMovedPieceBeWon(node);
    case Test::EnPrise: return IsLastMovedPieceEnPrise(node);
    case Test::QueenDiagonal: return IsBlackQueenAttackedOnLastMoveDiagonal(node);
    case Test::LosesMaterial: return DoesLastMoveLoseMaterial(node);
    case Test::WhiteEnPrise: return IsLastMovedWhitePieceEnPrise(node);
    case Test::WhiteCaptures: return CanWhiteCaptureLastMovedPiece(node);
    }
    // Reached only by a value with no case above. A row expecting false would then pass without
    // any predicate having run, so keep the switch complete.
    return false;
}

struct Case {
    const char* name;
    Test test;
    // Upper-case letters are white pieces and lower-case ones black, each followed by its square:
    // "Rb1" is a white rook on b1, "nc6" a black knight on c6.
    const char* pieces;
    uint16_t halfMoves;  // odd: White moves
    // Played before the question is asked, so the predicate sees the position after it, with the
    // other side to move.
    const char* move;
    bool expected;
};

// Neighbouring rows often differ by one piece, which alone flips the answer. In WhiteRookHangs the
// knight on c6 hits the rook arriving on b4; adding a pawn on a3 guards b4 and gives false. In the
// double-check rows the bishop lands on d2 and uncovers the rook on e8: the king may take on d2
// until a knight on b3 guards it. For en passant, the pawn on d4 could take on e3, but not when
// the rook on d1 pins it to the king on d8.
const Case kCases[] = {
    // Won after a white move: attacked by Black and not defended by White.
    {"WhiteRookHangs", Test::PieceWon, "Ka1 Rb1 kh8 nc6", 9, "b1b4", true},
    {"WhiteRookDefendedByPawn", Test::PieceWon, "Ka1 Rb1 Pa3 kh8 nc6", 9, "b1b4", false},
    {"WhiteCaptureNeverWon", Test::PieceWon, "Ka1 Rb1 kh8 nc6 pb4", 9, "b1b4", false},
    {"WhiteKingMoveNeverWon", Test::PieceWon, "Ka1 Ph2 kh8 nb4", 9, "a1b1", false},
    // Won after a black move.
    {"BlackKnightUndefended", Test::PieceWon, "Kh1 Rd1 ka8 nb5", 8, "b5d4", true},
    {"BlackKnightDefendedByPawn", Test::PieceWon, "Kh1 Rd1 ka8 nb5 pe5", 8, "b5d4", false},
    {"BlackKnightDefendedByKingOnly", Test::PieceWon, "Kh1 Rd1 kc5 nf3", 8, "f3d4", true},
    {"BlackKingMoveNeverWon", Test::PieceWon, "Kh1 Rd1 ka8", 8, "a8b8", false},
    {"DoubleCheckNextToKingUndefended", Test::PieceWon, "Ke1 kh8 re8 be3", 8, "e3d2", true},
    {"DoubleCheckNextToKingDefended", Test::PieceWon, "Ke1 kh8 re8 be3 nb3", 8, "e3d2", false},
    {"DoubleCheckAwayFromKing", Test::PieceWon, "Ke1 kh8 re8 ne5", 8, "e5f3", false},
    {"DiscoveredCheckerTakenSafely", Test::PieceWon, "Ke1 Qa4 kh8 re8 ne5", 8, "e5c4", true},
    {"DiscoveredCheckerDefended", Test::PieceWon, "Ke1 Qa4 kh8 re8 ne5 bf7", 8, "e5c4", false},
    // En prise after a black move.
    {"QueenTookQueen", Test::EnPrise, "Kh1 Qd4 Rd1 ka8 qd8", 8, "d8d4", false},
    {"RookAttackedByKnight", Test::EnPrise, "Kh1 Nf3 ka8 rd8 pe5", 8, "d8d4", true},
    {"KnightNextToKingAttackedByBishop", Test::EnPrise, "Kh1 Bb2 kc4 nf3", 8, "f3d4", false},
    {"KnightAttackedByBishopUndefended", Test::EnPrise, "Kh1 Bb2 ka8 nf3", 8, "f3d4", true},
    {"KnightAttackedByBishopDefended", Test::EnPrise, "Kh1 Bb2 ka8 nf3 pe5", 8, "f3d4", false},
    {"BlackKingNeverEnPrise", Test::EnPrise, "Kh1 Qb1 ka8", 8, "a8a7", false},
    // The queen on a diagonal opened by the move.
    {"QueenOpenedToBishop", Test::QueenDiagonal, "Kh1 Bg2 kh8 qa8 pb7", 8, "b7b6", true},
    {"QueenOpenedButDefended", Test::QueenDiagonal, "Kh1 Bg2 kh8 qa8 pb7 rb8", 8, "b7b6", false},
    {"TwoQueensNotAsked", Test::QueenDiagonal, "Kh1 Bg2 kh8 qa8 qh5 pb7", 8, "b7b6", false},
    {"QueenOffTheDiagonal", Test::QueenDiagonal, "Kh1 Bg2 kh8 qa7 pb7", 8, "b7b6", false},
    // Material lost by a white move.
    {"KnightTookRook", Test::LosesMaterial, "Ka1 Nc3 kh8 rd5 pe6", 9, "c3d5", false},
    {"RookTookRookOnBishopSquare", Test::LosesMaterial, "Ka1 Rd1 kh8 rd5 bf7", 9, "d1d5", true},
    {"RookOntoPawnSquare", Test::LosesMaterial, "Ka1 Rh4 kh8 pc5", 9, "h4d4", true},
    {"RookOntoDefendedRookSquare", Test::LosesMaterial, "Ka1 Rh4 Pc3 kh8 rd8", 9, "h4d4", false},
    {"RookOntoUndefendedRookSquare", Test::LosesMaterial, "Ka1 Rh4 kh8 rd8", 9, "h4d4", true},
    {"KingMoveNeverLoses", Test::LosesMaterial, "Ka1 kh8 rb8", 9, "a1a2", false},
    // A white piece en prise: en passant first, then the exchange on its square.
    {"DoubleStepPastFreePawn", Test::WhiteEnPrise, "Ke1 Pe2 kh8 pd4", 9, "e2e4", true},
    {"DoubleStepPastFreePawnOnTheRight", Test::WhiteEnPrise, "Ke1 Pd2 kh8 pe4", 9, "d2d4", true},
    {"DoubleStepPastPinnedPawn", Test::WhiteEnPrise, "Ke1 Pe2 Rd1 kd8 pd4", 9, "e2e4", false},
    {"DoubleStepPassedSquareCovered", Test::WhiteEnPrise, "Ke1 Pe2 Nf1 kh8 pd4", 9, "e2e4", false},
    {"DoubleStepPassedSquareCoveredTwoPawns", Test::WhiteEnPrise, "Ke1 Pe2 Nf1 kh8 pd4 pf4", 9, "e2e4", true},
    {"DoubleStepPassedSquareTakenByPawn", Test::WhiteEnPrise, "Ke1 Pe2 Pf2 kh8 pd4", 9, "e2e4", false},
    {"SingleStepNoEnPassant", Test::WhiteEnPrise, "Ke1 Pe3 kh8 pd4", 9, "e3e4", false},
    {"WhiteCaptureNeverEnPrise", Test::WhiteEnPrise, "Ka1 Rb1 kh8 nc6 pb4", 9, "b1b4", false},
    {"UndefendedRookAttacked", Test::WhiteEnPrise, "Ka1 Rb1 kh8 nc6", 9, "b1b4", true},
    {"UnattackedRook", Test::WhiteEnPrise, "Ka1 Rb1 kh8 nc6", 9, "b1b2", false},
    {"UndefendedNextToWhiteKingOneAttacker", Test::WhiteEnPrise, "Kc3 Rb1 kh8 nc6", 9, "b1b4", false},
    {"UndefendedNextToWhiteKingTwoAttackers", Test::WhiteEnPrise, "Kc3 Rb1 kh8 nc6 be7", 9, "b1b4", true},
    {"DefendedByPawnAgainstTwoKnights", Test::WhiteEnPrise, "Ka1 Rh5 Pc4 kh8 nb6 nf6", 9, "h5d5", false},
    {"DefendedByQueenAgainstTwoKnights", Test::WhiteEnPrise, "Ka1 Rh5 Qd1 kh8 nb6 nf6", 9, "h5d5", true},
    {"DefendedAgainstOneKnight", Test::WhiteEnPrise, "Ka1 Rh5 Qd1 kh8 nb6", 9, "h5d5", false},
    // White takes the piece Black just moved with gain.
    {"PawnTakesWhateverDefends", Test::WhiteCaptures, "Kh1 Pe3 ka8 nb5 rd8", 8, "b5d4", true},
    {"BishopTakesDefendedKnight", Test::WhiteCaptures, "Kh1 Bb2 ka8 nf3 pe5", 8, "f3d4", true},
    {"QueenAgainstPawnDefence", Test::WhiteCaptures, "Kh1 Qd1 ka8 nf3 pe5", 8, "f3d4", false},
    {"QueenTakesUndefended", Test::WhiteCaptures, "Kh1 Qd1 ka8 nf3", 8, "f3d4", true},
    {"QueenAgainstKingDefenceAlone", Test::WhiteCaptures, "Kh1 Qd1 kc5 nf3", 8, "f3d4", false},
    {"TwoQueensAgainstKingDefence", Test::WhiteCaptures, "Kh1 Qd1 Qa4 kc5 nf3", 8, "f3d4", true},
    {"NoWhiteCapturer", Test::WhiteCaptures, "Kh1 ka8 nb5", 8, "b5d4", false},
};

}  // namespace

TEST(LastMovedPieceTests, Cases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The parity of halfMoves decides who moves, so it has to match the colour of the piece
        // named in the row's move: 9 for White, 8 for Black.
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        TChessboard* child = PlayMove(*p.root, c.move);
        // Stops the whole test, later rows included, because the next line dereferences the child.
        ASSERT_NE(child, nullptr);
        // A copy by value, since Ask takes the node by non-const reference and a predicate could
        // change it in place.
        const TChessboard before = *child;
        EXPECT_EQ(Ask(c.test, *child), c.expected);
        EXPECT_TRUE(SameBoardFields(*child, before));
    }
}

// Asks about a square White might move to, with no move played first. The square may be empty, and
// a row can be true with the king as the only white piece nearby.
TEST(CanWhiteOccupySquareSafely, Cases)
{
    struct OccupyCase {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    // The two rook rows show why the number of capturers matters. When the rook on e2 goes to e4
    // alone, it opens the e-file for the black rook on e1, which then hits e4: false. With a
    // bishop on d3 that also reaches e4, the answer is true. A black king next to the square makes
    // it unsafe even with no other black piece on the board.
    const OccupyCase cases[] = {
        {"UnattackedNextToWhiteKing", "Kd3 kh8", "e4", true},
        {"AttackedNextToWhiteKingNoOtherPiece", "Kd3 kh8 pf5", "e4", false},
        {"NoWhitePieceReaches", "Ka1 kh8", "e4", false},
        {"LoneCapturerUncoversRookBehind", "Ka2 Re2 kh8 re1", "e4", false},
        {"TwoCapturersKeepTheLineShut", "Ka2 Re2 Bd3 kh8 re1", "e4", true},
        {"BlackPieceRecaptures", "Ka1 Re2 kh8 nf6", "e4", false},
        {"NextToBlackKingCountsUnsafe", "Ka1 Re2 kf5", "e4", false},
    };
    for (const OccupyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        // The function takes file and rank separately, so the square's text is converted once and
        // split.
        const Square s = Sq(c.square);
        EXPECT_EQ(CanWhiteOccupySquareSafely(*p.root, FileOf(s), RankOf(s)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}
