// The counts and tests the verdict's closing tests and sections ask: round the black king, the
// blocked black officers, White's answers to a check and the queen's checking route.
#include <gtest/gtest.h>

#include "board/king_route_tests.h"
#include "heuristics/verdicts/blocked_officers.h"
#include "heuristics/verdicts/check_defence.h"
#include "heuristics/verdicts/king_surroundings_counts.h"
#include "support/board_compare.h"
#include "support/test_position.h"

TEST(KingSurroundingsCounts, CountTheBlackKingsNeighbourhood)
{
    // The rook d1 reaches d4, d5 and d6: counted once.
    EXPECT_EQ(CountWhitePiecesReachingKingBox(BoardOf("Ka1 Rd1 ke5")), 1);
    EXPECT_EQ(CountWhitePiecesReachingKingBox(BoardOf("Ka1 Rd1 Bb1 Pg3 ke5")), 3);
    const TChessboard b = BoardOf("Ka1 ke5 nd5 pe6 pe3 rg7");
    EXPECT_EQ(CountBlackOfficersAroundKing(b), 1);
    EXPECT_EQ(CountBlackPiecesAroundKingForVerdict(b), 2);
    EXPECT_EQ(CountBlackPawnsNearKingForVerdict(b), 2);
    EXPECT_TRUE(HasBlackPawnNextToKing(b));
    EXPECT_FALSE(HasBlackPawnNextToKing(BoardOf("Ka1 ka5 pc5")));
    EXPECT_EQ(CountBlackPiecesAroundKingForVerdict(BoardOf("Ka1 ke5")), 0);
}

// In the corner the ring holds five squares on the board; the rook on the b-file takes b7 and
// b8, so only a6 is reached through the flight a7 (b6 itself is covered).
TEST(CountFreeSquaresTwoFromBlackKingViaFlight, CountsSquaresReachedThroughFlights)
{
    TChessboard free = BoardOf("Kh1 ka8");
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKingViaFlight(free), 5);
    TChessboard rook = BoardOf("Kh1 Rb1 ka8");
    const TChessboard before = rook;
    EXPECT_EQ(CountFreeSquaresTwoFromBlackKingViaFlight(rook), 1);
    EXPECT_TRUE(SameBoardFields(rook, before));
}

TEST(AreLineSquaresWhiteControlled, ExaminesEveryLineOutOfTheSquare)
{
    // Hemmed in by its own men: no square is examined.
    TChessboard hemmed = BoardOf("Kh1 qa8 pa7 pb7 rb8 kh8");
    EXPECT_TRUE(AreLineSquaresWhiteControlled(hemmed, Sq("a8")));
    // c8 and the squares behind it on the rank are open.
    TChessboard open = BoardOf("Kh1 qa8 pa7 pb7 kh8");
    EXPECT_FALSE(AreLineSquaresWhiteControlled(open, Sq("a8")));
    // A white rook on c8, itself covered, holds b8 and ends the walk; without the queen Black
    // does not defend b8.
    TChessboard held = BoardOf("Kh1 Rc8 Rc1 qa8 pa7 pb7 kh6");
    EXPECT_TRUE(AreLineSquaresWhiteControlled(held, Sq("a8")));
}

TEST(AreBlackOfficersBlocked, NeedsOwnMenOnEveryStep)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"RookShutIn", "Kh1 ra8 pa7 pb8 kh5", true},
        {"RookNextToItsKing", "Kh1 ra8 pa7 kb8", false},
        {"KnightInTheCorner", "Kh1 nh8 pf7 pg6 ka1", true},
        {"KnightWithAnExit", "Kh1 nh8 pf7 ka1", false},
        {"BishopShutIn", "Kh1 ba8 pb7 ke5", true},
        {"NoOfficers", "Kh1 ke5 pe6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSquareList visited;
        EXPECT_EQ(AreBlackOfficersBlocked(BoardOf(c.pieces), visited), c.expected);
    }
}

TEST(AreBlackOfficersBlockedOrAbsent, AsksForACaptureOfAnOfficerFirst)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        const char* move;
        bool expected;
    } cases[] = {
        {"QuietMoveWithBlockedRook", "Kh1 Rd1 ra8 pa7 nb8 kh5", "Kh1 Rd4 ra8 pa7 nb8 kh5", "d1d4", false},
        {"LastOfficerTaken", "Kh1 Rd1 nd4 kh5", "Kh1 Rd4 kh5", "d1d4", true},
        {"OfficerTakenRestBlocked", "Kh1 Rd1 nd4 ra8 pa7 pb8 kh5", "Kh1 Rd4 ra8 pa7 pb8 kh5", "d1d4", true},
        {"OfficerTakenRestFree", "Kh1 Rd1 nd4 ra8 kh5", "Kh1 Rd4 ra8 kh5", "d1d4", false},
        {"PawnTaken", "Kh1 Rd1 pd4 kh5", "Kh1 Rd4 kh5", "d1d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard parent = BoardOf(c.before);
        TChessboard node = BoardOf(c.after);
        node.parent = &parent;
        node.lastMove = MoveFromText(c.move);
        EXPECT_EQ(AreBlackOfficersBlockedOrAbsent(node), c.expected);
    }
}

TEST(CanWhiteBlockOrCaptureChecker, FindsCapturesInterpositionsAndEnPassant)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* lastMove;
        bool expected;
    } cases[] = {
        {"PawnDoubleStepTakenEnPassant", "Kd4 Pf5 pe5 kh8", "e7e5", true},
        {"PawnSingleStepNoEnPassant", "Kd4 Pf5 pe5 kh8", "e6e5", false},
        {"KnightTakenByFreeBishop", "Ke1 Be2 nd3 kh8", "c5d3", true},
        {"KnightCapturerPinned", "Ke1 Be2 re8 nd3 kh8", "c5d3", false},
        {"RookCheckInterposed", "Ke1 Nb2 rc1 kh8", "c8c1", true},
        {"RookCheckNothingBetween", "Ke1 Pa2 rc1 kh8", "c8c1", false},
        {"DoubleCheck", "Ke1 Nb2 rc1 nd3 kh8", "b4d3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        b.lastMove = MoveFromText(c.lastMove);
        ASSERT_TRUE(IsCheckCode(b.whiteKingCheck));
        EXPECT_EQ(CanWhiteBlockOrCaptureChecker(b), c.expected);
    }
}

TEST(CanWhiteQueenReachSquareSafelyForVerdict, GoesToTheTargetWithCheck)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* target;
        bool expected;
    } cases[] = {
        {"StraightOntoTheTarget", "Ka1 Qd1 kh8", "d4", true},
        {"TargetCoveredByARook", "Ka1 Qd1 ra4 kh8", "d4", false},
        {"TwoQueens", "Ka1 Qd1 Qc1 kh8", "d4", false},
        {"NoCheckingRoute", "Ka1 Qd1 kh8 pg7 ph7 pg6", "a4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanWhiteQueenReachSquareSafelyForVerdict(line.Node(), FileOf(Sq(c.target)), RankOf(Sq(c.target))),
            c.expected);
    }
}

// Without kept officer squares the queen's square is written and nothing else changes.
TEST(CanWhiteQueenReachSquareSafelyForVerdict, WritesTheQueenSquareWhenNotKept)
{
    TestPosition line("Ka1 Qd1 kh8", {.halfMoves = 9});
    TChessboard& node = line.Node();
    node.officerSquaresKept = 0;
    node.whiteQueenSquare = kNoSquare;
    TChessboard expected = node;
    expected.whiteQueenSquare = Sq("d1");
    EXPECT_TRUE(CanWhiteQueenReachSquareSafelyForVerdict(node, 3, 3));
    EXPECT_TRUE(SameBoardFields(node, expected));
}

TEST(IsKingPassCoveredByWhite, EveryCommonNeighbourReached)
{
    // Common neighbours of e4 and e6: d5, e5, f5.
    EXPECT_TRUE(IsKingPassCoveredByWhite(BoardOf("Ka1 Ra5 kh8"), 4, 3, 4, 5));
    EXPECT_FALSE(IsKingPassCoveredByWhite(BoardOf("Ka1 Rd1 kh8"), 4, 3, 4, 5));
    // e4 and g6 share f5 alone.
    EXPECT_TRUE(IsKingPassCoveredByWhite(BoardOf("Ka1 Rf1 kh8"), 4, 3, 6, 5));
}
