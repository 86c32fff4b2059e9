#pragma once
// What the window's solving threads and commands ask of the window: the status text and
// repaints, the move animation and the shown board's line, the hovered progress line, the
// work of a run (its busy indicator and its problem's timer follow it), the prompts, the clipboard and the window's own dialogs,
// the menus, the navigation and the Start command, and the hand-over of calls to the window's
// thread. The window installs its implementation; while none is installed (headless runs, the
// bench) nothing is shown, nothing is asked, no dialog opens (a file chooser answers empty, the
// heuristics dialog kHeuristicsDialogFailed), no line is hovered, and calls for the window's
// thread run at once on the calling thread.
//
// The threads call the view through the one-line forwarders of namespace shell below, which
// keep the names the window's own routines have.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "board/moves.h"
#include "shell/heuristics_prompt.h"
#include "shell/window_runs.h"

class TChessProblem;
struct TChessboard;
namespace platform {
class IPrompt;
}

// The pace of an animated move: normal, and while the regression test runs.
constexpr uint32_t kAnimationMs = 800;
constexpr uint32_t kRegressionAnimationMs = 100;

class IShellView {
public:
    virtual ~IShellView() = default;

    // The status line's text, from any thread; it does not repaint.
    virtual void SetStatusText(const std::string& text) = 0;
    // Repaints the window, or only the progress strip (a node's thread data becomes the source
    // of its candidate lists), from any thread.
    virtual void RepaintWindow() = 0;
    virtual void RedrawProgressStrip(TChessboard* node) = 0;
    // Installs the search's progress callback, which reports to the progress strip.
    virtual void InstallProgressCallback() = 0;
    // Shows `move` played on `board` (a node of the shown problem), `ms` milliseconds a step;
    // the node after it hangs below `parent` (null: `board`). Answers the node shown after the
    // move, or null when the move was refused or the window no longer shows the problem, whose
    // line is then left as it was.
    virtual TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent) = 0;
    // Makes `node` the shown board and its problem's current board.
    virtual void ShowBoardNode(TChessboard* node, bool clearStartBoardPending) = 0;
    // While a main solve searches a problem's start board the window shows a copy of it.
    virtual void ShowStartBoardCopy(TChessProblem& problem) = 0;
    virtual void DropStartBoardCopy(TChessProblem& problem) = 0;
    // A move was made on problem `problemNumber` (-1: the current problem): the redo list follows.
    virtual void UpdateRedoMoves(const TMove& move, int64_t problemNumber) = 0;
    // Empties the moves to redo of problem `number`.
    virtual void ClearRedoMoves(uint32_t number) = 0;
    // Whether `board` is `problem`'s start board or the copy shown for it.
    virtual bool IsShownStartBoard(const TChessProblem& problem, const TChessboard* board) = 0;
    // Takes back every move of the shown board's line (TakeBackAllMoves of
    // solve/precalc_commands.h on the window's board view).
    virtual void TakeBackShownLine(bool clearStatus, bool emptyRedoList) = 0;
    // The square codes (a TBoardSquares) of the position of the progress line under the mouse;
    // false when no line is hovered. The caller holds DisplayLock.
    virtual bool HoveredLineSquares(std::array<uint8_t, 64>& squares) = 0;
    // Browses the longest mates of the shown position's type (BrowseMaxMatePositions of
    // solve/precalc_commands.h on the window's board view).
    virtual void BrowseMaxMatePositions(bool previous) = 0;
    // Shows problem `target` (a number when `absolute`, else a step), recorded in the history
    // when `record`; `show` as the navigation takes it; `onLeave` is called once the shown
    // problem is left, before the next one is shown, and not when the user stays. False when
    // another navigation was in progress and nothing happened: the caller may try again once it
    // has ended.
    virtual bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show,
        const std::function<void()>& onLeave) = 0;
    // Starts the solve of the current problem as the Start button does (window's thread); nothing
    // starts while a navigation is in progress.
    virtual void StartSolving(bool allSolutions) = 0;
    // Whether a navigation of the user's is in progress (window's thread): its question is open.
    virtual bool NavigationInProgress() = 0;
    // The save question of a leaving of the shown problem, as every command that leaves it asks
    // it (window's thread): false when the user stays (Cancel, or a save that failed).
    virtual bool AskToSaveShownProblem() = 0;
    // A copy of a problem in the entry of its number for a while, the problem itself kept aside
    // as stored, and that problem in its entry again (window's thread; gui/view_state.h). False
    // while the copy cannot take the entry yet: the caller may try again.
    virtual bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy) = 0;
    virtual void PutStoredProblemBack(uint32_t number) = 0;

    // The run of problem `number` tells the window of its work (any thread): the busy indicator and
    // the problem's elapsed-time timer follow it.
    virtual void NoteRunWork(uint32_t number, TRunWork work) = 0;
    // Resets the problem's timer count and answers whether the regression test runs.
    virtual bool IsRegressionTestRunning(uint32_t number) = 0;

    // The window's boxes and questions; null: none is shown, nothing is asked.
    virtual platform::IPrompt* WindowPrompt() = 0;
    // The heuristics dialog for `node`, whose White moves are the `moveCount` of `moves`
    // (window's thread): one of the kHeuristicsDialog answers of shell/heuristics_prompt.h.
    virtual int RunHeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves) = 0;

    // Puts `text` on the clipboard; a box says so when there is no clipboard.
    virtual void CopyTextToClipboard(const std::string& text) = 0;

    // The window's file choosers for `extension`, offering `suggestedPath`: an existing file to
    // open, a file to save (no question before overwriting); empty on cancel.
    virtual std::string AskOpenFileName(const std::string& extension, const std::string& suggestedPath) = 0;
    virtual std::string AskSaveFileName(const std::string& extension, const std::string& suggestedPath) = 0;
    // The dialog of the temporary register's save: true after OK, its answers then in
    // SaveTmpRegisterMaxSizeMB and SaveTmpRegisterCompress (shell/tmp_register_commands.h).
    virtual bool ShowSaveTempRegisterDialog() = 0;

    // Sets the menus' states from the program's state (window's thread).
    virtual void RefreshMenuState() = 0;
    // Relabels the engine-steering items and enables them as EnableManualEngineControl says
    // (window's thread).
    virtual void ApplyEngineControlMenuTexts() = 0;
    // The next analysis of the solve-and-show mode (window's thread).
    virtual void ContinueMainVariantShow() = 0;

    // A window run of `problem` has reached `moment` (its thread): the window does nothing; a
    // test's view may hold the run there.
    virtual void RunReached(const TChessProblem& /*problem*/, TRunMoment /*moment*/) {}

    // Calls for the window's thread: at once there, else queued without waiting; queued after
    // the pending events; run there while the caller waits (the call must not throw).
    virtual void RunOnGuiThread(std::function<void()> call) = 0;
    virtual void PostToGuiThread(std::function<void()> call) = 0;
    virtual void RunOnGuiThreadAndWait(const std::function<void()>& call) = 0;
};

// No window: nothing is shown or asked, and the window's calls run on the calling thread.
class THeadlessShellView : public IShellView {
public:
    void SetStatusText(const std::string&) override {}
    void RepaintWindow() override {}
    void RedrawProgressStrip(TChessboard*) override {}
    void InstallProgressCallback() override {}
    TChessboard* AnimateMoveFrom(TChessboard&, TMove, uint32_t, TChessboard*) override { return nullptr; }
    void ShowBoardNode(TChessboard*, bool) override {}
    void ShowStartBoardCopy(TChessProblem&) override {}
    void DropStartBoardCopy(TChessProblem&) override {}
    void UpdateRedoMoves(const TMove&, int64_t) override {}
    void ClearRedoMoves(uint32_t) override {}
    bool IsShownStartBoard(const TChessProblem&, const TChessboard*) override { return false; }
    void TakeBackShownLine(bool, bool) override {}
    bool HoveredLineSquares(std::array<uint8_t, 64>&) override { return false; }
    void BrowseMaxMatePositions(bool) override {}
    bool GoToProblem(int64_t, bool, bool, uint8_t, const std::function<void()>&) override { return true; }
    void StartSolving(bool) override {}
    bool NavigationInProgress() override { return false; }
    bool AskToSaveShownProblem() override { return true; }
    // The open collection's entries, with nothing shown.
    bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy) override;
    void PutStoredProblemBack(uint32_t number) override;
    void NoteRunWork(uint32_t, TRunWork) override {}
    bool IsRegressionTestRunning(uint32_t) override { return false; }
    platform::IPrompt* WindowPrompt() override { return nullptr; }
    void CopyTextToClipboard(const std::string&) override {}
    int RunHeuristicsDialog(TChessboard&, uint8_t, const TMove*) override { return kHeuristicsDialogFailed; }
    std::string AskOpenFileName(const std::string&, const std::string&) override { return {}; }
    std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
    bool ShowSaveTempRegisterDialog() override { return false; }
    void RefreshMenuState() override {}
    void ApplyEngineControlMenuTexts() override {}
    void ContinueMainVariantShow() override {}
    void RunOnGuiThread(std::function<void()> call) override { call(); }
    void PostToGuiThread(std::function<void()> call) override { call(); }
    void RunOnGuiThreadAndWait(const std::function<void()>& call) override { call(); }
};

// The installed view, or the headless one.
IShellView& ShellView();
// Installs `view` (null: the headless one); returns the previous one (null for the headless one).
IShellView* InstallShellView(IShellView* view);

namespace shell {
inline void SetStatusText(const std::string& text) { ShellView().SetStatusText(text); }
inline void RepaintWindow() { ShellView().RepaintWindow(); }
inline void RedrawProgressStrip(TChessboard* node) { ShellView().RedrawProgressStrip(node); }
inline void InstallProgressCallback() { ShellView().InstallProgressCallback(); }
inline TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent = nullptr)
{
    return ShellView().AnimateMoveFrom(board, move, ms, parent);
}
inline void ShowBoardNode(TChessboard* node, bool clear) { ShellView().ShowBoardNode(node, clear); }
inline void ShowStartBoardCopy(TChessProblem& problem) { ShellView().ShowStartBoardCopy(problem); }
inline void DropStartBoardCopy(TChessProblem& problem) { ShellView().DropStartBoardCopy(problem); }
inline void UpdateRedoMoves(const TMove& move, int64_t number) { ShellView().UpdateRedoMoves(move, number); }
inline void ClearRedoMoves(uint32_t number) { ShellView().ClearRedoMoves(number); }
inline bool IsShownStartBoard(const TChessProblem& problem, const TChessboard* board)
{
    return ShellView().IsShownStartBoard(problem, board);
}
inline void TakeBackShownLine(bool clearStatus, bool emptyRedoList)
{
    ShellView().TakeBackShownLine(clearStatus, emptyRedoList);
}
inline bool HoveredLineSquares(std::array<uint8_t, 64>& squares) { return ShellView().HoveredLineSquares(squares); }
inline void BrowseMaxMatePositions(bool previous) { ShellView().BrowseMaxMatePositions(previous); }
inline bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show,
    const std::function<void()>& onLeave = {})
{
    return ShellView().GoToProblem(target, absolute, record, show, onLeave);
}
inline void StartSolving(bool allSolutions) { ShellView().StartSolving(allSolutions); }
inline bool NavigationInProgress() { return ShellView().NavigationInProgress(); }
inline bool AskToSaveShownProblem() { return ShellView().AskToSaveShownProblem(); }
inline bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy)
{
    return ShellView().ShowCopyInPlace(std::move(copy));
}
inline void PutStoredProblemBack(uint32_t number) { ShellView().PutStoredProblemBack(number); }
// A plain function, so that a solve can take its address as a callback.
inline bool IsRegressionTestRunning(uint32_t number) { return ShellView().IsRegressionTestRunning(number); }
inline platform::IPrompt* WindowPrompt() { return ShellView().WindowPrompt(); }
inline void CopyTextToClipboard(const std::string& text) { ShellView().CopyTextToClipboard(text); }
inline std::string AskOpenFileName(const std::string& extension, const std::string& suggestedPath)
{
    return ShellView().AskOpenFileName(extension, suggestedPath);
}
inline std::string AskSaveFileName(const std::string& extension, const std::string& suggestedPath)
{
    return ShellView().AskSaveFileName(extension, suggestedPath);
}
inline bool ShowSaveTempRegisterDialog() { return ShellView().ShowSaveTempRegisterDialog(); }
inline void RefreshMenuState() { ShellView().RefreshMenuState(); }
inline void ApplyEngineControlMenuTexts() { ShellView().ApplyEngineControlMenuTexts(); }
inline void ContinueMainVariantShow() { ShellView().ContinueMainVariantShow(); }
inline void RunOnGuiThread(std::function<void()> call) { ShellView().RunOnGuiThread(std::move(call)); }
inline void PostToGuiThread(std::function<void()> call) { ShellView().PostToGuiThread(std::move(call)); }
inline void RunOnGuiThreadAndWait(const std::function<void()>& call) { ShellView().RunOnGuiThreadAndWait(call); }
}  // namespace shell
