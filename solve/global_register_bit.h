#pragma once
// Whether a node may ask the global registers of precalculated mate lengths: the rule that the
// solve driver and the root analyses apply to the nodes they start from.

struct TChessboard;

// Sets or clears SF_GLOBALREGISTER of `node`. Long enough lines look the position type up when
// it has at most five men besides the kings, or when it suits the single-queen mate; a register
// read from a file does not count near the end of a line. Otherwise only a register already
// loaded in memory, plain, counts. While the node's thread is inside a quicker-mate deepening
// (its quicker-mate nesting counter is set) the look-up ignores the node's depth limits
// (GetGlobalSubregister instead of GetGlobalSubregisterForNode).
void SettleGlobalRegisterBit(TChessboard& node);
