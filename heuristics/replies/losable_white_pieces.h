#pragma once
// Can Black win a white piece next to the white king that a pin ties to it? Asked after a black
// reply, with White to move; the last move's to-square is the black piece that just moved.

#include <cstdint>

#include "board/chessboard.h"

// The piece value of the best such piece, 0 when there is none. With `ByLinePiece` a black line
// piece that pins along the piece's line must be among its direct attackers.
template <bool ByLinePiece>
uint8_t GetLosableWhitePieceValueAs(TChessboard& node);

inline uint8_t GetLosableWhitePieceValue(TChessboard& node) { return GetLosableWhitePieceValueAs<false>(node); }
inline uint8_t GetLosableWhitePieceValueByLinePiece(TChessboard& node)
{
    return GetLosableWhitePieceValueAs<true>(node);
}
