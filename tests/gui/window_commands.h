/*
 * Fixed numbers and texts with no state behind them. A test sends a number to trigger a command
 * and matches a shown question against a text. The values are compile-time constants with internal
 * linkage, so several test sources can include the header without clashing definitions.
 */
#pragma once
// Test helper: the window's command numbers and the opening words of its questions, as the
// window's tests send and expect them.

#include <cstdint>

namespace window_commands {

constexpr uint16_t kSolve = 140;
constexpr uint16_t kSolveAll = 141;
constexpr uint16_t kStop = 142;
constexpr uint16_t kPause = 143;
constexpr uint16_t kResume = 144;
constexpr uint16_t kSkipMove = 149;
constexpr uint16_t kPauseOneThread = 169;
constexpr uint16_t kNext = 145;
constexpr uint16_t kPrevious = 146;
constexpr uint16_t kNewProblem = 147;
constexpr uint16_t kMoveBack = 150;
constexpr uint16_t kRedoMove = 151;
constexpr uint16_t kProblemNumber = 154;
constexpr uint16_t kProblemList = 155;
constexpr uint16_t kSolveAndShow = 164;
constexpr uint16_t kNewGame = 166;
constexpr uint16_t kHistoryBack = 167;
constexpr uint16_t kFullTest = 184;
constexpr uint16_t kQuickTest = 215;
constexpr uint16_t kAppend = 126;
constexpr uint16_t kOpen = 637;
constexpr uint16_t kSave = 638;

// These are beginnings, so match them as prefixes and by content: comparing the pointers with ==
// would compare addresses. kQuitText ends in a space because its sentence continues.
constexpr const char* kNavigationText = "Search for mate pending.";
constexpr const char* kStopAllText = "All pending threads of mate search will be stopped.";
constexpr const char* kSaveText = "There are changes in the current problem.";
constexpr const char* kQuitText = "Search for solution is pending for ";
constexpr const char* kReloadText = "The opened file has been changed by an external application.";
constexpr const char* kLastProblemText = "This is the last problem.";

}  // namespace window_commands
