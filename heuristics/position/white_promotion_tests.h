#pragma once
// Tests about White's pawns on their way to promotion: the seventh-rank pawns Black cannot stop,
// the black pieces that can stop them, the passed pawns near a file, the fewest moves to a
// promotion, the promotions White has made or can force, and a new black figure; with them the
// unpinned captures onto a square. The seventh-rank pawns are the white pawns on squares 48 to
// 55, taken in square order. Every test leaves the node as it found it; a pawn or king lifted for
// a test is put back, and moves are played on the thread's child slots only.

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
// A white pawn of the thread's watched-pawn list (root squares, followed to where they stand now)
// on `file` or a file beside it has a clear run up its file to the eighth rank: nothing but the
// white king stands in its way, and from the second square on no black pawn stands beside the
// path. False without analysis data.
bool HasPassedPawnNearFile(const TChessboard& node, uint8_t file);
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

// White, to move, has a queen promoted in this line, or promotes safely now from the seventh
// rank (HasSafeSeventhRankPromotion). `AtLastMove` counts the queen only when White's last move
// (the parent's) promoted to a queen; without a parent it does not count.
template <bool AtLastMove>
bool HasPromotedQueenOrSafePromotionAs(TChessboard& node);
inline bool HasPromotedQueenOrSafePromotion(TChessboard& node)
{
    return HasPromotedQueenOrSafePromotionAs<false>(node);
}
inline bool HasPromotedQueenOrSafePromotionAtLastMove(TChessboard& node)
{
    return HasPromotedQueenOrSafePromotionAs<true>(node);
}
// White, to move, with a seventh-rank pawn and more than two half-moves left, has a capture on
// `square` after which every legal Black recapture there leaves a safe seventh-rank promotion
// (CanWhitePawnPromoteSafely); a capture that Black cannot answer there is enough. Moves are
// played on the thread's child slots only.
bool CanWhiteForceSafePromotion(TChessboard& node, Square square);

// The side's captures of the enemy piece on `square` by its men other than the king that no pin
// stops: pawns, then knights, then line pieces. None when the side is in check from another
// square. A pawn taking onto the last rank promotes to a knight (kind 16). Answers the number
// written to `out`, which needs room for kMaxCapturesOnSquare moves.
template <bool White>
uint8_t CollectUnpinnedCapturesOn(const TChessboard& node, Square square, TMove* out);
inline uint8_t CollectUnpinnedWhiteCapturesOn(const TChessboard& node, Square square, TMove* out)
{
    return CollectUnpinnedCapturesOn<true>(node, square, out);
}
inline uint8_t CollectUnpinnedBlackCapturesOn(const TChessboard& node, Square square, TMove* out)
{
    return CollectUnpinnedCapturesOn<false>(node, square, out);
}

// The answer of MinWhitePawnPromotionDistance without white pawns.
constexpr uint16_t kNoWhitePawnDistance = 0xFFFF;
// Two pawns, eight knight jumps and eight lines.
constexpr int kMaxCapturesOnSquare = 18;
