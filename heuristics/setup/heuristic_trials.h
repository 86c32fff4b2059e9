#pragma once
// Heuristic trials: before the set-up keeps a heuristic that may cut the search too hard, it runs
// a short mate probe on the root under a trial set and looks at the probe's code. A trial passes
// when the probe answers 0 and fails otherwise.
//
// Every trial puts the node back as it found it (heuristic set, key, one-colour mode bits,
// tracked-figure lists and band parameters), on every way out, exceptions included. Only
// PruneTrackedFigures changes the tracked list on purpose.

#include <cstdint>
#include <map>
#include <utility>

#include "board/chessboard.h"

// Probe results per (heuristic set, heuristics key), compared set first, then key. Owned by one
// run of the set-up; entries are only added or deepened.
struct THeuristicTrialEntry {
    uint8_t result = 0;  // the probe's code was not 0
    uint8_t depth = 0;   // the deepest depth probed for this key
};
using HeuristicTrialCache = std::map<std::pair<uint32_t, uint32_t>, THeuristicTrialEntry>;

// The result byte of the cached trials while the trial has not been run.
constexpr uint8_t kTrialUnknown = 255;
// TrialHeuristicSetTwoStep: the union fails and so does the second set alone.
constexpr uint8_t kTrialBothFail = 255;
// PruneTrackedFigures: try every tracked figure.
constexpr uint8_t kAllTrackedFigures = 255;

// The short mate probe the trials run; tests swap in a scripted one. Null puts the search's
// ProbeShortMate back. Answers the probe that was in place. Set it only while no set-up runs.
using TTrialProbe = uint8_t (*)(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag);
TTrialProbe SetTrialProbe(TTrialProbe probe);

// White pawns on b6 and beyond plus black pawns up to h2 number at least two, with at most seven
// pieces (kings included) on the board.
bool HasAdvancedPawns(const TChessboard& node);
// The probe depth the trials choose for the node: 4, 6, 8 or 10 half-moves.
uint8_t ChooseTrialDepth(TChessboard& node);
// Probes the node under its current set, to `depth` (0: chosen by ChooseTrialDepth). A cache
// entry probed at least as deep answers without a probe; a deeper probe overwrites the entry.
// True when the probe found nothing (code 0).
bool ProbeHeuristicSetForMate(TChessboard& node, HeuristicTrialCache* cache, uint8_t depth);
// ProbeHeuristicSetForMate with `set` in place of the node's set and the one-colour mode off.
// SH_KEYWHITEFIGURE stays with a band trial below the root, and at the root unless the sweeping
// white rook applies.
bool TrialHeuristicSet(TChessboard& node, uint32_t set, HeuristicTrialCache* cache, uint8_t depth);
// SH_DONTLETKINGOUTOFBAND_TWO alone, through `result` (1 passed, 0 failed, kTrialUnknown not yet
// run), which is filled only while it holds kTrialUnknown. The second byte is not read.
bool TrialBandHeuristicCached(TChessboard& node, uint8_t unused, uint8_t& result, HeuristicTrialCache* cache);
// 1 when a | b passes; 0 when it fails and b is empty or b alone passes at the first run's depth;
// kTrialBothFail when both fail.
uint8_t TrialHeuristicSetTwoStep(TChessboard& node, uint32_t a, uint32_t b, HeuristicTrialCache* cache);
// SH_DONTLETKINGOUTOFBAND (with SH_DONTLETPROMOTEDQUEENMOVE when `extra` is 1) under the given
// strictness flags of the band.
bool TrialBandStrictness(TChessboard& node, uint8_t strict, uint8_t almostStrict, uint8_t extra,
    HeuristicTrialCache* cache);
// The strict band, almost strict, probed to depth 6.
bool TrialStrictBandAtDepthSix(TChessboard& node, HeuristicTrialCache* cache);
// TrialBandStrictness without the extra bit, through `result` as TrialBandHeuristicCached.
bool TrialBandStrictnessCached(TChessboard& node, uint8_t strict, uint8_t almostStrict, uint8_t& result,
    HeuristicTrialCache* cache);
// `extra` with SH_DONTLETFIGUREUNBLOCK while only tracked figure `index` is listed.
bool TrialSingleTrackedFigure(TChessboard& node, uint8_t index, uint32_t extra, HeuristicTrialCache* cache);
// Drops from the tracked list the figures whose single trial fails, and a lone band rook that the
// band holds anyway; `index` kAllTrackedFigures tries them all, another index that one only.
// Answers the number removed; SH_DONTLETFIGUREUNBLOCK goes when the list empties.
uint8_t PruneTrackedFigures(TChessboard& node, uint8_t index, HeuristicTrialCache* cache);
