/*
 * Checks move-ordering heuristics for pawns, rooks, bishops and buried pieces against small
 * hand-made positions. Apart from one test that starts from filled lists, the tests walk tables of
 * rows: BoardOf turns the piece text into a board, Sq turns a square name into an index, and the
 * heuristic's answer is compared with the row. Uppercase letters are white pieces and lowercase
 * ones black. SCOPED_TRACE puts the row's name into a failure message, since the rows of a table
 * share the same assertions. Rows build their own boards, so they do not depend on order; where a
 * heuristic writes to an argument, the order of calls and checks inside a row does matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The answer is kept as text so that the table can be read like a board; it is turned into an
// index only when compared.
struct SquareCase {
    const char* name;
    const char* pieces;
    const char* expected;  // nullptr: 255
};

// Several rows add men to the first position or move its king, so a changed answer can be traced
// to that change. With the white king on h8 the pawn on a3 is found; with the king on b1 the same
// pawn gives no square.
TEST(FindRunawayBlackPawn, Cases)
{
    const SquareCase cases[] = {
        {"FarKingLeavesARunner", "Kh8 kb8 pa3", "a3"},
        {"RunnerWithBlackSupportRunsSurely", "Kh8 kb8 pa3 nc3", nullptr},
        {"NearWhiteKingCatchesIt", "Kb1 kh8 pa3", nullptr},
        {"WhitePawnOnACaptureSquare", "Kh8 kb8 pd3 Pe2", nullptr},
        // The knight on a2 blocks a3; the scan goes on to e3.
        {"OtherWhitePieceBelowPassesOn", "Kh8 kb8 Na2 pa3 pe3", "e3"},
        // The white queen below d4 answers at once, also after a3 was found and b4 ended the search.
        {"QueenBelowAnswersAtOnce", "Kh8 kb8 Qd3 pa3 pd4", nullptr},
        {"QueenBelowAfterAHigherPawn", "Kh8 kb8 Qd3 pa3 pb4 pd4", nullptr},
        {"HigherPawnEndsTheSearch", "Kh8 kb8 pa3 pd4 Pe3", "a3"},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The null test has to come before Sq, which would otherwise be handed a null pointer in
        // the rows that expect no square.
        EXPECT_EQ(FindRunawayBlackPawn(BoardOf(c.pieces)), c.expected ? Sq(c.expected) : kNoSquare);
    }
}

// A board, one square and a yes/no answer. Tests further down use this type too, in reopened
// unnamed namespaces, which are the same namespace within one source file. The tables fill it by
// position, so reordering the fields would disturb all of them.
struct FileCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool expected;
};

// Only squares below the given one count. In the first row the rook on h1 attacks e1 itself and
// the answer is still true, while for e4 the rook on h2 spoils the file by attacking e2.
TEST(IsFileBelowOpenAndUnguarded, Cases)
{
    const FileCase cases[] = {
        {"FirstRankHasNothingBelow", "Ka8 kh8 Rh1", "e1", true},
        {"OpenFile", "Ka8 kh8", "e4", true},
        {"GuardedSquare", "Ka8 kh8 Rh2", "e4", false},
        {"OccupiedSquare", "Ka8 kh8 ne2", "e4", false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFileBelowOpenAndUnguarded(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

// For the pawn on c5, both the white pawn on b3 and the bishop on f1 attack c4, which is enough to
// call the file obstructed although it is empty. A white king on c2 or a black pawn on c3 does not
// obstruct it. The pawn on d6 defends c5, so c5 goes into neither list and only d6 is reported.
TEST(ClassifyUndefendedBlackPawns, SortsByTheFileBelow)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<const char*> obstructed;
        std::vector<const char*> clear;
    };
    const Case cases[] = {
        {"OpenFile", "Ka1 kh8 pc5", {}, {"c5"}},
        {"PieceOnTheFile", "Ka1 kh8 pc5 Rc2", {"c5"}, {}},
        {"WhitePawnBesideTheFile", "Ka1 kh8 pc5 Pb3", {"c5"}, {}},
        {"WhitePieceCapturesOnTheFile", "Ka1 kh8 pc5 Bf1", {"c5"}, {}},
        {"PassesBlackPawnAndWhiteKing", "Kc2 kh8 pc5 pc3", {}, {"c3", "c5"}},
        {"DefendedPawnEntersNeither", "Ka1 kh8 pc5 pd6", {}, {"d6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSquareList obstructed, clear;
        ClassifyUndefendedBlackPawns(BoardOf(c.pieces), obstructed, clear);
        // The count must be an ASSERT, because the loop below indexes by the expected size. The
        // comparison is by position, so order is part of the contract: c3 comes before c5.
        ASSERT_EQ(obstructed.count, c.obstructed.size());
        for (size_t i = 0; i < c.obstructed.size(); ++i)
            EXPECT_EQ(obstructed.squares[i], Sq(c.obstructed[i]));
        ASSERT_EQ(clear.count, c.clear.size());
        for (size_t i = 0; i < c.clear.size(); ++i)
            EXPECT_EQ(clear.squares[i], Sq(c.clear[i]));
    }
}

TEST(ClassifyUndefendedBlackPawns, AddsToTheListsWithoutRepeats)
{
    const TChessboard node = BoardOf("Ka1 kh8 pc5 pf4 Ng1");
    TSquareList obstructed, clear;
    // Both lists are filled beforehand. The pawn on c5 has a clear file and is already listed, so
    // that count stays at 1. The pawn on f4 is obstructed, since the knight on g1 attacks f3, and
    // must be appended behind h1, which holds no pawn and only shows that earlier entries survive.
    clear.Add(Sq("c5"));
    obstructed.Add(Sq("h1"));
    ClassifyUndefendedBlackPawns(node, obstructed, clear);
    ASSERT_EQ(clear.count, 1);
    ASSERT_EQ(obstructed.count, 2);
    EXPECT_EQ(obstructed.squares[0], Sq("h1"));
    EXPECT_EQ(obstructed.squares[1], Sq("f4"));
}

// The chain begins on the square directly above c5 and ends at the first gap. With pawns on c6 and
// c7 a rook on d7 guards the second link and that suffices. With c6 empty, the bishop on d8
// guarding c7 no longer counts.
TEST(IsBlackPawnChainAboveGuarded, Cases)
{
    const FileCase cases[] = {
        {"BishopBesideTheChain", "Ka1 kh8 pc6 bd7", "c5", true},
        {"RookBesideTheSecondLink", "Ka1 kh8 pc6 pc7 rd7", "c5", true},
        {"KnightGuardsTheChain", "Ka1 kh8 pc6 na5", "c5", true},
        {"GapInTheChain", "Ka1 kh8 pc7 bd8", "c5", false},
        {"UnguardedChain", "Ka1 kh8 pc6 pc7", "c5", false},
        {"WhiteBishopDoesNotGuard", "Ka1 kh8 pc6 Bd7", "c5", false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBlackPawnChainAboveGuarded(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

// The file is an index from 0, so 0 is the a-file and 3 the d-file. The first two rows share one
// board and differ only in this argument: naming the d-file leaves the pawn on d3 out, and the
// answer turns false.
TEST(HasBlackPieceOnFirstRankBesidePawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int file;
        bool expected;
    };
    const Case cases[] = {
        {"RookTakesBesideThePawn", "Kh8 ka8 pd3 rh1", 0, true},
        {"PawnOnTheFileIsSkipped", "Kh8 ka8 pd3 rh1", 3, false},
        {"LowestPawnTooHigh", "Kh8 ka8 pd4 rh1", 0, false},
        {"NoBlackPieceReaches", "Kh8 ka8 pd3", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasBlackPieceOnFirstRankBesidePawns(BoardOf(c.pieces), c.file), c.expected);
    }
}

// A capture frees the pawn only if the man on the capture square is white: a knight on d4 changes
// the answer for e5 when white, not when black. In the last row a5 is stopped by its own pawn on
// a4, and the answer is true even though a4 could still push to a3.
TEST(IsBlackPawnBlockedOnFile, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int file;
        bool expected;
    };
    const Case cases[] = {
        {"Blocked", "Ka1 kh8 pe5 Pe4", 4, true},
        {"WhitePieceOnACaptureSquare", "Ka1 kh8 pe5 Pe4 Nd4", 4, false},
        {"BlackPieceOnACaptureSquareIsNoMove", "Ka1 kh8 pe5 Pe4 nd4", 4, true},
        {"FreeToPush", "Ka1 kh8 pe5", 4, false},
        {"EdgeFile", "Kh1 kh8 pa5 pa4", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBlackPawnBlockedOnFile(BoardOf(c.pieces), c.file), c.expected);
    }
}

TEST(FindPawnBelowOnFile, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        // Ranks count from 0, so e2 gives 1. A result of 0 can mean "no pawn" without ambiguity,
        // as pawns never stand on the first rank.
        int expectedRank;
        int expectedPassed;
    };
    const Case cases[] = {
        {"WhitePawnPastAKnight", "Ka1 kh8 Pe2 Ne4", "e6", 1, 1},
        {"BlackPawn", "Ka1 kh8 pe3", "e6", 2, 0},
        {"NoPawn", "Ka1 kh8 Ne4", "e6", 0, 1},
        {"FirstRankLooksAtNothing", "Ka1 kh8 Pe2", "e1", 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of passed pieces is returned through this variable. From e1 there is nothing
        // below, and the call must leave it untouched, which a start value of 7 makes visible; a
        // start of 0 could not be told from a reset.
        uint8_t passed = c.expectedPassed == 7 ? 7 : 0;
        EXPECT_EQ(FindPawnBelowOnFile(BoardOf(c.pieces), FileOf(Sq(c.from)), RankOf(Sq(c.from)), passed),
            c.expectedRank);
        EXPECT_EQ(passed, c.expectedPassed);
    }
}

// In the first row the black king on d5 has no square left: the white king on d3 covers c4, d4 and
// e4, the pawn on d4 guards c5 and e5, those two pawns attack d6, and black's own pawns hold c6
// and e6. On the a-file the king is shut in much the same way, yet the expected answer is false.
TEST(IsBlackKingInPawnCage, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"Caged", "Kd3 Pd4 Pc5 Pe5 pc6 pe6 kd5", true},
        {"BlackPawnAboveTheKing", "Kd3 Pd4 Pc5 Pe5 pc6 pe6 pd7 kd5", false},
        {"WhiteKingAway", "Ke1 Pd4 Pc5 Pe5 pc6 pe6 kd5", false},
        {"CagedOnTheSixthRank", "Kd4 Pd5 Pc6 Pe6 pc7 pe7 kd6", true},
        // Next to the edge the file beyond lies off the board and counts as empty.
        {"CagedOnTheBFile", "Kb3 Pb4 Pa5 Pc5 pa6 pc6 kb5", true},
        {"CagedOnTheGFile", "Kg3 Pg4 Pf5 Ph5 pf6 ph6 kg5", true},
        {"EdgeFileIsNoCage", "Ka3 Pa4 Pb5 pb6 ka5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBlackKingInPawnCage(BoardOf(c.pieces)), c.expected);
    }
}

}  // namespace

namespace {

// The pawn on the given square is left out of the search. In BlockedPawn e2 could step to e3, but
// the answer is false because the only other pawn, d4, stands against d5. From c7 the free pawn on
// e2 is not considered, as the search then stays on the seventh rank.
TEST(HasOtherWhitePawnMove, Cases)
{
    const FileCase cases[] = {
        {"SeventhRankLooksOnlyThere", "Ka1 kh8 Pc7 Pe2", "c7", false},
        {"FreePush", "Ka1 kh8 Pc7 Pe2", "e2", true},
        {"BlockedPawn", "Ka1 kh8 Pe2 Pd4 pd5", "e2", false},
        {"CaptureOfAnUndefendedPiece", "Ka1 kh8 Pe2 Pd4 pd5 pe5", "e2", true},
        {"CaptureOfADefendedPiece", "Ka1 kh8 Pe2 Pd4 pd5 pe5 pf6", "e2", false},
        {"PushOntoAnAttackedSquare", "Ka1 kh8 Pe2 Pb4 pc6", "e2", false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasOtherWhitePawnMove(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

// The black king's distance decides how much help the pawn on c7 needs. From h8 none is needed,
// even with c8 attacked twice. On d6 the king touches the pawn, which must be guarded, here by the
// knight on b5. On d7 it also touches c8: the rook on a8 alone is not enough unless guarded, as by
// the queen on a2, but a second helper on d6 is.
TEST(HasWinningWhitePawnOnSeventh, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"FarKingWhateverDefends", "Ka1 kh8 Pc7 rd8 nb6", true},
        {"PromotionSquareTaken", "Ka1 kh8 Pc7 nc8", false},
        {"KingTwoAwayNotBesideThePawn", "Ka1 ke6 Pc7", true},
        {"KingBesideAnUnguardedPawn", "Ka1 kd6 Pc7", false},
        {"KingBesideAGuardedPawn", "Ka1 kd6 Pc7 Nb5", true},
        {"KingNextToPromotionOneUnguardedHelper", "Kh1 kd7 Pc7 Bb6 Ra8", false},
        {"KingNextToPromotionOneGuardedHelper", "Kh1 kd7 Pc7 Bb6 Ra8 Qa2", true},
        {"KingNextToPromotionTwoHelpers", "Kh1 kd7 Pc7 Bb6 Ra8 Nd6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasWinningWhitePawnOnSeventh(BoardOf(c.pieces)), c.expected);
    }
}

TEST(IsBlackPieceBuried, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        // A grade from 0 to 2, not a flag. The two d1 rows differ only in the white king's square:
        // with the king on a1 the bishop scores 2, with the king on h1 it scores 1.
        int expected;
    };
    const Case cases[] = {
        {"RookBesideAKnight", "Kh1 kh8 ra1 nb1 pa2", "a1", 0},
        {"RookWalledInByGuardedMen", "Kh1 kh8 ra1 bb1 pa2 pc2", "a1", 1},
        {"RookBesideAnEmptySquare", "Kh1 kh8 ra1 bb1 pc2", "a1", 0},
        // The rook itself does not count as the bishop's guard; the king on c8 does.
        {"OnlyTheRookGuardsItsNeighbour", "Kh1 kh6 ra8 bb8 pa7 pc7 pa6", "a8", 0},
        {"KingGuardsTheNeighbour", "Kh1 kc8 ra8 bb8 pa7 pc7 pa6", "a8", 1},
        {"BishopInTheCorner", "Kh1 kh8 ba1 pb2 rd8", "a1", 1},
        {"BishopWithoutHeavyPieces", "Kh1 kh8 ba1 pb2", "a1", 0},
        {"BishopWalledAwayFromTheWhiteKing", "Ka1 kh8 bd1 Pc2 Pe2 pf2 rd8", "d1", 2},
        {"BishopWalledTowardTheWhiteKing", "Kh1 kh8 bd1 Pc2 Pe2 pf2 rd8", "d1", 1},
        {"Knight", "Kh1 kh8 na1 pa2 pb2 rd8", "a1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        // The copy is taken before the call and compared byte for byte afterwards, so any change
        // the heuristic makes to the board while working must be undone before it returns.
        const TChessboard before = node;
        EXPECT_EQ(IsBlackPieceBuried(node, Sq(c.square)), c.expected);
        EXPECT_EQ(std::memcmp(&node, &before, sizeof node), 0);
    }
}

}  // namespace

namespace {

struct ReachCase {
    const char* name;
    const char* pieces;
    const char* from;
    const char* to;
    // The allowed number of moves: 1 accepts a direct move only, 2 also accepts a route with one
    // stop.
    int mode;
    bool expected;
};

// From a1 to c5 a rook can turn at a5 or c1, and one usable corner is enough. The black knight on
// b3 attacks both, so that row fails. A pawn on a3 closes only the way over a5, and adding b1
// closes the other. Pawns on b5 and c3 leave both corners reachable but block the second legs.
TEST(CanWhiteRookReachSquare, Cases)
{
    const ReachCase cases[] = {
        {"OnTheSquare", "Kh8 kh6 Ra1", "a1", "a1", 1, true},
        {"OpenFile", "Kh8 kh6 Ra1", "a1", "a5", 1, true},
        {"TwoPiecesOnTheFile", "Kh8 kh6 Ra1 Na2 Na3", "a1", "a5", 1, false},
        {"ModeOneIgnoresTwoMoves", "Kh8 kh6 Ra1", "a1", "c5", 1, false},
        {"ModeTwoThroughACorner", "Kh8 kh6 Ra1", "a1", "c5", 2, true},
        {"CornerMayHoldAPiece", "Kh8 kh6 Ra1 Na5 Nc1", "a1", "c5", 2, true},
        {"BothCornersAttacked", "Kh8 kh6 Ra1 nb3", "a1", "c5", 2, false},
        {"FileLegBlockedRankLegOpen", "Kh8 kh6 Ra1 Pa3", "a1", "c5", 2, true},
        {"BothFirstLegsBlocked", "Kh8 kh6 Ra1 Pa3 Pb1", "a1", "c5", 2, false},
        {"SecondLegBlocked", "Kh8 kh6 Ra1 Pb5 Pc3", "a1", "c5", 2, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(CanWhiteRookReachSquare(node, Sq(c.from), FileOf(Sq(c.to)), RankOf(Sq(c.to)), c.mode), c.expected);
    }
}

// From c1 to c3 the bishop can stop on b2 or d2, and a rook on h2 attacks both along the rank. A
// black piece may be taken on the stop square but not passed: with a knight on d2 the bishop never
// gets to f4, its only stop on the way to g3.
TEST(CanWhiteBishopReachSquare, Cases)
{
    const ReachCase cases[] = {
        {"OpenDiagonal", "Kh8 kh6 Bc1", "c1", "f4", 1, true},
        {"ModeOneIgnoresTwoMoves", "Kh8 kh6 Bc1", "c1", "c3", 1, false},
        {"ModeTwoThroughAStep", "Kh8 kh6 Bc1", "c1", "c3", 2, true},
        {"StepSquaresAttacked", "Kh8 kh6 Bc1 rh2", "c1", "c3", 2, false},
        {"OneWayBlockedByOwnPawn", "Kh8 kh6 Bc1 Pb2", "c1", "c3", 2, true},
        {"BothWaysBlockedByOwnPawns", "Kh8 kh6 Bc1 Pb2 Pd2", "c1", "c3", 2, false},
        {"TakesABlackPieceOnTheWay", "Kh8 kh6 Bc1 Pb2 nd2", "c1", "c3", 2, true},
        {"BlackPieceEndsTheWalk", "Kh8 kh6 Bc1 nd2", "c1", "g3", 2, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(CanWhiteBishopReachSquare(node, Sq(c.from), FileOf(Sq(c.to)), RankOf(Sq(c.to)), c.mode), c.expected);
    }
}

// The queen rows turn on one shield: the rook on d8 attacks the whole d-file until a pawn on d3
// leaves d2 and d1 unattacked. The knight on b1 normally reaches e4 through c3 or d2; a white pawn
// on d2 and a black pawn on b4, which attacks a3 and c3, take away all its first jumps.
TEST(CanWhiteOfficerReachFileBelow, Cases)
{
    const FileCase cases[] = {
        {"NoOfficer", "Kh1 kh8 Pa2", "d5", false},
        {"QueenAndAnUnattackedSquareBelow", "Kh1 kh8 Qa1 rd8 Pd3", "d5", true},
        {"QueenAndTheWholeFileAttacked", "Kh1 kh8 Qa1 rd8", "d5", false},
        {"KnightInTwoJumps", "Kh1 kh8 Nb1", "e5", true},
        {"KnightJumpsCutOff", "Kh1 kh8 Nb1 Pd2 pb4", "e5", false},
        {"RookInTwoMovesBelowTheTarget", "Kh1 kh8 Ra1 rc8 Pb5", "c5", true},
        // d1 lies two bishop moves away (through g4), and nothing lies below it.
        {"BishopNeedsOneMoveToTheTarget", "Kh1 kh8 Bh3", "d1", false},
        {"BishopInTwoMovesBelowTheTarget", "Kh1 kh8 Bh3", "d2", true},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanWhiteOfficerReachFileBelow(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

}  // namespace

namespace {

// The zone reaches three squares from the king, so for h8 its near corner is e5 and for e8 its
// lower corners are b5 and h5. From e2 the bishop heads for those corners through d3 or f3; a pawn
// on f3 still leaves the other way, and pawns on both close it.
TEST(CanBishopReachKingZone, Cases)
{
    const FileCase cases[] = {
        {"InsideTheZone", "Kh1 ke5 Bc3", "c3", true},
        {"NextToTheZoneAcrossPieces", "Ka1 kh8 Bd4 Pe5 Pd5 Pe4", "d4", true},
        {"TwoOutsideNeedsOneEmptySquare", "Ka1 kh8 Bc3", "c3", true},
        {"TwoOutsideBlocked", "Ka1 kh8 Bc3 Pd4", "c3", false},
        // h1's run up-left is empty, but the corner e5 lies too far off its diagonal.
        {"CornerOffTheDiagonal", "Ka1 kh8 Bh1", "h1", false},
        {"BelowTheZoneFirstTry", "Ka1 ke8 Be2", "e2", true},
        {"BelowTheZoneSecondTry", "Ka1 ke8 Be2 Pf3", "e2", true},
        {"BelowTheZoneBothBlocked", "Ka1 ke8 Be2 Pf3 Pd3", "e2", false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(CanBishopReachKingZone(node, Sq(c.square), node.BlackKingSquare()), c.expected);
    }
}

}  // namespace

namespace {

TEST(BishopDiagonalSteps, NearTheKingAndIntoTheBoxes)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        // Wider than its name: a step into the central box counts too, so b2 to c3 is expected
        // true with the black king far off on h8.
        bool nearKing;
        bool inner;
    };
    const Case cases[] = {
        // Beside the black king the step counts at once, pinned or onto an own piece.
        {"PinnedStepBesideTheKing", "Ka1 kc6 ra8 Ba4", "a4", true, false},
        {"OwnPieceBesideTheKing", "Ka1 ke8 Bg8 Pf7", "g8", true, false},
        {"StepIntoTheCentralBox", "Ka1 kh8 Bb2", "b2", true, true},
        {"OwnPieceOnTheStep", "Ka1 kh8 Bb2 Pc3", "b2", false, false},
        {"BlackPieceOnTheStep", "Ka1 kh8 Bb2 nc3", "b2", true, true},
        // b6 is on the inner board but outside the central box; b8 is on the edge.
        {"InnerButNotCentral", "Ka1 kh8 Ba7", "a7", false, true},
        {"OnlyEdgeSteps", "Ka1 kh8 Ba7 Pb6", "a7", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(HasBishopStepNearBlackKing(node, Sq(c.square)), c.nearKing);
        EXPECT_EQ(HasOpenInnerDiagonalStep(node, Sq(c.square)), c.inner);
    }
}

}  // namespace

namespace {

TEST(FindRookDropBesideBlackKing, RanksAndFiles)
{
    struct Case {
        const char* name;
        const char* pieces;
        // The record is passed by reference: a rook square already in it is skipped, and a rook
        // that is used may be written into it.
        uint8_t recordIn;
        int rank;  // answers: 255 none
        int recordAfterRank;
        int file;
    };
    const uint8_t none = kNoSquare;
    const Case cases[] = {
        // The black bishop on the king's rank answers that rank without any rook.
        {"BishopSharesTheRank", "Ka1 kh3 bc3", none, 2, none, none},
        {"RookDropsToTheFirstRank", "Kd5 kh1 Rc2", none, 0, Sq("c2"), none},
        {"RookOnTheEdgeRank", "Kd5 kh2 Ra1", none, 0, none, none},
        {"RookInTheRecordIsSkipped", "Kd5 kh1 Rc2", Sq("c2"), none, Sq("c2"), none},
        {"DropSquareAttacked", "Kd5 kh1 Rc2 nb3", none, none, none, none},
        {"KingAloneGuardsTheDropSquare", "Kd5 kb1 Rc2", none, 0, Sq("c2"), none},
        {"EdgeRankBlocked", "Kd5 kh1 Rc2 Ne1", none, none, none, none},
        {"RookDropsToTheAFile", "Kd5 ka8 Rb3", none, none, none, 0},
        // The rank test takes g2 into the record, so the file test passes it over.
        {"SharedRecord", "Kd5 kh1 Rg2 Rc5", none, 0, Sq("g2"), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool kept : {true, false}) {
            TChessboard node = BoardOf(c.pieces);
            // The second pass clears officerSquaresKept, and the answers must not depend on it.
            // The board and the record are built anew in each pass, so nothing carries over from
            // the first.
            if (!kept)
                node.officerSquaresKept = 0;
            uint8_t record = c.recordIn;
            EXPECT_EQ(FindRookDropRankBesideBlackKing(node, record), c.rank);
            // This check has to stand between the two calls, because the file call receives the
            // same record. In the first-rank row, c2 has just been recorded, so the rook is not
            // offered again for the h-file although h2 is open to it.
            EXPECT_EQ(record, c.recordAfterRank);
            EXPECT_EQ(FindRookDropFileBesideBlackKing(node, record), c.file);
        }
    }
    // The SharedRecord board again, now with an empty record: g2 is free to serve the h-file and
    // the answer is 7. The rook on c5 could not, as its own king on d5 blocks the rank.
    uint8_t record = kNoSquare;
    EXPECT_EQ(FindRookDropFileBesideBlackKing(BoardOf("Kd5 kh1 Rg2 Rc5"), record), 7);
}

}  // namespace

namespace {

// The bishop on e4 meets the h-file at h1 through f3 and at h7 through f5, but the eighth rank
// only at a8 through b7. Pawns on f3 and f5 therefore cost one line, and a pawn on b7 costs the
// other. The knight on f6 reaches both lines in one jump, the one on d6 only the rank.
TEST(CountMinorPieceReachOfLines, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int expected;  // lines h and 8
    };
    const Case cases[] = {
        {"BishopReachesBoth", "Ka1 kh8 Be4", 2},
        {"OneFileLandingBlocked", "Ka1 kh8 Be4 Pf3", 2},
        {"FileCutOff", "Ka1 kh8 Be4 Pf3 Pf5", 1},
        {"BothCutOff", "Ka1 kh8 Be4 Pf3 Pf5 Pb7", 0},
        {"LandingSquareTaken", "Ka1 kh8 Be4 Pf5 ph1", 1},
        {"BishopOnTheLine", "Ka1 kh8 Bh3 Pg4 Pg2", 1},
        {"KnightNearBoth", "Ka1 kh8 Nf6", 2},
        {"KnightNearTheRank", "Ka1 kh8 Nd6", 1},
        {"KnightFar", "Ka1 kh8 Nc3", 0},
        {"NoMinorPiece", "Ka1 kh8 Rc3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool kept : {true, false}) {
            TChessboard node = BoardOf(c.pieces);
            if (!kept)
                node.officerSquaresKept = 0;
            // The two sevens are zero-based indexes for the h-file and the eighth rank, and each
            // line adds at most one to the count.
            EXPECT_EQ(CountMinorPieceReachOfLines(node, 7, 7), c.expected);
        }
    }
}

}  // namespace
