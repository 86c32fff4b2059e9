#pragma once
// Engine-side helpers of the window, its dialogs and the application's threads: mirroring a
// position, the temporary register's size as text, the memory of the precalculated registers, the
// heuristic set shown for a running analysis, the reset of a thread's analysis settings, the
// heuristic preparation of a first move for the heuristics dialog, and whether the precalculated
// data a problem requires are present.

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "board/moves.h"

class TChessProblem;
class TThreadAnalysisSettings;

// The position a window run searches, its own from its start to its report: a copy of the shown
// board below a copy of its parent, in a node stack of their own. The search builds its trial
// positions in the slots below the node and, while it relaxes heuristics, in the parent's slot,
// which holds the node: none of them is a board of the window's line, which the window paints
// meanwhile. The line's root is read only; a root that is the shown board's parent is the copy.
class TOwnedLinePosition {
public:
    explicit TOwnedLinePosition(const TChessboard& shown);
    TOwnedLinePosition(const TOwnedLinePosition&) = delete;
    TOwnedLinePosition& operator=(const TOwnedLinePosition&) = delete;
    TChessboard& Node() { return *m_pNode; }

private:
    TOwnedChessboard m_base;
    TChessboard* m_pNode = nullptr;
};

// Mirrors the position left to right and sets it up again. For a problem's board the problem's
// solved-positions register is reloaded for the mirrored position and its sort indications are
// mirrored. True when neither side could castle before the mirror.
bool MirrorFiles(TChessboard& board);

// A count of register elements as short text: "" for none, the number itself below 950, then
// kilo, mega and giga forms ("1.0k", "19k", "2.4M", "1.1G").
std::string FormatElementCount(uint64_t elements);
// The number of elements in the problem's temporary register, so written.
std::string FormatElementCount(const TChessProblem& problem);

// Bytes held by the loaded precalculated registers plus those reserved for loads under way.
uint64_t GlobalRegisterMemoryInUse();

// The heuristic set to show for a node: its own, unless its thread is inside a quicker-mate
// search; then that of the nearest ancestor two, four, ... half-moves up whose thread is not, or of
// the last such ancestor reached.
uint32_t OuterHeuristicSet(const TChessboard& node);

// Gives a thread's settings the values of a new analysis: the initial values of the record, with
// these fields kept as they are: the owner and root nodes, the thread number and threads per
// level, the spare-node level, the scheduler-slot links (parent settings, parent node stack, slot
// ply, first-slot flag), the moves-log handle with its switch and thread, the stop state and the
// cancel count (other threads write them), and the scheduler-level map (its levels own themselves).
void ResetAnalysisSettings(TThreadAnalysisSettings& settings);

// On the board after a White first move (Black to move): the heuristic set for the heuristics
// dialog, SH_ASSERTBLACKKINGSURROUNDED when the black king has fewer than two flights against more
// than one White officer, else none, with its key; `pawns` receives the black pawns, a1 to h8, that
// have a move which refutes at once or after which White has no quick mate.
void PrepareFirstMoveHeuristics(TChessboard& board, TSquareList& pawns);

// Every position type of the problem's REQUIRES (respectively ALLSOLUTIONSREQUIRES) list has its
// precalculated register. A name that is not a position type's is not satisfied.
bool CheckRequiredRegisters(const TChessProblem& problem);
bool CheckAllSolutionsRequiredRegisters(const TChessProblem& problem);
