/*
 * Puts itself in place of the installed view when it is made and restores the earlier one when it
 * ends. A call arriving at the installed view lands in one of the overrides here, which hands the
 * arguments to the window's view and returns that view's answer, so the program goes on as it
 * would without the helper. Two views are kept apart for this: the one calls go to and the one to
 * put back. Objects that overlap in time must end in the reverse order of their making, or a view
 * that has already ended would be installed again.
 */
#pragma once
// Test helper: a view of the solving threads that passes every call on to the window's view and
// is installed for the life of the object; a test overrides the calls it holds or watches. It is
// installed by this constructor, before a derived view is whole: make it before the runs that call
// it start.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "gui/gui_thread.h"
#include "shell/shell_view.h"

// A derived view that overrides a call and still wants its real effect must call the version here;
// otherwise the window never sees that call. The override marks make a changed signature in
// IShellView a compile error instead of a call that silently stops being passed on.
class ForwardingShellView : public IShellView {
public:
    // The window's view is bound before the installation, so a call that arrives at once already
    // has a target.
    ForwardingShellView() : m_inner(WindowShellView()) { m_previous = InstallShellView(this); }
    // Runs after the derived part of the object has ended, so a run that may still call an
    // overridden method has to be over before the object goes.
    ~ForwardingShellView() override { InstallShellView(m_previous); }
    // A copy would put the earlier view back a second time, at its own end, so copying is ruled
    // out.
    ForwardingShellView(const ForwardingShellView&) = delete;
    ForwardingShellView& operator=(const ForwardingShellView&) = delete;

    TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent) override
    {
        return m_inner.AnimateMoveFrom(board, move, ms, parent);
    }
    void SetStatusText(const std::string& text) override { m_inner.SetStatusText(text); }
    void RepaintWindow() override { m_inner.RepaintWindow(); }
    void RedrawProgressStrip(TChessboard* node) override { m_inner.RedrawProgressStrip(node); }
    void InstallProgressCallback() override { m_inner.InstallProgressCallback(); }
    void ShowBoardNode(TChessboard* node, bool clear) override { m_inner.ShowBoardNode(node, clear); }
    void ShowStartBoardCopy(TChessProblem& problem) override { m_inner.ShowStartBoardCopy(problem); }
    void DropStartBoardCopy(TChessProblem& problem) override { m_inner.DropStartBoardCopy(problem); }
    void UpdateRedoMoves(const TMove& move, int64_t number) override { m_inner.UpdateRedoMoves(move, number); }
    void ClearRedoMoves(uint32_t number) override { m_inner.ClearRedoMoves(number); }
    bool IsShownStartBoard(const TChessProblem& problem, const TChessboard* board) override
    {
        return m_inner.IsShownStartBoard(problem, board);
    }
    void TakeBackShownLine(bool clearStatus, bool emptyRedoList) override
    {
        m_inner.TakeBackShownLine(clearStatus, emptyRedoList);
    }
    bool HoveredLineSquares(std::array<uint8_t, 64>& squares) override { return m_inner.HoveredLineSquares(squares); }
    void BrowseMaxMatePositions(bool previous) override { m_inner.BrowseMaxMatePositions(previous); }
    bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show,
        const std::function<void()>& onLeave) override
    {
        return m_inner.GoToProblem(target, absolute, record, show, onLeave);
    }
    void StartSolving(bool allSolutions) override { m_inner.StartSolving(allSolutions); }
    bool NavigationInProgress() override { return m_inner.NavigationInProgress(); }
    bool AskToSaveShownProblem() override { return m_inner.AskToSaveShownProblem(); }
    bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy) override
    {
        // The copy has one owner; the move hands it to the window's view and leaves the parameter
        // empty.
        return m_inner.ShowCopyInPlace(std::move(copy));
    }
    void PutStoredProblemBack(uint32_t number) override { m_inner.PutStoredProblemBack(number); }
    void NoteRunWork(uint32_t number, TRunWork work) override { m_inner.NoteRunWork(number, work); }
    bool IsRegressionTestRunning(uint32_t number) override { return m_inner.IsRegressionTestRunning(number); }
    platform::IPrompt* WindowPrompt() override { return m_inner.WindowPrompt(); }
    int RunHeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves) override
    {
        return m_inner.RunHeuristicsDialog(node, moveCount, moves);
    }
    void CopyTextToClipboard(const std::string& text) override { m_inner.CopyTextToClipboard(text); }
    std::string AskOpenFileName(const std::string& extension, const std::string& suggestedPath) override
    {
        return m_inner.AskOpenFileName(extension, suggestedPath);
    }
    std::string AskSaveFileName(const std::string& extension, const std::string& suggestedPath) override
    {
        return m_inner.AskSaveFileName(extension, suggestedPath);
    }
    bool ShowSaveTempRegisterDialog() override { return m_inner.ShowSaveTempRegisterDialog(); }
    void RefreshMenuState() override { m_inner.RefreshMenuState(); }
    void ApplyEngineControlMenuTexts() override { m_inner.ApplyEngineControlMenuTexts(); }
    void ContinueMainVariantShow() override { m_inner.ContinueMainVariantShow(); }
    void RunReached(const TChessProblem& problem, TRunMoment moment) override { m_inner.RunReached(problem, moment); }
    void RunOnGuiThread(std::function<void()> call) override { m_inner.RunOnGuiThread(std::move(call)); }
    void PostToGuiThread(std::function<void()> call) override { m_inner.PostToGuiThread(std::move(call)); }
    void RunOnGuiThreadAndWait(const std::function<void()>& call) override { m_inner.RunOnGuiThreadAndWait(call); }

private:
    // This is the window's view, not the one found installed: with two helpers nested, the inner
    // one passes calls straight to the window and the outer one does not see them.
    IShellView& m_inner;
    IShellView* m_previous = nullptr;
};
