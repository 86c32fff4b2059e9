#pragma once
// The relaxation of heuristics between the passes of a solve: each call weakens the node's
// heuristic set by one step, in a fixed order of priority, until the set is empty and the next
// pass is the plain search. One step depends on time: while the passes of a run come quickly, the
// FindForcedMate candidate type is widened instead of FindForcedMate being dropped.
//
// Thread fields the relaxation reads and writes, besides the heuristic parameters:
//   m_ucRelaxLogValue        the pass number: White-to-move calls for the root move; the set-up
//                            resets it, it indexes the problem's pass stamps
//   m_bRelaxationDone        the key-figure swap is pending (the key-figure removals arm it)
//   m_bZugzwangFallback      set when the blocked-figure heuristic goes while the fallback is on
//   m_bFigureUnblockActive   the ordering applied the blocked-figure list during the search
//   m_ucTrackedFigureAux     the blocked-figure count before the list was last shortened
//   m_BlockingSquares        the blocked figures the search found freed
//   m_ucBlockedBalance       black officers at the root that the set-up did not find blocked
//   m_bSeaSnakeNoPendulumList  dropping SH_SEASNAKE leaves the problem's repetition rule alone
//   m_abRelaxationCandidates the switches below, each allowing one kind of step
//   m_bBandToSurroundedAllowed  a strict band may turn into the surround at once
// The problem's m_arrEventTicks are the pass stamps (pass numbers 0 to 16), m_ullRunTick the
// start of the run and m_ullRelaxBaseTick the tick the pass times are measured from, all read on
// the problem's run clock: a pause of the run does not make its passes slow.

#include <cstdint>
#include <ctime>
#include <string>

struct TChessboard;

// Entries of TThreadAnalysisData::m_abRelaxationCandidates.
constexpr int kRelaxPromotedQueenUnused = 0;  // kept apart: m_bPromotedQueenRelaxable holds it
constexpr int kRelaxQueenCheckTwice = 1;      // SH_DONTLETBLACKQUEENCHECKTWICE may go early

// Pass numbers with a stamp in the problem's m_arrEventTicks; a higher one refuses the
// time-dependent step.
constexpr uint8_t kLastStampedPass = 16;
// Milliseconds after the reference tick within which the time-dependent step is accepted, and the
// window around that limit in which the decision is written to the GUI log.
constexpr uint64_t kTimeDependentLimitMs = 1000;
constexpr uint64_t kTimeDependentLogFromMs = 800;
constexpr uint64_t kTimeDependentLogToMs = 1200;

// The relaxation log's file, in the current directory.
constexpr const char* kRelaxationLogFileName = "TryRelaxSpecialHeuristics.log";

// Weakens the node's heuristic set by one step and stores the new key. 1 relaxed, the set is not
// empty; -1 relaxed by the time-dependent step; 0 the set is empty afterwards, or nothing was done.
// A Black-to-move node relaxes its parent and takes the parent's new set. Exceptions of the tests
// pass through, the closing log line still written.
int8_t TryRelaxSpecialHeuristics(TChessboard& node);

// With the option TryRelaxSpecialHeuristicsLog on, appends one line for the node to the relaxation
// log; a log that cannot be opened is skipped. Lines of all threads are serialised.
void LogRelaxationStep(const TChessboard& node, bool before);

// One line of the relaxation log, line feed included: "YYYY-MM-DD hh:mm:ss BEFORE th=N <set>".
std::string RelaxationLogLine(const std::tm& local, bool before, int thread, const std::string& heuristics);

// The local time the relaxation log stamps its lines with; tests install a fixed one.
using TLocalTimeSource = bool (*)(std::tm& local);
// Installs `source` (null: the system's local time); returns the previous one.
TLocalTimeSource InstallRelaxationLogTimeSource(TLocalTimeSource source);
