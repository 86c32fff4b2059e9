/*
 * One atomic pointer holds the main window's notifier, so a thread may read it while another swaps
 * it; nothing here deletes it.
 */
#include "platform/gui_notify.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<IMainWindowNotify*> g_window{nullptr};

}  // namespace

// Acquire pairs with the release in the exchange below, so the caller sees a fully built window.
IMainWindowNotify* MainWindowNotify() { return g_window.load(std::memory_order_acquire); }

IMainWindowNotify* InstallMainWindowNotify(IMainWindowNotify* window)
{
    return g_window.exchange(window, std::memory_order_acq_rel);
}

}  // namespace platform
