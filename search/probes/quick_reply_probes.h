#pragma once
// Probes on a node with Black to move: is every black reply mated quickly? Each reply is
// answered by a mate in one with one half-move left, otherwise by ProbeTemporaryRegister on the
// reply node cut to at most 3 half-moves.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/sea_snake.h"

// Every legal reply is mated quickly; without a legal reply, true only when Black is in check.
// A reply that refutes at once answers false.
bool AreAllBlackRepliesMatedQuickly(TChessboard& node);
// Every legal reply allows a mate in one, a quick mate or FindMateInTwoForOrdering; true also
// without a legal reply (stalemate included).
bool AreAllBlackRepliesMatedBySearch(TChessboard& node);

// Every legal reply of the black pieces but one allows a quick mate. The piece left out is the
// sea-snake piece under SH_SEASNAKE; otherwise the piece on `piece`'s first square, or on its
// second when the first holds no black piece; none without `piece`. A quiet pawn push blocked by
// a white piece further down its file is accepted without a probe unless it threatens a white
// officer. A reply that refutes at once answers false, and so does a stalemate.
bool AreOtherBlackRepliesMatedQuickly(TChessboard& node, const TSeaSnakeRecord* piece = nullptr);
// White to move after a black move: White mates quickly, or (unless that black move captured)
// has a move that takes a black officer after which every reply of the other black pieces is
// mated quickly, or a move after which no black reply but `excluded` (from in the high byte, to
// in the low) escapes a quick mate. With `kingSquares` every move of the last kind counts: the
// destinations of such white king moves are added to the list and the answer is true when any
// was found.
bool HasWhiteForcingFollowUp(TChessboard& node, uint16_t excluded, TSquareList* kingSquares = nullptr,
    const TSeaSnakeRecord* piece = nullptr);

// The quick answer of a reply node (White to move): a mate in one, or ProbeTemporaryRegister of
// the node cut to 3 half-moves.
bool IsReplyMatedQuickly(TChessboard& reply);

// Black to move: some black reply other than `excluded` (from in the high byte, to in the low)
// refutes at once, or is not mated in one and gives no check, or gives check and is not mated
// quickly (IsReplyMatedQuickly). Without a legal reply (stalemate included) it answers false;
// a node without a half-move left answers true, as no mate can follow.
bool HasBlackReplyAvoidingShortMate(TChessboard& node, uint16_t excluded);
