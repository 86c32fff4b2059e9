#pragma once
// The move verdict: asked about the position after a Black reply (White to move) whether the
// line is still worth searching. Each heuristic of the node's set has a section; the sections run
// in a fixed order and the first that judges the line hopeless decides. The check test and the
// closing material tests stand around them and run whatever the set holds.
//
// Two modes share one body: the plain one and the logging one, which also records the deciding
// reason in the thread's m_uiResponsibleHeuristic for the moves log. The mode never changes the
// result.

#include <cstdint>

#include "board/chessboard.h"

// Verdict results; no other value is returned.
constexpr int8_t kVerdictNoObjection = 0;
constexpr int8_t kVerdictHopeless = 1;
// Hopeless by a closing material test that answers 2.
constexpr int8_t kVerdictHopelessMaterial = 2;
// No section objected, but a short probe of a section could not decide.
constexpr int8_t kVerdictDoubtful = -1;

// The reason the logging mode records for the shared section of the register reduction and the
// zugzwang triangles, whichever of its bits is set.
constexpr uint32_t kVerdictReasonSharedSection = 0x40000000;

// Reply marks a section may set on the reply's list entry (never through a null reply).
constexpr uint8_t kReplyMarkArmed = 0x20;      // a deadline or band release was armed for this line
constexpr uint8_t kReplyMarkTolerated = 0x80;  // the reply broke a rule but White keeps a chance

// The verdict on `node`, the position after Black's reply with White to move (its parent is the
// position after White's move, when there is one). `reply` points at that reply's entry in the
// list being built, or is null. The node's squares are changed only for a moment; the thread's
// verdict nesting counter is back at its entry value on every return, also when a probe throws.
// `Logged` also stores the reason of a deciding exit: the section's bit, the shared section's
// reason, or a closing test's code -2 to -13 (its bits, as the field is unsigned).
template <bool Logged>
int8_t MoveHeuristicVerdict(TChessboard& node, TMove* reply);

inline int8_t GetMoveHeuristicVerdict(TChessboard& node, TMove* reply)
{
    return MoveHeuristicVerdict<false>(node, reply);
}
inline int8_t GetMoveHeuristicVerdictLogged(TChessboard& node, TMove* reply)
{
    return MoveHeuristicVerdict<true>(node, reply);
}
