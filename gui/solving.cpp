#include "gui/solving.h"

// stand-in: #27 no solving thread is started, stopped or steered yet.
void StartSolving(bool) {}
void StopSolving() {}
void PauseSolving(bool) {}
void ResumeSolving() {}
void SendSearchControlRequest(uint16_t, int16_t, uint8_t) {}
