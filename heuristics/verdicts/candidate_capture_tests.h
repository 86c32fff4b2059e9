#pragma once
// Capture and check tests of the move verdicts that the candidate evaluation asks too.

#include "board/chessboard.h"

// stand-in: #68 the white piece on `square` can take a black piece without being lost; never.
bool CanWhitePieceCaptureFreely(TChessboard& node, Square square);
// stand-in: #68 White has a safe check, avoiding `avoid` (255 none), from which a chain of checks
// mates; none is found.
bool HasSafeCheckChainToMate(TChessboard& node, Square avoid);
