#include "gui/navigation.h"

// stand-in: #27 there is no navigation between problems yet; the window always may close.
void GoToProblem(int64_t, bool, bool, uint8_t) {}
void NewProblem() {}
bool ConfirmQuit() { return true; }
bool ConfirmClose() { return true; }
void StopAllThreads() {}
