// Entry point of the program: the start-up, the event loop and the shut-down.

#include <QApplication>

#include <cstdio>
#include <string>

#include "gui/startup.h"
#include "platform/display.h"

int main(int argc, char** argv)
{
    // Without a display the toolkit would abort with a message about its plug-ins.
    if (const std::string missing = platform::MissingDisplayMessage(platform::CurrentDisplayEnvironment());
        !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    return RunProgram(app);
}
