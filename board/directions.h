#pragma once
// The fixed walking orders of the generators. Callers rely on them: the first piece or move
// found is the one used.

#include "board/types.h"

// Bishops up-right, up-left, down-right, down-left; rooks up, down, right, left.
inline constexpr int kBishopDirections[4][2] = {{+1, +1}, {-1, +1}, {+1, -1}, {-1, -1}};
inline constexpr int kRookDirections[4][2] = {{0, +1}, {0, -1}, {+1, 0}, {-1, 0}};
// Knights by (file, rank): (-1,-2), (-1,+2), (-2,-1), (-2,+1), (+1,-2), (+1,+2), (+2,-1), (+2,+1).
inline constexpr int kKnightSteps[8][2] = {{-1, -2}, {-1, +2}, {-2, -1}, {-2, +1}, {+1, -2}, {+1, +2}, {+2, -1},
    {+2, +1}};
inline constexpr int kKingSteps[8][2] = {{0, -1}, {-1, -1}, {+1, -1}, {0, +1}, {-1, +1}, {+1, +1}, {-1, 0}, {+1, 0}};
// Promotions are written as four moves in this order.
inline constexpr uint8_t kPromotionOrder[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};

// Writes from, to and flags of out[n] (the score byte is left alone); returns n + 1.
inline uint8_t EmitMove(TMove* out, uint8_t n, Square from, Square to, uint8_t flags = 0)
{
    out[n].from = from;
    out[n].to = to;
    out[n].flags = flags;
    return static_cast<uint8_t>(n + 1);
}

inline uint8_t EmitPromotions(TMove* out, uint8_t n, Square from, Square to)
{
    for (uint8_t kind : kPromotionOrder)
        n = EmitMove(out, n, from, to, kind);
    return n;
}
