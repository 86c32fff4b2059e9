#pragma once
// Black's best defence in a position reached from a problem, Black to move: the routines the
// black-defence thread asks which defence to present and which others are as good. All of them
// work on one node with Black to move, in the calling thread's node slots; none starts a thread.

#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "solve/window_analysis.h"

namespace platform {
class IPrompt;
}

// White's mating answers after each defence are searched for `depth` half-moves; the defences
// that leave White the fewest mating first moves win (a single mating move that leads into a
// line of only moves scores 0). Answers the chosen defence, or kEmptyMove when a Black move
// refutes, a pass found no defence, or none was found. `entries` (may be null) receives the
// defences of the best score; when `reference` (may be null) is White's only mating answer to
// some of them, those come last and the first other one is the answer. Throws
// std::runtime_error("Thread stopped") on a stop of the problem's search. The problem's
// do-not-count flag and the thread's settings are as before on every exit.
TMove AnalyseBlackReplyStep(TChessboard& node, uint16_t depth, const TMove* reference,
    std::vector<TMoveTextEntry>* entries);

// Black to move: some Black move leads into a line in which every White move is White's only
// mating one.
bool HasUniqueMainLine(TChessboard& node);
// White to move: the same after the White move. The problem collects every mating move and has
// no solution callback meanwhile; both are as before on every exit.
bool HasUniqueMainLineAfterMove(TChessboard& node, const TMove& move);

// The fallback choice: Black's legal moves are eliminated by the length of the mate they allow
// (mate in one, three half-moves, then AnalyzeWhiteToMove up to 13), then by the temporary
// register. A move that refutes at once is the answer. When the register knew none of the
// remaining moves of a node with more than 14 half-moves left, `window` (may be null) shows a
// warning. Answers the lowest remaining move; kEmptyMove without a legal move.
TMove ChooseBlackDefence(TChessboard& node, platform::IPrompt* window);

// Answers of CollectEquivalentDefences.
constexpr uint8_t kDefencesAdded = 1;
constexpr uint8_t kRefutationAdded = 0;
constexpr uint8_t kDefencesUnknown = 254;
// From the temporary register alone: the defences of full length (else the longest one) go to
// `list` with kDefencesAdded, or the move that refutes with kRefutationAdded; kDefencesUnknown
// when some position is not known or not comparable.
uint8_t CollectEquivalentDefences(TChessboard& node, TMoveTextList& list);

// GlobalRegisterDefenceLength's answer when the precalculated data cannot judge.
constexpr uint16_t kDefenceLengthUnknown = 0xFFFF;
// A Black move escapes the mate.
constexpr uint16_t kDefenceEscapes = 0;
// From the precalculated data alone: 0 when a Black move escapes the mate, else the longest mate
// in half-moves over Black's moves; kDefenceLengthUnknown when that cannot be told. `set`
// receives the moves that realise the answer.
uint16_t GlobalRegisterDefenceLength(TChessboard& node, TMoveTextSet& set);

// The one Black move that survives the quick loss tests, in `out` with the answer 1; 0 when none
// or more than one survive.
uint8_t FindOnlyDefence(TChessboard& node, TMove& out);
