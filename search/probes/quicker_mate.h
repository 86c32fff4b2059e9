#pragma once
// The quicker-mate search: whether White, to move, mates in fewer half-moves than the node has
// left. It analyses the same node with 1, 3, 5 ... half-moves left, up to a limit, so that the
// positions stored by the shallow passes make the deeper ones cheap.
//
// Every member takes a White-to-move node with analysis data and leaves the node, the thread's
// quicker-mate counters and its share of the problem's position counter as it found them; the
// flag of a mate with additional moves and the repetition-horizon entries of the probed depths
// are the exceptions. The passes may run nested inside each other: the thread's nesting counter
// tells every routine they call that a quicker-mate search is running.

#include <cstdint>

#include "board/chessboard.h"

class TThreadAnalysisData;

// The family's one body: the passes up to min(half-moves left, DepthCap); with `SingleDepth`
// only the last of them, the one at min(half-moves left, DepthCap).
template <int DepthCap, bool SingleDepth = false>
bool LookForQuickerMate(TChessboard& node);

inline bool LookForQuickerMateDepth1(TChessboard& node) { return LookForQuickerMate<1>(node); }
inline bool LookForQuickerMateDepth3(TChessboard& node) { return LookForQuickerMate<3>(node); }
inline bool LookForQuickerMateDepth5(TChessboard& node) { return LookForQuickerMate<5>(node); }
inline bool LookForQuickerMateDepth7(TChessboard& node) { return LookForQuickerMate<7>(node); }
inline bool LookForQuickerMateDepth9(TChessboard& node) { return LookForQuickerMate<9>(node); }
inline bool LookForQuickerMateDepth11(TChessboard& node) { return LookForQuickerMate<11>(node); }
inline bool LookForQuickerMateDepth13(TChessboard& node) { return LookForQuickerMate<13>(node); }
inline bool LookForQuickerMateDepth15(TChessboard& node) { return LookForQuickerMate<15>(node); }
inline bool LookForQuickerMateDepth17(TChessboard& node) { return LookForQuickerMate<17>(node); }
inline bool LookForQuickerMateDepth19(TChessboard& node) { return LookForQuickerMate<19>(node); }
// The depth-9 member searching only its deepest depth, min(half-moves left, 9).
inline bool LookForMateAtDepth9(TChessboard& node) { return LookForQuickerMate<9, true>(node); }

// The member whose limit is the largest odd number not above `plies`; false for plies outside
// 1 to 18.
bool IsMateWithinPlies(TChessboard& node, uint16_t plies);

// The passes with a limit computed from the node, then, when they find nothing, the forcing-move
// extensions. False at once inside a running short-mate probe. The node needs a parent and a
// grandparent.
bool LookForQuickerMateAdaptive(TChessboard& node);

// The limit LookForQuickerMateAdaptive uses on `node` at nesting level `level` (1 = outermost);
// kQuickerMateRefused when the move-pair rule answers false without a pass.
constexpr int kQuickerMateRefused = -1;
int ComputeQuickerMateLimit(const TChessboard& node, uint8_t level);

// The additional-move counters of one pass i (odd) of a search at nesting `level` on a node with
// h half-moves left and limit m: set before the pass, and partly taken back after it.
void BeforeQuickerMatePass(const TChessboard& node, uint8_t level, int h, int m, int i);
void AfterQuickerMatePass(TThreadAnalysisData& data, uint8_t level, int h, int i);
