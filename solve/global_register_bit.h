#pragma once
// Whether a node may ask the global registers of precalculated mate lengths: the rule that the
// solve driver and the root analyses apply to the nodes they start from.

#include <cstdint>

struct TChessboard;

// The node rule, or the rule of the root pre-analysis' tablebase stage. The latter differs only
// while the node's thread is inside a quicker-mate deepening with additional moves: the register
// of the position type is then loaded when missing (GetGlobalSubregister, without the node
// look-up's refusals) and released at once, and the single-queen branch also takes a position
// that fits the blocked single-queen pattern (IsSingleQueenMatePosition, variant 0) when the
// node is no root and its last move neither captured nor promoted.
enum class TRegisterBitRule : uint8_t { Node, TablebaseStage };

// Sets or clears SF_GLOBALREGISTER of `node`. Long enough lines look the position type up when
// it has at most five men besides the kings, or when it suits the single-queen mate; a register
// read from a file does not count near the end of a line. Otherwise only a register already
// loaded in memory, plain, counts.
void SettleGlobalRegisterBit(TChessboard& node, TRegisterBitRule rule = TRegisterBitRule::Node);
