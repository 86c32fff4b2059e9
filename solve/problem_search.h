#pragma once
// The search of a collection for problems: by description text or FEN / position id, tag, FEN,
// stipulation, black king on the band, solved state, material and, dearest and last, by the
// heuristics that the start of a solve would give the problem.
//
// The search writes two logs in a folder its caller names (the GUI: the current directory):
// kSearchHeuristicsLogName, appended a line before each preparation, and kSearchProblemsLogName,
// written under a temporary name and renamed when the search ends, so a failed search leaves the
// previous log.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ProblemCollection;
class TChessProblem;

constexpr const char* kSearchProblemsLogName = "SearchProblems.log";
constexpr const char* kSearchHeuristicsLogName = "SearchHeuristics.log";

// What to look for. The start values restrict nothing but the limits themselves.
struct TProblemSearchCriteria {
    std::string m_wsText;  // description text, FEN placement or position id; empty: none
    bool m_bCaseSensitive = false;
    int16_t m_shStipulationFrom = 1;
    int16_t m_shStipulationTo = 300;
    uint8_t m_ucPiecesFrom = 3;
    uint8_t m_ucPiecesTo = 64;
    uint8_t m_ucFiguresFrom = 2;
    uint8_t m_ucFiguresTo = 64;
    uint8_t m_ucWhitePiecesFrom = 2;
    uint8_t m_ucWhitePiecesTo = 63;
    uint8_t m_ucWhiteFiguresFrom = 1;
    uint8_t m_ucWhiteFiguresTo = 63;
    uint8_t m_ucMajorFiguresFrom = 0;
    uint8_t m_ucMajorFiguresTo = 62;
    uint8_t m_ucWhiteMajorFiguresFrom = 0;
    uint8_t m_ucWhiteMajorFiguresTo = 62;
    uint8_t m_ucPawnsFrom = 0;
    uint8_t m_ucPawnsTo = 62;
    uint8_t m_ucWhitePawnsFrom = 0;
    uint8_t m_ucWhitePawnsTo = 62;
    bool m_bBlackKingOnBandOnly = false;
    bool m_bUnsolvedOnly = false;
    std::string m_strFen;          // placement to look for; empty: none
    std::string m_wsTag;           // whole tag, letter case included; empty: none
    uint32_t m_nHeuristic = 0;     // one SH_ flag; 0: none
    int8_t m_cFfmMode = 0;         // with SH_FINDFORCEDMATE: 0 alone, 1 with others, -1 partially
    uint8_t m_ucKingMoveMode = 0;  // with SH_DONTLETKINGOUTOFBAND: 0 itself, 1 strict, 2 with exceptions
    bool m_bIncludeRelaxed = false;
    bool m_bForcedSafeModeOnly = false;
};

// The heuristic set and safe-mode flag of a problem after its preparation.
struct TProblemHeuristics {
    uint32_t m_nHeuristicSet = 0;
    bool m_bSafeMode = false;
};

// One relaxation step: the set after it (0: no step) and whether it was the time-dependent one.
struct TRelaxationStep {
    uint32_t m_nHeuristicSet = 0;
    bool m_bTimeDependent = false;
};

// How the search reaches its caller.
struct TProblemSearchHooks {
    // A search by heuristics calls it before the heuristics test of the problems at places 1, 11,
    // 21 and so on, with the place over the collection's size and the matches so far.
    std::function<void(double fraction, uint32_t found)> m_fnProgress;
    // Read at the start of every problem: false skips the rest. Null: the walk runs to its end.
    const std::atomic<bool>* m_pRunning = nullptr;
    // The problem the window shows: its registers stay loaded after its preparation.
    std::optional<uint32_t> m_nCurrentProblem;
    // Called at the start of a preparation: the window drops the problem's redo moves and, when
    // `reset` (the problem is prepared, Black not in check), shows the start position of the
    // shown problem.
    std::function<void(TChessProblem& problem, bool reset)> m_fnPrepareView;
    // The folder of the two logs; empty: the current directory.
    std::string m_wsLogFolder;
};

struct TProblemSearchResult {
    std::vector<uint32_t> m_vecMatches;     // ascending
    std::vector<std::string> m_vecRemarks;  // one line per criterion in use
};

// Tests every problem of `collection` in number order against `criteria`. A search by
// heuristics (m_nHeuristic or m_bForcedSafeModeOnly) prepares each problem that passes the other
// tests; a failure there is noted in the heuristics log and rejects that problem alone. Each
// prepared problem takes the options as they are when the search starts (TChessProblem::
// UseOptions), with QuickMode 1 for a search for forced SafeMode; the option itself is unchanged.
TProblemSearchResult SearchProblems(ProblemCollection& collection, const TProblemSearchCriteria& criteria,
    const TProblemSearchHooks& hooks = {});

// Prepares the problem's heuristics as the start of a solve does. `ffmMode` and `kingMoveMode`
// take the problem's FindForcedMate and king-move modes (untouched when there is no such problem).
// With `clearRegisters` the temporary register is emptied and the global registers unloaded
// afterwards. Exceptions of the pre-analysis pass through.
TProblemHeuristics PrepareProblemHeuristics(ProblemCollection& collection, uint32_t number, int8_t& ffmMode,
    uint8_t& kingMoveMode, bool clearRegisters, const TProblemSearchHooks& hooks = {});

// Takes one relaxation step on the problem's start position; {0, false} and `ffmMode` untouched
// when there is no such problem or no step was taken.
TRelaxationStep RelaxProblemHeuristics(ProblemCollection& collection, uint32_t number, int8_t& ffmMode);
