/*
 * Checks how a move's sort key is computed and how the finished list is sorted and cut.
 * ComputeFinalMoveKey joins a fine term, four times a coarse term, the bias and a tablebase score
 * into one small signed number, and lower keys come first. FinishFinalPass then takes the bias off
 * again, sorts the moves and returns how many of them to keep. Keys are stored in the unsigned
 * score byte of a move, so they must be cast to int8_t before they are compared.
 */
#include "heuristics/ordering/final_pass_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The coarse term counts four times: -3 + 4 * 2 = 5. The sum is held between -127 and 125, and a
// tablebase score adds its value less 5, so 12 adds 7. That happens before the clamp: 100 + 24 +
// 195 = 319 becomes 125. In the wrapping row 127 + 1 turns into -128, which the clamp lifts to
// -127.
TEST(ComputeFinalMoveKey, Cases)
{
    const struct {
        const char* name;
        int8_t fine;
        int8_t coarse;
        bool bias;
        uint8_t tablebaseScore;  // kNoTablebaseScore: the scores are not valid
        int expected;
    } cases[] = {
        {"FineAndCoarse", -3, 2, false, kNoTablebaseScore, 5},
        {"ClampedBelow", 0, -50, false, kNoTablebaseScore, -127},
        {"ClampedAbove", 100, 50, false, kNoTablebaseScore, 125},
        // Fine plus bias wraps as a signed byte before the coarse term is added.
        {"FineAndBiasWrap", 127, 0, true, kNoTablebaseScore, -127},
        {"BiasAddsOne", 4, 0, true, kNoTablebaseScore, 5},
        {"TablebaseScoreFiveKeepsTheKey", 6, 1, false, 5, 10},
        {"TablebaseScoreAdds", 0, 0, false, 12, 7},
        {"TablebaseScorePushesPastTheClamp", 100, 6, false, 200, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOrderingContext ctx;
        ctx.m_bBias = c.bias;
        const TMove move = MoveFromText("e2e4");
        if (c.tablebaseScore != kNoTablebaseScore) {
            ctx.m_bTablebaseScoresValid = true;
            // Another move with score 1 fills the first slot, so the score must be found by
            // comparing moves; reading the first entry would add -4.
            ctx.m_aTablebaseMoves[0] = MoveFromText("a2a3");
            ctx.m_aTablebaseMoves[0].score = 1;
            ctx.m_aTablebaseMoves[1] = move;
            ctx.m_aTablebaseMoves[1].score = c.tablebaseScore;
            ctx.m_ucTablebaseMoveCount = 2;
        }
        EXPECT_EQ(ComputeFinalMoveKey(ctx, move, c.fine, c.coarse), c.expected);
    }
}

// The listed a2a3 would add 35, but e2e4 is not in the list and keeps its 3.
TEST(ComputeFinalMoveKey, MoveWithoutTablebaseScoreKeepsItsKey)
{
    TOrderingContext ctx;
    ctx.m_bTablebaseScoresValid = true;
    ctx.m_aTablebaseMoves[0] = MoveFromText("a2a3");
    ctx.m_aTablebaseMoves[0].score = 40;
    ctx.m_ucTablebaseMoveCount = 1;
    EXPECT_EQ(ComputeFinalMoveKey(ctx, MoveFromText("e2e4"), 3, 0), 3);
}

// Move i starts on square i, so the from square still tells a move's original place after sorting.
std::vector<TMove> KeyedMoves(const std::vector<int8_t>& keys)
{
    std::vector<TMove> moves;
    for (size_t i = 0; i < keys.size(); ++i) {
        TMove m = MakeMove(static_cast<Square>(i), static_cast<Square>(i + 8), 0);
        m.score = static_cast<uint8_t>(keys[i]);
        moves.push_back(m);
    }
    return moves;
}

std::vector<int> KeysOf(const std::vector<TMove>& moves)
{
    std::vector<int> keys;
    for (const TMove& m : moves)
        keys.push_back(static_cast<int8_t>(m.score));
    return keys;
}

// Taking the bias off lowers each key by one: 127, -127, 3, 125, -5 become 126, -128, 2, 124, -6
// before the sort. Since biased keys start at -127, the subtraction cannot wrap.
TEST(FinishFinalPass, BiasRemovalAndSignedSort)
{
    TestPosition position("Ke1 ke8 Qd1");
    TOrderingContext ctx;
    ctx.m_bBias = true;
    std::vector<TMove> moves = KeyedMoves({127, -127, 3, 125, -5});
    ctx.m_nCount = static_cast<int>(moves.size());
    EXPECT_EQ(FinishFinalPass(position.Node(), ctx, moves.data(), 4), 4);
    EXPECT_EQ(KeysOf(moves), (std::vector<int>{-128, -6, 2, 124, 126}));
    EXPECT_EQ(moves[4].from, 0);  // the illegal move, still last

    // A key from the sort indications keeps every key as it is.
    ctx.m_bIndicationKey = true;
    // Here -128 is a valid key. Lowering it by one would wrap to 127 and send the first move to
    // the end.
    moves = KeyedMoves({127, -128, 3});
    ctx.m_nCount = 3;
    FinishFinalPass(position.Node(), ctx, moves.data(), 2);
    EXPECT_EQ(KeysOf(moves), (std::vector<int>{-128, 3, 127}));
}

TEST(FinishFinalPass, EqualKeysKeepTheirOrder)
{
    TestPosition position("Ke1 ke8 Qd1");
    TOrderingContext ctx;
    std::vector<TMove> moves = KeyedMoves({4, 1, 4, 1});
    ctx.m_nCount = 4;
    FinishFinalPass(position.Node(), ctx, moves.data(), 4);
    const std::vector<int> from = {moves[0].from, moves[1].from, moves[2].from, moves[3].from};
    EXPECT_EQ(from, (std::vector<int>{1, 3, 0, 2}));
}

// With the flag set, 40 legal moves lose their last 8. The cut never goes below 25, so 27 moves
// shrink only to 25, and 24 are left whole.
TEST(FinishFinalPass, WorstMoveCut)
{
    const struct {
        const char* name;
        int count;
        int illegal;
        bool skipWorst;
        int expected;
    } cases[] = {
        {"ThreeIllegalOfThirty", 30, 3, false, 27},
        {"CutRaisedToTwentyFive", 30, 3, true, 25},
        {"FortyLegalMoves", 40, 0, true, 32},
        {"BelowTwentyFiveUncut", 24, 0, true, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position("Ke1 ke8 Qd1");
        if (c.skipWorst)
            position.Node().heuristics |= SH_SKIPWORSTWHITEMOVES;
        TOrderingContext ctx;
        std::vector<int8_t> keys(static_cast<size_t>(c.count), 0);
        for (int i = 0; i < c.illegal; ++i)
            keys[static_cast<size_t>(i)] = kFinalKeyIllegal;
        std::vector<TMove> moves = KeyedMoves(keys);
        ctx.m_nCount = c.count;
        EXPECT_EQ(FinishFinalPass(position.Node(), ctx, moves.data(), c.count - c.illegal), c.expected);
        // The illegal moves enter at the front and must end at the back of the full list, because
        // the cut lowers only the returned count and removes nothing from the array.
        for (int i = 0; i < c.illegal; ++i)
            EXPECT_EQ(static_cast<int8_t>(moves[static_cast<size_t>(c.count - 1 - i)].score), kFinalKeyIllegal);
    }
}

}  // namespace
