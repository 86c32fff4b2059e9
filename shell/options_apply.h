#pragma once
// The rules of the options dialog without its widgets: how its fields are read, checked and
// stored into the program's settings, and how its memory displays are written. GUI thread only.
//
// The settings are plain program-wide values (problems/program_options.h, ThreadsPerLevel);
// the temporary-register limit and the registers' capacities they lead to are atomics, since
// running solves read them as the dialog rewrites them.

#include <cstdint>
#include <string>

#include "platform/prompt.h"

// The control ids of the options dialog that ApplyOptionsFields reads.
enum TOptionsControl : int {
    OC_THREADS = 861,
    OC_LEVELS = 866,
    OC_QUICKMODE = 921,
    OC_SAFEMODE = 922,
    OC_SCHEDULERLEVELS = 925,
    OC_OBSERVERLEVELS = 926,
    OC_PROMPTHEURISTICS = 940,
    OC_TEMPREGRATIO = 951,
    OC_TEMPREGMEMORY = 952,
    OC_SAVESETTINGS = 955,
    OC_CLEARREGISTER = 966,
    OC_PRECALCRATIO = 969,
    OC_PRECALCMEMORY = 970,
    OC_CUSTOMSCHEDULER = 972,
    OC_SHOWMAINVARIANT = 973,
    OC_MAINVARIANTSORT = 976,
    OC_TRAYNEVER = 982,
    OC_TRAYALWAYS = 983,
    OC_TRAYWITHCTRL = 984,
    OC_LOGMOVES = 986,
    OC_TABLEBASELEVELS = 987,
    OC_WARNNONE = 989,
    OC_WARNBOX = 990,
    OC_WARNSTATUS = 991,
    OC_MANUALON = 994,
    OC_MANUALOFF = 995,
};

// The fields as the dialog holds them. Texts are trimmed of blanks and already cut to their
// caps: 254 characters for the two ratios, 14 for the four number fields.
struct TOptionsEntries {
    std::string threads;          // 861
    std::string levels;           // 866
    std::string schedulerLevels;  // 925
    std::string tablebaseLevels;  // 987
    std::string tempRegRatio;     // 951
    std::string precalcRatio;     // 969
    bool quickMode = false;       // 921 checked
    bool customScheduler = false;
    bool mainVariantAsSortIndications = false;
    bool clearRegister = false;
    bool promptHeuristics = false;
    bool showMainVariant = false;
    bool logMoves = false;
    bool trayNever = false;            // 982
    bool trayAlways = false;           // 983
    bool warnNone = false;             // 989
    bool warnBox = false;              // 990
    bool manualEngineControl = false;  // 994 checked
};

// The longest text read from the threads, levels, scheduler and tablebase fields.
constexpr int kOptionsNumberFieldCap = 14;
// The longest text read from the two memory-ratio fields.
constexpr int kOptionsRatioFieldCap = 254;

// Checks and stores every entry in the dialog's fourteen steps, showing its messages and notes
// through `prompt` (none: no boxes). True when all were accepted; false after a message, with
// every setting as it was before the call. `threadSettingsChanged` is set on success when the
// threads per level or MultithreadingLevels changed. A changed temporary-register limit is
// stored and every open problem's register recomputes its limits.
bool ApplyOptionsFields(const TOptionsEntries& entries, bool& threadSettingsChanged, platform::IPrompt* prompt);

// Threads per level from the field's text: 0 and no number give 1, above 64 and negative give 64.
uint64_t ThreadsFromText(const std::string& text);
// The online tablebase service the dialog names: the client's address without its scheme.
std::string TablebaseServiceAddress();

// The text of a memory amount: whole MiB followed by " MB" below 1000 MiB, else GiB with one
// decimal followed by " GB".
std::string FormatMemoryAmount(uint64_t bytes);
// The memory `percent` per cent of physical memory stands for (also above 100); with -1 the
// current precalculated-data quota or temporary-register limit.
std::string FormatPrecalcMemory(int32_t percent);
std::string FormatTempRegisterMemory(int32_t percent);
