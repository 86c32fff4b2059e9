#pragma once
// The window's state that the painting reads: the board's orientation and marks, the modes of
// the panels and buttons, and the flags of a paint. The GUI thread owns these; fields that other
// threads write (animations, solving threads, the loader) are atomic.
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

// Board.
extern bool BoardFlipped;         // drawn from Black's side
extern bool PositionSettingMode;  // the hand tool is on
extern int8_t DragSourceSquare;   // -1 none
extern int8_t DragTargetSquare;   // -1 none
extern bool DragTargetIllegal;
extern bool DragTargetIsPromotion;
extern uint8_t SelectedPalettePiece;  // piece code chosen in the palette, 0 none

// Panels.
extern int16_t PanelHoverIndex;   // hovered entry of the progress line, -1 none
extern int16_t PanelHoverThread;  // the worker thread of the hovered entry
extern int16_t PanelHoverPly;     // the half-move the hovered entry shows
extern TBoardSquares PanelHoverSquares;
extern bool PositionDetailsTab;
extern bool LargeProgressPanel;

// Painting.
extern std::atomic<bool> PaintInProgress;
extern bool WindowPaintedOnce;
extern bool NonStandardScalingDetected;  // the title text is taller than at standard scaling
extern bool ScalingWarningShown;         // the scaling warning was shown in this run

// Mouse.
// The links of the description as the last paint drew them; an empty rectangle is no link.
extern std::array<QRect, 5> DescriptionLinks;
// The addresses of those links, in the same order.
extern std::array<std::string, 5> DescriptionLinkTargets;
extern bool CursorOverLink;
extern bool MouseMoveInProgress;  // the mouse-move handler runs

// The check box under the progress panel: the panel shows how many moves are left.
extern bool ShowRemainingMoveCount;
// Until the start-up loader has attached the menus, painting shows only how many problems it
// has read so far.
extern std::atomic<bool> WindowMenusAttached;
extern std::atomic<uint32_t> LoadedProblemCount;
