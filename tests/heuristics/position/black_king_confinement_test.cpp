#include "heuristics/position/black_king_confinement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_position.h"

namespace {

struct Case {
    const char* name;
    const char* pieces;
    bool expected;
};

// The board and its bookkeeping are as they were.
void ExpectUnchanged(const TChessboard& before, const TChessboard& after)
{
    EXPECT_EQ(std::memcmp(before.squares, after.squares, 64), 0);
    EXPECT_EQ(before.whiteQueenCount, after.whiteQueenCount);
    EXPECT_EQ(before.whiteQueenSquare, after.whiteQueenSquare);
    EXPECT_EQ(before.blackKingFile, after.blackKingFile);
}

}  // namespace

TEST(CanWhiteTakeInnerFlights, OnlySquaresInsideB2ToG7Count)
{
    const Case cases[] = {
        // Kc3 takes b2; a2 and b1 lie on the edge and do not count.
        {"CornerKingLooksOnlyAtB2", "Kd3 ka1", true},
        {"NoMoveReachesB2", "Kh8 ka1", false},
        // The king on d5 keeps inner flights whatever the lone king does.
        {"CentralKingKeepsFlights", "Kh1 kd5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        EXPECT_EQ(CanWhiteTakeInnerFlights(p.Node()), c.expected);
    }
}

TEST(IsBlackKingHemmedIn, DecidedByFlightsOnlyInsideThePatterns)
{
    const Case cases[] = {
        {"NoBlackPawnAlwaysTrue", "Ka1 Qd1 kh5 qa8", true},
        // Q+R against q+p lies outside the patterns: true, however many flights.
        {"QueenAndRookAgainstQueenAndPawn", "Ka1 Qb1 Rc1 ke5 qh8 ph7", true},
        {"LoneQueenManyFlights", "Ka1 Qb1 ke5 qh8 ph7", false},
        // Two flights (a7 and b7 after Qg8 covers the eighth rank and b8... ): the king's distance decides.
        {"LoneQueenTwoFlightsKingNear", "Kc6 Qh1 ka8 qh8 ph7", true},
        {"LonePawnNoFlight", "Kc6 Pb6 ka8 qh8 ph7 rb8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = p.Node();
        EXPECT_EQ(IsBlackKingHemmedIn(p.Node()), c.expected);
        ExpectUnchanged(before, p.Node());
    }
}

TEST(IsBlackKingFencedAtDistanceTwo, LinePieceTwoAwaySeesTheKingsRankOrFile)
{
    const Case cases[] = {
        {"RookOnC1SeesC8", "Ka1 Rc1 ke8", true},
        {"BlockedFile", "Ka1 Rc1 Nc4 ke8", false},
        {"SameRank", "Ka1 Rc8 ke8", true},
        {"RankTwoAway", "Kh1 Qa6 ke8", true},
        {"RankTwoAwayBlocked", "Kh1 Qa6 Nc6 ke8", false},
        {"ThreeFilesAway", "Ka1 Rb1 ke8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool kept : {true, false}) {
            TChessboard board = BoardOf(c.pieces, {.keepOfficers = kept});
            EXPECT_EQ(IsBlackKingFencedAtDistanceTwo(board), c.expected) << "kept " << kept;
        }
    }
}

TEST(CanQueenReachGuardedSquareNextToBlackKing, NeedsASafeSupportedSquare)
{
    struct QueenCase {
        const char* name;
        const char* pieces;
        const char* queen;
        bool expected;
    };
    const QueenCase cases[] = {
        // Qd1-d7 next to the king on e8, supported by the rook on a7.
        {"SupportedByRook", "Kh1 Qd1 Ra7 ke8", "d1", true},
        {"Unsupported", "Kh1 Qd1 ke8", "d1", false},
        // The knight on b8 covers d7 once the queen is there.
        {"KnightCoversTheSquare", "Kh1 Qd1 Ra7 ke8 nb8", "d1", false},
        {"PathBlocked", "Kh1 Qd1 Ra7 Nd4 ke8", "d1", false},
        // In check from e7: the queen takes the checker next to the black king, with support.
        {"TakesSupportedChecker", "Ke1 Qb4 Ra7 ke8 re7", "b4", true},
        {"UnsupportedChecker", "Ke1 Qb4 ke8 re7", "b4", false},
        {"DoubleCheck", "Ke1 Qb4 Ra7 ke8 re7 nd3", "b4", false},
    };
    for (const QueenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = p.Node();
        EXPECT_EQ(CanQueenReachGuardedSquareNextToBlackKing(p.Node(), Sq(c.queen)), c.expected);
        ExpectUnchanged(before, p.Node());
    }
}
