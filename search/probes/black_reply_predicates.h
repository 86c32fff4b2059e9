#pragma once
// Questions about Black's replies after a White move. Children are made in the thread's next
// node slots; the node itself is left as it was.

#include <cstdint>

#include "board/chessboard.h"
#include "search/probes/single_escape.h"

// Codes of FindSingleBlackEscapeAvoiding (kSingleEscape, 1, is shared with the single-escape finders).
constexpr uint8_t kSeveralEscapes = 0;  // none counted: more than one answer, or a refuting reply
constexpr uint8_t kNoEscape = 2;        // in check without an answer

// Black's single real answer (Black to move), written to `out`: in check a reply that takes the
// checker, moves the king, or leaves White no mate in one; otherwise any legal move. Replies onto
// `avoid` (kNoSquare: none) are ignored. More than one flight of the lifted king (two with a
// square to avoid) answers kSeveralEscapes at once.
uint8_t FindSingleBlackEscapeAvoiding(TChessboard& node, TMove& out, Square avoid);

// Black to move: 1 when Black is mated or has one legal move; 2 when its only two legal moves are
// pawn moves while the king stands on the edge without a flight; 0 otherwise (stalemate included).
uint8_t IsBlackNearlyOutOfMoves(TChessboard& node);

// White to move mates in one, or, within min(halfMovesLeft, limit) half-moves, by a chain of
// checks each of which leaves Black a single answer (or none).
bool CanForceMateBySingleAnswerChecks(TChessboard& node, int limit);

// The SH_ASSERTBLACKKINGSURROUNDED verdict on a node after a black reply: with the heuristic in
// the node's set, the lifted black king having five or more flights here and in the parent, and
// no short mate for White (a mate in one with one half-move left, else the check probe within
// at most three half-moves), the line is cut: true. The thread's verdict nesting count is raised
// for the call and lowered on every exit.
bool CheckAssertBlackKingSurrounded(TChessboard& node);
// The same for the call trees that write the moves log: a cut also records the heuristic as the
// responsible bit in the thread's data.
bool CheckAssertBlackKingSurroundedLogged(TChessboard& node);
inline bool CheckAssertBlackKingSurroundedWithCause(TChessboard& node)
{
    return CheckAssertBlackKingSurroundedLogged(node);
}
