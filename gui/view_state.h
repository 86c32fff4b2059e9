#pragma once
// The view of the current problem: which problem of the open collection is shown and which of
// its board nodes, a snapshot of the problem taken when it was shown or saved (to tell unsaved
// changes and to restore them), the moves that can be redone, the history of viewed problems,
// and the closing of the in-place editors.
//
// Everything runs on the GUI thread, except ShowBoardNode and the pass-done callback, which
// solving threads call (they then queue their change for the GUI thread), and the tablebase
// callback, which runs on engine threads, only reads the shown problem and board under
// DisplayLock, and asks for a repaint. CurrentProblem and DisplayedBoard change only under
// DisplayLock.

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/prompt.h"
#include "problems/problem_collection.h"
#include "problems/problem_texts.h"
#include "problems/sort_indications.h"
#include "problems/stored_problem.h"
#include "shell/program_globals.h"

// The current problem as it was last shown or saved, or a new problem that has no stored state.
struct TViewSnapshot : TStoredProblem {
    uint8_t newProblem = 0;
    // The problem counts as changed whatever it holds (a reload that failed); the stored state
    // above stays as it was.
    bool changedMark = false;
};

// A move taken back, with its text, that can be made again.
struct TRedoEntry {
    TMove move;
    std::string text;
};

// The view of the shown problem.
struct TViewState {
    // The current problem as it was last shown or saved.
    TViewSnapshot snapshot;
    // Per problem number: the moves taken back, the next one to redo last.
    std::map<uint32_t, std::vector<TRedoEntry>> redoList;
    // The problems viewed, by number, and the position in that list (-1 while empty).
    std::vector<uint32_t> history;
    int32_t historyPos = -1;
    // The problem whose saved tablebase answers were last loaded.
    const TChessProblem* tablebaseDataProblem = nullptr;
    // The problem last shown, by address and number (it may have left the collection since):
    // once another one is shown, it gives its analysis data back.
    const TChessProblem* shownProblem = nullptr;
    uint32_t shownProblemNumber = 0;
    // While variants are presented or the problem list is open, no tablebase work starts.
    std::atomic<int32_t> variantPresentationsRunning{0};
    std::atomic<bool> problemListBoxOpen{false};
    // Set by the solve dispatcher before a solving thread starts, cleared when that thread shows
    // its first board; the painting leaves the board out meanwhile.
    std::atomic<bool> startBoardPending{false};
    // Set when a take-back returned to the start board: the window then treats the start board
    // as a position of a line. A new problem from the initial position clears it.
    bool startBoardShownInLine = false;
};
// The view, one object for the program's run, made on first use.
TViewState& ViewState();

// Shows the problem's current board, or its start board checked for its task.
void ShowProblemCurrentBoard(TChessProblem& problem);
// Whether showing an entry records it in the viewing history.
enum class TViewHistory : uint8_t { Keep, Record };
// Whether the main variant's show empties the status line, or leaves the text a caller set.
enum class TShowStatus : uint8_t { Keep, Clear };
// The one way to show an entry: makes `entry`'s problem current as it stands, records it in the
// history as asked and takes its snapshot, turns position setting off, shows its current board (a
// problem just read, saved or put back is on its stored state: a game at the end of its stored
// line) or its start board checked for its task, and with the option ShowMainVariant shows the
// stored main variant, to redo from the start board, when the start board shows and nothing is
// to redo. The open, the start-up, the reload, every navigation and every discard show so.
void ShowProblemAsStored(TProblemMap::iterator entry, TViewHistory history, TShowStatus status);
// Closes every in-place editor (description, comment, problem list, tag, variant name): their
// texts belong to a problem that is about to change or go.
void CloseEveryInPlaceEditor();

// A copy of a problem shown in the problem's entry for a while, the regression test's mirrored
// run: the window shows and solves the copy, and the problem itself stays aside as it is stored,
// which the file keeps (ProblemCollection::PutCopyInPlace). GUI thread only.
// Puts `copy` into the entry of its number; a shown entry shows the copy at its start board, its
// snapshot taken. False, nothing changed, while a leaving of the shown problem asks its questions
// or a thread of the problem in the entry lives.
bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy);
// The problem kept aside comes back into entry `number`; a shown entry shows it as it stood, with
// the snapshot it had. The copy is freed once nothing uses it (FreeCopiesPutBack).
void PutStoredProblemBack(uint32_t number);
// Frees the copies put back that no thread, animation or leaving uses any more.
void FreeCopiesPutBack();

// While a main solve sets up and searches a problem's start board, the window shows a copy of
// that board, set up for the task before the solve began, so that it never reads the board the
// solve writes. The problem's current board stays its start board. GUI thread only.
// Makes the copy of `problem`'s start board and shows it where the start board was shown.
void ShowStartBoardCopy(TChessProblem& problem);
// Drops the copy; the start board is shown in its place again.
void DropStartBoardCopy(TChessProblem& problem);
// The board the window shows for `problem`'s start board: the copy while there is one.
const TChessboard* ShownStartBoard(const TChessProblem& problem);
// Asks the tablebase about a shown board; the answer is saved with its problem's start position
// as the window sees it (during a main solve its copy's squares). False when no query started.
bool StartTablebaseQueryOfShownBoard(const TChessboard& node);
// Whether `board` is `problem`'s start board or the copy shown for it.
bool IsShownStartBoard(const TChessProblem& problem, const TChessboard* board);
// Makes `entry` the current problem (under DisplayLock).
void SetCurrentProblem(TProblemMap::iterator entry);
// False exactly while position setting is on and the shown board is the current problem's
// start board.
bool IsMoveMode();

// Makes `node` the shown board and the current problem's current board, and starts the
// tablebase work for it. From a thread other than the GUI thread the call is queued, and it is
// dropped unless the node's problem is the current one by then (ShowThreadNode). Showing
// another problem than the one shown before releases that one (ReleaseLeftProblem).
void ShowBoardNode(TChessboard* node, bool clearStartBoardPending);
// Shows `node`, a node of `problem` that a solving thread hands over, on the GUI thread: only
// while `problem` is the current problem, since the window may have left it and its data then
// serve the thread alone. Answers whether it was shown; the start-board wait ends either way.
bool ShowThreadNode(TChessboard* node, TChessProblem* problem, bool clearStartBoardPending);
// Takes the snapshot of the current problem, or that of a new problem.
void ResetProblemView(bool newProblem);
// Whether the current problem differs from its snapshot or is marked changed; false without a
// current problem.
bool IsProblemModified();
// Marks the current problem changed until its snapshot is taken again; its texts stay as they are.
void MarkProblemChanged();
// Restores the current problem from its snapshot and answers false; a new problem is deleted
// instead, the first problem shown, and the answer is true.
bool DiscardProblemChanges();
// A move was made on problem `problemNumber` (-1: the current problem): a redone move leaves
// the redo list, any other move empties it.
void UpdateRedoMoves(const TMove& move, int64_t problemNumber);
// Records a view of problem `number` after the current history position; answers the new
// position.
int32_t PushViewedProblem(uint32_t number);
// The largest problem number of the open collection; all bits set when it is empty.
uint32_t HighestProblemNumber();
// A warning box with the caption "Error" through `prompt` (none: the window's prompt).
void ShowErrorText(platform::IPrompt* prompt, const std::string& text);
// The message of a caught error: a ChessException's, else a standard exception's, else `unknown`.
std::string CaughtErrorText(const std::exception_ptr& error, const char* unknown);

// The problem's pass-done callback: a new pass shows the problem's start board again. From a
// thread other than the GUI thread the shown board changes in a queued call; it does not wait.
void OnProblemPassDone(TChessProblem* problem, const void* value);
// The completion callback of tablebase queries: an answer for the shown position repaints.
void OnTablebaseAnswer(const std::string& key, int8_t result);

// The in-place editors over the window. Each closer does nothing when its editor is not open
// and repaints the window. An editor writes its text into `target` as it is typed; `original` is
// the text when editing began.
struct TInPlaceEditor {
    QPointer<QWidget> widget;
    std::string* target = nullptr;
    std::string original;
};
struct TInPlaceEditors {
    TInPlaceEditor description;
    TInPlaceEditor comment;
    TInPlaceEditor problemList;
    TInPlaceEditor tag;
    // The variant-name box (504); closed by CloseVariantNameBox (gui/edit_boxes.h).
    TInPlaceEditor variantName;
    // The stored move whose comment the comment box edits; null when none is chosen.
    TVariantMove* commentTarget = nullptr;
    // The tag box lists the problem's tags to remove (else the other known tags to add).
    bool tagBoxRemoves = false;
    // What the variant-name box is for: 0 save the moves made, 1 show, 2 animate, 3 delete.
    uint8_t variantDialogMode = 0;
    // Set when a typed comment held ']', which the comment then lost; closing the comment editor
    // tells the user so and clears it.
    bool commentRefused = false;
};
// The editors, one object for the program's run, made on first use.
TInPlaceEditors& InPlaceEditors();
void CloseDescriptionEditor(bool cancel);
void CloseCommentEditor(bool cancel);
// Shows the displayed board again.
void CloseProblemListBox();
void CloseTagEditor();

// The widget that shows the view; painting and repaints go to it.
extern QPointer<QWidget> MainView;
// Repaints the main view; from any thread.
void RepaintWindow();

// Installs UpdateRedoMoves as the core's redo hook.
void InstallViewStateHooks();
