#pragma once
// Safety of a white pawn's step.

#include "board/chessboard.h"

// The step of the white pawn on (fromFile, fromRank) to (toFile, toRank): in check only onto the
// checker's square, not pinned for it, and (`SeesKing`) from the target a clear rank, file or
// diagonal to the black king with the pawn lifted; then true when, with the pawn lifted, no black
// piece but the king takes on the target and the king is not next to it or White covers it.
template <bool SeesKing>
bool CheckWhitePawnStep(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank);

inline bool CheckWhitePawnStepSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank)
{
    return CheckWhitePawnStep<false>(node, fromFile, fromRank, toFile, toRank);
}
// The same, and the new piece on the target checks the black king along a clear line.
inline bool CheckWhitePawnPromotionCheckSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank)
{
    return CheckWhitePawnStep<true>(node, fromFile, fromRank, toFile, toRank);
}
