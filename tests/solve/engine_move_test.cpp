/*
 * Tests the choice of a move by material and simple position values, from the smallest helper up
 * to the full search. Reach entries are counted without pinned men, pieces are judged safe or not,
 * and capture sequences are added up in pawn units. EvaluateEngineMove scores the node reached by
 * a move from the mover's side, and FindEngineMove adds the best-scored move to a list. The
 * helpers below make moves on the next node slot, so a child is read before a sibling is made from
 * the same parent.
 */
#include "solve/engine_move.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "problems/move_vector.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// An odd count gives White the move and an even one Black, so the cases pick the side through this
// number.
PositionOptions Left(uint16_t halfMoves) { return {.derive = Derive::SetUp, .halfMoves = halfMoves}; }

// Both marks are bits set on top of the number in a reach entry, so one entry can carry either or
// both.
constexpr uint8_t P = ReachMarkPinned;
constexpr uint8_t X = ReachMarkXRay;

// Makes `text` on the next node slot with the move routine of the side to move; null when refused.
TChessboard* Made(TChessboard& node, const char* text)
{
    TChessboard& child = NextNodeSlot(node);
    TMove move = MoveFromText(text);
    const uint8_t answer = node.IsWhiteToMove() ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
    // Any answer other than kMoveMade counts as refused, including a move that would refute the
    // line at once.
    return answer == kMoveMade ? &child : nullptr;
}

// The first move of the side to move that its make-move routine makes.
TMove FirstMadeMove(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int n = node.IsWhiteToMove() ? GenerateAllWhiteMoves(node, moves) : GenerateAllBlackMoves(node, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // The make-move routine gets a copy, so the move returned is the one the generator wrote.
        TMove move = moves[i];
        if ((node.IsWhiteToMove() ? MakeWhiteMove(child, move) : MakeBlackMove(child, move)) == kMoveMade)
            return moves[i];
    }
    // The empty move stands for a side whose moves are all refused.
    return TMove{};
}

}  // namespace

TEST(EffectiveReachCount, PinnedMenAndThoseBehindAPinnedLineManDoNotCount)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> entries;
        int count;
    };
    // A pinned man is not counted, and a pinned line man also takes out those listed behind it. In
    // {1, 2 | P | X, 3 | X} the first entry counts, the second is pinned and the third stands
    // behind it, which makes 1. Once started, this carry also drops a later entry without the X
    // mark, so {1 | P | X, 2 | X, 3} gives 0.
    const Case cases[] = {
        {"Empty", {}, 0},
        {"Plain", {1, 2}, 2},
        {"Pinned", {1 | P}, 0},
        {"BehindAnother", {1, 2 | X}, 2},
        {"PinnedLineManWithOneBehind", {1 | P | X, 2 | X}, 0},
        {"PinnedLineManInTheMiddle", {1, 2 | P | X, 3 | X}, 1},
        {"TheCarryOutlastsAnXRayEntry", {1 | P | X, 2 | X, 3}, 0},
        {"AnUnpinnedBatteryCountsWhole", {1 | X, 2 | X, 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty case data() may be null, so a count of 0 must be answered without reading
        // an entry.
        EXPECT_EQ(EffectiveReachCount(c.entries.data(), static_cast<int>(c.entries.size())), c.count);
    }
}

TEST(ArePiecesSafe, ACheaperAttackerOrTooFewDefenders)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t colour;
        bool safe;
    };
    // The colour names the side whose pieces are judged. A pawn attacking the queen is enough to
    // make her unsafe, while the rook on d1, attacked by an equal rook, is held by its king. The
    // knight on e7 is pinned by the rook on e2, so its attack on d5 does not count; with that rook
    // on f2 it does.
    const Case cases[] = {
        {"NothingAttacked", "Ke1 Qd1 ke8 rh8", COLOUR_WHITE, true},
        {"QueenAttackedByAPawn", "Ke1 Qd4 ke8 pe5", COLOUR_WHITE, false},
        {"RookAttackedByARookAndDefended", "Ke1 Rd1 Pc2 ke8 rd8", COLOUR_WHITE, true},
        {"KnightAttackedByABishopUndefended", "Ke1 Nd4 ke8 bb6", COLOUR_WHITE, false},
        {"KnightAttackedByABishopAndDefended", "Ke1 Nd4 Pe3 ke8 bb6", COLOUR_WHITE, true},
        {"AttackedByAPinnedKnight", "Ka1 Re2 Nd5 ke8 ne7", COLOUR_WHITE, true},
        {"AttackedByAFreeKnight", "Ka1 Rf2 Nd5 ke8 ne7", COLOUR_WHITE, false},
        {"BlackQueenAttackedByARook", "Ke1 Rd1 ke8 qd5", COLOUR_BLACK, false},
        {"BlackRookDefendedTwiceAttackedOnce", "Ke1 Rd1 ke8 rd5 re5 qd8", COLOUR_BLACK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArePiecesSafe(BoardOf(c.pieces, Left(9)), c.colour), c.safe);
    }
}

TEST(CaptureGain, TheBestSequenceOfCaptures)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // odd: White's gain, even: Black's
        int32_t gain;
    };
    // Gains are in pawn units, and a side may decline to capture, so the result does not fall
    // below 0. Rook takes queen and pawn takes rook gives 9 - 5 = 4; queen takes a defended pawn
    // would give 1 - 9, so the answer is 0.
    const Case cases[] = {
        {"UndefendedQueen", "Ke1 Rd1 ke8 qd5", 9, 9},
        // The extra rooks keep White's line in play after Black's capture: with a bare king left the
        // capture would refute the line at once, and the make-move routine would not make it.
        {"QueenDefendedByAPawn", "Ke1 Rd1 Rh1 ke8 qd5 pc6", 9, 4},
        {"DefendedPawnIsNotWorthTheQueen", "Ke1 Qd1 ke8 pd5 pc6", 9, 0},
        {"BlackPiecesSafe", "Ke1 Rd1 ke8 qa6", 9, 0},
        {"BlackTakesAnUndefendedRook", "Ke1 Ra5 Rh2 ke8 qd5", 8, 5},
        {"BlackTakesTheQueenAndLosesTheRook", "Ke1 Rd1 Qd4 ke8 rd8", 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Left(c.halfMoves));
        const int32_t gain = p.Node().IsWhiteToMove() ? CaptureGainForWhite(p.Node()) : CaptureGainForBlack(p.Node());
        EXPECT_EQ(gain, c.gain);
    }
}

TEST(CaptureGain, NoHalfMoveLeftNoCapture)
{
    // The same men with nine half-moves left give a gain of 9 in the table above, so it is the
    // missing half-move that makes this 0.
    TestPosition p("Ke1 Rd1 ke8 qd5", Left(0));
    EXPECT_EQ(CaptureGainForWhite(p.Node()), 0);
}

TEST(EvaluateEngineMove, AnUndefendedQueenIsWorthNineHundredMore)
{
    // After the quiet king move the rook stays defended, so the queen does not take it.
    TestPosition p("Ke1 Rd1 ke8 qd5", Left(21));
    TChessboard* capture = Made(p.Node(), "d1d5");
    ASSERT_NE(capture, nullptr);
    // The capture is scored and checked before the quiet move is made, since both children come
    // from NextNodeSlot on the same parent.
    const int32_t captureScore = EvaluateEngineMove(*capture, MoveFromText("d1d5"));
    EXPECT_EQ(CaptureGainForBlack(*capture), 0);
    TChessboard* quiet = Made(p.Node(), "e1e2");
    ASSERT_NE(quiet, nullptr);
    const int32_t quietScore = EvaluateEngineMove(*quiet, MoveFromText("e1e2"));
    EXPECT_EQ(CaptureGainForBlack(*quiet), 0);
    // After the capture White has a rook against a bare king, 500. After the king move it is rook
    // against queen, 500 - 900 = -400, which makes the difference 900.
    EXPECT_EQ(captureScore - quietScore, 900);
    EXPECT_EQ(captureScore, 500);
}

TEST(EvaluateEngineMove, ThePositionalTermFromTheFirstHalfMoveCountOn)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        const char* move;
        int32_t score;
    };
    // The score is material plus the positional term: 300 + 20 = 320 for the knight, and 500 - 10
    // = 490 for either rook. Black's rook also scores positive because the mover's side is taken.
    // With 235 half-moves the same knight move gets its bare 300.
    const Case cases[] = {
        // The knight on c3 reaches d5 and e4, each counted twice: 5 x 4.
        {"KnightToTheCentre", "Ke1 Nb1 ke8", 237, "b1c3", 320},
        {"BelowTheCount", "Ke1 Nb1 ke8", 235, "b1c3", 300},
        // The rook on a4 reaches c4 to f4 (6) and stands on the fourth rank: -40 + 30.
        {"WhiteRookOnTheFourthRank", "Ke1 Ra1 ke8", 237, "a1a4", 490},
        // The black rook on a5 reaches c5 to f5: -10 x (8 - 4) + 30.
        {"BlackRookOnTheFifthRank", "Ke1 ke8 ra8", 238, "a8a5", 490},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, Left(c.halfMoves));
        TChessboard* child = Made(p.Node(), c.move);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(EvaluateEngineMove(*child, MoveFromText(c.move)), c.score);
    }
}

TEST(FindEngineMove, TakesTheUndefendedQueen)
{
    TestPosition p("Ke1 Rd1 ke8 qd5", Left(21));
    // Starting from 1 makes the change visible: the call must leave the stage at 2.
    p.Node().relaxationStage = 1;
    TMoveVector list;
    EXPECT_TRUE(FindEngineMove(p.Node(), list));
    EXPECT_EQ(p.Node().relaxationStage, 2);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_TRUE(list.moves[0].Equals(MoveFromText("d1d5")));
}

TEST(FindEngineMove, OfEqualScoresTheFirstGeneratedMove)
{
    // No move changes the material or leaves anything to take.
    for (const uint16_t halfMoves : {21, 20}) {
        SCOPED_TRACE(halfMoves);
        TestPosition p("Ke1 Nb1 kh8 ph7", Left(halfMoves));
        const TMove first = FirstMadeMove(p.Node());
        TMoveVector list;
        EXPECT_TRUE(FindEngineMove(p.Node(), list));
        ASSERT_EQ(list.Size(), 1u);
        // A later move with an equal score must not replace the best one so far. The expected move
        // is the first that can be made, since a generated move may still be refused.
        EXPECT_TRUE(list.moves[0].Equals(first));
    }
}

TEST(FindEngineMove, NothingWhenEveryMoveIsRefused)
{
    TestPosition p("Kb6 Qc7 ka8", Left(20));  // Black is stalemated
    TMoveVector list;
    // The move put in beforehand shows that a failed search neither adds to the list nor clears
    // it.
    list.Add(MoveFromText("a2a3"));
    EXPECT_FALSE(FindEngineMove(p.Node(), list));
    EXPECT_EQ(list.Size(), 1u);
}

TEST(FindEngineMove, TheDedupeFlagKeepsAListedMoveOnce)
{
    for (const uint8_t distinct : {1, 0}) {
        SCOPED_TRACE(distinct);
        TestPosition p("Ke1 Rd1 ke8 qd5", Left(21));
        TMoveVector list;
        list.distinctMoves = distinct;
        list.Add(MoveFromText("d1d5"));
        // The answer is true even when the list already holds the move and nothing is added. With
        // distinctMoves at 0 the same move goes in a second time, so the size becomes 2.
        EXPECT_TRUE(FindEngineMove(p.Node(), list));
        EXPECT_EQ(list.Size(), distinct ? 1u : 2u);
    }
}
