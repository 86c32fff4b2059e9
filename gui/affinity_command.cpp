/*
 * Builds two masks in one pass over the affinity menu, the processors checked now and the same
 * with the chosen one inverted, and applies the second only if the first equals the mask the
 * system reports. Without masks or a menu nothing happens.
 */
#include "gui/affinity_command.h"

#include <QAction>
#include <QMenu>

#include <cstdint>
#include <optional>

#include "gui/menu_state.h"
#include "gui/menus.h"
#include "gui/prompt.h"
#include "platform/processor_affinity.h"
#include "threads/processor_count.h"

void SetProcessorAffinity(int processor)
{
    // The masks and the menu.
    const std::optional<platform::AffinityMasks> masks = platform::QueryAffinityMasks();
    QMenu* menu = AffinityMenu();
    if (!masks || !menu)
        return;
    // The new mask from the chosen processor.
    const auto count = static_cast<int>(GetLogicalProcessorCount(true, true));
    uint64_t menuMask = 0;
    uint64_t newMask = 0;
    for (int i = 0; i < count && i < kProcessorItems; ++i) {
        const QAction* item = FindMenuAction(menu, static_cast<uint16_t>(kFirstProcessorItem + i));
        const bool checked = item && item->isChecked();
        const uint64_t bit = uint64_t{1} << i;
        if (checked)
            menuMask |= bit;
        // Inverts the check of the chosen processor only: with 0 and 1 checked, choosing 1 gives
        // mask 1 and choosing 2 gives mask 7.
        if (checked != (i == processor))
            newMask |= bit;
    }
    // An empty mask is refused by the system; the affinity then stays.
    if (menuMask == masks->process) {
        platform::ApplyProcessAffinity(newMask);
    } else if (platform::IPrompt* prompt = WindowPrompt()) {
        prompt->Ask("Information", "Settings were changed outside the program.\nRetry the attempt to change settings.",
            platform::PromptIcon::Information, platform::PromptButtons::Ok);
    }
    RefreshMenuState();
}
