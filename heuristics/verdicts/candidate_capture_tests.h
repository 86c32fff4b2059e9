#pragma once
// Capture and check tests of the move verdicts that the candidate evaluation asks too.

#include "board/chessboard.h"

// The white piece on `square` can take a black bishop, rook, queen or knight without loss: the
// figure is worth more, or nothing but the king defends it and the black king stands off. A
// white king takes only undefended figures; a pawn takes any figure unless pinned off its
// diagonal. Under SH_SWEEPINGWHITEROOK only a rook, king or pawn captures freely. The square
// must hold a white piece; the node is left as it was.
bool CanWhitePieceCaptureFreely(TChessboard& node, Square square);
// White, to move, has a chain of safe checks that ends in a check Black cannot meet: each check
// leaves Black at most one escape (replies onto `avoid`, 255 none, not counted), and the chain
// goes on after it without repeating a position of the line that counts. No with one half-move
// left.
bool HasSafeCheckChainToMate(TChessboard& node, Square avoid);
