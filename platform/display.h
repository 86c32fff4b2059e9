#pragma once
// Whether the window can be shown at all: the program says so itself when there is no display,
// rather than letting the toolkit abort with its plug-in message.

#include <string>

namespace platform {

// The environment's display settings; a null pointer is an unset variable.
struct DisplayEnvironment {
    const char* platform = nullptr;        // QT_QPA_PLATFORM
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
};

// The settings of this process.
DisplayEnvironment CurrentDisplayEnvironment();

// The message for a start without a display; empty when the window can be shown: a display is
// set, or a platform is named that needs none (offscreen, minimal, vnc and the like).
std::string MissingDisplayMessage(const DisplayEnvironment& environment);

}  // namespace platform
