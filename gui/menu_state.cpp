#include "gui/menu_state.h"

// stand-in: #29 the window has no menus yet, so there is no state to refresh.
void RefreshMenuState() {}
