#pragma once
// White figures that cannot move because their own men stand in the way: boxed in by white
// pieces, or walled in by white pawns that are themselves stuck against black pieces.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/position/trapped_white_figures.h"

// The white figure on `square` is boxed in, or is a knight none of whose jumps leads anywhere.
bool IsWhiteFigureBoxedInOrKnightStuck(TChessboard& node, Square square);
// The white bishops, rooks, queens and knights for which IsWhiteFigureBoxedInOrKnightStuck holds.
uint8_t CountBoxedInWhiteFigures(TChessboard& node);
// Every diagonal way of the white bishop on `square` ends at a stuck white pawn or in a corner.
// The bishop is moved along an edge for a moment; the node is restored.
bool IsWhiteBishopBlockedByOwnPawns(TChessboard& node, Square square);
// Every rook direction ends at a stuck white pawn or a square Black holds.
inline bool IsWhiteRookBlockedByOwnPawns(TChessboard& node, Square square)
{
    return IsWhiteRookShutIn<true>(node, square);
}
// The white bishops, rooks and knights blocked by their own stuck pawns (a knight when every jump
// square holds one).
uint8_t CountWhiteFiguresBlockedByOwnPawns(TChessboard& node);
// A black pawn on its second rank, guarded by an unpinned black pawn diagonally above, stands on
// a white bishop, rook, queen or knight.
bool IsSupportedBlackPawnBlockedOnSecondRank(const TChessboard& node);
