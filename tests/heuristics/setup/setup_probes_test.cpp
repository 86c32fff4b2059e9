#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/board_patterns.h"
#include "heuristics/setup/king_confinement.h"
#include "search/probes/short_white_mate.h"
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
    {"SeventhRankPawns", "Kh1 Pb7 Pc7 Pd6 ke5", CountWhitePawnsOnSeventhRank, 2},
    // d4, e4 and f4 look along the fourth rank to the rook; a knight on c4 stands first.
    {"RookLinedSquares", "Kh8 Ra4 ke5", CountRookLinedSquaresNextToBlackKing, 3},
    {"RookLinedSquaresKnightFirst", "Kh8 Ra4 Nc4 ke5", CountRookLinedSquaresNextToBlackKing, 0},
    // a6, b6, c6, c7 and c8 are two from a8; the rook c1 covers the c-file.
    {"OpenSquaresTwoFromCornerKing", "Kh1 ka8", CountOpenSquaresTwoFromBlackKing, 5},
    {"OpenSquaresTwoRookCoversFile", "Kh1 Rc1 ka8", CountOpenSquaresTwoFromBlackKing, 2},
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
        // Na4-b6 checks with the rook behind; the king keeps b7 and b8, and from either two flights.
        {"KnightUncoversRook", "Kc5 Ra1 Na4 ka8", true, true},
        // The same jump without the white king near: from b7 the king has four flights.
        {"KingStepsToFourFlights", "Kh1 Ra1 Na4 ka8", true, false},
        // Na6-c7 checks, but the king then walks to b7, which has more than two flights.
        {"KingWalksToOpenSquare", "Kh1 Ra1 Na6 ka8", true, false},
        {"BishopOnKingsColourBlocksRank", "Kh1 Ra8 Bd8 kh8", true, true},
        {"BishopOnOtherColourNoBlocker", "Kh1 Ra8 Be8 kh8", true, false},
        {"QueenOnFileIgnoredWithOfficerList", "Kc5 Qa1 Na4 ka8", true, false},
        {"QueenOnFileCountsWhenScanned", "Kc5 Qa1 Na4 ka8", false, true},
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

TEST(CanWhiteKingMarchToBlackKing, Steps)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t figureUnblock;
        bool expected;
    };
    // The march position: the rook a8 is shut in by its pawns, Rh8 or Re1 checks safely, and the
    // route runs by c7 to d8, which the black king alone attacks (the bishop c8 shuts the rook
    // out) and which the pawn d7 makes contested.
    const Case cases[] = {
        {"FourApartCanMarch", "Ke4 Rh1 Bc8 Pd7 ke8 ra8 pa7 pb7", 0, true},
        {"PromotionSquareHeldTwice", "Ke4 Rh1 Pd7 ke8 ra8 pa7 pb7", 0, false},
        {"KingsThreeApart", "Ke5 Rh1 Pd7 ke8 ra8 pa7 pb7", 0, false},
        {"KingsThreeApartOnTheFile", "Kd1 Pa2 kd4 ra8", 0, false},
        {"UnblockAskedWithoutTheSetBit", "Ke4 Rh1 Pd7 ke8 ra8 pa7 pb7", 1, false},
        {"BlackKingWithoutFlight", "Kh1 Qf7 kh8 ph7 ra1", 0, false},
        // Without the pawn a7 the rook checks on a4.
        {"RookCanCheck", "Ke4 Rh1 Pd7 ke8 ra8 pb7", 0, false},
        {"RookCanCheckNoSafeWhiteCheck", "Ka1 Pb2 kh8 rg7", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 15});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanWhiteKingMarchToBlackKing(*p.root, c.figureUnblock), c.expected);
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
        // White passes in check; the checker a8 and the king h8 are listed.
        {"ListAfterPassInCheck", "Ka1 Qb7 kh8 ra8",
            [](TChessboard& n) {
                TSquareList list;
                const int count = ListBlackPiecesAvoidingMateInOne(n, &list);
                return list.Contains(Sq("a8")) && list.Contains(Sq("h8")) && list.count == 2 ? count : -1;
            },
            2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(c.probe(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CountBlackPiecesWith, SecondSpoiledPieceEndsTheWalk)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::function<int(TChessboard&)> probe;
        int expected;
    };
    // The knights a1 and h1 lose themselves on every square (b3, g3 to the pawns, c2, f2 to the
    // queen); the bishop and the king have safe moves.
    const Case cases[] = {
        // a1 spoiled, f1 counted, h1 spoiled: the king h8 is never reached.
        {"SafeMovesStopAtSecondSpoiled", "Ke5 Qd2 Pa2 Ph2 kh8 na1 bf1 nh1", CountBlackPiecesWithSafeMoves, 1},
        {"SafeMovesOneSpoiledCountsOn", "Ke5 Qd2 Pa2 Ph2 kh8 na1 bf1", CountBlackPiecesWithSafeMoves, 2},
        // Both knights before the bishop a6: nothing counted.
        {"WithoutLossStopsAtSecondSpoiled", "Ke5 Qd2 Pa2 Ph2 kh8 na1 nh1 ba6", CanBlackOfficerMoveWithoutLoss, 0},
        {"WithoutLossOneSpoiledCountsOn", "Ke5 Qd2 Pa2 Ph2 kh8 na1 ba6", CanBlackOfficerMoveWithoutLoss, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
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
    // Nb7 is the knight's only move; White's only mate is Kxb7, uncovering the rook a8.
    {
        TestPosition p("Kb8 Ra8 Pa7 Bc7 kh8 pg7 ph7 na5 pc6 pc4 pb3", {.halfMoves = 8});
        const TChessboard before = *p.root;
        TSquareList a, b, c;
        uint8_t level = 0;
        EXPECT_FALSE(ClassifyBlackPieceMoves(*p.root, Sq("a5"), a, b, c, level));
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

TEST(FindSingleSafeBlackReply, OnlyKingStepIsSafe)
{
    // Kh7 is the king's one move; Nb3 and Nc2 leave the knight en prise.
    TestPosition p("Kf7 Pa2 Bd1 kh8 na1", {.halfMoves = 8});
    const TChessboard before = *p.root;
    TMove reply{};
    EXPECT_TRUE(FindSingleSafeBlackReply(*p.root, reply));
    EXPECT_TRUE(reply.Equals(MakeMove(Sq("h8"), Sq("h7"))));
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}

TEST(SetUpProbes, LeaveTheNodeAsItWas)
{
    struct Probe {
        const char* name;
        bool whiteToMove;
        std::function<void(TChessboard&)> run;
    };
    const Probe probes[] = {
        {"CountAvoidingMateInOne", true, [](TChessboard& n) { CountBlackPiecesAvoidingMateInOne(n); }},
        {"CountMovableOfficers", false, [](TChessboard& n) { CountMovableBlackOfficers(n); }},
        {"ListAvoidingMateInOne", true,
            [](TChessboard& n) {
                TSquareList list;
                ListBlackPiecesAvoidingMateInOne(n, &list);
            }},
        {"OfficerAvoidsMateInThree", false, [](TChessboard& n) { CanBlackOfficerAvoidMateInThree(n); }},
        {"SafeMoves", true, [](TChessboard& n) { CountBlackPiecesWithSafeMoves(n); }},
        {"SingleSafeReply", false,
            [](TChessboard& n) {
                TMove reply{};
                FindSingleSafeBlackReply(n, reply);
            }},
        {"SingleEscapeDeep", false,
            [](TChessboard& n) {
                TMove escape{};
                FindSingleBlackEscapeDeep(n, escape);
            }},
        {"Classify", true,
            [](TChessboard& n) {
                TSquareList a, b, c;
                uint8_t level = 0;
                for (int s = 0; s < 64; ++s)
                    if (IsBlackPiece(n.squares[s]))
                        ClassifyBlackPieceMoves(n, static_cast<Square>(s), a, b, c, level);
            }},
        {"SafeCaptureForcingMate", true, [](TChessboard& n) { FindSafeCaptureForcingMate(n); }},
        {"QuietThreat", true, [](TChessboard& n) { HasQuietWhiteMateThreatTakingFlights(n); }},
        {"ShortWhiteMate", true, [](TChessboard& n) { ProbeShortWhiteMate(n); }},
        {"ConfiningDoubleCheck", true, [](TChessboard& n) { HasConfiningDoubleCheck(n); }},
        {"KingMarch", true, [](TChessboard& n) { CanWhiteKingMarchToBlackKing(n, 0); }},
        {"ForceKingMarch", true, [](TChessboard& n) { CanForceWhiteKingMarch(n, 1); }},
        {"UsefulOfficerMove", true, [](TChessboard& n) { HasUsefulWhiteOfficerMove(n); }},
        {"SoleGuard", true,
            [](TChessboard& n) {
                TSquareList list;
                FindCapturableSoleGuard(n, list);
            }},
    };
    const char* const positions[] = {
        "Kc5 Ra1 Na4 ka8",
        "Ke4 Rh1 Pd7 ke8 ra8 pa7 pb7",
        "Kc7 Rh2 Pa6 ka8 pa7 nh1 pg5",
        "Ke5 Qd2 Pa2 Ph2 kh8 na1 bf1 nh1",
        "Kb8 Ra8 Pa7 Bc7 kh8 pg7 ph7 na5 pc6 pc4 pb3",
    };
    for (const char* pieces : positions)
        for (const Probe& probe : probes) {
            SCOPED_TRACE(std::string(pieces) + " " + probe.name);
            TestPosition p(pieces, {.halfMoves = probe.whiteToMove ? 5 : 6});
            const TChessboard before = *p.root;
            probe.run(*p.root);
            EXPECT_TRUE(SameBoardFields(*p.root, before));
        }
}

TEST(ProbeShortWhiteMate, FindsTheMateWithinItsHalfMoves)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        bool expected;
    };
    // Kb6 leaves the king only b8, then Rh8 mates; there is no mate in one.
    const Case cases[] = {
        {"MateInTwo", 3, true},
        {"NoMateInOne", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc6 Rh1 ka8", {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(ProbeShortWhiteMate(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(HasQuietWhiteMateThreatTakingFlights, KnightTakesTheLastFlight)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // Ne7 takes g8 from the king and threatens Rd8 mate; without the rook nothing is threatened.
    const Case cases[] = {
        {"RookThreatensMate", "Ka1 Rd1 Nc6 kh8 pg7 ph7", true},
        {"NoRookNoThreat", "Ka1 Nc6 kh8 pg7 ph7", false},
        // Rd8 mates after any quiet rook move, but no move takes g8.
        {"KingKeepsItsFlight", "Ka1 Rd1 Nb1 kh8 pg7 ph7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 5});
        const TChessboard before = *p.root;
        EXPECT_EQ(HasQuietWhiteMateThreatTakingFlights(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}
