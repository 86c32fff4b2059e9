#pragma once
// The heuristics prompt: the callback a solve's root pre-analysis calls, in the solving thread,
// to let the user choose the heuristics of the solve in the heuristics dialog. One dialog at most
// is open at a time; a confirmed choice is kept and applied, without a dialog, by the later
// prompts of the same solve.

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/heuristics_snapshot.h"

class TChessProblem;
struct TChessboard;

// The answers of the heuristics dialog: OK (the choice is kept), cancelled, no dialog shown.
constexpr int kHeuristicsDialogConfirmed = 1;
constexpr int kHeuristicsDialogCancelled = 2;
constexpr int kHeuristicsDialogFailed = -1;

// Set while a heuristics dialog is open; taken by atomic exchange.
extern std::atomic<bool> HeuristicsDialogOpen;
// The choice of the last dialog confirmed with OK, for the life of the program.
extern THeuristicsSnapshot LastHeuristicsSnapshot;

// Forgets the kept choice, so that the next prompt opens the dialog; every solving thread
// calls it as it starts.
void ForgetKeptHeuristicsChoice();
// A copy of the kept choice (kind 0: none).
THeuristicsSnapshot KeptHeuristicsChoice();

// Asks for the heuristics of `node`, the root of a pre-analysis with its heuristics prepared, whose
// White moves are the `moveCount` of `moves`. With a kept choice it applies that and answers 1.
// Otherwise it runs the heuristics dialog on the GUI thread while the problem's elapsed-time timer
// and one unit of the busy indicator are stopped, adds the time the dialog was open to the
// problem's pause count, and answers the dialog's result: 1 OK (the choice is kept), 2 cancelled,
// -1 no dialog could be shown. Never call it on the GUI thread while a solve waits there.
int HeuristicsPromptCallback(TChessboard& node, uint8_t moveCount, const TMove* moves);

// The problem callback (m_pfnReport) that the main solve and the White-move analysis install:
// `value` is a THeuristicsPromptRequest, whose answer it fills.
void HeuristicsPromptReport(TChessProblem* problem, const void* value);
