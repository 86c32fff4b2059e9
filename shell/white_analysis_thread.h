#pragma once
// White's mating moves in the shown position (White to move, reached by moves from the
// problem's start), on a thread of its own: the depths are searched in turn, the key moves are
// reported with their mate lengths, the first one is played on the board, and in the
// solve-and-show mode the next analysis follows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

class TChessProblem;

// The depths of the analysis of a position with `n` half-moves left (odd), ascending: n, 1, the
// shortest mate `s` the temporary register knows (when 0 < s < n), 3, 5, 7, 9, 11 as far as n
// allows (each only after the one before it), and 13 for long positions when `thirteenAllowed`
// and no heuristics snapshot decided the depth.
std::vector<uint16_t> WhiteAnalysisDepthPlan(uint16_t n, int16_t s, bool snapshotApplied, bool thirteenAllowed);

// The White moves of the judgement by precalculated data and material, by key: 0 no forced
// mate, 1 mate at once, otherwise the mate length in half-moves counted from the node.
using TMateLengthGroups = std::map<uint16_t, std::vector<TMove>>;
// Judges every White move of `node` over the next two half-moves from the precalculated data
// and the material rules; false when some position cannot be judged (the search decides). The
// node's heuristic set and key are as before on return.
bool JudgeWhiteMovesWithoutSearch(TChessboard& node, TMateLengthGroups& groups);

// What every depth of a White analysis starts from.
struct TWhiteDepthStart {
    uint32_t stateFlags = 0;     // the node's state word as the search began
    uint16_t largestDepth = 0;   // the plan's last depth
    bool askHeuristics = false;  // the one-shot heuristics prompt was raised as the search began
};
// Sets `node` up as a task of `depth` half-moves for the next depth: the heuristics prompt is
// offered again when it was asked for, the per-ply tables and the relaxation count are reset,
// the state word is as at the start with its global-register flag decided anew; at the largest
// depth the progress display counts again.
void PrepareWhiteAnalysisDepth(TChessProblem& problem, TChessboard& node, uint16_t depth,
    const TWhiteDepthStart& start);

// The box text when no key move was found: the longer mates, and a note when the pass without
// heuristics was switched off.
std::string WhiteAnalysisNoSolutionText(std::string longer, bool passWithoutHeuristicsOff);

// The thread's body. `problem` and `shown` (the board the window showed at the start, White to
// move) are its arguments; `allKeys` asks for every key move rather than the first.
void WhiteMoveAnalysisThread(TChessProblem& problem, TChessboard& shown, bool allKeys);
