#include "problems/problem_log.h"

#include <string>

#include "board/chessboard.h"
#include "board/fen.h"
#include "platform/gui_log.h"

void WriteProblemLogLine(const TChessboard& board, const char* format, const char* argument, bool allSolutions)
{
    // A placement holds no '%', so the prefix passes through the format unchanged.
    std::string prefixed = ToFENString(board, true) + " #" + std::to_string(board.halfMovesLeft / 2 + 1);
    if (allSolutions)
        prefixed += " (AllSolutions) ";
    prefixed += ": ";
    if (format != nullptr)
        prefixed += format;
    WriteGuiLog(prefixed.c_str(), argument);
}
