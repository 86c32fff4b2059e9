#pragma once
// The single-thread analysis of White's first moves at a root: it generates them, lets the root
// pre-analysis order them and settle some, then analyses the open ones pass by pass: a quick pass
// on the temporary register and short probes, heuristic passes repeated after each relaxation of
// the heuristics, and a last pass without heuristics. Each first move has a status: negative
// while open, 1 when it mates, 0 when refuted; a move settled in one pass is not analysed again.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/heuristic_flags.h"

struct TMoveVector;
class TChessProblem;
class TThreadAnalysisData;
struct TRelaxationSteps;

// Statuses of the first moves. Every negative value is open: besides these, the open verdicts
// of AnalyzeBlackToMove.
constexpr int8_t kFirstMoveMates = 1;
constexpr int8_t kFirstMoveRefuted = 0;
constexpr int8_t kFirstMoveOpen = -1;
constexpr int8_t kFirstMoveIllegal = -2;

// The heuristics whose White-move screen runs on a first move in a heuristic pass.
constexpr uint32_t kRootScreenedHeuristics = SH_SWEEPINGWHITEROOK | SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL |
    SH_DONTLETFIGUREUNBLOCK | SH_DONTLETPROMOTEDQUEENMOVE | SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETPROMOTEDFIGUREMOVE;

// Whether White, to move in `node`, mates within `plies` half-moves (odd); the first moves that
// do go to `solutions` (null switches off everything that reports solutions).
// `noUnheuristicPassWithoutBand`: no pass without heuristics unless the set holds
// SH_DONTLETKINGOUTOFBAND or SH_ASSERTBLACKKINGSURROUNDED. `allowEarlyVerdicts`: the call may
// ask for another thread count. `clearRegister`: the solve starts here; the temporary register
// is emptied (entirely so under the option ClearRegisterOnStartSolving) and holds only the kept
// positions. `preAnalysisOnly`: return after the root pre-analysis. `reportEnd`: end with a
// report without text to the solution-found callback.
// Answers 1 mate (a solution, or a stop rule ended the search on one), 0 no mate found, -1 after
// the pre-analysis only, -n (2 to 127) a request to solve with n threads. A stop ends the passes
// with the result found so far. A node that the one-colour simplification changes is written
// back on every exit, an exception's too.
int8_t AnalyseWhiteMoves(TChessboard& node, uint16_t plies, TMoveVector* solutions, bool noUnheuristicPassWithoutBand,
    bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly, bool reportEnd);
// The same, writing the moves log.
int8_t AnalyseWhiteMovesLogged(TChessboard& node, uint16_t plies, TMoveVector* solutions,
    bool noUnheuristicPassWithoutBand, bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly,
    bool reportEnd);

// Removes from the first `count` moves every move that `solutions` holds (from, to and promotion
// kind), keeping the order of the rest; answers the new count. Null removes nothing.
uint8_t RemoveFoundSolutions(uint8_t count, TMove* moves, const TMoveVector* solutions);
// All keys are wanted and the thread runs the pass without heuristics: that pass takes every
// first move still open, so the root drops its heuristic set after the first heuristic pass
// instead of relaxing it step by step (each relaxed pass would re-run the same open moves).
bool RelaxationGivesWayToPassTwo(const TChessProblem& problem, const TThreadAnalysisData& data);
// The passes the root expects after the set-up's relaxation `steps` (the problem's progress
// total): the relaxation steps when the root relaxes, the pass without heuristics when the thread
// runs it, the first heuristic pass when the node has a set.
uint64_t ExpectedRootPasses(const TChessboard& node, const TRelaxationSteps& steps, bool noUnheuristicPassWithoutBand);
// The moves that carry the white mark (flag 0x80) with a sort byte other than 0.
uint8_t CountMarkedFirstMoves(uint8_t count, const TMove* moves);
// Under the thread's preliminary FindForcedMate pass, with SH_FINDFORCEDMATE set: keeps the set in
// the thread's m_uiHeuristicsBeforePass, swaps the band heuristics for SH_DONTLETKINGOUTOFBAND_TWO
// and answers true. Otherwise changes nothing and answers false.
bool ApplyPreliminaryFfmSet(TChessboard& node);
// The single-queen search at a root whose set holds SH_SINGLEQUEENMATE and which no global
// register covers, target by target; with `removeDoubtfulAfterEachTarget` (the root workers) the
// register's doubtful entries of the set are removed after each target tried. On a mate the
// mating first moves go to `solutions` and the answer is true (the node keeps the set
// SH_SINGLEQUEENMATE alone); otherwise the set held before, without SH_SINGLEQUEENMATE, comes
// back and the answer is false.
bool TrySingleQueenMateAtRoot(TChessboard& node, TMoveVector* solutions, bool removeDoubtfulAfterEachTarget = false);
// Records the first move under analysis in the thread's data, for the forced-mate roots and the
// nodes' solution-slot test, and its index in the list at `level` for the progress display.
void RecordRootMove(TThreadAnalysisData& data, const TMove& move, int index, uint16_t level);
// The one-colour simplification: with one bishop a side on squares of opposite colours and
// nothing else that could cross over, a long line below the task's start goes on in one-colour
// play on the white bishop's colour, without the black bishop (mode bits, key, bishop and its
// count). Answers whether it did; a root at the task's start is never simplified.
bool SimplifyToOneColour(TChessboard& node);
// Inserts each of the problem's kept positions into its temporary register as a mate within its
// half-moves, making room first when the register is full; a position that finds no room is left out.
void ReinsertKeptPositions(TChessProblem& problem);

// The position tests of the one-colour simplification (the bishop's mobility and square, the
// white king's colour, the knights and the pawns), given the black bishop's square and the white
// bishop's colour. Tests install their own to reach the simplification; null restores the
// built-in tests. Answers the previous one.
using TOneColourTests = bool (*)(const TChessboard& node, Square blackBishop, int colour);
TOneColourTests SetOneColourTests(TOneColourTests tests);
