#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/board_patterns.h"
#include "heuristics/setup/king_confinement.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct CountCase {
    const char* name;
    const char* pieces;
    std::function<int(TChessboard&)> probe;
    int expected;
};

int Guards(TChessboard& node)
{
    TSquareList list;
    FindCapturableSoleGuard(node, list);
    return list.count == 0 ? -1 : list.squares[0];
}

const CountCase kCountCases[] = {
    {"PawnBelowKingOnFifthRank", "Ka1 Pd2 ke5", CountWhitePawnsBelowBlackKing, 1},
    {"PawnBelowKingOnSixthRankOutside", "Ka1 Pd2 ke6", CountWhitePawnsBelowBlackKing, 0},
    {"CornerBoxCoversA6ToC8", "Kh1 ka8 pa6 pc6 pd7 pa5", CountBlackPawnsNearKing, 2},
    {"NextToKingBoxRadiusOne", "Kh1 ka8 pa7 pb7 pc6", CountBlackPawnsNextToKing, 2},
    {"SeventhRankPawnFreeSquareAhead", "Ka1 Pb7 ke5", CountMovableWhitePawnsOnSeventhRank, 1},
    {"SeventhRankHPawnTakesOnG8", "Ka1 Ph7 Bh8 rg8 ke5", CountMovableWhitePawnsOnSeventhRank, 1},
    {"SeventhRankAPawnStuck", "Ka1 Pa7 Na8 ke5", CountMovableWhitePawnsOnSeventhRank, 0},
    {"SoleGuardRookTakenByRook", "Kh1 Rb6 ka8 rb2", Guards, Sq("b6")},
    {"SoleGuardQueenWithSafeCheckNotPicked", "Kh1 Qb6 ka8 rb2", Guards, -1},
    {"HeavyRookOpenFile", "Kh1 Ra1 kb8", CanWhiteHeavyPieceReachBlackKingLines, 1},
    {"HeavyRookPawnNextToItNotExamined", "Kh1 Ra1 Pa2 kb8", CanWhiteHeavyPieceReachBlackKingLines, 1},
    {"HeavyRookBlockedOnA4", "Kh1 Ra1 Na4 kb8", CanWhiteHeavyPieceReachBlackKingLines, 0},
};

}  // namespace

TEST(SetUpBoardPatterns, Counts)
{
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(c.probe(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(HasConfiningDoubleCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool officerList;
        bool expected;
    };
    const Case cases[] = {
        // Na5-b6 checks with the rook behind; the king keeps b7 and b8, and from b8 two flights.
        {"KnightUncoversRook", "Kh1 Ra1 Na5 ka8", true, true},
        // Na6-c7 checks, but the king then walks to b7, which has more than two flights.
        {"KingWalksToOpenSquare", "Kh1 Ra1 Na6 ka8", true, false},
        {"BishopOnKingsColourBlocksRank", "Kh1 Ra8 Bd8 kh8", true, true},
        {"BishopOnOtherColourNoBlocker", "Kh1 Ra8 Be8 kh8", true, false},
        {"QueenOnFileIgnoredWithOfficerList", "Kh1 Qa1 Na5 ka8", true, false},
        {"QueenOnFileCountsWhenScanned", "Kh1 Qa1 Na5 ka8", false, true},
        {"WhiteInDoubleCheck", "Ke1 Ra1 Na5 re8 nd3 ka8", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        if (!c.officerList)
            p.root->officerSquaresKept = 0;
        const TChessboard before = *p.root;
        EXPECT_EQ(HasConfiningDoubleCheck(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CanWhiteKingMarchToBlackKing, Refusals)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"KingsThreeApart", "Kd1 Pa2 kd4 ra8", false},
        {"BlackKingWithoutFlight", "Kh1 Qf7 kh8 ph7 ra1", false},
        {"RookCanCheck", "Ka1 Pb2 kh8 rg7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        p.root->heuristics |= SH_DONTLETFIGUREUNBLOCK;
        const TChessboard before = *p.root;
        EXPECT_EQ(CanWhiteKingMarchToBlackKing(*p.root, 0), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CanForceWhiteKingMarch, ThreeHalfMovesLeftGivesFalse)
{
    TestPosition p("Kh1 Ra1 kh8 rb2", {.halfMoves = 3});
    const TChessboard before = *p.root;
    EXPECT_FALSE(CanForceWhiteKingMarch(*p.root, 1));
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}

TEST(CountBlackPiecesWith, WhitePassAndCheck)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::function<int(TChessboard&)> probe;
        int expected;
    };
    const Case cases[] = {
        // White in check still passes; the checking rook counts untried.
        {"CheckerCountsOfficers", "Ka1 Nc2 kh8 ra8", CountMovableBlackOfficers, 1},
        {"CheckerCountsWithoutLossTest", "Ka1 Qb7 kh8 ra8", CanBlackOfficerMoveWithoutLoss, 1},
        {"CheckerAndKingAvoidMate", "Ka1 Qb7 kh8 ra8", CountBlackPiecesAvoidingMateInOne, 2},
        // Out of check the rook's every move loses it to the queen or allows mate.
        {"NoCheckRookLost", "Ka1 Qg6 kh8 rb7 Rc1", CanBlackOfficerMoveWithoutLoss, 0},
        {"ListNoPieceWithoutMove", "Ka1 Qg6 Rf1 kh8",
            [](TChessboard& n) { return int(ListBlackPiecesAvoidingMateInOne(n)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(c.probe(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(ClassifyBlackPieceMoves, Cases)
{
    // A bishop pinned on its file by the queen cannot move: the queen answers for it.
    {
        TestPosition p("Ka1 Qe1 ke8 be7", {.halfMoves = 8});
        const TChessboard before = *p.root;
        TSquareList a, b, c;
        uint8_t level = 1;
        EXPECT_TRUE(ClassifyBlackPieceMoves(*p.root, Sq("e7"), a, b, c, level));
        EXPECT_EQ(level, 1);
        ASSERT_EQ(a.count, 1);
        EXPECT_EQ(a.squares[0], Sq("e1"));
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
    // White to move in check makes no pass: the piece counts as escaping.
    {
        TestPosition p("Ka1 Rb2 kh8 ra8", {.halfMoves = 9});
        const TChessboard before = *p.root;
        TSquareList a, b, c;
        uint8_t level = 0;
        EXPECT_FALSE(ClassifyBlackPieceMoves(*p.root, Sq("a8"), a, b, c, level));
        EXPECT_EQ(a.count, 0);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(FindSafeCaptureForcingMate, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        // Rxh1 leaves Black without a move and not in check.
        {"StalematingCaptureSkipped", "Kc7 Rh2 Pa6 ka8 pa7 nh1", false},
        // With a black pawn left to move Rxh1 is followed by Rh8 mate.
        {"CaptureThenMate", "Kc7 Rh2 Pa6 ka8 pa7 nh1 pg5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(FindSafeCaptureForcingMate(*p.root), c.expected);
        if (c.expected) {
            EXPECT_TRUE(p.Data().m_RecordedMove.Equals(MakeMove(Sq("h2"), Sq("h1"))));
        }
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(FindSingleSafeBlackReply, RefutingReplyGivesFalse)
{
    TestPosition p("Kh1 Bc1 ke5 pd7", {.halfMoves = 8});
    p.root->stateFlags |= SF_BAREKINGENDING;
    const TChessboard before = *p.root;
    TMove reply{};
    EXPECT_FALSE(FindSingleSafeBlackReply(*p.root, reply));
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}
