#include "platform/display.h"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

bool IsSet(const char* value) { return value && *value; }

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment()
{
    return {std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")};
}

std::string MissingDisplayMessage(const DisplayEnvironment& environment)
{
    if (IsSet(environment.display) || IsSet(environment.waylandDisplay))
        return std::string();
    // The platform may be a list ("wayland;xcb"); only the windowing systems need a display.
    if (IsSet(environment.platform)) {
        const std::string_view platform(environment.platform);
        if (!platform.starts_with("xcb") && !platform.starts_with("wayland"))
            return std::string();
    }
    return "Brennack cannot start: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "Start it in a desktop session, or over ssh with X forwarding (ssh -X). To run it without a "
           "screen, set QT_QPA_PLATFORM=offscreen.";
}

}  // namespace platform
