#pragma once
// The window's commands: every command id of the menus, the accelerator keys, the context menus
// and the child controls runs through ExecuteCommand on the GUI thread.

#include <QKeyCombination>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

class QObject;
class QWidget;

// Notifications of the child controls (edit boxes, combo boxes).
constexpr uint16_t kSelectionChanged = 1;     // a combo box's choice changed
constexpr uint16_t kFocusLostCombo = 4;       // a combo box lost the focus
constexpr uint16_t kSelectionEndedOk = 9;     // a combo box's choice was taken
constexpr uint16_t kSelectionCancelled = 10;  // a combo box closed without a choice
constexpr uint16_t kFocusLost = 0x200;        // an edit box lost the focus
constexpr uint16_t kTextChanged = 0x300;      // an edit box's text changed

// Runs command `id`; `notification` and `control` tell what a child control reported. Ids that
// name no command do nothing. A command that arrives while another one waits in an event loop of
// its own (a box, the wait for a stopping solve) is dropped.
void ExecuteCommand(uint16_t id, uint16_t notification = 0, QObject* control = nullptr);

// What the commands keep from one call to the next.
struct TCommandState {
    // The next solve shows the heuristics dialog first. The White analysis raises it again before
    // each of its depths, while the window may raise it too.
    std::atomic<bool> promptHeuristicsOnce{false};
    // Which of the description's links the link menu was opened on (0 to 4).
    uint32_t linkMenuIndex = 0;
};
// The commands' state, one object for the program's run, made on first use.
TCommandState& CommandState();

// The accelerator keys: each runs the command of its id.
struct TAccelerator {
    uint16_t id;
    QKeyCombination keys;
};
std::span<const TAccelerator> AcceleratorTable();
// Gives `window` the accelerators as window-wide shortcuts.
void AttachAccelerators(QWidget* window);
// The accelerators are off while an in-place box (description, comment, tag, variant name) is
// open, so that its keys reach the box; the boxes call this when they open and close.
void UpdateAcceleratorState();

// The priority items 200 (high) to 204 (low) and their nice values.
uint16_t PriorityItemForNiceValue(int nice);
int NiceValueForPriorityItem(uint16_t id);
// The priority class the menus show for an item (the values ProcessPriorityClass holds).
uint32_t PriorityClassForItem(uint16_t id);

// Test hook: navigation commands call `hook` instead of GoToProblem while it is installed (null:
// GoToProblem again); answers the previous hook. `onLeave` as GoToProblem takes it.
using TNavigationHook = void (*)(int64_t target, bool absolute, bool record, uint8_t show,
    const std::function<void()>& onLeave);
TNavigationHook InstallNavigationHook(TNavigationHook hook);
