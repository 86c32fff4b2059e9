/*
 * Checks that MissingDisplayMessage returns a text when the environment offers no display and an
 * empty string otherwise.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    const char* name;
    platform::DisplayEnvironment environment;
    bool missing;
};
// The environment values are the Qt platform, the X11 display and the Wayland display, in that
// order. An empty display counts as unset. "offscreen" and "minimal" need no display, while "xcb"
// or a list such as "wayland;xcb" still does.
const DisplayCase kDisplayCases[] = {
    {"NothingSet", {nullptr, nullptr, nullptr}, true},
    {"EmptyDisplay", {nullptr, "", ""}, true},
    {"X11", {nullptr, ":0", nullptr}, false},
    {"Wayland", {nullptr, nullptr, "wayland-0"}, false},
    {"XcbWithoutDisplay", {"xcb", nullptr, nullptr}, true},
    {"WaylandListWithoutDisplay", {"wayland;xcb", nullptr, nullptr}, true},
    {"Offscreen", {"offscreen", nullptr, nullptr}, false},
    {"Minimal", {"minimal", nullptr, nullptr}, false},
    {"XcbWithDisplay", {"xcb", ":1", nullptr}, false},
};

class MissingDisplayMessageTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplayMessageTest, SaysSoOnlyWithoutADisplay)
{
    const std::string message = platform::MissingDisplayMessage(GetParam().environment);
    EXPECT_EQ(!message.empty(), GetParam().missing) << message;
    if (GetParam().missing) {
        // The message must name the cause and a setting that gets the program running without a
        // display.
        EXPECT_NE(message.find("there is no display"), std::string::npos);
        EXPECT_NE(message.find("QT_QPA_PLATFORM=offscreen"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Platform, MissingDisplayMessageTest, testing::ValuesIn(kDisplayCases),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
