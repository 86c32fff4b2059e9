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
// White mates within three half-moves, or within five when each black reply not mated at once
// is met by a check, or a capture onto an open line to the black king or that pins, leaving
// Black at most two legal replies in check, each mated at once. The register answers first
// (mate within 1 to 5, or no mate within 5 or more); a proof is stored as within 3 or 5, and a
// failure as no mate within 3.
bool ProbeMateWithinFivePlies(TChessboard& node);
