#pragma once
// Small questions the white move ordering asks about the black king's surroundings: counts in
// boxes around it, lines and batteries through it, checkers, and short king routes. Each reads
// one node and leaves it as it was found; none allocates.
//
// Distance key of two squares: 16 x the king distance + the file difference + the rank
// difference (at most 126), which orders squares by king distance first. The pin screen is the
// pin rule of IsWhiteMovePinned / IsBlackMovePinned.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Answer of the tests that say "none" with a byte: 255.
constexpr uint8_t kNoAnswer = 255;
// Distance keys of an empty list.
constexpr uint8_t kEmptyListMinKey = 127;
constexpr uint8_t kEmptyListMaxKey = 255;

// Which edge the black king stands on by its edge class (the node's SF_BLACKKINGEDGEDISTANCE):
// 0 first rank, 1 a-file, 2 eighth rank, 3 h-file; on the ring inside the edge the same by the
// second and seventh ranks and the b- and g-files. kNoAnswer in a corner of the edge or of the
// ring, and further in.
uint8_t GetBlackKingEdgeSide(const TChessboard& node);

uint8_t KingDistanceKey(int file1, int rank1, int file2, int rank2);

// Counts in the 5x5 (near) and 3x3 (next to) boxes around the black king; the king never counts.
uint8_t CountBlackNonPawnsNearKing(const TChessboard& node);
uint8_t CountBlackNonPawnsNextToKing(const TChessboard& node);
uint8_t CountBlackPiecesAroundKing(const TChessboard& node);
uint8_t IsBlackPieceNextToBlackKing(const TChessboard& node);
uint8_t CountBlackPawnsNearSquare(const TChessboard& node, Square square);
uint8_t CountBlackPiecesAroundSquare(const TChessboard& node, int file, int rank);
// 1 when a black bishop, rook, queen or knight stands next to (file, rank), else kNoAnswer.
uint8_t IsBlackOfficerNextToSquare(const TChessboard& node, int file, int rank);
// A square next to the black king on the inner board (files b-g, ranks 2-7), respectively in the
// central box (files c-f, ranks 3-6), that White does not attack; occupancy is not looked at.
uint8_t HasBlackKingUnattackedInnerNeighbour(const TChessboard& node);
uint8_t HasBlackKingUnattackedCentralNeighbour(const TChessboard& node);
uint8_t HasWhitePawnOnSeventhNearBlackKingFile(const TChessboard& node);
// Along the edge the black king stands on, the square lies at least 2 (Far: 3) squares off the
// king: 1 or 0; kNoAnswer when the king stands on no edge or in a corner.
uint8_t IsSquareOffBlackKingAlongEdge(const TChessboard& node, Square square);
uint8_t IsSquareFarOffBlackKingAlongEdge(const TChessboard& node, Square square);
// With `emptied` cleared for the test, White attacks a square of files first..last and ranks
// 0..last (the first rank argument is not read). The emptied square is restored on every exit.
uint8_t IsRectangleAttackedByWhite(TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank,
    Square emptied);
// The same rectangle: some square White attacks and Black does not.
uint8_t HasRectangleSquareHeldByWhite(TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank,
    Square emptied);
// White's attackers of `square`: 0 none, 1 two or more, and with one, 1 when it is not on `other`.
uint8_t IsSquareAttackedByOtherWhitePiece(const TChessboard& node, Square square, Square other);
uint8_t MinKingDistanceKeyToList(int file, int rank, const TSquareList64& list);
uint8_t MaxKingDistanceKeyToList(int file, int rank, const TSquareList64& list);
// Appends the white pieces (not the king, not pawns) that reach a square next to the black king,
// each once and in first-found order; returns the list's count. The caller clears the list.
uint8_t CollectWhitePiecesReachingKingBox(const TChessboard& node, TSquareList& list);

// Lines, batteries and the key figure.
uint8_t IsBlackLinePieceBehindSquare(const TChessboard& node, const TMove& move, Square square);
// `cross` lies on the black king's file (or rank): a square Z of its rank (file) as far from the
// king's file (rank) as `cross` is from the king lies on a diagonal with `from`, with the squares
// between Z and `cross` and between `from` and Z empty (Z itself may be taken; from = Z counts).
uint8_t CanDiagonalMoverReachCrossSquare(const TChessboard& node, Square cross, Square from);
uint8_t CountEmptySquaresOnKingwardLine(const TChessboard& node, Square square);
uint8_t AreOnlyRookMoversBetween(const TChessboard& node, int file1, int rank1, int file2, int rank2);
// White's last two moves switched two rooks across: G.to x 256 + P.to, else 0. Needs three
// ancestors.
uint16_t FindWhiteRookSwitch(const TChessboard& node);
uint8_t CanWhiteRookCheckOnKingFile(const TChessboard& node);
uint8_t FindLastMovedBlackOfficer(const TChessboard& node);
uint8_t IsStoredWhiteMovePlayable(const TChessboard& node, const TMove& move);
uint8_t FindWhiteBishopSquare(const TChessboard& node);
uint8_t FindFirstBlackOfficerSquare(const TChessboard& node);

// Checkers and piece lookups.
uint8_t FindCheckerOfBlackKing(const TChessboard& node);
uint8_t FindCheckerOfWhiteKing(const TChessboard& node);
uint8_t GetCheckerOfBlackKing(const TChessboard& node);
// Only while White is in check: the checker's code, its file and rank written out.
PieceCode GetCheckerOfWhiteKing(const TChessboard& node, uint8_t& file, uint8_t& rank);
uint8_t FindFirstWhiteOfficer(const TChessboard& node);
uint8_t FindMostValuableTrackedBlackFigure(const TChessboard& node);

// Square and file predicates.
uint8_t IsFileEmptyBelow(const TChessboard& node, Square square);
uint8_t IsFileBelowAttackedByWhite(TChessboard& node, Square square);
// Appends to `target` the squares of `source` that hold a black pawn (in source order), then the
// other black pawns (square order) without a white pawn below them on their own or a neighbouring
// file; squares already in `target` are not added again, nor any once it is full.
void AppendListedAndPassedBlackPawns(const TChessboard& node, const TSquareList& source, TSquareList& target);
uint8_t CanBlackKingApproachSquare(TChessboard& node, Square square);
uint8_t CanBlackKingLeaveBand(TChessboard& node);
// The empty promotion square in front of a white pawn that no other white piece guards is
// reached by exactly one black piece or the king.
uint8_t IsPromotionSquareContested(TChessboard& node, Square square);
// White's last move took away what stopped a white pawn: on the pawn's way up in the parent every
// black piece, white pawn, black pawn beside the way and single black guard stood on the move's
// target square (and some did), no square had two black guards, and a pawn that moved itself
// has a free, unguarded way now. Needs a parent; 0 at the root.
uint8_t DidLastMoveClearWhitePawnPath(const TChessboard& node);
// Removes the moves from `from` whose target lies within one king step of `near`; the new count.
int RemoveMovesNearSquare(TMove* moves, int count, Square from, Square near);
// Before White's `move` (whose target is usually a trapped black piece): far enough from the black
// king, Black's lone officer, not guarded by a black pawn, can be taken first by an attacker
// (not a pinned one, and not the king nor the only attacker when the black king stands by it),
// after which the target is out of the black king's reach or covered by White and the piece on
// it has no safe move. The captures are made on the next node slot; needs a half-move left.
uint8_t CanWhiteWinLoneOfficerFirst(TChessboard& node, const TMove& move);

// King routes.
uint8_t DoesPieceBearOnBlackKing(const TChessboard& node, int file, int rank);
// The black pieces' moves (none of a piece standing on the square, already attacking it or
// unable to move) after which the moved piece attacks (file, rank); `moves` holds kMaxMoves.
uint8_t CollectBlackGuardMovesForSquare(TChessboard& node, int file, int rank, TMove* moves);
// The black moves that close a square of the white king's route when they could cover it.
enum class KingRouteGuards : uint8_t {
    AnyGuardMove,       // CollectBlackGuardMovesForSquare
    NewAttackUnpinned,  // CollectBlackMovesNewlyAttackingSquare: pinned pieces do not count
};
// The white king's first step on a route to the black king over squares without white pieces
// that no black piece but the king attacks (unless the promotion square is contested), that are
// not among the thread's queen-cycle forbidden squares and that no black guard move (of `Guards`)
// can cover, the black king's own moves next to the square left out; kNoSquare when there is
// none. With `releases`, a square whose every guard move gives up the guard of a white pawn's
// promotion square on the seventh rank is open as well.
template <KingRouteGuards Guards>
uint8_t FindWhiteKingFirstStep(TChessboard& node, bool releases);
inline uint8_t FindPlainWhiteKingRouteToBlackKing(TChessboard& node)
{
    return FindWhiteKingFirstStep<KingRouteGuards::AnyGuardMove>(node, false);
}
// The position tests' form of the plain route.
inline uint8_t FirstWhiteKingRouteSquare(TChessboard& node)
{
    return FindWhiteKingFirstStep<KingRouteGuards::NewAttackUnpinned>(node, false);
}
// As the plain route; when that finds none, a square whose every guard move gives up the guard
// of a white pawn's promotion square on the seventh rank is open as well.
uint8_t FindWhiteKingRouteToBlackKing(TChessboard& node);
// The first legal move of the white piece on `square` (generator order, made on the next node
// slot) after which the white king has a route to the black king, written to `out`: 1, else 0.
// Only with a half-move left and a slot below the node stack's end.
uint8_t FindMoveOpeningKingRoute(TChessboard& node, Square square, TMove& out);
// With the piece on `square` lifted: the white king's route to the black king starts there.
uint8_t DoesKingRouteStartOnSquare(TChessboard& node, Square square);
// SearchWhiteKingRoute from `from` to `to` with `avoided` squares closed: 1 when there is a route,
// copied to `path` (64 bytes) when given.
uint8_t FindWhiteKingRouteAvoiding(TChessboard& node, Square from, Square to, uint8_t* path,
    const TSquareList64* avoided);
void CountBlockedTwoStepKingPath(const TChessboard& node, uint8_t& counter, int file1, int rank1, int file2, int rank2);
// 0, 1 or 255 by the black king's routes to the listed black pawns; `path` (64 bytes) gets each
// route found when given.
uint8_t RateBlackKingPawnRoutesWithPath(TChessboard& node, const TSquareList& list, uint8_t* path);
inline uint8_t RateBlackKingPawnRoutes(TChessboard& node, const TSquareList& list)
{
    return RateBlackKingPawnRoutesWithPath(node, list, nullptr);
}
// The white king, two king steps from the black king's next square path[1], steps to a common
// neighbour of the two that Black does not attack (the black king standing on path[0]), after which
// RateBlackKingPawnRoutes of `list` is not 0. The node is put back as it was.
uint8_t DoesWhiteKingStepSpoilBlackRoute(TChessboard& node, const TSquareList& list, const uint8_t* path);
// The white king's first step and number of steps on a route to the black king, both 0xFF when
// none; written to out, which is returned.
uint8_t* FindWhiteKingApproachRoute(TChessboard& node, uint8_t* out);
uint8_t WhiteKingApproachDistance(TChessboard& node);

// Board predicates of the ordering stage.
uint8_t SumWhiteReachAroundBlackKing(const TChessboard& node);
uint8_t SumWhiteAttackersAroundBlackKing(const TChessboard& node);
bool CanWhiteWinBlackOfficer(const TChessboard& node);
bool CanBlackPieceMoveQuick(TChessboard& node, int file, int rank);
// A legal white capture that checks and cannot be taken back (with the black king next to the
// square, White attacks it twice): with `square` kNoSquare any, else one onto `square` or one
// after which DoesWhiteMoveCoverSquareSafely holds for `square`.
bool HasSafeCapturingCheck(TChessboard& node, Square square);
// The blocked figures (the node's blockedFigures, as many as the thread tracks) whose origin square
// (m_aucTrackedFigureSquares) is on the set-up's target-square list (m_BlockingSquares): one
// stands on `square`; respectively one stands on or next to it where no black piece defends it.
bool IsBlockedFigureOnTargetList(const TChessboard& node, Square square);
bool IsUndefendedTargetFigureNear(const TChessboard& node, Square square);
// A black pawn next to the black king has a safe move (HasBlackPieceSafeMove); Black to move.
bool HasBlackPawnNextToKingWithSafeMove(TChessboard& node);
void SwapMoves(TMove* a, TMove* b);
uint8_t CountWeakSquaresOnRay(const TChessboard& node, int file, int rank, int fileStep, int rankStep);
uint8_t AssessLinesThroughSquare(TChessboard& node, int file, int rank);
bool CanBlackPieceStepNextToKing(const TChessboard& node, int file, int rank);
// After a white king move to the seventh or eighth rank: a white pawn on the seventh rank on a file
// next to the king's, its promotion square free of white pieces and with no black piece beside
// it, whose promotion Black cannot stop: a black piece on the square undefended and no black move
// attacking it, or an empty square reached by exactly one black piece (or the king) and no other
// black move attacking it. Pawns whose square the king stood next to already do not count.
bool CanWhitePawnPromoteAfterKingMove(TChessboard& node);
// Along the file of `square` (two or more files off the black king) toward the king's rank: a
// square within one rank of the king, free of white pieces and out of every black piece's reach,
// from which the rank toward the king, up to its first occupied square, shows a black officer
// within one file of the king. The file walk ends after its first occupied square.
bool HasFileApproachToBlackOfficerNearKing(const TChessboard& node, Square square);
