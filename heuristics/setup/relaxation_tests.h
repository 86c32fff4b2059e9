#pragma once
// The small position tests and list functions with which the relaxation and the set-up of the
// heuristics decide: the relaxation steps' tests, the shortening of the blocked-figure list of
// SH_DONTLETFIGUREUNBLOCK, and the set-up's pawn race test and square filters.
//
// Each reads one node and its thread's data. Only DecideBandInclCorner and the two list
// functions write, and only what they say; pieces lifted for a count are put back. Trial moves
// go to the thread's node slot for the node's half-moves left.
//
// Thread fields: the blocked-figure list is m_ucTrackedFigureCount / m_aucTrackedFigureSquares;
// its count before the last shortening is kept in m_ucTrackedFigureAux; the freed figures the
// search reports are the square list m_BlockingSquares; the count of listed bishops and knights
// is m_ucBlockedFigureEvents; the blocked black officers found at the root number
// m_ucListedFigureCount.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// A lone white queen (no rook, bishop or knight) that no safe promotion helps, the black king on
// the edge, and as many black officers on the board as were blocked at the root.
bool IsLoneQueenWithoutPromotion(TChessboard& node);
// After SH_DONTLETKINGOUTOFBAND was dropped: SH_DONTLETKINGOUTOFBAND_TWO takes its place.
bool IsKingBandTwoWanted(TChessboard& node);
// The three central squares of the black king's quadrant are each a blocked black pawn or a
// square a white pawn can take on; then m_bBandInclCorner is set. False at once with the king on
// the d- or e-file or on the fourth rank.
bool DecideBandInclCorner(TChessboard& node);
// A white rook or queen on a file (rank) next to the black king commands that line past the king,
// safe on its square.
bool IsBlackKingCutOffByLinePiece(const TChessboard& node);
// The same, asked of the white rooks only.
bool IsBlackKingCutOffByRook(const TChessboard& node);
// White pieces other than pawns (the king included) within four files and ranks of the black king.
uint8_t CountWhitePiecesInBlackKingBox(const TChessboard& node);
// Squares at king distance exactly 2 from the black king that hold no black man and that White
// does not attack, the king standing on its square.
uint8_t CountSafeSquaresAtDistanceTwo(const TChessboard& node);
// White to move: some legal White move threatens mate in one.
bool HasWhiteMoveThreateningMate(TChessboard& node);
// With a blocked black queen listed, drops the listed black bishops and knights and sorts the
// rest by square (the node's copy of the list too). False, and nothing changed, otherwise.
bool DropMinorFiguresFromBlockedList(TChessboard& node);
// Removes the freed figures from the blocked-figure list. True when some were removed and the
// list is not empty; the freed list is emptied in any case.
bool RemoveFreedFiguresFromBlockedList(TChessboard& node);
// Some black pawn guarded by a black officer can step forward (onto an empty square or the black
// king's) or take a white man diagonally ahead.
bool HasGuardedMobileBlackPawn(const TChessboard& node);
// The first black pawn from a1 upward can reach its promotion square within the half-moves left.
bool CanLeadingBlackPawnPromoteInTime(const TChessboard& node);
// The piece on `square` has a way to the ranks (files) next to the black king.
bool CanPieceReachBlackKingZone(const TChessboard& node, Square square);
// Writes to `out`, from empty and in input order, the squares of `in` that pass; no repeats.
TSquareList& FilterSquaresReachingBlackKing(const TChessboard& node, TSquareList& out, const TSquareList& in);
// The same, keeping the squares of rooks and queens of either colour.
TSquareList& FilterRookQueenSquares(const TChessboard& node, TSquareList& out, const TSquareList& in);
