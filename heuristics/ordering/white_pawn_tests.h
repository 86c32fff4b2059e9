#pragma once
// The move ordering's board tests of White's pawns: paths, passed pawns and safe promotions.
//
// Every routine leaves the node as it found it: a piece lifted or moved for a test is put back
// on every path, and moves are played only on the thread's child slots.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// True when Black attacks a square of file `file` from the seventh rank down to rank + 1.
bool IsPawnPathAttackedByBlack(const TChessboard& node, int file, int rank);
// True when a white pawn stands on the file below the rank.
bool HasWhitePawnBelow(const TChessboard& node, int file, int rank);
// 1 when a black pawn stands on the file from rank + 1 up to the seventh rank.
uint8_t HasBlackPawnAbove(const TChessboard& node, int file, int rank);
// True when no white king, pawn or trapped officer stands below (file, rank) on the file or
// beside it; on the first rank only the white king is looked at.
bool AreWhitePiecesBelowMobile(TChessboard& node, int file, int rank);

// White promotes safely: with White to move, a seventh-rank pawn pushes or takes onto a safe
// square, or (not in check) a sixth-rank pawn steps to the seventh rank where Black can neither
// hold nor attack the promotion square; with Black to move, every legal Black move leaves such a
// promotion (false when Black has none). `BlackFrozen` adds to the sixth-rank step that Black then
// has no checking move. Moves are played on the thread's child slots only.
template <bool BlackFrozen>
bool CanWhitePromoteSafelyAs(TChessboard& node);
inline bool CanWhitePromoteSafely(TChessboard& node) { return CanWhitePromoteSafelyAs<true>(node); }
// The same without the demand on Black's moves after the sixth-rank step.
inline bool CanWhitePromoteSafelyCopy(TChessboard& node) { return CanWhitePromoteSafelyAs<false>(node); }
// Phase 1 of CanWhitePromoteSafely with White to move: a seventh-rank pawn pushes or takes onto a
// safe square, or a second pawn beside it leaves Black fewer than two defenders there; in single
// check from the eighth rank, a seventh-rank pawn takes the checker safely.
bool HasSafeSeventhRankPromotion(TChessboard& node);

// 1 when some passed white pawn is out of the black king's reach and promotes within the
// half-moves left.
bool HasUnstoppablePassedWhitePawn(TChessboard& node);
// The passed pawn on (file, rank) outruns the black king and Black's lone bishop.
bool IsPassedWhitePawnOutOfReach(TChessboard& node, int file, int rank);
// The white pawn that moved from `rankBefore` to (file, rank) outruns the black king and Black's
// knights; the byte argument is not read.
bool IsAdvancedWhitePawnOutOfReach(TChessboard& node, uint8_t unread, int rankBefore, int file, int rank);
// Whether the black bishop on `bishop` (or Black) stops the white pawn on (file, rank).
bool CanBlackBishopStopPawn(TChessboard& node, Square bishop, int file, int rank);
// Some white pawn on the seventh rank promotes on an empty square that Black neither attacks
// now nor can attack with the next move, the pawn itself unattacked.
bool CanWhitePawnPromoteUnchallenged(TChessboard& node);
// Some white pawn promotes in time. With `outOfReach`, it is set to 0 when such a pawn also
// stands out of the black king's reach, else left at 1.
bool HasPromotingWhitePawn(TChessboard& node, uint8_t* outOfReach = nullptr);
// Some white pawn promotes in time; `record` takes a copy of the node for the scan and the node
// is written back from it afterwards.
bool HasWhitePawnPromotingInTime(TChessboard& node, TChessboard& record);

// A white pawn other than the one on `square`, from the first square of its rank upward, can
// push or take onto a square Black does not attack.
bool HasOtherWhitePawnMove(const TChessboard& node, Square square);
// A white pawn on the seventh rank promotes on an empty square the black king cannot stop.
bool HasWinningWhitePawnOnSeventh(const TChessboard& node);
// The largest distance key from the white king to a white pawn no white pawn protects, each such
// pawn added to `list`; 255 when there is none.
uint8_t FindFarthestLooseWhitePawn(const TChessboard& node, TSquareList64& list);
