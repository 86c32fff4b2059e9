#pragma once
// Probes on a node with Black to move: is every black reply mated quickly? Each reply is
// answered by a mate in one with one half-move left, otherwise by ProbeTemporaryRegister on the
// reply node cut to at most 3 half-moves.

#include "board/chessboard.h"

// Every legal reply is mated quickly; without a legal reply, true only when Black is in check.
// A reply that refutes at once answers false.
bool AreAllBlackRepliesMatedQuickly(TChessboard& node);
// Every legal reply allows a mate in one, a quick mate or FindMateInTwoForOrdering; true also
// without a legal reply (stalemate included).
bool AreAllBlackRepliesMatedBySearch(TChessboard& node);

// The quick answer of a reply node (White to move): a mate in one, or ProbeTemporaryRegister of
// the node cut to 3 half-moves.
bool IsReplyMatedQuickly(TChessboard& reply);
