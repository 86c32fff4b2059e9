#pragma once
// Program-wide option values, one per key of section [chess] of options.ini in the current
// directory. LoadOptions reads them once at start-up, before other threads run; afterwards the
// GUI thread alone writes them (the options dialog), and a solve reads its own copy of those it
// uses (TSolveOptions). A flag holds 0 or 1. The atomic ones are also set for the length of a
// precalculation or verification run on its worker while the window reads them.

#include <atomic>
#include <cstdint>
#include <string>

namespace platform {
class IPrompt;
}

extern uint8_t MultithreadingLevels;                // default 1
extern int16_t SchedulerLevels;                     // held as the file's value plus 1: default 6
extern uint8_t CustomScheduler;                     // default 1
extern uint8_t QuickMode;                           // default 1
extern uint8_t UseMainVariantAsSortIndications;     // default 0
extern std::atomic<uint8_t> MaxMemRatioForTempReg;  // default 20 (percent of physical memory)
extern uint8_t CheckTempRegCoherency;               // default 1
extern uint8_t RegisterInfoLog;                     // default 0
extern int32_t LanguageId;                          // 0 Polish, 1 English, 2 Ukrainian; default 0
extern uint8_t MaxMemRatioForPrecalculatedData;     // default 20 (percent); 0: no global register
extern uint8_t CommentCompatibilityMode;            // default 0
extern uint8_t ClearRegisterOnStartSolving;         // default 1
extern uint8_t LogMoves;                            // default 0
extern int16_t LichessLevels;                       // default 1; negative: no online tablebase
extern uint8_t PromptHeuristics;                    // default 0
extern uint8_t LetAnalyzeTheSameMoveInTwoThreads;   // default 1

// The code page of problem files that carry no "UTF-8" marker (an iconv name).
extern std::string LegacyCodePage;  // default "CP1250"

extern uint8_t WarningOnLichessDataRepetition;              // default 0
extern int16_t ObserverLevels;                              // default 0; shown by the options dialog only
extern uint8_t WarnAboutSecondInstanceOfProgram;            // 0 none, 1 status line, 2 and above a box; default 2
extern uint8_t ShowMainVariant;                             // default 1
extern uint8_t TryRelaxSpecialHeuristicsLog;                // default 0
extern uint8_t MinimizeToTray;                              // 0 never, 1 always, other: with Ctrl; default 2
extern uint8_t AskForGlobalRegisterRecompression;           // default 0; never above the next
extern std::atomic<uint8_t> UseDataPackedForRandomAccess;   // default 2
extern std::atomic<uint8_t> GlobalRegisterForceDiskAccess;  // default 1
extern std::string PrecalcPath;                             // default empty; at most 254 characters
extern uint8_t AskIfSaveAfterDecompressAllToMem;            // default 0
extern uint8_t LogToFileTmpRegLoad;                         // default 1
extern uint8_t EnableManualEngineControl;                   // default 0
extern uint8_t ScalingWarningDismissed;                     // default 0

// Limits derived from the physical memory when the options are loaded (the temporary-register
// limit is kept by the registers: SetTempRegisterLimitMB).
extern uint32_t SchedulerMemoryShareMB;           // 20 per cent of physical memory, in MiB
extern std::atomic<uint64_t> PrecalcMemoryQuota;  // MaxMemRatioForPrecalculatedData per cent, in bytes

// The options a solve reads, one field per option global of the same name. A solve copies them
// once at its start (TChessProblem::TakeOptions) and its search reads only that copy, so the
// options dialog may change the globals meanwhile: the change holds from the next solve on.
// The options of program-wide services (the registers, the precalculated data, the file
// readers) and the display options are not here: the dialog does not change those while the
// program runs, or they are read on the GUI thread only.
struct TSolveOptions {
    uint8_t QuickMode = 1;
    int16_t SchedulerLevels = 6;  // held as the file's value plus 1
    uint8_t CustomScheduler = 1;
    uint8_t MultithreadingLevels = 1;
    uint8_t UseMainVariantAsSortIndications = 0;
    uint8_t MaxMemRatioForPrecalculatedData = 20;
    uint8_t ClearRegisterOnStartSolving = 1;
    uint8_t LogMoves = 0;
    int16_t LichessLevels = 1;
    uint8_t PromptHeuristics = 0;
    uint8_t LetAnalyzeTheSameMoveInTwoThreads = 1;
    uint8_t TryRelaxSpecialHeuristicsLog = 0;

    bool operator==(const TSolveOptions&) const = default;
};

// The option globals' present values. Called on the thread that writes them (the GUI thread, or
// a console program's own), so the copy never races with the options dialog.
TSolveOptions CurrentSolveOptions();

// `ratio` per cent of `total`, without overflow for any total.
uint64_t PercentOf(uint64_t total, uint64_t ratio);

// The file LoadOptions, SaveOptions and WriteOption use; "options.ini" (the current directory)
// unless set.
void SetOptionsFilePath(const std::string& path);
const std::string& OptionsFilePath();

// Reads every key; a missing file or key gives the default. A file that cannot be read gives
// one note and every default. A value that is no number, or lies outside the limits of the
// options dialog, takes the default or the nearest limit; one note after loading lists each
// such key with the value used, and the GUI log gets the same lines. The two warnings of a
// recompression setting above the packing setting and of full move logging come as read. Notes
// go through `prompt`; none is shown when it is null.
void LoadOptions(platform::IPrompt* prompt);

// Writes the keys the options dialog edits, keeping every other line of the file. False when
// the file could not be written (or is there but cannot be read); it is then left as it was.
bool SaveOptions();

// Writes one key (LanguageId, ScalingWarningDismissed) the same way.
bool WriteOption(const char* key, const std::string& value);
