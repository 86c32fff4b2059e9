#include "search/probes/quicker_mate_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

bool Holds(const TMove* moves, int count, const char* from, const char* to, uint8_t promotion = 0)
{
    const TMove wanted = MakeMove(Sq(from), Sq(to), promotion);
    return std::any_of(moves, moves + count, [&](const TMove& m) { return m.Equals(wanted); });
}

}  // namespace

TEST(AddWhitePawnQueenPromotions, PushOnlyOutOfCheckOrBlockingIt)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool push;
        int count;
    };
    const Case cases[] = {
        {"NotInCheck", "Kh1 Pg7 kc5", true, 1},
        {"PushBlocksTheCheck", "Kh8 Pg7 ra8 kc5", true, 1},
        {"PushLeavesTheCheck", "Kh1 Pg7 ra1 kc5", false, 0},
        {"PushAndCapture", "Kh1 Pg7 nh8 kc5", true, 2},
        {"CaptureOfTheChecker", "Kh1 Pg7 rh8 kc5", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        TMove moves[3];
        const uint8_t n = AddWhitePawnQueenPromotions(p.Node(), moves, Sq("g7"));
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(Holds(moves, n, "g7", "g8", KIND_QUEEN), c.push);
        for (uint8_t i = 0; i < n; ++i)
            EXPECT_EQ(moves[i].Promotion(), KIND_QUEEN);
    }
}

TEST(AddWhiteCapturesOnSquare, SafeCapturesThatThreatenMate)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;  // null: none
        bool added;
    };
    // Rxe5 threatens Re8 mate, and nothing black can take back on e5.
    const Case cases[] = {
        {"ThreatensMate", "Kg1 Re1 kh8 pg7 ph7 qe5", "e5", true},
        {"NoSquare", "Kg1 Re1 kh8 pg7 ph7 qe5", nullptr, false},
        {"InCheckFromAnotherPiece", "Kg1 Re1 kh8 pg7 ph7 qe5 bh2", "e5", false},
        // The rook can be taken back on e5.
        {"TakenBack", "Kg1 Re1 kh8 pg7 ph7 qe5 nd7", "e5", false},
        // Without the back-rank threat the capture is no candidate.
        {"NoThreat", "Kg1 Re1 kh8 pg7 qe5", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        TMove list[kMaxMoves];
        const uint8_t n = AddWhiteCapturesOnSquare(p.Node(), c.square ? Sq(c.square) : kNoSquare, 0, list);
        EXPECT_EQ(n, c.added ? 1 : 0);
        if (c.added) {
            EXPECT_TRUE(Holds(list, n, "e1", "e5"));
            // A move held already is not added twice.
            EXPECT_EQ(AddWhiteCapturesOnSquare(p.Node(), Sq(c.square), n, list), n);
        }
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(CollectForcingWhiteCandidates, ChecksAndThreatsOnly)
{
    // The knight's two checks; no other move threatens anything.
    TestPosition p("Ke1 Ne5 kh8", {.halfMoves = 9});
    TMove moves[kMaxMoves];
    const uint8_t n = CollectForcingWhiteCandidates(p.Node(), moves);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(Holds(moves, n, "e5", "f7"));
    EXPECT_TRUE(Holds(moves, n, "e5", "g6"));

    // Nxd5 wins a pawn but leaves White's material below Black's, without check or threat.
    TestPosition r("Ke1 Nc3 kh8 pd5 ra8", {.halfMoves = 9});
    EXPECT_EQ(CollectForcingWhiteCandidates(r.Node(), moves), 0);

    // Re8 checks; every rook move along the first rank keeps the back-rank threat.
    TestPosition q("Kg1 Re1 kh8 pg7 ph7", {.halfMoves = 9});
    const uint8_t m = CollectForcingWhiteCandidates(q.Node(), moves);
    EXPECT_TRUE(Holds(moves, m, "e1", "e8"));
    EXPECT_TRUE(Holds(moves, m, "e1", "a1"));
}

TEST(LineObstructionToBlackKing, WeighsTheBandLineFromTwoStepsOff)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        uint8_t weight;
    };
    // The black king stands on e8; the lines run along the bands of its file and rank.
    const Case cases[] = {
        {"WithinTwoSteps", "Kh1 ke8 Nc6", "c6", 0},
        {"OpenRankLine", "Kh1 ke8", "a7", 0},
        {"OpenFileLine", "Kh1 ke8", "f2", 0},
        {"PieceTwoStepsOffCounts", "Kh1 ke8 Nc8", "a8", 1},
        {"PieceBesideTheKingIsNotOnTheLine", "Kh1 ke8 Nd8", "a8", 0},
        {"TheSquareItselfLeftOut", "Kh1 ke8 Na8", "a8", 0},
        {"TwoPlainPieces", "Kh1 ke8 Nd5 Bd3", "d1", 2},
        {"DefendedBlackPiece", "Kh1 ke8 nf5 pg6", "f1", 8},
        {"UndefendedBlackPiece", "Kh1 ke8 nf4", "f1", 1},
        {"BlockedWhitePawn", "Kh1 ke8 Pc7 nc8", "a7", 8},
        {"WhitePawnThatCanTake", "Kh1 ke8 Pc7 nc8 nb8", "a7", 1},
        {"OffBothBands", "Kh1 ke8", "a1", kNoLineToBlackKing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 11});
        const Square s = Sq(c.square);
        EXPECT_EQ(LineObstructionToBlackKing(p.Node(), FileOf(s), RankOf(s)), c.weight);
    }
}
