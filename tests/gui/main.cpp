// The gui tests run inside a QApplication on the offscreen platform, with the window's bitmaps
// loaded as at start-up.

#include <QApplication>

#include <cstdio>

#include <gtest/gtest.h>

#include "board/chessboard.h"
#include "gui/board_bitmaps.h"
#include "gui/gui_thread.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    InitPieceTables();
    // The solving threads report to the window's routines, as in the program.
    InstallShellView(&WindowShellView());
    if (!LoadBoardBitmaps()) {
        std::fprintf(stderr, "the window's bitmaps did not load\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
