#pragma once
// Square masks: one bit per square (bit s = square s, a1 = bit 0), read from a board's squares
// when a routine needs many occupancy or attack questions about the same position.
//
// The masks are facts of the squares they were read from and of nothing else: a routine reads
// them from the board it is asked about and drops them when it returns. The tables below are
// built at compile time and take no account of the pieces.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/line_steps.h"

constexpr uint64_t SquareBit(int s) { return uint64_t{1} << s; }

// The eight directions, the first four towards higher squares: east, north-east, north,
// north-west, then west, south-west, south, south-east.
inline constexpr int kRayCount = 8;
inline constexpr int kRaySteps[kRayCount][2] = {{+1, 0}, {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}, {-1, -1}, {0, -1},
    {+1, -1}};
constexpr bool IsRayUpwards(int ray) { return ray < 4; }
constexpr bool IsDiagonalRay(int ray) { return (ray & 1) != 0; }

// The ray of an index step (LineStepTable's step, -9 to +9): +1 east ... -7 south-east.
inline constexpr int8_t kRayOfStep[19] = {5, 6, 7, -1, -1, -1, -1, -1, 4, -1, 0, -1, -1, -1, -1, -1, 3, 2, 1};
constexpr int RayOfStep(int step) { return kRayOfStep[step + 9]; }

struct TSquareMaskTables {
    uint64_t ray[kRayCount][64];  // the squares after s in the direction, up to the edge
    uint64_t king[64];            // the king's steps
    uint64_t knight[64];          // the knight's jumps
    uint64_t whitePawn[64];       // the two squares a white pawn attacks (none from the first rank)
    uint64_t diagonal[64];        // every square on a diagonal through s (s itself excluded)
    uint64_t orthogonal[64];      // every square on the rank or the file of s (s excluded)
};

constexpr TSquareMaskTables BuildSquareMaskTables()
{
    TSquareMaskTables t{};
    constexpr int jumps[8][2] = {{-1, -2}, {+1, -2}, {-2, -1}, {+2, -1}, {-2, +1}, {+2, +1}, {-1, +2}, {+1, +2}};
    for (int s = 0; s < 64; ++s) {
        const int f = s & 7, r = s >> 3;
        for (int d = 0; d < kRayCount; ++d) {
            for (int x = f + kRaySteps[d][0], y = r + kRaySteps[d][1]; IsOnBoard(x, y);
                 x += kRaySteps[d][0], y += kRaySteps[d][1])
                t.ray[d][s] |= SquareBit(MakeSquare(x, y));
            (IsDiagonalRay(d) ? t.diagonal[s] : t.orthogonal[s]) |= t.ray[d][s];
            if (IsOnBoard(f + kRaySteps[d][0], r + kRaySteps[d][1]))
                t.king[s] |= SquareBit(MakeSquare(f + kRaySteps[d][0], r + kRaySteps[d][1]));
        }
        for (const auto& j : jumps)
            if (IsOnBoard(f + j[0], r + j[1]))
                t.knight[s] |= SquareBit(MakeSquare(f + j[0], r + j[1]));
        if (r > 0 && r < 7) {
            if (f > 0)
                t.whitePawn[s] |= SquareBit(s + 7);
            if (f < 7)
                t.whitePawn[s] |= SquareBit(s + 9);
        }
    }
    return t;
}
inline constexpr TSquareMaskTables SquareMasks = BuildSquareMaskTables();

// Every square on a rank, file or diagonal through s, s excluded.
inline uint64_t LineMask(Square s) { return SquareMasks.diagonal[s] | SquareMasks.orthogonal[s]; }

// The squares strictly between two squares on a common line; 0 when they share none.
inline uint64_t BetweenMask(Square a, Square b)
{
    const TLineStep line = LineStepTable[a][b];
    if (line.step == 0)
        return 0;
    const int ray = RayOfStep(line.step);
    return SquareMasks.ray[ray][a] & ~SquareMasks.ray[ray][b] & ~SquareBit(b);
}

// The first occupied square of the ray from s; kNoSquare when the ray meets none.
inline Square FirstOnRay(int ray, Square s, uint64_t occupied)
{
    const uint64_t hit = SquareMasks.ray[ray][s] & occupied;
    if (hit == 0)
        return kNoSquare;
    return static_cast<Square>(IsRayUpwards(ray) ? std::countr_zero(hit) : 63 - std::countl_zero(hit));
}

// The squares a line piece on s attacks along the given line kinds (kLineOrthogonal,
// kLineDiagonal), each ray up to and including its first occupied square. Only the rays that
// meet `wanted` are followed: the answer is exact on `wanted` alone.
inline uint64_t LineAttacks(Square s, uint8_t kinds, uint64_t occupied, uint64_t wanted = ~uint64_t{0})
{
    uint64_t attacks = 0;
    for (int ray = 0; ray < kRayCount; ++ray) {
        const uint64_t full = SquareMasks.ray[ray][s];
        if ((kinds & (IsDiagonalRay(ray) ? kLineDiagonal : kLineOrthogonal)) == 0 || (full & wanted) == 0)
            continue;
        const Square first = FirstOnRay(ray, s, occupied);
        attacks |= first == kNoSquare ? full : full & ~SquareMasks.ray[ray][first];
    }
    return attacks;
}

// The occupied, white and black squares of a board.
struct TBoardMasks {
    uint64_t occupied;
    uint64_t white;
    uint64_t black;
};

// With SSE2 sixteen squares at a time; otherwise one rank's eight bytes at a time, the chosen
// bit of each byte gathered into a byte.
inline TBoardMasks ReadBoardMasks(const uint8_t* squares)
{
    TBoardMasks masks{0, 0, 0};
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(squares + 16 * i));
        const auto empty = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
        masks.occupied |= uint64_t{~empty & 0xFFFFu} << (16 * i);
        // COLOUR_BLACK is bit 7; COLOUR_WHITE becomes bit 7 when the byte is doubled.
        masks.black |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(bytes))} << (16 * i);
        masks.white |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_add_epi8(bytes, bytes)))} << (16 * i);
    }
#else
    static_assert(std::endian::native == std::endian::little, "a rank's first square is its lowest byte");
    constexpr uint64_t kHigh = 0x8080808080808080ULL, kLow = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kGather = 0x0002040810204081ULL;  // moves bit 7 of byte i to bit 56 + i
    for (int rank = 0; rank < 8; ++rank) {
        uint64_t bytes;
        std::memcpy(&bytes, squares + 8 * rank, sizeof bytes);
        const uint64_t nonzero = (bytes | ((bytes & kLow) + kLow)) & kHigh;
        const uint64_t white = (bytes << 1) & kHigh;  // COLOUR_WHITE moved to bit 7
        const uint64_t black = bytes & kHigh;         // COLOUR_BLACK is bit 7
        masks.occupied |= ((nonzero * kGather) >> 56) << (8 * rank);
        masks.white |= ((white * kGather) >> 56) << (8 * rank);
        masks.black |= ((black * kGather) >> 56) << (8 * rank);
    }
#endif
    return masks;
}
