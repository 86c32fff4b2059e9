#pragma once
// The right mouse button on the board view: it acts at once (all solutions or a pause on the
// Start/stop button, ten moves back or forward, a piece removed in position setting, the move
// count changed by ten) or opens a context menu: 110 on a progress-panel line, 115 on the
// main-variant mark, 117 on a move of the move list, 118 on a description link and 119 (the
// variants through a clicked move, built at each opening). GUI thread only.

#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

class QMenu;
struct TVariantHit;

// The names and move texts of menu 119's items: entry i belongs to id 1900 + i; a separator has
// an empty name, an item of the first section an empty move text.
struct TVariantListMenu {
    std::vector<std::string> names;
    std::vector<std::string> moveTexts;
};
// The menu's items, one object for the program's run, made on first use.
TVariantListMenu& VariantListMenu();

// Right button pressed at `point` of the view.
void OnRightButtonDown(const QPoint& point);

// Items 256 and 257 of menu 110: off on the first level, on the odd levels within the scheduler
// levels (`schedulerLevels` 0: none) and while manual engine control is off.
bool PanelOrderItemsEnabled(int level, int schedulerLevels, bool manualControl);
// Enables the items of menu 110 and menu 115 for the current state.
void ApplyProgressMenuState(QMenu& menu);
void ApplyVariantsMenuState(QMenu& menu);
// Fills menu 119 for half-move `halfMove` of the line and the variants of `hit`.
void FillVariantListMenu(QMenu& menu, int halfMove, const TVariantHit& hit);
// Commands 1900 to 1999.
void RunVariantListCommand(uint16_t id);

// Test hook: context menus open through `hook` instead of at the point on the screen (null: on
// the screen again); answers the previous hook.
using TPopupHook = void (*)(QMenu* menu, const QPoint& point);
TPopupHook InstallPopupHook(TPopupHook hook);
