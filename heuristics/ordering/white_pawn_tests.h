#pragma once
// The move ordering's board tests about pawns, promotions, material and mobility.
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
// The first square of the box spanned by a and b (widened by a file or rank where they agree),
// other than a and b, that Black does not attack; files outer, ranks inner. 255 when none.
uint8_t FindUnattackedSquareInBox(const TChessboard& node, Square a, Square b);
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

// The white queen is lost: attacked and without a safe square. `mustTakeChecker` is set to 1
// when the only way to keep it is to take the lone attacker that also checks.
bool IsWhiteQueenLost(TChessboard& node, uint8_t& mustTakeChecker);
// The first attacked white queen, else rook, else bishop, else knight; 255 when none.
uint8_t FindAttackedWhiteQueenOrRook(TChessboard& node);
// An edge square that only black knights (and perhaps the king, when it may take) attack.
bool IsEdgeSquareHitOnlyByKnight(TChessboard& node, Square square);
// Black, to move, has a move after which its moved piece, or a line it uncovers, attacks the square
// and that either refutes at once or leaves the square attacked with the mover safe and no mate in
// one or forcing check for White. The piece on the square itself does not move.
bool CanBlackAttackSquareSafely(TChessboard& node, Square square);
// Black wins the piece on `square` within `halfMoves` (odd) half-moves of its own.
bool CanBlackWinPieceWithin(TChessboard& node, Square square, int halfMoves);

// 1 when the white bishop on `square` has no way out.
bool IsWhiteBishopTrapped(TChessboard& node, Square square);
// The black pieces that have a legal move; with `pawnPushes` 0 a pawn's plain pushes do not
// count. With White to move the count is taken after a White pass.
uint8_t CountBlackPiecesWithLegalMoves(TChessboard& node, bool pawnPushes);
// Every legal White move onto the square leaves Black without a move (true when there is none).
bool DoAllMovesToSquareFreezeBlack(TChessboard& node, Square square);
// A locked position: Black has pawns, nobody has a rook or queen, every white man is stuck (or
// stands under a black pawn), Black's minor pieces are walled in, the black king has exactly one
// flight walled in all round, and the white king has a spare move.
bool IsLockedPositionWithSingleBlackFlight(TChessboard& node);
// The tracked-figure squares that hold a black pawn, read at the root of the search.
uint8_t CountBlackPawnsOnTrackedSquares(const TChessboard& node);
// Under SH_DONTLETFIGUREUNBLOCK: the square is still both a blocked figure's square of the node
// and the tracked square of the same index.
bool IsTrackedFigureSquareUnchanged(const TChessboard& node, Square square);

// The distance key FindNearestLooseBlackPawn answers when no black pawn is loose.
constexpr uint8_t kNoLoosePawnKey = 127;

// A black pawn on the lower half that may run to promotion, 255 when one surely runs or none is
// found. A black pawn with the white queen directly below it answers 255 at once.
uint8_t FindRunawayBlackPawn(const TChessboard& node);
// Every square below the square on its file is empty and not attacked by White (true on the
// first rank).
bool IsFileBelowOpenAndUnguarded(const TChessboard& node, Square square);
// Sorts the black pawns that no black piece defends: into `obstructed` when something stops
// their file below them, into `clear` when it is open to the first rank. The lists are only
// added to.
void ClassifyUndefendedBlackPawns(const TChessboard& node, TSquareList& obstructed, TSquareList& clear);
// The squares above the black pawn up to the seventh rank hold black pawns, and one of them is
// guarded by a black officer.
bool IsBlackPawnChainAboveGuarded(const TChessboard& node, Square square);
// The lowest black pawn not on `file` stands below the fourth rank and a black officer can take
// on a first-rank square beside a black pawn of the third rank.
bool HasBlackPieceOnFirstRankBesidePawns(const TChessboard& node, int file);
// The smallest distance key from the white king to a black pawn that neither a black pawn (able
// to take back) nor the black king protects; each such pawn is added to `list`. With
// `blackKingKey`, the black king's distance key to the nearest one is written there. 127 when none.
uint8_t FindNearestLooseBlackPawn(const TChessboard& node, TSquareList64& list, uint8_t* blackKingKey = nullptr);
// Some black pawn can push onto a square White does not hold (or Black holds as well), or take a
// white piece, its pins allowing.
bool HasBlackPawnMove(TChessboard& node);
// The first black pawn of the lower half that can push, with the white men below its square
// mobile, or take an unguarded white pawn with the men below it mobile; 255 when none.
uint8_t FindBlackPawnMoveBelowRegion(TChessboard& node);
// With only pawns left to Black and every other black pawn stuck: no piece of the list, stepping
// in turn onto the square below the black pawn on (file, rank), gives the black king a flight.
bool DoesBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, const uint8_t* squares, int count);
// The same with the one square.
bool DoesSingleBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, Square square);
// A black pawn on the file stands on an occupied square with no white piece on its capture
// squares.
bool IsBlackPawnBlockedOnFile(const TChessboard& node, int file);
// The rank of the first pawn of either colour below (file, rank), 0 when none; `passedPiece` is
// set to 1 when a piece other than a pawn stands on the way.
uint8_t FindPawnBelowOnFile(const TChessboard& node, int file, int rank, uint8_t& passedPiece);
// The black king sits in a cage of pawns in front of the white king.
bool IsBlackKingInPawnCage(const TChessboard& node);

// A white pawn other than the one on `square`, from the first square of its rank upward, can
// push or take onto a square Black does not attack.
bool HasOtherWhitePawnMove(const TChessboard& node, Square square);
// A white pawn on the seventh rank promotes on an empty square the black king cannot stop.
bool HasWinningWhitePawnOnSeventh(const TChessboard& node);
// The largest distance key from the white king to a white pawn no white pawn protects, each such
// pawn added to `list`; 255 when there is none.
uint8_t FindFarthestLooseWhitePawn(const TChessboard& node, TSquareList64& list);
// 1 when the black piece on `square` is buried behind its own men, 2 for a bishop on the first
// rank whose pawns wall it in away from the white king, else 0.
uint8_t IsBlackPieceBuried(TChessboard& node, Square square);

// The white rook on `rook` reaches (file, rank) in one move; with any mode other than 1 also in
// two moves through a corner square Black does not attack (the corner may hold a piece).
bool CanWhiteRookReachSquare(const TChessboard& node, Square rook, int file, int rank, int mode);
// The same for the white bishop on `bishop`, the second move from a square of its diagonals.
bool CanWhiteBishopReachSquare(const TChessboard& node, Square bishop, int file, int rank, int mode);
// Some white officer reaches the target square in one move, or a square below it on its file in
// one or two.
bool CanWhiteOfficerReachFileBelow(const TChessboard& node, Square target);

// The piece on `square` stands in the black king's zone (the 7 x 7 box around `blackKing`), next
// to it, or has an empty diagonal run toward one of its corners.
bool CanBishopReachKingZone(const TChessboard& node, Square square, Square blackKing);
// The white bishop on `square` has a move to a square at most two steps from the black king.
bool CanBishopApproachBlackKing(const TChessboard& node, Square square);
// Black has pawns, neither side has a rook or queen, and every white pawn is blocked.
bool IsWhiteArmyLockedByPawns(const TChessboard& node);
// The bishop (or, for any other piece, a black piece) on `square` has a diagonal step next to the
// black king, or a step into the central box (files c-f, ranks 3-6) allowed by its pins.
bool HasBishopStepNearBlackKing(const TChessboard& node, Square square);
// A diagonal step of the piece on `square` into the inner board (files b-g, ranks 2-7) allowed
// by its pins.
bool HasOpenInnerDiagonalStep(const TChessboard& node, Square square);

// White's two rooks and one minor piece against the black king in a corner region and Black's one
// minor piece, nobody in check.
bool IsTwoRooksVsMinorPieceNet(const TChessboard& node);
// The edge rank (0 or 7) onto which a white rook beside the black king can drop to close the net,
// writing the rook's square into `rookRecord`; the black king's rank when Black's minor piece
// shares it; 255 when none. A rook already in the record is passed over.
uint8_t FindRookDropRankBesideBlackKing(const TChessboard& node, uint8_t& rookRecord);
// The same with files for ranks; it shares the record with the rank test.
uint8_t FindRookDropFileBesideBlackKing(const TChessboard& node, uint8_t& rookRecord);
// How many of the edge lines `file` and `rank` White's bishop (else its knight) reaches: the
// bishop standing on the line or one open diagonal step onto an empty square of it; the knight
// within two files or ranks.
uint8_t CountMinorPieceReachOfLines(const TChessboard& node, int file, int rank);
