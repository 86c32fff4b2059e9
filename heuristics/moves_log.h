#pragma once
// The moves log: one text file per search thread, "MovesLogger_problem<N>_thread<T>.log" in the
// current folder, in which the logged search nodes write each move they try and each answer
// they give, indented by depth. Nothing is written while LogMoves is off, a quicker-mate probe
// runs or the thread's log is suppressed; those three bytes are tested before the lock is taken.

#include <cstdint>
#include <mutex>
#include <string>

#include "board/chessboard.h"

class TThreadAnalysisSettings;

// Every write to any moves log is made under it.
extern std::mutex MovesLogLock;

// The file name of a problem and thread number.
std::string MovesLogFileName(uint32_t problemNumber, int32_t threadNumber);

// Opens the thread's file for its current number unless it is open for it already; the file of
// an earlier number is no longer written. The caller holds MovesLogLock.
void OpenMovesLog(TThreadAnalysisSettings& data);

// A move line. With `made` the child is the position after the move, else the position before
// it, written as the plain squares.
void LogMove(const TChessboard& child, const TMove& move, bool made);
// A text line at the node's depth, into an open file only.
void LogMoveText(const TChessboard& node, const char* text);
// A verdict line for the node, into an open file only.
void LogResult(const TChessboard& node, int8_t result);
