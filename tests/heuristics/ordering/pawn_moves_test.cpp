#include <gtest/gtest.h>

#include <vector>

#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

TEST(IsAdvancedWhitePawnOutOfReach, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int rankBefore;  // the pawn's rank index before its move
        const char* pawn;
        bool expected;
    };
    const Case cases[] = {
        {"KingFarAway", "Ka1 Pa5 kh1", 3, "a5", true},
        // d5 to a8: distance 3 on the diagonal, the pawn needs 4 moves counted from a4.
        {"KingOnTheDiagonalInTime", "Ka1 Pa5 kd5", 3, "a5", false},
        {"BlackBishop", "Ka1 Pa5 kh1 bh8", 3, "a5", false},
        {"KnightInFrontOfThePawn", "Ka1 Pa5 kh1 na6", 3, "a5", false},
        // Off the diagonal and near the pawn's file: only a white queen keeps the pawn going.
        {"NearKingWithoutQueen", "Ka1 Pa5 kb4", 3, "a5", false},
        {"NearKingWithQueen", "Ka1 Qh2 Pa5 kb4", 3, "a5", true},
        // Farther off: a rook will do.
        {"FarKingWithRook", "Ka1 Rh2 Pa5 ke5", 3, "a5", true},
        {"FarKingWithoutRook", "Ka1 Pa5 ke5", 3, "a5", false},
        // From a2 to a4 the pawn has 6 - 1 = 5 moves; the king on g5 is 6 away.
        {"TwoStepCountsFromBefore", "Ka1 Pa4 kg5", 1, "a4", true},
        // g5 to d8 over f6 and e7: one black pawn in the king's way makes it just in time (3 + 1 =
        // 4 moves); the pawn on f6 can step aside (nothing below it) and is not taken by a pawn.
        {"PawnInTheKingsWayStepsAside", "Ka1 Pd5 kg5 pf6", 3, "d5", false},
        // A black man below f6 holds the pawn in the king's way.
        {"PawnInTheKingsWayHeld", "Ka1 Pd5 kg5 pf6 pf5", 3, "d5", true},
        // A knight there holds it too, but jumps to d6 in front of the pawn.
        {"KnightJumpsInFrontOfThePawn", "Ka1 Pd5 kg5 pf6 nf5", 3, "d5", false},
        {"BlackPawnBesideThePath", "Ka1 Pa5 kh1 pb7", 3, "a5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(IsAdvancedWhitePawnOutOfReach(node, 0, c.rankBefore, FileOf(Sq(c.pawn)), RankOf(Sq(c.pawn))),
            c.expected);
    }
}

TEST(FindNearestLooseBlackPawn, NearestToTheWhiteKing)
{
    const TChessboard node = BoardOf("Ke1 kh8 pa5 pc6");
    TSquareList64 list;
    uint8_t blackKingKey = 0;
    // e1 to a5: 16 * 4 + 4 + 4; h8 to a5: 16 * 7 + 7 + 3.
    EXPECT_EQ(FindNearestLooseBlackPawn(node, list, &blackKingKey), 72);
    EXPECT_EQ(blackKingKey, 122);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.squares[0], Sq("a5"));
    EXPECT_EQ(list.squares[1], Sq("c6"));
}

TEST(FindNearestLooseBlackPawn, OnlyProtectedPawnsLeaveTheOutByteAlone)
{
    // a5 by b6, b6 by a7, a7 by the king.
    const TChessboard node = BoardOf("Ke1 kb8 pa5 pb6 pa7");
    TSquareList64 list;
    uint8_t blackKingKey = 99;
    EXPECT_EQ(FindNearestLooseBlackPawn(node, list, &blackKingKey), kNoLoosePawnKey);
    EXPECT_EQ(blackKingKey, 99);
    EXPECT_EQ(list.count, 0);
    // A pinned pawn cannot take back: d7 is pinned to the king on d8 by the rook on d1.
    TSquareList64 pinned;
    EXPECT_NE(FindNearestLooseBlackPawn(BoardOf("Ka1 Rd1 kd8 pc6 pd7"), pinned), kNoLoosePawnKey);
    EXPECT_TRUE(pinned.Contains(Sq("c6")));
}

TEST(HasBlackPawnMove, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"FreePush", "Ka1 kh8 pe5", true},
        {"PushOntoAWhiteSquare", "Ka1 kh8 pe5 Rh4", false},
        {"PushOntoASquareBothHold", "Ka1 kh8 pe5 Rh4 nc5", true},
        // Taking counts even where White holds the square.
        {"CaptureOntoAGuardedPiece", "Ka1 kh8 pe5 Rh4 Nd4", true},
        // The bishop on b5 pins d7 to the king on e8.
        {"PinnedPawn", "Kh1 ke8 pd7 Bb5", false},
        {"Blocked", "Ka1 kh8 pe5 Pe4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        EXPECT_EQ(HasBlackPawnMove(node), c.expected);
        EXPECT_TRUE(SameBoardFields(before, node));
    }
}

TEST(FindBlackPawnMoveBelowRegion, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* expected;  // nullptr: 255
    };
    const Case cases[] = {
        {"FreePush", "Kh8 ka8 pe3", "e3"},
        {"WhiteKingBelow", "Kd1 ka8 pe3", nullptr},
        {"CaptureOfAnUnguardedPawn", "Kd1 ka8 pe3 Pf2", "e3"},
        // The bishop on c1 pins e3 to the king on h6.
        {"PinnedForThePush", "Ka8 kh6 pe3 Bc1", nullptr},
        {"HigherPawnsAreNotLookedAt", "Kh8 ka8 pe5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(FindBlackPawnMoveBelowRegion(node), c.expected ? Sq(c.expected) : kNoSquare);
    }
}

TEST(DoesBlockLeaveBlackWithoutMoves, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<const char*> list;
        bool expected;
    };
    // The black pawn on a7 is lifted; the listed piece steps onto a6.
    const Case cases[] = {
        // The rook on a6 covers a7, the white king b7 and b8: no flight.
        {"RookClosesTheFile", "Kc7 Ra1 ka8 pa7", {"a1"}, true},
        // A knight on a6 leaves a7 open.
        {"KnightLeavesAFlight", "Kc7 Nc5 ka8 pa7", {"c5"}, false},
        {"SecondPieceGivesAFlight", "Kc7 Ra1 Nc5 ka8 pa7", {"a1", "c5"}, false},
        {"OtherPawnCanPush", "Kc7 Ra1 ka8 pa7 ph5", {"a1"}, false},
        {"OtherPawnStuck", "Kc7 Ra1 ka8 pa7 ph5 Ph4", {"a1"}, true},
        {"OtherPawnCanTake", "Kc7 Ra1 ka8 pa7 ph5 Ph4 Pg4", {"a1"}, false},
        {"BlackOfficer", "Kc7 Ra1 ka8 pa7 nh1", {"a1"}, false},
        {"SquareBelowOccupied", "Kc7 Ra1 ka8 pa7 Pa6", {"a1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        std::vector<uint8_t> squares;
        for (const char* s : c.list)
            squares.push_back(Sq(s));
        EXPECT_EQ(DoesBlockLeaveBlackWithoutMoves(node, 0, 6, squares.data(), static_cast<int>(squares.size())),
            c.expected);
        EXPECT_TRUE(SameBoardFields(before, node));
        if (squares.size() == 1) {
            EXPECT_EQ(DoesSingleBlockLeaveBlackWithoutMoves(node, 0, 6, squares[0]), c.expected);
        }
    }
}

TEST(FindFarthestLooseWhitePawn, Cases)
{
    TSquareList64 list;
    // a2 and h4 are loose, b3 stands on a2's capture square; e1 to a2: 16 * 4 + 4 + 1.
    EXPECT_EQ(FindFarthestLooseWhitePawn(BoardOf("Ke1 kh8 Pa2 Pb3 Ph4"), list), 69);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.squares[0], Sq("a2"));
    EXPECT_EQ(list.squares[1], Sq("h4"));
    TSquareList64 none;
    EXPECT_EQ(FindFarthestLooseWhitePawn(BoardOf("Ke1 kh8"), none), kNoSquare);
    EXPECT_EQ(none.count, 0);
}

TEST(CanBlackAttackSquareSafely, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"RookSwingsOver", "Ka1 kh8 rh7", "e4", true},
        {"NoMoveAttacksTheSquare", "Ka1 kh8", "e4", false},
        // h4 and e7 are the rook's squares for it, and White takes it on both.
        {"EveryAttackingSquareLosesTheRook", "Ka1 kh8 rh7 Bf2 Bb4", "e4", false},
        // Moving the knight uncovers the bishop behind it.
        {"UncoveredLine", "Ka1 kh8 bb7 nc6 Pc5", "e4", true},
        // The piece on the square itself does not count as a mover.
        {"PieceOnTheSquareStays", "Ka1 kh8 re4", "e4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackAttackSquareSafely(*p.root, Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(IsLockedPositionWithSingleBlackFlight, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        // g8 is the one flight; f8, f7, g7 and h7 around it are Black's or White's.
        {"OneFlightWalledIn", "Ka1 Pg6 kh8 pg7 pe7 bf8", true},
        {"NoFlightAtAll", "Ka1 Pg6 Pf7 kh8 pg7 pe7 bf8", false},
        {"TwoFlights", "Ka1 kh8 pg7 pe7 bf8", false},
        // f8 next to the flight g8 is open.
        {"FlightNotWalledIn", "Ka1 Pg6 kh8 pg7", false},
        {"WhitePawnCanMove", "Ka1 Pg6 Pb2 kh8 pg7 pe7 bf8", false},
        {"WhiteRook", "Ka1 Rb1 Pg6 kh8 pg7 pe7 bf8", false},
        {"LooseBlackBishop", "Ka1 Pg6 kh8 pg7 bf8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(IsLockedPositionWithSingleBlackFlight(node), c.expected);
    }
}

// The material and placement conditions are only the net's gate: the pattern test behind them
// is not known, so the net never holds, not even when every condition does.
TEST(IsTwoRooksVsMinorPieceNet, NeverHoldsWithoutThePatternTest)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool net;
    };
    const Case cases[] = {
        {"EveryCondition", "Ka1 Rc3 Rd4 Bf1 kg8 nb8", false},
        {"WhiteKnightAndBlackBishop", "Ka1 Rc3 Rd4 Nf1 kg8 bb7", false},
        {"KingOffTheEdge", "Ka1 Rc3 Rd4 Bf1 kg7 nb8", false},
        {"KingOnAnEdgeFarFromACorner", "Ka1 Rc3 Rd4 Bf1 kd8 nb8", false},
        {"OneRook", "Ka1 Rc3 Bf1 kg8 nb8", false},
        {"WhiteQueenBeside", "Ka1 Rc3 Rd4 Qe3 Bf1 kg8 nb8", false},
        {"TwoWhiteMinors", "Ka1 Rc3 Rd4 Bf1 Nb1 kg8 nb8", false},
        {"BlackRookBeside", "Ka1 Rc3 Rd4 Bf1 kg8 nb8 rh7", false},
        {"BlackInCheck", "Ka1 Rc3 Rd8 Bf1 kg8 nb8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsTwoRooksVsMinorPieceNet(BoardOf(c.pieces)), c.net);
    }
}

}  // namespace
