#pragma once
// The menus' checked, enabled and greyed states and the tooltip bodies, refreshed after every
// change of the shown problem or of a solve.

void RefreshMenuState();
