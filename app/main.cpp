// Entry point of the program: the start-up, the event loop and the shut-down.

#include <QApplication>

#include "gui/startup.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunProgram(app);
}
