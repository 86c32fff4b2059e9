// The small services of the square predicates: common neighbours and the king-route detour test,
// open lines with a square vacated, the black pin test, pins with a square vacated and the
// promotion-guard test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/directions.h"
#include "board/forcing_tests.h"
#include "board/king_lines.h"
#include "board/king_route_tests.h"
#include "board/line_helpers.h"
#include "board/position_tests.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

std::vector<std::string> Names(const TSquareList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i)
        out.push_back(SquareName(list.squares[i]));
    return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(ListCommonNeighbours, EachShapeInItsOrder)
{
    struct Case {
        const char *a, *b;
        Texts expected;
    };
    const Case cases[] = {
        {"a1", "c3", {"b2"}},
        {"a1", "c1", {"b2", "b1"}},  // the rank below is off the board
        {"d4", "f4", {"e5", "e4", "e3"}},
        {"d4", "f5", {"e4", "e5"}},
        {"d4", "e6", {"d5", "e5"}},
        {"h4", "h6", {"g5", "h5"}},
        {"d4", "d2", {"c3", "d3", "e3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "-" + c.b);
        TSquareList list;
        list.count = 7;  // a stale count is reset
        ListCommonNeighbours(Sq(c.a), Sq(c.b), list);
        EXPECT_EQ(Names(list), c.expected);
    }
}

TEST(CanWhiteKingReachFromSquares, NextToAnyOrTwoStepsFromAllButTheLast)
{
    const TChessboard b = BoardOf({"Ka1", "kh8"});
    const uint8_t path[] = {Sq("a1"), Sq("a3")};
    // Next to a listed square, the last one included.
    EXPECT_TRUE(CanWhiteKingReachFromSquares(b, path, 2, Sq("b4")));
    EXPECT_TRUE(CanWhiteKingReachFromSquares(b, path, 1, Sq("b1")));
    // Two steps from the only (last) square: not tested.
    EXPECT_FALSE(CanWhiteKingReachFromSquares(b, path, 1, Sq("c1")));
    // Two steps from an earlier square with a free common neighbour (b1 or b2).
    EXPECT_TRUE(CanWhiteKingReachFromSquares(b, path, 2, Sq("c1")));
    // Both common neighbours closed: b1 holds a white piece, b2 is guarded by the rook.
    const TChessboard closed = BoardOf({"Ka1", "kh8", "Pb1", "rh2"});
    EXPECT_FALSE(CanWhiteKingReachFromSquares(closed, path, 2, Sq("c1")));
    EXPECT_FALSE(CanWhiteKingReachFromSquares(b, path, 0, Sq("a2")));
}

TEST(CanKingReachFromSquares, BlackTwinUsesBlackPiecesAndWhiteAttacks)
{
    const uint8_t path[] = {Sq("h8"), Sq("h6")};
    EXPECT_TRUE(CanKingReachFromSquares<false>(BoardOf({"Ka1", "kh8"}), path, 2, Sq("f8")));
    // The common neighbours of h8 and f8: g8 holds a black knight, g7 is covered by the rook.
    EXPECT_FALSE(CanKingReachFromSquares<false>(BoardOf({"Ka1", "kh8", "ng8", "Rg1"}), path, 2, Sq("f8")));
}

TEST(IsPathOpenWithSquareVacated, KnightJumpsLinesAndTheVacatedBlocker)
{
    const TChessboard b = BoardOf({"Ke1", "ka8", "Pd7", "nd6"});
    // The pawn on d7 promotes on d8; d6 holds a knight.
    EXPECT_TRUE(IsPathOpenWithSquareVacated(b, 3, 6, 3, 7, 3, 7));   // from = to
    EXPECT_TRUE(IsPathOpenWithSquareVacated(b, 3, 6, 3, 7, 2, 5));   // knight jump d8-c6
    EXPECT_TRUE(IsPathOpenWithSquareVacated(b, 3, 6, 3, 7, 3, 5));   // d7 counts as empty
    EXPECT_FALSE(IsPathOpenWithSquareVacated(b, 3, 6, 3, 7, 3, 4));  // d6 blocks
    EXPECT_TRUE(IsPathOpenWithSquareVacated(b, 3, 6, 3, 7, 6, 4));   // diagonal d8-g5
    EXPECT_FALSE(IsPathOpenWithSquareVacated(b, 3, 6, 3, 7, 4, 4));  // no line
}

TEST(PathMoveWithSquareVacated, PromotionsThatAttackTheTarget)
{
    const TChessboard b = BoardOf({"Ke1", "ka1", "Pd7", "nd6"});
    TMove out[2] = {};
    EXPECT_EQ(PathMoveWithSquareVacated(b, 3, 6, 3, 7, 2, 5, out), 1);
    EXPECT_EQ(MoveTexts(out, 1), (Texts{"d7d8=16"}));
    EXPECT_EQ(PathMoveWithSquareVacated(b, 3, 6, 3, 7, 7, 7, out), 2);
    EXPECT_EQ(MoveTexts(out, 2), (Texts{"d7d8=12", "d7d8=8"}));
    EXPECT_EQ(PathMoveWithSquareVacated(b, 3, 6, 3, 7, 6, 4, out), 2);
    EXPECT_EQ(MoveTexts(out, 2), (Texts{"d7d8=12", "d7d8=4"}));
    EXPECT_EQ(PathMoveWithSquareVacated(b, 3, 6, 3, 7, 3, 4, out), 0);
    EXPECT_EQ(PathMoveWithSquareVacated(b, 3, 6, 3, 7, 4, 4, out), 0);
}

TEST(IsBlackPiecePinned, Examples)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* square;
        bool pinned;
    };
    const Case cases[] = {
        {"KnightOnKingFile", {"Ka1", "ke8", "ne6", "Re1"}, "e6", true},
        {"RookOnKingFile", {"Ka1", "ke8", "re6", "Re1"}, "e6", false},
        {"PawnThatCanPush", {"Ka1", "ke8", "pe6", "Re1"}, "e6", false},
        {"PawnBlocked", {"Ka1", "ke8", "pe6", "Re5"}, "e6", true},
        {"BlockedFixedPawnIsNotExempt", {"Ka1", "ke8", "pe6", "Re1"}, "e6", true},
        {"PawnOnRank", {"Ka1", "ke5", "pc5", "Ra5"}, "c5", true},
        {"BishopOnDiagonal", {"Ka1", "kh8", "bf6", "Bc3"}, "f6", false},
        {"RookOnDiagonal", {"Ka1", "kh8", "rf6", "Qc3"}, "f6", true},
        {"WrongKindBehind", {"Ka1", "kh8", "nf6", "Rc3"}, "f6", false},
        {"PieceBetween", {"Ka1", "ke8", "ne6", "ne7", "Re1"}, "e6", false},
        {"EdgeReached", {"Ka1", "ke8", "ne6"}, "e6", false},
        {"NotAligned", {"Ka1", "ke8", "nf6", "Re1"}, "f6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        if (std::string(c.name) == "BlockedFixedPawnIsNotExempt")
            b.squares[Sq("e6")] = BLACK_PAWN_FIXED;
        const Square s = Sq(c.square);
        EXPECT_EQ(IsBlackPiecePinned(b, FileOf(s), RankOf(s)), c.pinned);
    }
}

TEST(IsWhitePinnedWithSquareVacated, JudgesWithThePieceLiftedAndPutsItBack)
{
    // The en-passant exposure along the fifth rank: both pawns leave it.
    TChessboard b = BoardOf({"Ka5", "Pb5", "pc5", "rh5", "kh8"});
    const TChessboard before = b;
    EXPECT_FALSE(IsWhiteMovePinned(b, Sq("b5"), Sq("c6")));
    EXPECT_TRUE(IsWhitePinnedWithSquareVacated(b, 1, 4, 2, 5, Sq("c5")));
    EXPECT_TRUE(SameBoardFields(b, before));
    // An empty vacated square changes nothing.
    EXPECT_FALSE(IsWhitePinnedWithSquareVacated(b, 1, 4, 2, 5, Sq("d4")));
    // The kept officer squares come back when a white officer is lifted (their order may change).
    TChessboard r = BoardOf({"Ke1", "Ra3", "Rb3", "Bd2", "bb4", "kh8"});
    EXPECT_TRUE(IsWhitePinnedWithSquareVacated(r, 3, 1, 3, 2, Sq("a3")));  // d2 is pinned either way
    EXPECT_EQ(r.whiteRookCount, 2);
    EXPECT_TRUE((r.whiteRookSquares[0] == Sq("a3") && r.whiteRookSquares[1] == Sq("b3")) ||
        (r.whiteRookSquares[0] == Sq("b3") && r.whiteRookSquares[1] == Sq("a3")));
    EXPECT_EQ(r.squares[Sq("a3")], WHITE_ROOK);
}

TEST(DoesWhiteMoveKeepPromotionGuard, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char *from, *to;
        bool keeps;
    };
    const Case cases[] = {
        {"NoBlackPawns", {"Kh3", "ka8", "Rg1"}, "g1", "g5", true},
        {"LeavesTheOnlyGuard", {"Kh3", "ka8", "Rg1", "pd2"}, "g1", "g5", false},
        {"StaysOnTheGuardRank", {"Kh3", "ka8", "Rg1", "pd2"}, "g1", "f1", true},
        {"GivesCheck", {"Kh3", "ka5", "Rg1", "pd2"}, "g1", "g5", true},
        {"AnotherGuardLeft", {"Kh3", "ka8", "Rg1", "Nc3", "pd2"}, "g1", "g5", true},
        {"PromotionSquareOccupied", {"Kh3", "ka8", "Rg1", "Nd1", "pd2"}, "g1", "g5", true},
        {"CapturesThePawn", {"Ke1", "ka8", "pd2", "nh6"}, "e1", "d2", true},
        {"KingWalksAway", {"Ke1", "ka8", "pd2", "nh6"}, "e1", "f2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        EXPECT_EQ(DoesWhiteMoveKeepPromotionGuard(b, Sq(c.from), Sq(c.to)), c.keeps);
        EXPECT_EQ(std::memcmp(b.squares, before.squares, 64), 0);
        EXPECT_EQ(b.whiteKingFile, before.whiteKingFile);
        EXPECT_EQ(b.whiteKingRank, before.whiteKingRank);
        EXPECT_EQ(b.whiteRookCount, before.whiteRookCount);
        EXPECT_EQ(b.blackPawnCount, before.blackPawnCount);
    }
}
