#pragma once
// The index of a position inside its type's data, and the position of an index.
//
// Plain types fold the board's symmetry into the White king's square: without pawns files and
// ranks are mirrored and the board transposed until the king stands in a1-d4-d1 (ten classes);
// with pawns only files are mirrored (32 classes). The index is then, most significant first,
// the men's squares (a pawn's square - 8 in radix 48, another man's square in radix 64, a
// mapped run of like men its combination number), the Black king's square and the White
// king's class. Custom types (fixed squares) take PositionIndexCustom instead and get no
// symmetry. The operations only read the register and allocate nothing.

#include <cstdint>

#include "board/types.h"

struct TChessboard;
class TGlobalRegister;

// A square under the index's symmetry: file mirror, rank mirror, transposition, in that order.
Square SymmetricSquare(Square s, bool mirrorFiles, bool mirrorRanks, bool transpose);

// The board's index in the register's type; kNoPositionIndex when the board lacks a man of the
// type or a pawn stands outside a2-h7.
template <bool Pawns>
uint64_t PositionIndex(const TGlobalRegister& reg, const TChessboard& board);
inline uint64_t PositionIndexNoPawns(const TGlobalRegister& reg, const TChessboard& board)
{
    return PositionIndex<false>(reg, board);
}
inline uint64_t PositionIndexWithPawns(const TGlobalRegister& reg, const TChessboard& board)
{
    return PositionIndex<true>(reg, board);
}

// Clears the board's 64 squares, puts the men of `index` on them and sets the king files and
// ranks (nothing else). False when the index stands for no position: kings on one or adjacent
// squares (plain types), two men on one square, or an index beyond the type.
template <bool Pawns>
bool IndexToPosition(const TGlobalRegister& reg, uint64_t index, TChessboard& board);
inline bool IndexToPositionNoPawns(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    return IndexToPosition<false>(reg, index, board);
}
inline bool IndexToPositionWithPawns(const TGlobalRegister& reg, uint64_t index, TChessboard& board)
{
    return IndexToPosition<true>(reg, index, board);
}
