#pragma once
// Mobility of the black figures and the list of blocked ones.

#include <cstdint>

#include "board/blocked_black_officers.h"
#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/position/black_figure_mobility.h"

// The black figures (queens, rooks, bishops, knights) that cannot break out without help: at most
// 8 squares written to `squares`, their number answered. Records the marked figures, the held
// rooks and the second-pass flag in the analysis data; on the root node also the blocked counts,
// and it proposes the extra squares (CollectExtraBlockedFigureSquares). With `extension` a line of
// single-reply checks may list every black figure.
uint8_t FindBlockedBlackFigures(TChessboard& node, uint8_t* squares, uint8_t extension);
// Black to move: the count of FindBlockedBlackFigures after the move; 0 when the move is refused or
// refutes at once. The analysis data's lists are left as they were.
uint8_t FindBlockedBlackFiguresAfterBlackMove(TChessboard& node, const TMove& move);

// A neighbour of (file, rank) flagged in `marked` holds a bishop-moving piece (diagonally) or a
// rook-moving piece (orthogonally), or a flagged square a knight's move away holds a black knight.
bool DoesMarkedFigureTouchSquare(const TChessboard& node, int file, int rank, const uint8_t* marked);
// With SH_KEYWHITEFIGURE: the black figure on (file, rank) stands between the key white figure and
// the black king on a line the key figure does not move along.
bool IsPinnedByKeyWhiteFigure(const TChessboard& node, int file, int rank);
// The neighbour test: the black rook on (file, rank) meets no white piece next to it, and has at
// most one empty neighbour, with a black piece or the edge behind it. (The deep test of the same
// name takes a counter and a list: board/blocked_black_officers.h.)
bool IsBlackRookHemmedIn(const TChessboard& node, int file, int rank);
// The target squares of the moves of the black piece on `square` that make-move accepts, added
// to `list`. With White to move White passes first (in check: White's first legal evasion).
TSquareList64& CollectBlackPieceTargetSquares(TChessboard& node, Square square, TSquareList64& list);
// White to move: a white move after which Black has a single escape and a line of such moves goes
// on (checks whose single reply repeats nothing) or Black has more than one answer; the first such
// move in `move`.
bool FindForcingLineWithSingleReplies(TChessboard& node, TMove& move);

// The services under their other names.
inline bool IsTouchedByMarkedFigureNotCheaper(const TChessboard& node, Square square, const uint8_t* marked)
{
    return HasAdjacentEqualOrStrongerGuard(node, square, marked);
}
inline bool HasBlackKnightNoSafeMove(TChessboard& node, int file, int rank, uint8_t flag)
{
    return IsBlackKnightStuck(node, file, rank, flag);
}
inline uint8_t DropFarthestListedKnight(TChessboard& node, uint8_t* squares, uint8_t count)
{
    return RemoveFarthestBlackKnight(node, squares, count);
}
// The white officer on `square` can move: it is neither boxed in nor a knight whose every jump
// leads nowhere.
bool IsWhiteOfficerMobile(TChessboard& node, Square square);

// The root's proposals of further blocked figures (into the analysis data's extra squares),
// given the list just found.
void CollectExtraBlockedFigureSquares(TChessboard& node, const uint8_t* given, uint8_t givenCount);
// A pawn of either colour stands strictly between the two squares of a common line.
bool IsPawnBetweenSquares(const TChessboard& node, int file1, int rank1, int file2, int rank2);
// The black piece on `square` has a move to a square that no white pawn can take on and another
// black piece guards (for the king: a neighbour another black piece guards and White does not
// attack).
bool HasBlackPieceGuardedSafeSquare(TChessboard& node, Square square);
