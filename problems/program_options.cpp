#include "problems/program_options.h"

// stand-in: defaults of an empty options file; the options file module will own these.
uint8_t MultithreadingLevels = 1;
uint16_t SchedulerLevels = 6;
uint8_t CustomScheduler = 1;
uint8_t QuickMode = 1;
uint8_t UseMainVariantAsSortIndications = 0;
uint8_t MaxMemRatioForTempReg = 20;
uint8_t CheckTempRegCoherency = 1;
uint8_t RegisterInfoLog = 0;
int32_t LanguageId = 0;
uint8_t MaxMemRatioForPrecalculatedData = 20;
uint8_t CommentCompatibilityMode = 0;
uint8_t ClearRegisterOnStartSolving = 1;

std::string LegacyCodePage = "CP1250";
