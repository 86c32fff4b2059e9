#pragma once
// The probe that decides at set-up whether SH_DONTLETBLACKQUEENCHECKTWICE stays: the search may
// pass over a second consecutive check by the black queen. The heuristic is kept unless the
// material or the black king's surroundings make it doubtful; for long tasks a short mate search
// under the same rule decides, and a White mate found there drops it.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/heuristic_flags.h"

// The probe node's heuristic set: the band, and a bit of its own that keeps the probe's entries
// apart from the search's.
constexpr uint32_t kQueenCheckProbeSet = SH_DONTLETKINGOUTOFBAND | SH_UNNAMED_0x20000000;

// 1 keep SH_DONTLETBLACKQUEENCHECKTWICE on `root` (White to move), 0 drop it. The probe runs on
// a register of its own, swapped in for the problem's and swapped back on every way out; the
// thread's root node and band strictness are put back as well.
uint8_t AssessBlackQueenChecks(TChessboard& root);

// White mates from `node` within its half-moves left when Black's second consecutive queen check
// may be passed over (Black without a reply counts as mated, in check or not). The deeper nodes
// are searched with 1, 3, 5 ... half-moves left, the shortest mate first. Results go to the
// problem's temporary register under the insert guards.
bool ProbeMateWithQueenCheckRule(TChessboard& node);
