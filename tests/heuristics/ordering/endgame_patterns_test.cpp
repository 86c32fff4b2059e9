#include "heuristics/ordering/endgame_patterns.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

TEST(AreMobileBlackPawnsCatchableByQueen, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // The black king cannot move; its pawns on a7 and h7 can.
    const Case cases[] = {
        {"QueenFarFromThePawn", "Kf7 Qa2 kh8 ph7", true},
        {"QueenBesideThePawnsFile", "Kf7 Qg2 kh8 ph7", false},
        {"BlackKingCanMove", "Ke1 Qa2 kh8 ph7", false},
        {"PawnsFarFromQueenAndKing", "Kc7 Qh2 ka8 pa7 pe5", true},
        {"NeighbouringMovers", "Kc7 Qh2 ka8 pa7 pe5 pf5", false},
        {"PawnBesideTheWhiteKingsFile", "Kc7 Qh2 ka8 pa7 pd5", false},
        // e4 is more moves from promotion than the queen's file is away.
        {"PawnTooFarDown", "Kc7 Qh2 ka8 pa7 pe4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        EXPECT_EQ(AreMobileBlackPawnsCatchableByQueen(*p.root), c.expected);
    }
}

TEST(HasBlackKingEnoughFlights, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        int expected;
    };
    const Case cases[] = {
        // g7 is free; the passed pawn on a5 runs in time: -1.
        {"RoomAndARunner", "Ka1 Pa5 kh8 ph5", -1},
        {"RoomWithoutARunner", "Ka1 Pa5 kh8 pb7", 1},
        // Against a queen two flights are needed; only g8 is free.
        {"QueenAndOneFlight", "Ka1 Qa7 kh8 ph5", 0},
        // Three pawns around the king ask for two flights; none is left.
        {"NoRoom", "Ka1 Pa5 Pf7 Pg6 Ph6 kh8 ph5", 0},
        {"BlackOfficer", "Ka1 Pa5 kh8 ph5 nb8", 0},
        {"RookAndBishop", "Ka1 Ra2 Bb1 kh8 ph5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasBlackKingEnoughFlights(BoardOf(c.pieces, {.halfMoves = 9})), c.expected);
    }
}

TEST(CanWhiteWinLastBlackOfficer, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"RookTakesTheKnight", "Ka1 Rd1 kh8 nd5 ph5", true},
        // After the capture White has a runner: -1 is not accepted.
        {"RunnerAfterTheCapture", "Ka1 Rd1 Pa5 kh8 nd5 ph5", false},
        // The knight is defended by the pawn on e6.
        {"DefendedKnight", "Ka1 Rd1 kh8 nd5 pe6", false},
        {"TwoBlackOfficers", "Ka1 Rd1 kh8 nd5 nh5 ph6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(CanWhiteWinLastBlackOfficer(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(CanBlackCaptureWhiteOfficer, Cases)
{
    EXPECT_TRUE(CanBlackCaptureWhiteOfficer(BoardOf("Ka1 Rg7 kh8")));
    EXPECT_FALSE(CanBlackCaptureWhiteOfficer(BoardOf("Ka1 Rg7 Pf6 kh8")));
    EXPECT_TRUE(CanBlackCaptureWhiteOfficer(BoardOf("Ka1 Nd4 kh8 bg7")));
    EXPECT_FALSE(CanBlackCaptureWhiteOfficer(BoardOf("Ka1 Pd4 kh8 bg7")));
}

TEST(FindRookFileBetweenSplitPawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<const char*> listed;
        uint8_t expected;
    };
    const Case cases[] = {
        // Pawns on b2 and f2: the d-file, square d1.
        {"HalfwayBetween", "Kh8 Rh1 kc8 pb2 pf2", {"b2", "f2"}, 3},
        {"ThreeFilesApart", "Kh8 Rh1 kc8 pb2 pe2", {"b2", "e2"}, 0},
        {"PassedWhitePawn", "Kh8 Rh1 Pa5 kc8 pb2 pf2", {"b2", "f2"}, 0},
        {"ListedPawnBesideOnTheThirdRank", "Kh8 Rh1 kc8 pb2 pf2 pc3", {"b2", "f2", "c3"}, 0},
        {"RookOffTheFirstRank", "Kh8 Rh2 kc8 pb2 pf2", {"b2", "f2"}, 0},
        {"OneListedPawn", "Kh8 Rh1 kc8 pb2", {"b2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSquareList list;
        for (const char* s : c.listed)
            list.Add(Sq(s));
        EXPECT_EQ(FindRookFileBetweenSplitPawns(BoardOf(c.pieces), list), c.expected);
    }
}

TEST(IsRookAgainstSplitPawnsPosition, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        // a3 counts as a low square; a2 and a3 share a file, no two pawns on neighbouring files.
        {"PawnsOnA2AndA3", "Kd5 Pd4 Rh1 kb8 pa2 pa3", true},
        {"NeighbouringFiles", "Kd5 Pd4 Rh1 kb8 pa2 pb3", false},
        {"RookGuardedByAPawn", "Kd5 Pd4 Rg1 kb8 pa3 ph2", false},
        {"RookUnguarded", "Kd5 Pd4 Rf1 kb8 pa3 ph2", true},
        {"OneLowPawn", "Kd5 Pd4 Rh1 kb8 pa2 pa4", false},
        {"BlackKingNextToTheRook", "Kd5 Pd4 Rh1 kg2 pa2 pa3", false},
        {"TwoWhitePawns", "Kd5 Pd4 Pe4 Rh1 kb8 pa2 pa3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRookAgainstSplitPawnsPosition(BoardOf(c.pieces)), c.expected);
    }
}

}  // namespace
