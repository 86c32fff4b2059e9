#pragma once
// Lines of the GUI log about one problem: the position's placement and the task before the
// message.

struct TChessboard;

// Writes "<placement> #<moves>[ (AllSolutions) ]: " + the message to the GUI log, where moves is
// the board's half-moves left / 2 + 1 and the message is `format` filled with `argument` as
// WriteGuiLog fills it.
void WriteProblemLogLine(const TChessboard& board, const char* format, const char* argument, bool allSolutions);
