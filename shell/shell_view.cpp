#include "shell/shell_view.h"

#include <atomic>

#include "shell/heuristics_prompt.h"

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
    void ClearRedoMoves(uint32_t) override {}
    bool IsShownStartBoard(const TChessProblem&, const TChessboard*) override { return false; }
    void TakeBackShownLine(bool, bool) override {}
    void GoToProblem(int64_t, bool, bool, uint8_t) override {}
    void StartSolving(bool) override {}
    void SetProblemTimer(uint32_t, bool) override {}
    bool IsRegressionTestRunning(uint32_t) override { return false; }
    void SetBusyIndicator(int8_t) override {}
    bool ProblemTimerRunning(uint32_t) override { return false; }
    platform::IPrompt* WindowPrompt() override { return nullptr; }
    int RunHeuristicsDialog(TChessboard&, uint8_t, const TMove*) override { return kHeuristicsDialogFailed; }
    std::string AskOpenFileName(const std::string&, const std::string&) override { return {}; }
    std::string AskSaveFileName(const std::string&, const std::string&) override { return {}; }
    bool ShowSaveTempRegisterDialog() override { return false; }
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
