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
