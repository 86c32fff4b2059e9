#pragma once
// Check probes that answer through the temporary register: does White, to move, mate within three
// half-moves by a check? Both look the position up in the problem's temporary register first (a
// known mate within three half-moves answers true, a known absence of one false) and store a mate
// they prove there as a mate within three half-moves, when the register rules allow it. The node
// is unchanged; children use the thread's node slots.

#include "board/chessboard.h"

// Some white check is met by a mate in one after every legal black reply (or mates at once).
bool ProbeTemporaryRegisterAndStore(TChessboard& node);
// Some white check mates at once (answered without a store), or leaves Black a single legal reply
// that takes nothing and, as a king move, goes into a corner, after which White mates in one.
bool ProbeMateWithinThreePliesByCheck(TChessboard& node);
