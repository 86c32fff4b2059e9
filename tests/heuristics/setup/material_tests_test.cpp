/*
 * Exercises the tests on material and king surroundings, which answer questions about a position
 * from its men, their attacks and sometimes the remaining half-moves. A row normally becomes a
 * fresh TestPosition with derived data, is passed to one function and is compared with the
 * expected answer. Many tables pair rows that differ in one man or only in the half-move count, so
 * that a failure points at a single condition. Functions that lift a man off the board, or must
 * restore it, are also compared with a copy of the node taken before the call.
 */
#include "heuristics/setup/material_tests.h"

#include <string>

#include <gtest/gtest.h>

#include "board/setup.h"
#include "support/board_compare.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The row shape shared by the yes-or-no tests. The pieces member only refers to its strings and
// does not own them, so a row must be used while the table that declares it is alive.
struct BoolCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    bool answer;
};

}  // namespace

// The limit is s + 1 except at s = 3. The king on d2 has 3 + 1 = 4 and gets 5, d4 has 3 + 3 = 6
// and gets 7, but d1 has 3 + 0 = 3 and stays at 3.
TEST(ComputeKeepKingNearCornerLimit, FollowsTheKingsEdgeDistances)
{
    struct Case {
        const char* king;
        int8_t limit;
    };
    // s = file edge distance + rank edge distance: 0 to 6.
    const Case kCases[] = {{"ka1", 1}, {"kb1", 2}, {"kc1", 3}, {"kd1", 3}, {"kd2", 5}, {"kd3", 6}, {"kd4", 7}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.king);
        TestPosition p({"Kh1", "Bf1", "Bh3", c.king, "ph5"}, {.derive = Derive::SetUp});
        EXPECT_EQ(ComputeKeepKingNearCornerLimit(p.Node()), c.limit);
    }
    // White's force matters as well as the king's square: on d4 the king gives 7 against the two
    // bishops, but 0 against a rook.
    TestPosition rook({"Kh1", "Rf1", "kd4", "ph5"}, {.derive = Derive::SetUp});
    EXPECT_EQ(ComputeKeepKingNearCornerLimit(rook.Node()), 0);
}

TEST(IsSameColourBishopsVsRookPawns, NeedsOneBishopColourAndOneRookFile)
{
    // The bishop rows turn on square colour: c1 and a3 are both dark, while b1 is light. White
    // needs no bishop at all, as the bare king shows, but the black pawns must exist and share one
    // rook file.
    const BoolCase kCases[] = {
        {"BareKingAgainstHPawns", {"Kd1", "kb8", "ph5", "ph3"}, true},
        {"BishopsOfOneColour", {"Kd1", "Bc1", "Ba3", "kb8", "pa5"}, true},
        {"BishopsOfBothColours", {"Kd1", "Bc1", "Bb1", "kb8", "pa5"}, false},
        {"PawnsOnAAndH", {"Kd1", "kb8", "ph5", "pa5"}, false},
        {"PawnsOnTheBFile", {"Kd1", "kh8", "pb5"}, false},
        {"NoBlackPawn", {"Kd1", "Bc1", "kb8"}, false},
        {"BlackKnight", {"Kd1", "kb8", "ph5", "nh8"}, false},
        {"WhitePawn", {"Kd1", "Pd2", "kb8", "ph5"}, false},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsSameColourBishopsVsRookPawns(p.Node()), c.answer);
    }
}

// A man counts as pinned only if it is the single one between the attacker and the king and cannot
// move along that line itself. That is why a pawn on f7 is not pinned from h5: it could capture on
// g6, which lies on the diagonal. A queen is judged by the line she uses, as a rook on files and
// ranks and as a bishop on diagonals.
TEST(IsPinningBlackFigure, OnlyFiguresThatCannotMoveAlongThePin)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* piece;
        bool pins;
    };
    const Case kCases[] = {
        {"RookPinsKnightOnFile", {"Ka1", "Re1", "ne5", "ke8"}, "e1", true},
        {"RookDoesNotPinRook", {"Ka1", "Re1", "re5", "ke8"}, "e1", false},
        {"RookPinsBishopOnRank", {"Ka1", "Rh8", "bf8", "kc8"}, "h8", true},
        {"TwoMenBetween", {"Ka1", "Re1", "ne5", "pe6", "ke8"}, "e1", false},
        {"BishopDoesNotPinBishop", {"Ka1", "Bh5", "bf7", "ke8"}, "h5", false},
        {"BishopPinsRook", {"Ka1", "Bh5", "rf7", "ke8"}, "h5", true},
        {"BishopDoesNotPinPawn", {"Ka1", "Bh5", "pf7", "ke8"}, "h5", false},
        {"QueenAsBishop", {"Ka1", "Qh5", "nf7", "ke8"}, "h5", true},
        {"QueenAsRook", {"Ka1", "Qe1", "be4", "ke8"}, "e1", true},
        {"QueenDoesNotPinQueen", {"Ka1", "Qe1", "qe4", "ke8"}, "e1", false},
        {"KnightPinsNothing", {"Ka1", "Ne1", "be4", "ke8"}, "e1", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsPinningBlackFigure(p.Node(), Sq(c.piece)), c.pins);
    }
}

TEST(TakeOffWhiteQueen, RemovesTheFirstQueenOrNothing)
{
    TestPosition none({"Ke1", "Rh1", "ke8"}, {.derive = Derive::SetUp});
    const TChessboard before = none.Node();
    // 255 is the answer for no queen, and the board must then be unchanged.
    EXPECT_EQ(TakeOffWhiteQueen(none.Node()), 255);
    EXPECT_TRUE(SameBoardFields(none.Node(), before));

    TestPosition two({"Ke1", "Qh4", "Qc2", "ke8"}, {.derive = Derive::SetUp});
    // The queen on h4 is named first in the piece list, yet c2 goes first: the order follows the
    // board, and c2 precedes h4 both by file and by rank.
    EXPECT_EQ(TakeOffWhiteQueen(two.Node()), Sq("c2"));
    EXPECT_EQ(two.Node().whiteQueenCount, 1);
    EXPECT_EQ(two.Node().squares[Sq("c2")], 0);
    EXPECT_EQ(two.Node().squares[Sq("h4")], WHITE_QUEEN);
}

TEST(IsBlackKingOnWhiteDiagonal, KeptAndScannedAgree)
{
    // Only the geometry counts, not whether the line is open: the queen on h2 still hits c7 with a
    // pawn on d6 between them. Among the three bishops it is the second, on g2, that shares a
    // diagonal with b7; those on h2 and f2 do not.
    const BoolCase kCases[] = {
        {"BishopFar", {"Ka1", "Bh1", "kb7"}, true},
        {"QueenBehindMen", {"Ka1", "Qh2", "Pd6", "kc7"}, true},
        {"RookOnly", {"Ka1", "Rh1", "kb7"}, false},
        {"BishopOffTheDiagonal", {"Ka1", "Bh2", "kb7"}, false},
        {"ThreeBishops", {"Ka1", "Bh2", "Bg2", "Bf2", "kb7"}, true},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsBlackKingOnWhiteDiagonal(p.Node()), c.answer);
        // With the kept officer squares marked as absent, the function has to find the officers on
        // the board. Both ways must give the same answer, so a change to one of them needs the
        // same change in the other.
        p.Node().officerSquaresKept = 0;
        EXPECT_EQ(IsBlackKingOnWhiteDiagonal(p.Node()), c.answer) << "scanned";
    }
}

TEST(CountWhiteAttackedNeighbours, CountsOnBoardNeighboursOnly)
{
    // a1 has three neighbours; the king on c2 attacks b1 and b2.
    TestPosition corner({"Kc2", "kh8"}, {.derive = Derive::SetUp});
    // The arguments are file and rank counted from zero, so 0, 0 is a1 and 4, 1 below is e2.
    EXPECT_EQ(CountWhiteAttackedNeighbours(corner.Node(), 0, 0), 2);
    // The rook on d1 attacks d4, d5 and d6 around e5, and d2, d3, e1 and f1 around e2.
    TestPosition rook({"Ka1", "Rd1", "kh8"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountWhiteAttackedNeighbours(rook.Node(), 4, 4), 3);
    // d1 is a neighbour of e2 too, but it holds the rook itself and no other white man attacks it,
    // so it adds nothing to the four.
    EXPECT_EQ(CountWhiteAttackedNeighbours(rook.Node(), 4, 1), 4);
}

// False has two meanings here: there is no rook to sweep with, or the sweep is complete. Complete
// means that the rook and the black king stand on the first rank, the king has no flight and the
// remaining black pawns are on the files of those two. With the white king on b3 and the rook on
// h1, the squares a2, b2 and b1 are all denied to a king on a1.
TEST(IsRookSweepUnfinished, RookAndKingOnTheFirstRankWithPawnsOnTheirFiles)
{
    const BoolCase kCases[] = {
        {"NoRook", {"Kh3", "ka1", "pb3"}, false},
        {"RookAboveTheFirstRank", {"Kh3", "Rh2", "ka1", "pa3"}, true},
        {"KingAboveTheFirstRank", {"Kh3", "Rh1", "ka4", "pa5"}, true},
        {"KingHasAFlight", {"Kh3", "Rh1", "ka1", "pa3"}, true},
        {"PawnOnAnotherFile", {"Kh3", "Rh1", "ka1", "pa2", "pb2", "pc3"}, true},
        {"PawnsOnTheirFilesOnly", {"Kb3", "Rh1", "ka1", "pa2", "ph4"}, false},
        {"NoPawns", {"Kb3", "Rh1", "ka1"}, false},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsRookSweepUnfinished(p.Node()), c.answer);
    }
}

// LoneRook and ShortTaskOtherwiseSweeping hold the same men and differ only in 21 against 13
// half-moves, so the length alone turns the answer. The rows do not pin down where between those
// two values the limit lies.
TEST(IsSweepingWhiteRookPosition, RookAgainstPawnsOfABlackSideThatCanHardlyMove)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint16_t halfMoves;
        bool answer;
    };
    // White may have more than one line piece as long as the extra ones are tied to pins. In the
    // second row the rook on h1 pins the bishop on b1 and the bishop on e5 pins the rook on b2,
    // whereas the spare rook or bishop on g1 in the later rows pins nothing and refuses the
    // pattern.
    const Case kCases[] = {
        // The king in the corner behind its pawn, its bishop pinned on the first rank: nothing moves.
        {"LoneRook", {"Kc3", "Rh1", "ka1", "bb1", "pa2"}, 21, true},
        // The rook and a bishop both pin, so neither is a free line piece.
        {"PinningRookAndBishop", {"Kd3", "Rh1", "Be5", "ka1", "bb1", "rb2", "pa2"}, 21, true},
        {"TwoKnightsMoveSafely", {"Kc3", "Rh1", "ka1", "bb1", "pa2", "nd6", "nf6"}, 21, false},
        {"ShortTask", {"Kh3", "Rh1", "ka1", "pa2", "pb3"}, 13, false},
        {"ShortTaskOtherwiseSweeping", {"Kc3", "Rh1", "ka1", "bb1", "pa2"}, 13, false},
        {"MobileWhitePawn", {"Kh3", "Rh1", "Pe4", "ka1", "pa2", "pb3"}, 21, false},
        {"NoRook", {"Kh3", "Bh1", "ka1", "pa2", "pb3"}, 21, false},
        {"TwoFreeRooks", {"Kh3", "Rh1", "Rg1", "Nf3", "ka1", "pa2", "pb3"}, 21, false},
        {"FreeBishop", {"Kh3", "Rh1", "Bg1", "Nf3", "ka1", "pa2", "pb3"}, 21, false},
        {"NoBlackPawn", {"Kh3", "Rh1", "ka1"}, 21, false},
        {"FirstRankNotClear", {"Kh3", "Rh1", "Nc1", "ka3", "pa2", "pb3"}, 21, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        EXPECT_EQ(IsSweepingWhiteRookPosition(p.Node()), c.answer);
    }
}

// The black cover decides how long the task must be. Rook, bishop and pawn are accepted at 21
// half-moves, but with two knights in place of the bishop 49 is refused and 51 accepted. The other
// rows each break one further condition: the black king on the edge, a black pawn present, and no
// white man besides king and queen.
TEST(ClassifyReductionToGlobRegPos, LoneQueenAgainstRookAndCover)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint16_t halfMoves;
        uint8_t answer;
    };
    const Case kCases[] = {
        {"RookBishopPawn", {"Kc3", "Qd4", "kh8", "rg8", "bg7", "ph6"}, 21, 1},
        {"KingOffTheEdge", {"Kc3", "Qd4", "kg7", "rg8", "bh7", "ph6"}, 21, 0},
        {"TwoKnightsLongTask", {"Kc3", "Qd4", "kh8", "rg8", "nf7", "ng6", "ph6"}, 51, 1},
        {"TwoKnightsShortTask", {"Kc3", "Qd4", "kh8", "rg8", "nf7", "ng6", "ph6"}, 49, 0},
        {"WhitePawn", {"Kc3", "Qd4", "Pa2", "kh8", "rg8", "bg7", "ph6"}, 21, 0},
        {"NoBlackPawn", {"Kc3", "Qd4", "kh8", "rg8", "bg7"}, 21, 0},
        {"SecondWhitePiece", {"Kc3", "Qd4", "Na1", "kh8", "rg8", "bg7", "ph6"}, 21, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        EXPECT_EQ(ClassifyReductionToGlobRegPos(p.Node()), c.answer);
    }
}

TEST(IsWhiteAttackForceSmall, ByTheNumberAndKindOfWhiteOfficers)
{
    // Neighbouring rows isolate one condition. Rook and knight count as small until the pawn on b2
    // is added. Bishop and knight with that pawn count as small against officers on a8, b8 and c8,
    // but not once the black officers stand around the king on h8. Three minor pieces without
    // pawns still pass, four do not.
    const BoolCase kCases[] = {
        {"OneOfficer", {"Ka1", "Qd1", "Pb2", "kh8", "ph7"}, true},
        {"TwoBishops", {"Ka1", "Bd1", "Be1", "Pb2", "kh8", "ph7"}, true},
        {"RookAndKnightNoPawns", {"Ka1", "Rd1", "Ne1", "kh8"}, true},
        {"RookAndKnightWithPawns", {"Ka1", "Rd1", "Ne1", "Pb2", "kh8"}, false},
        // Minor pieces against three black officers far from their king.
        {"MinorsAgainstScatteredOfficers", {"Ka1", "Bd1", "Ne1", "Pb2", "kh8", "ra8", "rb8", "nc8"}, true},
        {"MinorsAgainstGuardedKing", {"Ka1", "Bd1", "Ne1", "Pb2", "kh8", "rg8", "rg7", "nh7", "ph6"}, false},
        {"ThreeMinorsAlone", {"Ka1", "Bd1", "Ne1", "Nf1", "kh8", "rg8"}, true},
        {"FourMinors", {"Ka1", "Bd1", "Be2", "Ne1", "Nf1", "kh8"}, false},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsWhiteAttackForceSmall(p.Node()), c.answer);
    }
}

TEST(GetOfficerMaterial, WeighsOfficersWithoutPawns)
{
    TestPosition p({"Ka1", "Qd1", "Rh1", "Bc1", "Nb1", "Pa2", "kh8", "rg8", "ng7", "ph7"}, {.derive = Derive::SetUp});
    // The totals fit the usual weights: queen 9, rook 5, bishop 3 and knight 3 make 20, and
    // Black's rook and knight make 8. The pawns on a2 and h7 add nothing.
    EXPECT_EQ(GetWhiteOfficerMaterial(p.Node()), 20);
    EXPECT_EQ(GetBlackOfficerMaterial(p.Node()), 8);
}

TEST(MatesInTwoWithoutBlackRunner, MatesWithTheRunnerLiftedAndLeavesTheNodeUnchanged)
{
    // The only pawn on the second rank, far from its king. Without it 1. Kg6 Kg8 2. Rb8# (or
    // 1. ... Kh7 2. Rh1#) mates in two; the queen and king alone cannot mate so soon.
    const BoolCase kUnchanged[] = {
        {"MateInTwo", {"Kf6", "Rb1", "kh8", "pa2"}, true},
        {"NoMateInTwo", {"Kc3", "Qd4", "kh8", "pa2"}, false},
    };
    for (const BoolCase& c : kUnchanged) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = 15});
        // Set before the copy is taken, so the node starts with flags that are not empty when the
        // call has to leave it as it was.
        p.Node().heuristics = 0x1234;
        const TChessboard before = p.Node();
        EXPECT_EQ(MatesInTwoWithoutBlackRunner(p.Node()), c.answer);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }

    // These positions are turned down by the pawn itself: it must stand on the second rank, away
    // from its king, and be the only such runner.
    const BoolCase kRefused[] = {
        {"PawnNotOnTheSecondRank", {"Kc3", "Qd4", "kh8", "pa3"}, false},
        {"PawnNearItsKing", {"Kc3", "Qd4", "kh3", "pg2"}, false},
        {"TwoRunners", {"Kc3", "Qd4", "kh8", "pa2", "pb2"}, false},
    };
    for (const BoolCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        TestPosition r(c.pieces, {.derive = Derive::SetUp, .halfMoves = 15});
        EXPECT_FALSE(MatesInTwoWithoutBlackRunner(r.Node()));
    }
    // The rook position mates at 15 half-moves in the table above, so its refusal at 13 comes from
    // the length alone. Both counts are odd, which means White is to move.
    for (const char* pieces : {"Kc3 Qd4 kh8 pa2", "Kf6 Rb1 kh8 pa2"}) {
        TestPosition shortTask(pieces, {.derive = Derive::SetUp, .halfMoves = 13});
        EXPECT_FALSE(MatesInTwoWithoutBlackRunner(shortTask.Node())) << pieces;
    }
}

// A pawn that counts can step forward unless Black is in check, and a black man other than the king
// with a useful move (after White's pass when White is to move) refuses the whole test. The pawns'
// pushes here all land on squares the bishops cover, so they are no useful moves.
TEST(AreBlackPawnAdvancesCoveredByBishops, BishopsReachTheSquaresInFrontOfThreePawns)
{
    // The pawns on c5, e5 and g5 step to c4, e4 and g4. The bishop on d3 reaches the first two and
    // the one on e2 reaches g4 through f3, so removing the e2 bishop leaves g4 open. The knight on
    // f6 defends e4, and a covered square that Black defends no longer counts. CoveredInCheck and
    // ShortTaskInCheck share their men and differ only in 16 against 14 half-moves.
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint16_t halfMoves;
        bool answer;
    };
    // The knight on b6 checks the king on a8; the bishops on d3 and e2 reach c4, e4 and g4.
    const Case kCases[] = {
        {"CoveredInCheck", {"Kh1", "Bd3", "Be2", "Nb6", "ka8", "pc5", "pe5", "pg5"}, 16, true},
        {"NotInCheck", {"Kh1", "Bd3", "Be2", "ka8", "pc5", "pe5", "pg5"}, 16, true},
        {"WhiteToMove", {"Kh1", "Bd3", "Be2", "ka8", "pc5", "pe5", "pg5"}, 17, true},
        {"BlackPawnsCanPush", {"Ka1", "Bd1", "kh8", "pa6", "pc6", "pe6"}, 21, false},
        {"G4Unreached", {"Kh1", "Bd3", "Nb6", "ka8", "pc5", "pe5", "pg5"}, 16, false},
        {"E4DefendedByBlack", {"Kh1", "Bd3", "Be2", "Nb6", "ka8", "pc5", "pe5", "pg5", "nf6"}, 16, false},
        {"WhiteManBeforeAPawn", {"Kh1", "Bd3", "Be2", "Nb6", "Pd4", "ka8", "pc5", "pe5", "pg5"}, 16, false},
        {"ShortTask", {"Ka1", "Bd1", "kh8", "pa6", "pc6", "pe6"}, 15, false},
        {"ShortTaskInCheck", {"Kh1", "Bd3", "Be2", "Nb6", "ka8", "pc5", "pe5", "pg5"}, 14, false},
        {"FewPawns", {"Ka1", "Bd1", "kh8", "pa6", "pb6"}, 21, false},
        {"NoBishop", {"Ka1", "Nd1", "kh8", "pa6", "pb6", "pc6"}, 21, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        EXPECT_EQ(AreBlackPawnAdvancesCoveredByBishops(p.Node()), c.answer);
    }
}

// The answer carries a sign: 1 for a black king on the sixth rank, -1 for one on the fourth and 0
// for no pattern. In both matching rows a black pawn stands directly in front of its king and is
// blocked by a white pawn. Black's pawn on b2, next to the white king, must be guarded, which is
// the job of the pawn on c3; without it the answer drops to 0.
TEST(IsLoneQueenPawnWallPattern, WallInFrontOfTheKing)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        int8_t answer;
    };
    const Case kCases[] = {
        {"KingOnTheSixthRank", {"Kb1", "Qa8", "Pg4", "kg6", "pg5", "pf7", "ph7", "pb2", "pc3"}, 1},
        {"KingOnTheFourthRank", {"Kb1", "Qa8", "Pg2", "kg4", "pg3", "pf5", "ph5", "pb2", "pc3"}, -1},
        {"WhiteKingsPawnUnguarded", {"Kb1", "Qa8", "Pg4", "kg6", "pg5", "pf7", "ph7", "pb2"}, 0},
        {"SquareBesideTheWallTaken", {"Kb1", "Qa8", "Pg4", "kg6", "pg5", "pf7", "ph7", "pb2", "pc3", "Nf5"}, 0},
        {"BlackFigureCanMove", {"Kb1", "Qa8", "Pg4", "kg6", "pg5", "pf7", "ph7", "pb2", "pc3", "nd4"}, 0},
        {"SecondWhiteOfficer", {"Kb1", "Qa8", "Rd1", "Pg4", "kg6", "pg5", "pf7", "ph7", "pb2", "pc3"}, 0},
        {"KingInTheCentreClass", {"Kb1", "Qa8", "Pe4", "ke6", "pe5", "pd7", "pf7", "pb2", "pc3"}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsLoneQueenPawnWallPattern(p.Node()), c.answer);
    }
}

// The square meant is the one diagonally inside the corner nearest to the king: g7 for a king on
// h7, b2 for a king on a3 or c1. It has to be empty and not attacked by White. A king on e8 is
// near no corner, and one on g7 is not on the edge, so both give false.
TEST(IsInnerCornerSquareFree, EdgeKingNearACorner)
{
    const BoolCase kCases[] = {
        {"H7FreeG7", {"Kc1", "kh7"}, true},
        {"H7G7Attacked", {"Kc1", "Rg1", "kh7"}, false},
        {"H7G7Occupied", {"Kc1", "kh7", "pg7"}, false},
        {"A3B2", {"Kh8", "ka3"}, true},
        {"C1B2", {"Kh8", "kc1"}, true},
        {"KingInTheMiddleOfTheEdge", {"Kc1", "ke8"}, false},
        {"KingOffTheEdge", {"Kc1", "kg7"}, false},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsInnerCornerSquareFree(p.Node()), c.answer);
    }
}

// Guards alone are not enough. The second row keeps the men on d6, f6, e4, c7 and g3 and drops
// only the four distant pawns, yet the answer turns false. The third row has as many black men as
// the first, but none next to the king.
TEST(IsBlackKingShelteredByOwnPieces, GuardsOnSeveralSidesOrACrowdedZone)
{
    const BoolCase kCases[] = {
        // Guards next to the king on three sides and two men on the outer ring.
        {"Guarded", {"Ka1", "ke5", "pd6", "pf6", "pe4", "pc7", "pg3", "pa7", "pb7", "ph7", "ph6"}, true},
        {"TooFewBlackMen", {"Ka1", "ke5", "pd6", "pf6", "pe4", "pc7", "pg3"}, false},
        {"MenFarAway", {"Ka1", "ke5", "pa7", "pb7", "pc2", "pb2", "pg7", "ph7", "ph6", "ph2", "pa2"}, false},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsBlackKingShelteredByOwnPieces(p.Node(), 0), c.answer);
    }
}

// The same question is answered from one of two lists. While the flag is off, it is the thread
// data's square list, limited by its count; with the flag on, it is the node's blockedFigures. The
// board decides what kind of figure stands on a listed square.
TEST(CountTrackedFiguresOfKind, ReadsTheListTheEffFlagNames)
{
    TestPosition p({"Ka1", "kh8", "rg8", "rf8", "ng7"}, {.derive = Derive::SetUp});
    TChessboard& board = p.Node();
    TThreadAnalysisData& data = *board.analysisData;
    EXPECT_EQ(CountTrackedFiguresOfKind(board, BLACK_ROOK), 0);
    data.m_ucTrackedFigureCount = 3;
    data.m_aucTrackedFigureSquares[0] = Sq("g8");
    data.m_aucTrackedFigureSquares[1] = Sq("f8");
    // Not a square of the board: the entry is within the count of 3 but must be skipped, which
    // leaves the two rooks.
    data.m_aucTrackedFigureSquares[2] = 200;
    EXPECT_EQ(CountTrackedFiguresOfKind(board, BLACK_ROOK), 2);
    EXPECT_EQ(CountTrackedFiguresOfKind(board, BLACK_KNIGHT), 0);
    // From here on the other list is read. It names g7 and g8, so one knight and one rook are
    // expected although the first list still holds two rooks.
    data.m_bFigureUnblockEff = 1;
    board.blockedFigures[0] = Sq("g7");
    board.blockedFigures[1] = Sq("g8");
    // An empty entry adds nothing to either count.
    board.blockedFigures[2] = kNoSquare;
    EXPECT_EQ(CountTrackedFiguresOfKind(board, BLACK_ROOK), 1);
    EXPECT_EQ(CountTrackedFiguresOfKind(board, BLACK_KNIGHT), 1);
}

// Both functions give a yes or no, and both depend on how many neighbours the king has on the
// board: 3 in a corner, 5 on an edge, 8 elsewhere. Few means less than half of them, rounded down,
// hold black men: 0 in a corner, at most 1 on an edge, at most 3 in the centre. Walled in means
// that all of them do.
TEST(BlackKingNeighbours, FewMenAndWalledIn)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool few;
        bool walled;
    };
    const Case kCases[] = {
        {"BareCorner", {"Ke1", "ka8"}, true, false},
        {"CornerOneMan", {"Ke1", "ka8", "pa7"}, false, false},
        {"CornerWalled", {"Ke1", "ka8", "pa7", "pb7", "nb8"}, false, true},
        {"EdgeOneMan", {"Ke1", "kd8", "pd7"}, true, false},
        {"EdgeTwoMen", {"Ke1", "kd8", "pd7", "pc7"}, false, false},
        {"EdgeWalled", {"Ke1", "kd8", "pc7", "pd7", "pe7", "nc8", "be8"}, false, true},
        {"CentreThreeMen", {"Ke1", "ke5", "pd6", "pe6", "pf6"}, true, false},
        {"CentreFourMen", {"Ke1", "ke5", "pd6", "pe6", "pf6", "nd4"}, false, false},
        {"CentreWalled", {"Ke1", "ke5", "pd6", "pe6", "pf6", "nd5", "nf5", "bd4", "be4", "rf4"}, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(CountBlackKingNeighbourMen(p.Node()), c.few);
        EXPECT_EQ(IsBlackKingWalledIn(p.Node()), c.walled);
    }
}

// ManyFlights keeps five officers but replaces the rook on h5 with a knight, which gives the king
// a5 as a third flight besides a7 and b7. OnlyThreeOfficers leaves just the same two flights as
// the first row, so there the number of officers alone refuses.
TEST(IsBlackKingCaughtNextToEdge, QueenAndFourOfficersAgainstAKingOnTheSecondLine)
{
    const BoolCase kCases[] = {
        // The king on b6: the rook on c8 holds the c-file, the one on h5 the fifth rank, and the
        // queen and bishop the a6-f1 diagonal: only a7 and b7 are left.
        {"FewFlights", {"Kh1", "Qe2", "Rc8", "Rh5", "Bf1", "Ng1", "kb6"}, true},
        {"ManyFlights", {"Kh1", "Qe2", "Rc8", "Bf1", "Ng1", "Nh2", "kb6"}, false},
        {"OnlyThreeOfficers", {"Kh1", "Qe2", "Rc8", "Rh5", "kb6"}, false},
        {"KingOnTheEdge", {"Kh1", "Qe2", "Rc8", "Rh5", "Bf1", "Ng1", "ka6"}, false},
    };
    for (const BoolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsBlackKingCaughtNextToEdge(p.Node()), c.answer);
    }
}
