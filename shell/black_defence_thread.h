#pragma once
// Black's refutation or best defence in the shown position (Black to move, reached by moves from
// the problem's start), on a thread of its own: the answer comes from the rules of the position,
// the precalculated data, the register of solved positions or a search; it is named in the
// status line and played on the board, and in the solve-and-show mode the next analysis
// follows.

#include <cstdint>

class TChessProblem;
struct TChessboard;

// The node repeats an earlier position of its line: walking back two full moves at a time while
// no pawn moved and nothing was taken, an earlier node with the same squares (and the same
// castling rights of Black where they could differ) counts when its half-moves left have the
// node's parity, are not 0 and not above `originalPlies`.
bool IsDefenceRepetition(const TChessboard& node, int16_t originalPlies);

// The thread's body. `problem` and `shown` (the board the window showed at the start) are its
// arguments; `quick` is the ordinary search (F5), else the more thorough one (Shift+F5).
void BlackDefenceThread(TChessProblem& problem, TChessboard& shown, bool quick);
