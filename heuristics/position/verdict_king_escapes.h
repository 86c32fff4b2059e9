#pragma once
// The move verdict's estimates of the black king's escape squares (White to move), with the
// rook or queen that can seal a three-flight line and the decisions of mode -1.

#include <cstdint>

#include "board/chessboard.h"

// The free flights of the black king, corrected; compared by the caller with `limit`. Mode 0
// stops after the recount, mode 1 refines every flight, mode -1 refines only when White's
// chances call for it. The board is as before on return.
template <bool EdgeHalf>
uint8_t CountBlackKingEscapesForVerdictAs(TChessboard& board, uint8_t limit, int8_t mode);
inline uint8_t CountBlackKingEscapesForVerdict(TChessboard& board, uint8_t limit, int8_t mode)
{
    return CountBlackKingEscapesForVerdictAs<false>(board, limit, mode);
}
// The same with half the edge flights taken off; the mode is not read (it acts as mode -1).
inline uint8_t CountBlackKingEscapesEdgeHalfForVerdict(TChessboard& board, uint8_t limit, int8_t mode)
{
    return CountBlackKingEscapesForVerdictAs<true>(board, limit, mode);
}
