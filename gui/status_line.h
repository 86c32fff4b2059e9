#pragma once
// The status line: the message that the progress strip under the board shows while no analysis
// reports its progress there. Any thread may set it; the message and its mode are read and
// written under DisplayLock.

#include <atomic>
#include <cstdint>
#include <string>

extern std::string StatusMessage;
// 1 while the strip shows StatusMessage, 0 while it shows the progress of the running analysis.
extern uint8_t StatusMessageMode;

// Moves being animated on the shown board; the file-change poll and the regression test wait
// until none is.
// stand-in: #27 no move is animated yet, so nothing raises the count.
extern std::atomic<uint64_t> AnimationCount;

// From any thread: the strip shows `text` from now on (an empty text shows an empty message).
// It does not repaint; the caller asks for that.
void SetStatusText(const std::string& text);
// The message, copied under DisplayLock.
std::string StatusText();
