#pragma once
// The key and value of a register entry. A position is keyed by its 64 square codes alone
// (a1 = 0 ... h8 = 63); side to move, castling and en-passant rights are not part of it.

#include <cstdint>
#include <cstring>

#include "board/moves.h"

struct TChessboardRegisterItem {
    uint8_t squares[64];

    bool operator==(const TChessboardRegisterItem& other) const
    {
        return std::memcmp(squares, other.squares, sizeof squares) == 0;
    }
};
static_assert(sizeof(TChessboardRegisterItem) == 64);

inline TChessboardRegisterItem MakeRegisterItem(const uint8_t* squares)
{
    TChessboardRegisterItem item;
    std::memcpy(item.squares, squares, sizeof item.squares);
    return item;
}

// The order of every register map and of the map slots written to files.
struct TRegisterKeyLess {
    bool operator()(const TChessboardRegisterItem& a, const TChessboardRegisterItem& b) const
    {
        return BoardKeyLess(a.squares, b.squares);
    }
};

// What is known of a position with White to move: mate within MovesMate half-moves, no mate
// within MovesNoMate half-moves; 0 means nothing known.
struct TRegisterItemValue {
    uint16_t MovesMate;
    uint16_t MovesNoMate;
};

// The unit of a vector slot: the key, then the two counts.
struct TRegisterVectorItem {
    TChessboardRegisterItem key;
    TRegisterItemValue value;
};
static_assert(sizeof(TRegisterVectorItem) == 68);

// The sum over the squares of code × (square + 1)², in unsigned 32-bit arithmetic; the largest
// possible sum fits, so nothing wraps.
inline uint32_t PositionHash(const uint8_t* squares)
{
    uint32_t hash = 0;
    for (uint32_t s = 0; s < 64; ++s)
        hash += squares[s] * (s + 1) * (s + 1);
    return hash;
}
