#include "gui/plain.h"
#include "gui/widget.h"

// Reaching QWidget through a header makes no Qt code of this file.
int Plain() { return 1; }
