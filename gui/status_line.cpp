#include "gui/status_line.h"

#include "gui/window_state.h"

std::string StatusMessage;
uint8_t StatusMessageMode = 1;
std::atomic<uint64_t> AnimationCount{0};

void SetStatusText(const std::string& text)
{
    std::lock_guard guard(DisplayLock);
    StatusMessageMode = 1;
    PanelHoverIndex = -1;
    // stand-in: #27 the strip's line entries are emptied here once the progress panel keeps them.
    StatusMessage = text;
}

std::string StatusText()
{
    std::lock_guard guard(DisplayLock);
    return StatusMessage;
}
