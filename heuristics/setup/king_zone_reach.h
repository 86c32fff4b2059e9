#pragma once
// Can a white piece bring itself to bear on the black king's zone in one move? A geometric test:
// it makes no move, generates moves only for the discovered attacks, and leaves the node as it
// was (squares emptied for a question are put back).

#include "board/chessboard.h"

// The white piece on `square` has a move, allowed by the pin rule, after which it attacks a
// square next to the black king, or uncovers a white line piece's attack on one. The zone squares
// are tried file by file from the king's left, each from below. The king also castles towards
// the zone when the start position and the line allow it.
bool CanWhitePieceReachBlackKingZone(TChessboard& node, Square square);
