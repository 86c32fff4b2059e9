#pragma once
// Program-wide option values that every new problem copies. Read without a lock.

#include <cstdint>
#include <string>

// stand-in: the options file module reads and writes these; until it exists they keep the
// defaults of an empty options file.
extern uint8_t MultithreadingLevels;             // default 1
extern uint16_t SchedulerLevels;                 // held as the file's value plus 1: default 6
extern uint8_t CustomScheduler;                  // default 1
extern uint8_t QuickMode;                        // default 1
extern uint8_t UseMainVariantAsSortIndications;  // default 0
extern uint8_t MaxMemRatioForTempReg;            // default 20 (percent of physical memory)
extern uint8_t CheckTempRegCoherency;            // default 1
extern uint8_t RegisterInfoLog;                  // default 0
extern int32_t LanguageId;                       // 0 Polish, 1 English, 2 Ukrainian; default 0
extern uint8_t MaxMemRatioForPrecalculatedData;  // default 20 (percent); 0: no global register
extern uint8_t CommentCompatibilityMode;         // default 0
extern uint8_t ClearRegisterOnStartSolving;      // default 1: a solve starts on an empty temporary register

// The code page of problem files that carry no "UTF-8" marker (an iconv name).
extern std::string LegacyCodePage;  // default "CP1250"
