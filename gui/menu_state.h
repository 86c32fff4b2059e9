#pragma once
// The menus' checked, enabled and greyed states and the tooltip bodies, refreshed after every
// change of the shown problem, of a solve, of the language or of the options.

// Relabels the menus when the language changed, then sets every check mark and enabled state of
// the main menu from the program's state, the tooltip bodies, and whether the check box under
// the progress panel shows (only while solving). Nothing before the menus are attached.
void RefreshMenuState();
