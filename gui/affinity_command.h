#pragma once
// Commands 2000 to 2063 of the affinity submenu: each toggles one processor in the processors
// the program may run on. GUI thread only.

// Toggles `processor`. The new mask is the menu's checks with that processor's inverted; it is
// applied only while the menu still shows the process's actual affinity, else the user is told
// that another program changed it. The menu shows the actual affinity afterwards either way.
void SetProcessorAffinity(int processor);
