#pragma once
// Tests about White's pawns on their way to promotion: the seventh-rank pawns Black cannot stop,
// the black pieces that can stop them, the fewest moves to a promotion, and a new black figure.
// The seventh-rank pawns are the white pawns on squares 48 to 55, taken in square order. Every
// test leaves the node as it found it; a pawn or king lifted for a test is put back.

#include <cstdint>

#include "board/chessboard.h"

// Some seventh-rank pawn is unstoppable (IsWhitePawnOnSeventhUnstoppable).
bool HasUnstoppableWhitePawnOnSeventh(TChessboard& node);
// The seventh-rank pawn on `pawn` cannot be stopped: the black king is not within two steps of it
// at or above its fifth rank, and Black has no figure or no figure guarding the pawn or the square
// ahead of it.
bool IsWhitePawnOnSeventhUnstoppable(const TChessboard& node, Square pawn);
// A seventh-rank pawn can promote, by its push or a capture, onto a square more than one step
// from the black king that no black piece but the king guards once the pawn has left (pins and
// checks are not looked at).
bool CanWhitePawnPromoteOnUnguardedSquare(TChessboard& node);
// The black piece on `square` can take a seventh-rank pawn now.
bool CanBlackPieceStopWhitePawnOnSeventh(TChessboard& node, Square square);
// The black piece on `square` can come to guard the empty promotion square of a seventh-rank
// pawn that Black does not guard yet.
bool CanBlackPieceCoverPromotionSquare(TChessboard& node, Square square);
// The fewest White moves any white pawn needs to promote, two more for a pawn with a black pawn
// ahead on its file and none beside its path; 0xFFFF without white pawns.
uint16_t MinWhitePawnPromotionDistance(const TChessboard& node);
// Black has a figure other than the one its last move promoted (at the search root any figure
// counts).
bool HasBlackFigureBesidesNewPromotion(const TChessboard& node);

// The answer of MinWhitePawnPromotionDistance without white pawns.
constexpr uint16_t kNoWhitePawnDistance = 0xFFFF;
