#pragma once
// Black officers shut in by their own men.

#include "board/chessboard.h"
#include "board/moves.h"

// The shallow tests: every neighbour of the black figure on (file, rank) in its directions holds a
// black piece (the black king only with `kingCounts`); with `deep` a neighbour that does not block
// is forgiven when the figure's deep test finds it hemmed in. The queen adds its square to
// `visited`; the bishop and rook set `counter` to the safe squares their deep test saw; `whiteList`
// collects the white pieces that make squares unsafe. The bishop is also blocked by a firmly held
// white pawn unless `pawnExceptionOff`.
bool IsBlackQueenBlocked(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList& whiteList,
    bool kingCounts, bool deep);
bool IsBlackRookBlocked(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool kingCounts, bool deep);
bool IsBlackBishopBlocked(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool kingCounts, bool pawnExceptionOff, bool deep, bool capture);

// The black piece on `square` can move: the king to a flight; a pawn a push or a capture; a
// bishop, rook or queen to a neighbouring square of its lines without a black piece; a knight to
// a jump square without one. Each move only where the pin allows it.
bool HasBlackPieceFreeStep(TChessboard& board, Square square);
// A black piece next to the black figure on `square`, in one of its directions with the square
// beyond on the board (a knight: on a jump square), has a free step and could let the figure out.
bool CanNeighbourUnblockBlackFigure(TChessboard& board, Square square);
// The same for a read-only board: the test runs on a scratch copy.
bool CanBoxedBlackPieceBeFreed(const TChessboard& board, Square square);

// The deep tests: the black queen, rook or bishop on (file, rank) has no escape (true): no safe
// square beyond its first step and none from which it could go on. Only the directions its pin
// allows are walked. The queen extends `visited`; the rook and bishop set `counter` to 1 plus the
// safe squares seen; `whiteList` collects the white pieces met.
bool IsBlackQueenHemmedIn(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList& whiteList);
// (The neighbour test IsBlackRookHemmedIn(node, file, rank) of the blocked-figure search is another
// routine: heuristics/position/blocked_black_figures.h.)
bool IsBlackRookHemmedIn(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList);
bool IsBlackBishopHemmedIn(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool capture);
// From (file, rank) a figure coming from (originFile, originRank) finds a diagonal way out: a
// white piece to take (with `capture` any officer, else a rook or queen), a safe square, or three
// squares each attacked by a single white piece.
bool HasDiagonalEscape(const TChessboard& board, int file, int rank, int originFile, int originRank, bool capture,
    TSquareList& whiteList);
// Every knight jump from (file, rank) on the board lands on a black piece; the black king counts
// only with `kingCounts`.
bool IsBlackKnightBlocked(const TChessboard& board, int file, int rank, bool kingCounts);
// The same with the black king never counting.
inline bool IsBlackKnightBoxedIn(const TChessboard& board, int file, int rank)
{
    return IsBlackKnightBlocked(board, file, rank, false);
}

// The trap tests of the blocked counts: the deep tests with fresh lists.
inline bool IsBlackQueenTrapped(const TChessboard& board, int file, int rank)
{
    TSquareList visited, whiteList;
    return IsBlackQueenHemmedIn(board, file, rank, visited, whiteList);
}
inline bool IsBlackRookTrapped(const TChessboard& board, int file, int rank)
{
    uint8_t counter = 0;
    TSquareList whiteList;
    return IsBlackRookHemmedIn(board, file, rank, counter, whiteList);
}
inline bool IsBlackBishopTrapped(const TChessboard& board, int file, int rank)
{
    uint8_t counter = 0;
    TSquareList whiteList;
    return IsBlackBishopHemmedIn(board, file, rank, counter, whiteList, true);
}

// The piece on `square` is guarded at close range by a piece on a square flagged in `marked`
// (64 flags) that is worth at least as much: a king or queen next to it, a bishop diagonally next
// to it, a rook straight next to it, a knight a jump away. Pawns never count.
bool HasAdjacentEqualOrStrongerGuard(const TChessboard& board, Square square, const uint8_t* marked);
// The piece on `from` may step to `to` without losing itself: the pin allows the move, and White
// cannot win it there (see the body for the count of attackers and defenders).
bool CanPieceStepSafely(const TChessboard& board, Square from, Square to);
// The black knight on (file, rank) has no jump to a square without a black piece that it could
// take safely; with `kingCounts` 1 the black king on a jump square blocks it like any black piece.
bool IsBlackKnightStuck(TChessboard& board, int file, int rank, uint8_t kingCounts);
// Removes from the `count` squares the listed black knight farthest from the black king (the first
// of equals); the new count. When `squares` is the thread's blocked-figure list, its starting
// squares and the node's eight squares move down alike. No knight: nothing changes.
uint8_t RemoveFarthestBlackKnight(TChessboard& board, uint8_t* squares, uint8_t count);
