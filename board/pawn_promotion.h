#pragma once
// The black pawn promotion test: does a black pawn threaten to run through to the first rank?
//
// A static estimate on one node (no move is made), recursive over the captures the pawn could
// make on its way. Kings and the pawn are lifted only for single attack tests and put back.

#include <cstdint>

#include "board/chessboard.h"

// Results. Callers treat every non-zero result alike; the codes record, with White to move, how
// the verdict came about.
constexpr uint8_t kPawnNotFlagged = 0;
constexpr uint8_t kPawnPromotes = 1;
// White can take the pawn at once, or its one capturer may take it without giving up a guard.
constexpr uint8_t kPawnPromotesWhiteCanTake = 254;
// The pawn is defended against the lone white capturer, or a lone guard of its path can be
// driven off.
constexpr uint8_t kPawnPromotesAgainstLoneGuard = 255;

// The black pawn on (file, rank). `out`, when given, must hold 0; it is set to 1 when the pawn is
// not flagged but could promote if White's lone guard (a piece blocking its file, not defended)
// were dealt with. The function calls itself with squares of white pieces the pawn could capture.
uint8_t CanBlackPawnPromote(TChessboard& board, int file, int rank, uint8_t* out);
