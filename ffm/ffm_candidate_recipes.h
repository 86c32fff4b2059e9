#pragma once
// The one recipe behind White's FindForcedMate candidates: a fixed sequence of sources, each
// under its own condition, by type (0 to 9), by threat scans (Verified or plain) and by form:
//   Node   every source appends behind the others;
//   Reply  the sources before the last group start from an empty list, and the first that finds
//          something ends the call with its count; finders that stop at their first move stand
//          in for the full scans;
//   Root   the node recipe with the root threat moves and the admission of the root move before
//          the two-queen captures.
// The members of the family (GenerateFfmCandidatesN, FindFfmCandidatesN, GenerateFfmRootCandidatesN
// and their Verified twins, ffm/ffm_candidates.h) are one-line calls of it.

#include <cstdint>

#include "board/chessboard.h"

enum class FfmForm : uint8_t { Node, Reply, Root };

// `threats` reaches types 1 and 2 only; `rootMove` the Root form only.
template <uint8_t Type, bool Verified, FfmForm Form>
uint8_t FfmCandidateRecipe(TChessboard& node, TMove* list, bool threats, const TMove& rootMove);

// Test hooks: every build type reports the recipe's choices to an installed recorder.

enum class FfmCandidateStep : uint8_t {
    ThreatScan,        // the threat scan ran; value: the type whose scan it was (3 the mate-threat scan)
    MateThreatStage,   // types 1 and 2: the mate-threat scan of White in check ran
    ForcingMoves,      // the forcing-move generator ran (White just took the black queen)
    QueenCaptures,     // the captures of a black queen or of White's checker ran (two queens)
    NearKingCaptures,  // the captures near the black king ran
    Promotions,        // the queen promotions ran
    RootMoveTest,      // the root move was made and tested; value: 1 mate in one, 3 mate in three
    MateProbe,         // the candidate search's quicker-mate probe; value: its depth in half-moves
    Ordering,          // the candidate search ordered its candidates
};

using TFfmCandidateRecorder = void (*)(FfmCandidateStep step, uint8_t value);
// Installs `recorder` (null: none); returns the previous one. Called on the searching thread.
TFfmCandidateRecorder SetFfmCandidateRecorder(TFfmCandidateRecorder recorder);
void RecordFfmCandidateStep(FfmCandidateStep step, uint8_t value);

inline void NoteFfmCandidateStep(FfmCandidateStep step, uint8_t value = 0) { RecordFfmCandidateStep(step, value); }
