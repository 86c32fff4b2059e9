#pragma once
// Probes that answer mate questions through the problem's temporary register.

struct TChessboard;

// White, to move on `board` (a node after a black move), still forces mate within the node's
// half-moves left, at most three: a register entry decides when it can, otherwise every white
// move is tried against every black reply with a mate in one to follow. The thread's node slots
// below the board are used.
bool ProbeTemporaryRegister(TChessboard& board);
