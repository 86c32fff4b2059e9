#include "shell/shell_view.h"

#include <atomic>

namespace {

// No window: nothing is shown or asked, and the window's calls run on the calling thread.
class THeadlessShellView final : public IShellView {
public:
    void SetStatusText(const std::string&) override {}
    void RepaintWindow() override {}
    void RedrawProgressStrip(TChessboard*) override {}
    void InstallProgressCallback() override {}
    TChessboard* AnimateMoveFrom(TChessboard&, TMove, uint32_t) override { return nullptr; }
    void ShowBoardNode(TChessboard*, bool) override {}
    void ShowStartBoardCopy(TChessProblem&) override {}
    void DropStartBoardCopy(TChessProblem&) override {}
    void UpdateRedoMoves(const TMove&, int64_t) override {}
    void SetProblemTimer(uint32_t, bool) override {}
    bool IsRegressionTestRunning(uint32_t) override { return false; }
    void SetBusyIndicator(int8_t) override {}
    platform::IPrompt* WindowPrompt() override { return nullptr; }
    void HeuristicsPromptReport(TChessProblem*, const void*) override {}
    void ForgetKeptHeuristicsChoice() override {}
    void MarkProblemRunning(bool, uint32_t) override {}
    void RefreshMenuState() override {}
    void ContinueMainVariantShow() override {}
    void RunOnGuiThread(std::function<void()> call) override { call(); }
    void PostToGuiThread(std::function<void()> call) override { call(); }
    void RunOnGuiThreadAndWait(const std::function<void()>& call) override { call(); }
};

THeadlessShellView g_headless;
std::atomic<IShellView*> g_view{nullptr};

}  // namespace

IShellView& ShellView()
{
    IShellView* view = g_view.load(std::memory_order_acquire);
    return view ? *view : g_headless;
}

IShellView* InstallShellView(IShellView* view) { return g_view.exchange(view, std::memory_order_acq_rel); }
