/*
 * Tests the move generators on two levels. Small positions fix the exact lists for single pieces,
 * order included, and cover promotion, en passant, castling and answers to check. Random lines
 * then compare the side-wide lists: captures and gaining moves must equal what a filter picks from
 * all moves, and PutGainingMovesFirst must only reorder. Many positions use Derive::None and set
 * the check field by hand, since the generators go by that field and by the line of parent nodes.
 */
#include "board/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "board/side_moves.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

using V = std::vector<std::string>;

// The flag picks the generator, whoever is to move in the position.
V Moves(const TChessboard& b, const char* square, bool white)
{
    TMove moves[kMaxMoves];
    const uint8_t n =
        white ? GenerateWhitePieceMoves(b, Sq(square), moves) : GenerateBlackPieceMoves(b, Sq(square), moves);
    return MoveTexts(moves, n);
}

// The moves as (from, to, promotion), sorted: equal for the same moves in any order.
std::vector<std::tuple<int, int, int>> MoveKeys(const TMove* moves, int count)
{
    std::vector<std::tuple<int, int, int>> out;
    for (int m = 0; m < count; ++m)
        out.emplace_back(moves[m].from, moves[m].to, moves[m].Promotion());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(GenerateBlackPieceMoves, PawnPromotesByPushThenCapture)
{
    TestPosition p({"Kh1", "kh8", "pa2", "Rb1"}, {.derive = Derive::None});
    // Each target appears once per promotion piece, in the same order for the push to a1 and the
    // capture on b1.
    EXPECT_EQ(Moves(*p.root, "a2", false),
        (V{"a2a1=12", "a2a1=8", "a2a1=4", "a2a1=16", "a2b1=12", "a2b1=8", "a2b1=4", "a2b1=16"}));
}

TEST(GenerateBlackPieceMoves, FixedOrdersAndTheMarkedPawn)
{
    TestPosition p({"Ka1", "kh8", "bd4", "rd5", "ne5", "qb2"}, {.derive = Derive::None});
    // The knight on e5 closes one diagonal at once, and the queen on b2 ends another after c3.
    EXPECT_EQ(Moves(*p.root, "d4", false), (V{"d4c5", "d4b6", "d4a7", "d4e3", "d4f2", "d4g1", "d4c3"}));
    EXPECT_EQ(Moves(*p.root, "e5", false), (V{"e5d3", "e5d7", "e5c4", "e5c6", "e5f3", "e5f7", "e5g4", "e5g6"}));
    EXPECT_EQ(Moves(*p.root, "b2", false).front(), "b2b3");   // queen: rook moves first
    // From b2 there are 7 squares along the file and 7 along the rank. The diagonals give a1,
    // where the white king stands, a3, c1 and c3, which lies in front of the bishop on d4.
    EXPECT_EQ(Moves(*p.root, "b2", false).size(), 14u + 4u);  // rook moves, then one per diagonal
    PutPiece(*p.root, Sq("c5"), BLACK_PAWN_FIXED);
    // The square c4 is free, so the empty list comes from the piece code and not from a block.
    EXPECT_TRUE(Moves(*p.root, "c5", false).empty());
}

TEST(GenerateWhitePieceMoves, EnPassantNeedsTheDoubleStepOfTheLine)
{
    TestPosition p({"Ka1", "kh8", "Pe5", "pd7"}, {.derive = Derive::None});
    TChessboard& child = p.PlayByHand("d7", "d5");
    EXPECT_EQ(Moves(child, "e5", true), (V{"e5e6", "e5d6"}));

    // The pieces stand as after d7-d5, but without a parent node nothing proves the double step,
    // so only the push is left.
    TestPosition noParent({"Ka1", "kh8", "Pe5", "pd5"}, {.derive = Derive::None});
    EXPECT_EQ(Moves(*noParent.root, "e5", true), (V{"e5e6"}));
}

TEST(GenerateWhiteKingMoves, PseudoLegalStepsAndCastling)
{
    TestPosition p({"Ke1", "Rh1", "Ra1", "ke8", "bb4"}, {.derive = Derive::None});
    // e1-d2 is attacked by the bishop but still listed.
    EXPECT_EQ(Moves(*p.root, "e1", true), (V{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1", "e1g1", "e1c1"}));

    TestPosition attacked({"Ke1", "Rh1", "Ra1", "ke8", "rf8"}, {.derive = Derive::None});
    EXPECT_EQ(Moves(*attacked.root, "e1", true).back(), "e1c1");

    // The rook attacks b1, which only the castling rook passes; the king goes over d1 to c1, so
    // castling stays allowed.
    TestPosition onlyB1({"Ke1", "Ra1", "ke8", "rb8"}, {.derive = Derive::None});
    EXPECT_EQ(Moves(*onlyB1.root, "e1", true).back(), "e1c1");

    TestPosition check({"Ke1", "Rh1", "ke8", "re7"}, {.derive = Derive::None});
    // Castling out of check is ruled out through this field, which has to be set by hand here.
    check.root->whiteKingCheck = Sq("e7");
    EXPECT_NE(Moves(*check.root, "e1", true).back(), "e1g1");
}

TEST(GenerateWhiteKingMoves, CastlingRightsComeFromTheLineAndTheRoot)
{
    // The rook left h1 and came back: no castling.
    TestPosition p({"Ke1", "Rh1", "ke8", "pa7"}, {.derive = Derive::None});
    p.PlayByHand("h1", "h2");
    TChessboard& back = p.PlayByHand("h2", "h1");
    EXPECT_EQ(Moves(back, "e1", true).back(), "e1f1");

    // No rook on h1 in the root: no castling later either.
    TestPosition noRoot({"Ke1", "Rh2", "ke8"}, {.derive = Derive::None});
    TChessboard& later = noRoot.PlayByHand("h2", "h1");
    // With the last move overwritten, the node itself no longer tells of a rook arriving on h1.
    // The answer then rests on the root, where h1 is empty.
    later.lastMove = MakeMove(Sq("a1"), Sq("a1"));
    EXPECT_FALSE(HasCastlingRight(later, Sq("e1"), Sq("h1")));
}

TEST(GenerateBlackKingMoves, CastlesOnTheEighthRank)
{
    TestPosition p({"Ka1", "ke8", "rh8", "ra8"}, {.derive = Derive::None});
    const V moves = Moves(*p.root, "e8", false);
    // Without this guard, size() - 2 would wrap around on a shorter list and read out of bounds.
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[moves.size() - 2], "e8g8");
    EXPECT_EQ(moves.back(), "e8c8");
}

TEST(GenerateWhitePawnMoves, CheckEvasions)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* checker;  // "" for double check
        const char* pawn;
        V moves;
    };
    // A knight's check cannot be blocked, so only its capture helps. The bishop on a5 checks over
    // b4, c3 and d2: c2-c3 and b2-b4 block it, while b2-b3 would not. In double check no pawn move
    // helps, not even taking the knight on d3.
    const Case cases[] = {
        {"KnightCheckCaptureLeft", {"Ke1", "kh8", "nd3", "Pc2"}, "d3", "c2", {"c2d3"}},
        {"KnightCheckCaptureRight", {"Ke1", "kh8", "nd3", "Pe2"}, "d3", "e2", {"e2d3"}},
        {"BishopCheckBlockPush", {"Ke1", "kh8", "ba5", "Pc2"}, "a5", "c2", {"c2c3"}},
        {"BishopCheckBlockDouble", {"Ke1", "kh8", "ba5", "Pb2"}, "a5", "b2", {"b2b4"}},
        {"BishopCheckNothing", {"Ke1", "kh8", "ba5", "Pf2"}, "a5", "f2", {}},
        {"DoubleCheck", {"Ke1", "kh8", "nd3", "re8", "Pc2"}, "", "c2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::None});
        p.root->whiteKingCheck = *c.checker ? Sq(c.checker) : kDoubleCheck;
        EXPECT_EQ(Moves(*p.root, c.pawn, true), c.moves);
    }
}

TEST(GenerateWhitePawnCheckEvasions, EnPassantOnTheCheckingPawn)
{
    TestPosition p({"Kd4", "kh8", "Pe5", "pd7"}, {.derive = Derive::None});
    TChessboard& child = p.PlayByHand("d7", "d5");
    // The checker is on d5 but the capture lands on d6, so en passant has to be recognised apart
    // from a capture on the checker's own square. The push e5-e6 drops out of the list.
    child.whiteKingCheck = Sq("d5");
    EXPECT_EQ(Moves(child, "e5", true), (V{"e5d6"}));
    TMove moves[8];
    // The generator runs as an argument, so moves is filled before MoveTexts reads it. File 4,
    // rank 4 is e5.
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePawnCapturesInCheck(child, 4, 4, moves)), (V{"e5d6"}));
}

TEST(GenerateWhitePieceCaptures, CapturesOnlyInFixedOrder)
{
    TestPosition p({"Ka1", "kh8", "Pb7", "ra8", "nc8", "Qd4", "pd6", "Pd5", "bf6", "Ng1", "rh3"},
        {.derive = Derive::None});
    TMove moves[kMaxMoves];
    // The quiet promotion on b8 is possible but left out, because only captures are listed.
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePieceCaptures(*p.root, Sq("b7"), moves)),
        (V{"b7a8=12", "b7a8=8", "b7a8=4", "b7a8=16", "b7c8=12", "b7c8=8", "b7c8=4", "b7c8=16"}));
    // White's own pawn on d5 shields d6 from the queen, so f6 is the only capture.
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePieceCaptures(*p.root, Sq("d4"), moves)), (V{"d4f6"}));
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePieceCaptures(*p.root, Sq("g1"), moves)), (V{"g1h3"}));
    EXPECT_EQ(MoveTexts(moves, GenerateWhitePieceCaptures(*p.root, Sq("a1"), moves)), (V{}));
}

// Out of check the side's capture lists are the gaining moves among all of its moves: the
// captures and en-passant captures, and with the quiet promotions also every promotion.
TEST(GenerateWhiteCaptures, AreTheGainingMovesAmongAllMoves)
{
    std::mt19937 rng(20261223);
    int positions = 0, enPassant = 0, promotions = 0;
    for (int i = 0; i < 4000 && positions < 500; ++i) {
        auto line = RandomLine(rng, true);
        if (!line || IsCheckCode(line->last->whiteKingCheck))
            continue;
        const TChessboard& node = *line->last;
        ++positions;
        TMove all[kMaxSideMoves];
        const int count = GenerateAllWhiteMoves(node, all);
        TMove captures[kMaxSideMoves], gaining[kMaxSideMoves];
        int expectedCaptures = 0, expectedGaining = 0;
        TMove wantCaptures[kMaxSideMoves], wantGaining[kMaxSideMoves];
        for (int m = 0; m < count; ++m) {
            const bool pawn = node.squares[all[m].from] == WHITE_PAWN;
            // A pawn changing file counts as a capture even when the target square is empty, which
            // is how en passant shows up here.
            const bool sideways = pawn && FileOf(all[m].from) != FileOf(all[m].to);
            const bool capture = IsBlackPiece(node.squares[all[m].to]) || sideways;
            enPassant += sideways && node.squares[all[m].to] == 0 ? 1 : 0;
            promotions += all[m].Promotion() != 0 ? 1 : 0;
            if (capture)
                wantCaptures[expectedCaptures++] = all[m];
            // Promotions that capture go into both lists; quiet ones go into this one only.
            if (capture || all[m].Promotion() != 0)
                wantGaining[expectedGaining++] = all[m];
        }
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(MoveKeys(captures, GenerateAllWhiteCaptures(node, captures)),
            MoveKeys(wantCaptures, expectedCaptures));
        EXPECT_EQ(MoveKeys(gaining, GenerateWhiteGainingMoves(node, gaining)), MoveKeys(wantGaining, expectedGaining));
    }
    // These bounds keep the comparison from passing on too few positions, or on a sample without
    // en passant or promotions.
    EXPECT_GT(positions, 300);
    EXPECT_GT(enPassant, 0);
    EXPECT_GT(promotions, 20);
}

// The gaining moves go to the front: the same moves, those that take a man or promote before all
// others, and their number answered; for both sides, in check or not.
TEST(PutGainingMovesFirst, KeepsEveryMoveAndFrontsTheGains)
{
    std::mt19937 rng(20261224);
    int positions = 0, mixed = 0;
    for (int i = 0; i < 3000 && positions < 400; ++i) {
        auto line = RandomLine(rng, i % 2 == 0);
        if (!line)
            continue;
        const TChessboard& node = *line->last;
        ++positions;
        TMove moves[kMaxSideMoves];
        const int count =
            node.IsWhiteToMove() ? GenerateAllWhiteMoves(node, moves) : GenerateAllBlackMoves(node, moves);
        TMove before[kMaxSideMoves];
        // The reordering works in place, so the original list is saved first to show that no move
        // was lost or doubled.
        std::copy(moves, moves + count, before);
        const int front = PutGainingMovesFirst(node, moves, count);
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(MoveKeys(moves, count), MoveKeys(before, count));
        int gains = 0;
        for (int m = 0; m < count; ++m) {
            // A gain here needs a man on the target square or a promotion. En passant lands on an
            // empty square and so belongs to the rest, unlike in the capture lists above.
            const bool gain = node.squares[moves[m].to] != 0 || moves[m].Promotion() != 0;
            gains += gain ? 1 : 0;
            // Holds for each index only if the gains form one unbroken block at the front.
            EXPECT_EQ(gain, m < front) << m;
        }
        EXPECT_EQ(front, gains);
        // Only a list with both kinds of move can show a wrong order, so such positions are
        // counted and a minimum is required below.
        mixed += front > 0 && front < count ? 1 : 0;
    }
    EXPECT_GT(positions, 300);
    EXPECT_GT(mixed, 100);
}
