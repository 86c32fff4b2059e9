#include "heuristics/ordering/final_pass_key.h"

#include <algorithm>
#include <cassert>

int8_t ComputeFinalMoveKey(const TOrderingContext& ctx, const TMove& move, int8_t fine, int8_t coarse)
{
    // The fine term and the bias wrap at eight bits before the coarse term weighs in.
    int s = static_cast<int8_t>(static_cast<uint8_t>(fine + (ctx.m_bBias ? 1 : 0))) + 4 * coarse;
    if (ctx.m_bTablebaseScoresValid) {
        // The score found by the move itself, never by its place in the list, which sorts change.
        const uint8_t e = ctx.TablebaseScoreOf(move);
        if (e != kNoTablebaseScore)
            s += e - 5;
    }
    return static_cast<int8_t>(std::clamp<int>(s, kFinalKeyBest, kFinalKeyWorst));
}

int FinishFinalPass(const TChessboard& node, const TOrderingContext& ctx, TMove* moves, int result)
{
    const int count = ctx.m_nCount;
    assert(count >= 0 && count <= kMaxMoves && result <= count);
    if (ctx.m_bBias && !ctx.m_bIndicationKey)
        for (int i = 0; i < count; ++i)
            moves[i].score = static_cast<uint8_t>(moves[i].score - 1);
    // An insertion sort: stable, so that equal keys keep the list's order, and without the
    // buffer a library stable sort would allocate in the node search.
    for (int i = 1; i < count; ++i) {
        const TMove move = moves[i];
        int j = i;
        for (; j > 0 && CompareMoveKeysSigned(&moves[j - 1], &move) > 0; --j)
            moves[j] = moves[j - 1];
        moves[j] = move;
    }
    return CutWorstWhiteMoves(node, result);
}
