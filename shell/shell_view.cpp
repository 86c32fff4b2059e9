/*
 * Selects the view that receives the shell's calls: the installed one, or a static headless one
 * while the pointer is null.
 */
#include "shell/shell_view.h"

#include <atomic>

#include "problems/problem_collection.h"

namespace {

THeadlessShellView g_headless;
std::atomic<IShellView*> g_view{nullptr};

}  // namespace

IShellView& ShellView()
{
    IShellView* view = g_view.load(std::memory_order_acquire);
    return view ? *view : g_headless;
}

// The previous view is handed back, not destroyed; release here pairs with the acquire in
// ShellView.
IShellView* InstallShellView(IShellView* view) { return g_view.exchange(view, std::memory_order_acq_rel); }

bool THeadlessShellView::ShowCopyInPlace(std::unique_ptr<TChessProblem> copy)
{
    OpenCollection().PutCopyInPlace(std::move(copy));
    return true;
}

void THeadlessShellView::PutStoredProblemBack(uint32_t number) { OpenCollection().PutBack(number); }
