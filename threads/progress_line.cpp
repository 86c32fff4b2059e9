/*
 * Builds the thread-count label of a result line and writes a node's progress line to the console,
 * leaving its text to TRootChessboard::FormatProgressLine.
 */
#include "threads/progress_line.h"

#include <cstdio>

#include "problems/chess_problem.h"
#include "threads/console_output.h"
#include "threads/root_chessboard.h"

std::string ThreadCountText(uint8_t mode, size_t count)
{
    char text[16];
    std::snprintf(text, sizeof text, "%2zuthrd(s)", count);
    const char* prefix = "";
    if (mode == RM_FIRSTSOLUTION || mode == (RM_FIRSTSOLUTION | RM_THREADSGIVEN))
        prefix = "SnglSolution,";
    else if (mode == RM_ALLSOLUTIONS || mode == (RM_ALLSOLUTIONS | RM_THREADSGIVEN))
        prefix = "AllSolutions,";
    return std::string(prefix) + text;
}

void PrintProgressCallback(TChessboard* node, uint64_t /*worker*/)
{
    if (!node)
        return;
    char line[kProgressLineSize];
    TRootChessboard::FormatProgressLine(*node, line, sizeof line);
    // The formatter leaves an empty text when it fails or the ending does not fit.
    if (line[0] != 0)
        WriteConsoleText(line);
}
