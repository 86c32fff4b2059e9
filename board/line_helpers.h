#pragma once
// Line helpers shared by the reachability predicates and the heuristics.

#include "board/chessboard.h"
#include "board/moves.h"
#include "board/reach.h"

// A black rook-line piece has an orthogonal step onto a square without a black piece that its
// pin allows; steps (file-1), (file+1), (rank-1), (rank+1).
bool CanBlackSliderMoveOrthogonally(const TChessboard& board, int file, int rank);
// The same over the diagonal steps (-1,-1), (-1,+1), (+1,-1), (+1,+1).
bool CanBlackSliderMoveDiagonally(const TChessboard& board, int file, int rank);

// True when (to) is a knight jump from (from), or shares a rank, file or diagonal with it with
// every square strictly between empty, the vacated square counting as empty; true for from = to.
bool IsPathOpenWithSquareVacated(const TChessboard& board, int vacatedFile, int vacatedRank, int fromFile, int fromRank,
    int toFile, int toRank);
// The same test for a pawn on the vacated square that promotes on (from) and then attacks (to):
// writes the promotions that do (from = the vacated square, to = (from); score byte untouched):
// a knight jump gives the knight (16); an open rank or file the queen (12), then the rook (8);
// an open diagonal the queen, then the bishop (4). Returns how many were written (0 to 2).
uint8_t PathMoveWithSquareVacated(const TChessboard& board, int vacatedFile, int vacatedRank, int fromFile,
    int fromRank, int toFile, int toRank, TMove* out);

// Weighted count of the pieces strictly between (fromFile, fromRank) and (toFile, toRank),
// stepping by the signs of the differences and stopping at the board's edge: 8 for a black piece
// Black defends, 8 for a white pawn with a black piece directly in front and none diagonally in
// front, 1 for any other piece.
uint8_t CountLineObstructionCost(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
inline uint8_t CountWeightedBlockers(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return CountLineObstructionCost(board, fromFile, fromRank, toFile, toRank);
}

// The first white piece other than the king that can capture on (file, rank): pawns, knights,
// diagonals, lines; its square in `out`, with ReachMarkPinned added when the pin rule forbids
// the capture.
inline bool FindWhitePawnAttacker(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return FindWhitePieceReachingMarkPinned(board, file, rank, out);
}

// White cannot safely capture on (file, rank): no usable capturer (a pinned one only towards
// (secondFile, secondRank)), or the cheapest is no pawn and Black takes back there with two
// pieces, or with one other than an unpinned piece on the second square. A safe capturer's square
// is added to `list`; `singleCapturer` becomes 1 when the cheapest is no pawn and it is the only
// white capturer, else 0 (left alone when no capturer is usable).
bool IsLineSquareUnsafeForWhiteCapture(const TChessboard& board, int file, int rank, int secondFile, int secondRank,
    uint8_t& singleCapturer, TSquareList& list);

// The piece of the side on (file, rank) has a legal move in a direction other than (stepFile,
// stepRank) and its opposite, so that it leaves that line: a king step onto a square without a
// piece of its side that the enemy does not attack with the king lifted; a pawn's push (only when
// the line is not its file) and its captures off the line; the first square of each other
// direction of a bishop, rook or queen; any knight move. Pawns and line pieces honour the pin
// rule. The king square is emptied during the call and written back.
template <bool White>
bool CanPieceMoveOffLine(TChessboard& board, int file, int rank, int stepFile, int stepRank);

inline bool CanBlackPieceMoveOffLine(TChessboard& board, int file, int rank, int stepFile, int stepRank)
{
    return CanPieceMoveOffLine<false>(board, file, rank, stepFile, stepRank);
}
inline bool CanWhitePieceMoveOffLine(TChessboard& board, int file, int rank, int stepFile, int stepRank)
{
    return CanPieceMoveOffLine<true>(board, file, rank, stepFile, stepRank);
}
