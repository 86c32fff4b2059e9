#pragma once
// The status line: the message that the progress strip under the board shows while no analysis
// reports its progress there, and the animation of a move on the shown board. Any thread may
// set the message; the message, its mode and the strip's line entries are read and written
// under DisplayLock.

#include <atomic>
#include <cstdint>
#include <string>

#include "board/moves.h"
#include "shell/program_globals.h"
#include "shell/shell_view.h"

struct TChessboard;

// The status strip's message, and what the strip shows.
struct TStatusLine {
    std::string message;
    // 1 while the strip shows the message, 0 while it shows the progress of the running analysis.
    uint8_t mode = 1;
};
// The status strip, one object for the program's run, made on first use.
TStatusLine& StatusLine();

// From any thread: the strip shows `text` from now on (an empty text shows an empty message)
// and forgets the line of the last progress report. It does not repaint; the caller asks for
// that.
void SetStatusText(const std::string& text);
// The message, copied under DisplayLock.
std::string StatusText();

// The pace of an animated move: kAnimationMs and kRegressionAnimationMs (shell/shell_view.h).

// From a solving thread: shows `move` on the shown board, its from-square highlighted, then
// the position after it with its to-square highlighted, `ms` milliseconds each. The calling
// thread builds the new node; the GUI thread shows it. A Black move that the make-move routine
// refuses leaves the board as it was.
void AnimateMove(TMove move, uint32_t ms);
// The same on `board` (a node of the shown problem) instead of the shown board; the node after
// the move hangs below `parent` (null: `board`). Answers the node shown after the move, or null
// when the move was refused or the window no longer shows the board's problem: nothing of it is
// then shown, and its line is left as it was.
TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent = nullptr);
