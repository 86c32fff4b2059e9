#pragma once
// FfmSearch: the FindForcedMate node search, one template over its six search parameters, so
// that every node search is compiled with them as constants. The body lives in
// ffm_search_impl.h, which only the instantiation files of ffm_search_instances.h include; every
// other file sees the instances as extern.

#include <cstdint>

#include "board/chessboard.h"
#include "ffm/ffm_search_instances.h"
#include "threads/thread_slot.h"

// The budget of a search without a move limit of its own: level workers pass it.
constexpr uint16_t kFfmWorkerBudget = 0x7FFF;

// White to move: 1 when White forces mate within the node's half-moves left and within `budget`
// White moves, 0 when not (or when the search was stopped); never negative.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t FfmSearch(TChessboard& node, uint16_t budget);

#define BRENNACK_FFM_SEARCH_EXTERN(T, V, L, R, C, D, Group, File)                                                      \
    extern template int8_t FfmSearch<T, V, L, R, C, D>(TChessboard&, uint16_t);
BRENNACK_FFM_SEARCH_TABLE(BRENNACK_FFM_SEARCH_EXTERN)
#undef BRENNACK_FFM_SEARCH_EXTERN

// Test hooks, consulted in every build type so that a release build runs the same tests: a node
// without an installed hook pays one load of a null pointer.

// Answers a node search in place of its body, from the six parameters, the node and the budget;
// tests install one to script the searches. A negative answer lets the node run its own body.
using TFfmSearchScript = int8_t (*)(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget);
// Installs `script` (null: none); returns the previous one.
TFfmSearchScript SetFfmSearchScript(TFfmSearchScript script);
// The installed script, null without one.
TFfmSearchScript FfmSearchScript();

// What a node reports to the recorder.
enum class FfmSearchEvent : uint8_t {
    Entry,      // a node search was entered: tuple, budget
    Probe,      // a probe ran: probe, plies
    Generator,  // the candidate generator ran: level (the FfmType whose generator was called)
    Store,      // a mate was offered to the register under its storing rule: plies (the length)
    Child,      // the node called a node search: tuple, budget
    Ordering,   // OrderWhiteMoves ran on the node's candidates: plies (the count it was given)
    HandOff,    // the node handed its candidates to a level: plies (the count), budget
    Launch,     // a level launcher was entered: tuple (its own six values), budget, plies (the count)
    Slot,       // a worker took up its slot: tuple (the slot's six fields as stored)
};

// The probes of a node's opening steps.
enum class FfmProbe : uint8_t {
    MateInOne,
    RegisterProbe,    // ProbeTemporaryRegister, three half-moves
    MateWithinPlies,  // IsMateWithinPlies(plies)
    Depth9,
    Depth11,
    Depth13,
    QuickerMateProbe,
};

struct TFfmSearchRecord {
    FfmSearchEvent event;
    const TChessboard* node;
    TFfmSearchTuple tuple;  // Entry, Child, Launch, Slot
    uint16_t budget;        // Entry, Child, Launch
    FfmProbe probe;         // Probe
    uint16_t plies;         // Probe, Store; the level for Generator; the count for Ordering, HandOff, Launch
};

// Answers a node's level launch in place of the launcher, from the node, the candidates and
// their count; tests install one to script the launcher's answers.
using TFfmLaunchScript = int8_t (*)(TChessboard& node, uint8_t count, const TMove* moves);
// Installs `script` (null: none); returns the previous one.
TFfmLaunchScript SetFfmLaunchScript(TFfmLaunchScript script);
// The installed launch script, null without one.
TFfmLaunchScript FfmLaunchScript();

using TFfmSearchRecorder = void (*)(const TFfmSearchRecord& record);
// Installs `recorder` (null: none); returns the previous one. It is called on the searching
// thread.
TFfmSearchRecorder SetFfmSearchRecorder(TFfmSearchRecorder recorder);
// Passes `record` to the installed recorder, if any.
void RecordFfmSearch(const TFfmSearchRecord& record);
