#pragma once
// The two stages of the reply loop that can end a White move from inside the loop: the verdicts
// on a checking reply, and the surrounded-king test of a FindForcedMate search that verifies the
// other heuristics only in part. Both read the node and change only the child.

#include <cstdint>

#include "board/chessboard.h"

// On the child after a checking reply to `to` (White in check) and its node: 2 when White has no
// good answer, else 0. The deeper tests run only with 17 and 29 or more half-moves left in the node.
uint8_t JudgeCheckingReply(TChessboard& node, TChessboard& child, Square to);

// The surrounded-king test of the child under the node's set and key on entry to the builder
// (`entrySet`, `entryKey`), with the tracked entry of the moved figure following the reply. The
// child gets SH_FINDFORCEDMATE and its own key back afterwards. True on a violation.
bool ViolatesSurroundedKingWithEntrySet(TChessboard& child, const TMove& reply, uint32_t entrySet, int32_t entryKey,
    bool logged);
