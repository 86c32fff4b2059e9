/*
 * Builds a QLabel that is destroyed when the function returns.
 */
#include "gui/label.h"

void ShowLabel() { QLabel label; }
