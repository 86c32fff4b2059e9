#pragma once
// The window's state that the painting reads, in one object of four parts: the board's
// orientation and marks, the modes of the panels, the flags of a paint and the mouse's links.
// The GUI thread owns it; fields that other threads write (animations, solving threads, the
// loader) are atomic.
//
// DisplayLock (shell/program_globals.h) guards the displayed board, the current problem and the panel maps while they
// are painted, hit-tested or changed by a solving thread. It is recursive: a holder may call a
// routine that takes it again.

#include <QRect>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "problems/chess_problem.h"
#include "shell/program_globals.h"

// The board's orientation and the marks of a drag and of the palette.
struct TBoardMarks {
    bool flipped = false;              // drawn from Black's side
    bool positionSettingMode = false;  // the hand tool is on
    int8_t dragSourceSquare = -1;      // -1 none
    int8_t dragTargetSquare = -1;      // -1 none
    bool dragTargetIllegal = false;
    bool dragTargetIsPromotion = false;
    uint8_t selectedPalettePiece = 0;  // piece code chosen in the palette, 0 none
};

// The panels: the hovered entry of the progress line, the tab and the size of the panels.
struct TPanelState {
    int16_t hoverIndex = -1;   // hovered entry of the progress line, -1 none
    int16_t hoverThread = -1;  // the worker thread of the hovered entry
    int16_t hoverPly = 0;      // the half-move the hovered entry shows
    int16_t hoverLevel = 0;    // the level of the hovered line (1: the first move)
    TBoardSquares hoverSquares = {};
    bool passLineHover = false;  // the pass line is hovered (under DisplayLock)
    bool positionDetailsTab = false;
    bool largeProgressPanel = false;
    // The check box under the progress panel: the panel shows how many moves are left.
    bool showRemainingMoveCount = false;
};

// Painting.
struct TPaintState {
    std::atomic<bool> inProgress{false};
    bool paintedOnce = false;
    bool nonStandardScaling = false;   // the title text is taller than at standard scaling
    bool scalingWarningShown = false;  // the scaling warning was shown in this run
    // Until the start-up loader has attached the menus, painting shows only how many problems it
    // has read so far.
    std::atomic<bool> menusAttached{false};
    std::atomic<uint32_t> loadedProblemCount{0};
};

// Mouse.
struct TMouseState {
    // The links of the description as the last paint drew them; an empty rectangle is no link.
    std::array<QRect, 5> descriptionLinks{};
    // The addresses of those links, in the same order.
    std::array<std::string, 5> descriptionLinkTargets{};
    bool cursorOverLink = false;
    bool mouseMoveInProgress = false;  // the mouse-move handler runs
    // The button-up handler is running (raised on entry, restored on exit).
    uint8_t buttonUpDepth = 0;
    // A right click on the Start/stop button is being turned into a pause.
    bool pauseClickInProgress = false;
};

struct TWindowState {
    TBoardMarks board;
    TPanelState panel;
    TPaintState paint;
    TMouseState mouse;
};

// The window's state, one object for the program's run, made on first use.
inline TWindowState& WindowState()
{
    static TWindowState state;
    return state;
}
