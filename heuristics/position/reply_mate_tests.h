#pragma once
// Whether every black reply leaves White a mate in one.

#include "board/chessboard.h"

// Black to move. Every black move (the check evasions when in check) is made with MakeBlackMove
// in the thread's node slot for the next half-move; false as soon as a reply refutes at once or
// leaves White without a mate in one. True when at least one reply was made and all allow mate.
// Without a legal reply: true when Black is in check (mate), false otherwise (stalemate).
bool EveryBlackReplyAllowsMateInOne(TChessboard& board);

// The same, every reply made in one scratch node: node-stack entry 2, or the thread's spare node
// while the spare level reaches the board's half-moves. The board must not be that entry itself.
bool EveryBlackReplyAllowsMateInOneScratch(TChessboard& board);

// Black to move: every legal reply is followed by a mate, a mate in one with one half-move left
// after it, otherwise one that ProbeTemporaryRegister confirms within three half-moves. Without a
// legal reply: true when Black is in check, false otherwise. Replies use the next node slot.
bool AreAllBlackRepliesMatedSoon(TChessboard& board);
