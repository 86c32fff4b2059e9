#pragma once
// The order of a reply list: its moves sorted by their score bytes read as signed, lowest first,
// so that the dropped moves (score kDroppedMoveScore, 127) end up last where the builders cut
// them off. Equal scores keep no fixed order.

#include "board/types.h"

struct TChessboard;

// Sorts [first, last) ascending by the signed score byte (unstable). Allocates nothing.
void SortMovesByScore(TMove* first, TMove* last);

// The comparator for qsort over TMove records: the first move's signed score minus the second's.
int CompareMoveScores(const void* a, const void* b);
// The same comparator under the name of the White move ordering's signed keys.
inline int CompareMoveKeysSigned(const void* a, const void* b) { return CompareMoveScores(a, b); }

// The kept moves of the list (up to the first of score 127) all start from the first move's
// square, which holds no black pawn.
bool AllMovesFromOnePiece(const TChessboard& node, const TMove* list, int count);
// Lowers the scores of the first move's piece for moves beside a white king near the edge and
// sorts the list again when a score changed.
void AdjustKeysNearWhiteKing(const TChessboard& node, TMove* list, int count);

// The square of a white queen, else of a white rook, in the position after a black reply.
// stand-in: #70 none is found.
Square FindWhiteQueenOrRookSquare(const TChessboard& node);
