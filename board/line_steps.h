#pragma once
// The line between two squares, looked up instead of computed: the index step from the first
// square towards the second and the kind of their line. The hot attack and mate tests walk the
// squares between with it.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "board/chessboard.h"

// Kind bits of a line; a queen covers both.
inline constexpr uint8_t kLineOrthogonal = 1;
inline constexpr uint8_t kLineDiagonal = 2;

struct TLineStep {
    int8_t step;   // 0: the squares share no line (or are the same)
    uint8_t kind;  // kLineOrthogonal, kLineDiagonal or 0
};

constexpr std::array<std::array<TLineStep, 64>, 64> BuildLineStepTable()
{
    std::array<std::array<TLineStep, 64>, 64> table{};
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const int df = (b & 7) - (a & 7), dr = (b >> 3) - (a >> 3);
            const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
            if (a == b || !(df == 0 || dr == 0 || adf == adr))
                continue;
            table[a][b].step = static_cast<int8_t>(8 * sr + sf);
            table[a][b].kind = (df == 0 || dr == 0) ? kLineOrthogonal : kLineDiagonal;
        }
    }
    return table;
}
inline constexpr std::array<std::array<TLineStep, 64>, 64> LineStepTable = BuildLineStepTable();

// The squares of each ray from each square, nearest first: the four diagonals, then the four
// ranks and files, as RayTable[square][kFirstDiagonalRay + i] and [kFirstStraightRay + i].
struct TRay {
    uint8_t count;
    uint8_t squares[7];
};
inline constexpr int kFirstDiagonalRay = 0;
inline constexpr int kFirstStraightRay = 4;

constexpr std::array<std::array<TRay, 8>, 64> BuildRayTable()
{
    constexpr int steps[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::array<std::array<TRay, 8>, 64> table{};
    for (int s = 0; s < 64; ++s)
        for (int d = 0; d < 8; ++d) {
            TRay& ray = table[s][d];
            for (int f = (s & 7) + steps[d][0], r = (s >> 3) + steps[d][1]; f >= 0 && f < 8 && r >= 0 && r < 8;
                 f += steps[d][0], r += steps[d][1])
                ray.squares[ray.count++] = static_cast<uint8_t>(8 * r + f);
        }
    return table;
}
inline constexpr std::array<std::array<TRay, 8>, 64> RayTable = BuildRayTable();

// `from` and `to` share a line (see LineStepTable) and every square strictly between is empty.
inline bool IsOpenBetween(const uint8_t* squares, Square from, Square to, int step)
{
    for (int s = from + step; s != to; s += step)
        if (squares[s])
            return false;
    return true;
}

// Calls visit(square, code) for each white man from a1 to h8 until it answers true; skips the
// ranks without a white man eight squares at a time. The visit may change squares as long as it
// restores them before it returns.
template <typename Visit>
bool AnyWhitePiece(const uint8_t* squares, Visit visit)
{
    static_assert(std::endian::native == std::endian::little, "a rank's first square is its lowest byte");
    for (int base = 0; base < 64; base += 8) {
        uint64_t rank;
        std::memcpy(&rank, squares + base, sizeof rank);
        for (uint64_t white = rank & 0x4040404040404040ULL; white; white &= white - 1) {
            const Square s = static_cast<Square>(base + (std::countr_zero(white) >> 3));
            if (visit(s, squares[s]))
                return true;
        }
    }
    return false;
}
