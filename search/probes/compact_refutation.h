#pragma once
// The compact refutation search: can Black be shown, within a small budget of half-moves, to
// refute every White continuation of a position? Two node functions call each other, one for
// White to move and one for Black.
//
// The search is optimistic for White: at its last Black ply a reply refutes only when something
// proves it (a heuristic verdict, a repetition, a register entry, a stalemate, the move maker's
// immediate refutation); every other reply is passed over as if White still mated. A non-zero
// answer therefore says that every White move is refuted by proven or heuristic means.
//
// The node's own half-moves left decide the register lookups and inserts; the budget decides
// only how deep the search goes. A budget above the node's half-moves left minus one is cut to
// it, and a node without half-moves left makes no move. Children live in the thread's node
// slots; the node functions allocate nothing.

#include <cstdint>

#include "board/chessboard.h"

class TGlobalRegister;

// Answers of both node functions.
constexpr uint8_t kCompactNotRefuted = 0;  // White may still mate; also a stop while Black is to move
// Refuted, but the proof left moves out: a filter or the FindForcedMate candidates dropped a
// White move, a verdict cut a reply list, a register entry said no mate, or a repetition was
// settled at this node.
constexpr uint8_t kCompactRefutedPartly = 1;
// Refuted exhaustively at this node: no legal White move, Black stalemated, an immediate
// refutation by the move maker, the global register's no mate (or a longer one), or every White
// move refuted with nothing left out.
constexpr uint8_t kCompactRefuted = 2;
// A stop for this thread, or a refutation resting on the repetition of a position above the node;
// the node then wrote that position's half-moves left into the thread's m_ausPlyValue[h + 1].
constexpr uint8_t kCompactStopOrCycle = 3;
// Black nodes only: a code above kCompactStopOrCycle is the positive GetMoveHeuristicVerdict of a
// reply at the last Black ply.
constexpr bool IsCompactVerdictCode(uint8_t code) { return code > kCompactStopOrCycle; }

// White to move on `node`; the probes give budgets of 2 or more.
uint8_t AnalyzeWhiteToMoveCompact(TChessboard& node, uint16_t budget);
// Black to move on `node` (made by a White move of AnalyzeWhiteToMoveCompact).
uint8_t AnalyzeBlackRepliesCompact(TChessboard& node, uint16_t budget);

// The White-move filters of the compact search, in this order: sweeping rook, king surrounded
// (with its escape limit), main diagonal, and the tracked and promoted figures after a marked
// Black move. `child` was made from `node` by a White move. True when the move passes. May
// clear SH_SWEEPINGWHITEROOK from the child's set (its key left as it is) and set SF_OFFICERLOST
// in the child.
bool ApplyWhiteMoveFilters(TChessboard& node, TChessboard& child);

// The global register's answer for a White node: kCompactNotRefuted for a known mate within the
// node's half-moves left, kCompactRefuted for no mate or a longer one, kCompactNoRegisterAnswer
// when the register does not know the position.
constexpr uint8_t kCompactNoRegisterAnswer = 255;
uint8_t CompactAnswerFromGlobalRegister(const TGlobalRegister& reg, const TChessboard& node);
