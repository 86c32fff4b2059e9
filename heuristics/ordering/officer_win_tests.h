#pragma once
// White wins a black officer: an officer it can take, the lone officer taken first, and a
// capturing check that cannot be taken back.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Before White's `move` (whose target is usually a trapped black piece): far enough from the black
// king, Black's lone officer, not guarded by a black pawn, can be taken first by an attacker
// (not a pinned one, and not the king nor the only attacker when the black king stands by it),
// after which the target is out of the black king's reach or covered by White and the piece on
// it has no safe move. The captures are made on the next node slot; needs a half-move left.
uint8_t CanWhiteWinLoneOfficerFirst(TChessboard& node, const TMove& move);
bool CanWhiteWinBlackOfficer(const TChessboard& node);
// A legal white capture that checks and cannot be taken back (with the black king next to the
// square, White attacks it twice): with `square` kNoSquare any, else one onto `square` or one
// after which DoesWhiteMoveCoverSquareSafely holds for `square`.
bool HasSafeCapturingCheck(TChessboard& node, Square square);
