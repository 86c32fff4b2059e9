/*
 * Checks the texts of the options dialog and writes them into the program-wide settings. The
 * numbers come first, each stored as soon as it is accepted; a refusal shows a message and puts
 * back the values saved at entry. The flags, the notes and the temporary-register limit follow
 * only after the last check that can refuse. The formatting functions at the end turn byte counts,
 * or percentages of physical memory, into display text.
 */
#include "shell/options_apply.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/memory.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "registers/chessboard_register.h"
#include "shell/language_texts.h"
#include "shell/number_fields.h"
#include "shell/shell_view.h"
#include "tablebase/tablebase_client.h"
#include "threads/processor_count.h"
#include "threads/processor_rule.h"

namespace {

constexpr int64_t kMaxThreadsPerLevel = 64;
constexpr int64_t kMaxLevels = 64;
constexpr int64_t kMaxSchedulerLevels = 9;
constexpr int64_t kMinTablebaseLevels = -1;
constexpr int64_t kMaxTablebaseLevels = 255;
constexpr uint32_t kMaxRatio = 100;
constexpr uint64_t kMiB = uint64_t{1} << 20;
// The change to GB comes at 1000 MiB although the division is by 1024, which keeps the MB form to
// three digits.
constexpr uint64_t kGigabyteFromMiB = 1000;

const TLanguageText kPrecalcRatioText = {"Niepoprawna informacja w polu z ilością pamięci dla danych prekalkulowanych.",
    "Improper value in field with memory ratio for precalculated data.",
    "Неправильне значення в полі з коефіцієнтом пам’яті для попередньо обчислених даних."};
const TLanguageText kTempRegRatioText = {"Niepoprawna informacja w polu z ilością pamięci dla rejestru tymczasowego.",
    "Improper value in field with memory ratio for temporary data.",
    "Невірне значення в полі з коефіцієнтом пам'яті для тимчасових даних."};
const TLanguageText kSchedulerText = {"Niepoprawna wartość ilości poziomów schedulera (min=0, max=",
    "Invalid number of scheduler levels (min=0, max=",
    "Недійсне значення для кількості рівнів планувальника (min=0, max ="};
const TLanguageText kTablebaseText = {"Niepoprawna wartość ilości poziomów analizy pobierania rozwiązań z ",
    "Invalid number of levels of analysis with solutions dowanloaded from ",
    "Недійсне значення для кількості рівнів аналізу завантаження рішення з "};
const TLanguageText kTablebaseRangeText = {" (min=-1, max=", " (min=-1, max=", " (min=-1, max ="};
constexpr const char* kLevelsAdjustedText = "Improper value in multithreading levels option: value truncated/adjusted";
const TLanguageText kTooManyThreadsText = {"Zbyt duża ilość wątków i/lub poziomów multithreadingu.",
    "Too many threads and/or multithreading levels.", "Забагато потоків і/або рівнів багатопоточності."};
const TLanguageText kManualControlText =
    {"Ręczne sterowanie silnikiem (dostępne z menu kontekstowego w pasku postępu) powinno być używane bardzo "
     "ostrożnie, w przeciwnym razie może skutkować opuszczeniem rozwiązań lub uzyskaniem rozwiązań omyłkowych.",
        "Note that manual engine control (reachable from context menu in progress info area) should be used very "
        "carefully, otherwise can result in skipping solutions or false positives.",
        "Зауважте, що ручне керування двигуном (доступне з контекстного меню в області інформації про виконання) слід "
        "використовувати дуже обережно, інакше це може призвести до пропуску рішень або помилкових спрацьовувань."};
const TLanguageText kLogWithSchedulerText = {"Włączone jest pełne logowanie analizy. Zalecane jest wyłączenie "
                                             "schedulera dla czytelności/linearności zapisów "
                                             "w logu.",
    "Full analysis logging is on. It is highly recommended to switch off scheduler for readability/linearity of log "
    "records.",
    "Повний журнал аналізу ввімкнено. Рекомендується відключити планувальник для читабельності / лінійності записів "
    "журналу."};
const TLanguageText kCustomSchedulerOffText = {"Uwaga: Ponieważ SchedulerLevels=0, Custom scheduler nie będzie aktywny",
    "Note: Due to SchedulerLevels=0, Custom scheduler will be off",
    "Примітка: Оскільки SchedulerLevels=0, індивідуальний планувальник не буде активним"};

// Everything a failed apply puts back.
struct TStoredOptions {
    // The initialisers copy the current settings when an object is made, so it has to exist before
    // the first store. A setting that ApplyOptionsFields changes before its last refusal needs a
    // field here and a line in Restore.
    uint8_t precalcRatio = MaxMemRatioForPrecalculatedData;
    uint64_t precalcQuota = PrecalcMemoryQuota;
    uint8_t tempRegRatio = MaxMemRatioForTempReg;
    int16_t schedulerLevels = SchedulerLevels;
    int16_t tablebaseLevels = LichessLevels;
    size_t threadsPerLevel = ThreadsPerLevel;
    uint8_t levels = MultithreadingLevels;

    void Restore() const
    {
        MaxMemRatioForPrecalculatedData = precalcRatio;
        PrecalcMemoryQuota = precalcQuota;
        MaxMemRatioForTempReg = tempRegRatio;
        SchedulerLevels = schedulerLevels;
        LichessLevels = tablebaseLevels;
        ThreadsPerLevel = threadsPerLevel;
        MultithreadingLevels = levels;
    }
};

void Tell(platform::IPrompt* prompt, const char* caption, const std::string& text)
{
    if (prompt)
        prompt->Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

// The scheduler and tablebase rule: a number in range, and a 0 only when written as one.
bool ReadRangedLevels(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    if (text.empty())
        return false;
    // A text without leading digits gives 0 here, which the last line tells apart from a typed
    // zero. An overlong number arrives as a 64-bit limit and fails the range test. `value` is
    // overwritten even when the text is then refused.
    value = LeadingInteger(text);
    if (value < low || value > high)
        return false;
    // With a range of 0 to 9, "0" is accepted; "abc" also reads as 0 but starts with another
    // character and is refused, as are "+0" and "-0".
    return value != 0 || text[0] == '0';
}

}  // namespace

std::string TablebaseServiceAddress()
{
    std::string address = TablebaseBaseUrl();
    // The added 3 steps over "://" itself; an address without a scheme stays as it is.
    if (const size_t scheme = address.find("://"); scheme != std::string::npos)
        address.erase(0, scheme + 3);
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

uint64_t ThreadsFromText(const std::string& text)
{
    const int64_t number = LeadingInteger(text);
    if (number == 0)
        return 1;
    // A negative number counts as too many, not too few: "-3" and "200" both give 64, while "abc"
    // has already given 1.
    if (number < 0 || number > kMaxThreadsPerLevel)
        return kMaxThreadsPerLevel;
    return static_cast<uint64_t>(number);
}

bool ApplyOptionsFields(const TOptionsEntries& entries, bool& threadSettingsChanged, platform::IPrompt* prompt)
{
    threadSettingsChanged = false;
    // The stored options.
    const TStoredOptions stored;
    // Read before any ratio changes, for the comparison near the end. TStoredOptions need not hold
    // this limit, since it is rewritten only after the last refusal.
    const uint32_t storedLimit = GetTempRegisterLimitMB();
    // Returns false so that a refusing step can show its message, undo the stores and leave in one
    // statement.
    const auto fail = [&](const std::string& text) {
        Tell(prompt, InformationCaption(), text);
        stored.Restore();
        return false;
    };
    // The precalculated-data ratio.
    uint32_t ratio = 0;
    if (!ReadNumberField(entries.precalcRatio, ratio) || ratio > kMaxRatio)
        return fail(TextForLanguage(kPrecalcRatioText));
    // The ratio is at most 100 here, so the cast to eight bits loses nothing. The quota below
    // derives from the same ratio and has to change with it.
    MaxMemRatioForPrecalculatedData = static_cast<uint8_t>(ratio);
    PrecalcMemoryQuota = PercentOf(platform::TotalPhysicalMemory(), ratio);
    // The temporary-register ratio.
    if (!ReadNumberField(entries.tempRegRatio, ratio) || ratio > kMaxRatio)
        return fail(TextForLanguage(kTempRegRatioText));
    MaxMemRatioForTempReg = static_cast<uint8_t>(ratio);
    // The scheduler levels.
    int64_t levels = 0;
    if (!ReadRangedLevels(entries.schedulerLevels, 0, kMaxSchedulerLevels, levels))
        return fail(std::string(TextForLanguage(kSchedulerText)) + std::to_string(kMaxSchedulerLevels) + ").");
    SchedulerLevels = static_cast<int16_t>(levels);
    // The tablebase levels.
    if (!ReadRangedLevels(entries.tablebaseLevels, kMinTablebaseLevels, kMaxTablebaseLevels, levels))
        return fail(std::string(TextForLanguage(kTablebaseText)) + TablebaseServiceAddress() +
            TextForLanguage(kTablebaseRangeText) + std::to_string(kMaxTablebaseLevels) + ").");
    // The accepted range runs from -1 to 255, so the value needs a signed type wider than eight
    // bits.
    LichessLevels = static_cast<int16_t>(levels);
    // Read in 64 bits, so that a long number is large, not wrapped.
    const uint64_t threads = ThreadsFromText(entries.threads);
    ThreadsPerLevel = threads;
    // The thread levels.
    if (threads == 1) {
        // With one thread per level the levels text is not read, so a bad entry there brings no
        // message.
        MultithreadingLevels = 1;
    } else {
        // An entry out of range is adjusted, not refused: "-2" becomes 1 silently, "0" and "abc"
        // become 1 with a message, and "100" becomes 64 with a message. The result lies in 1 to 64
        // and fits eight bits.
        levels = LeadingInteger(entries.levels);
        if (levels < 0) {
            levels = 1;
        } else if (levels == 0 || levels > kMaxLevels) {
            levels = levels == 0 ? 1 : kMaxLevels;
            Tell(prompt, InformationCaption(), kLevelsAdjustedText);
        }
        MultithreadingLevels = static_cast<uint8_t>(levels);
    }
    // The thread tree must fit.
    if (!ThreadTreeFits(threads, MultithreadingLevels))
        return fail(TextForLanguage(kTooManyThreadsText));
    // Whether the thread settings changed.
    threadSettingsChanged = threads != stored.threadsPerLevel || MultithreadingLevels != stored.levels;
    // Manual engine control.
    const uint8_t manual = entries.manualEngineControl ? 1 : 0;
    // Compared first, so that the warning appears only when the control is being switched on; the
    // menu texts are renewed on a change either way.
    if (manual != EnableManualEngineControl) {
        EnableManualEngineControl = manual;
        if (manual != 0 && prompt)
            prompt->Ask(WarningCaption(), TextForLanguage(kManualControlText), platform::PromptIcon::Warning,
                platform::PromptButtons::Ok);
        shell::ApplyEngineControlMenuTexts();
    }
    // The modes and flags.
    QuickMode = entries.quickMode ? 1 : 0;
    PromptHeuristics = entries.promptHeuristics ? 1 : 0;
    ShowMainVariant = entries.showMainVariant ? 1 : 0;
    LogMoves = entries.logMoves ? 1 : 0;
    // Two marks give three states: never is 0, always is 1, neither is 2, and never wins if both
    // are set. The next line works alike, but there the box gives 2 and neither mark gives 1.
    MinimizeToTray = entries.trayNever ? 0 : entries.trayAlways ? 1 : 2;
    WarnAboutSecondInstanceOfProgram = entries.warnNone ? 0 : entries.warnBox ? 2 : 1;
    ClearRegisterOnStartSolving = entries.clearRegister ? 1 : 0;
    CustomScheduler = entries.customScheduler ? 1 : 0;
    UseMainVariantAsSortIndications = entries.mainVariantAsSortIndications ? 1 : 0;
    // Notes only.
    const char* note = nullptr;
    // The two cases need opposite values of SchedulerLevels, so at most one note is shown.
    if (LogMoves != 0 && SchedulerLevels != 0)
        note = TextForLanguage(kLogWithSchedulerText);
    else if (SchedulerLevels == 0 && CustomScheduler != 0)
        note = TextForLanguage(kCustomSchedulerOffText);
    if (note && prompt)
        prompt->Ask(WarningCaption(), note, platform::PromptIcon::Warning, platform::PromptButtons::Ok);
    // Solves that run read the new limits at once; the limits are atomics.
    const uint32_t limit = ComputeTempRegisterLimitMB(MaxMemRatioForTempReg);
    if (limit != storedLimit) {
        // Stored before the walk, because the registers' capacities derive from this limit.
        SetTempRegisterLimitMB(limit);
        // Held to the end of the walk, so that other holders of this lock cannot change the map
        // during the iteration.
        std::lock_guard guard(CollectionLock);
        for (const auto& [number, problem] : OpenCollection().m_mapProblems) {
            if (problem)
                problem->m_regTemporary.ComputeMemoryLimits();
        }
    }
    // Applied.
    return true;
}

std::string FormatMemoryAmount(uint64_t bytes)
{
    const uint64_t megabytes = bytes / kMiB;
    char text[48];
    // For example, 999 MiB shows as "999 MB", 1000 as "1.0 GB" (0.977 rounded) and 1536 as "1.5
    // GB".
    if (megabytes < kGigabyteFromMiB)
        std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(megabytes));
    else
        std::snprintf(text, sizeof text, "%0.1f GB", static_cast<double>(megabytes) / 1024.0);
    return text;
}

std::string FormatPrecalcMemory(int32_t percent)
{
    // -1 has to be tested before the clamp below, which turns negative values into 0 per cent.
    if (percent == -1)
        return FormatMemoryAmount(PrecalcMemoryQuota);
    return FormatMemoryAmount(PercentOf(platform::TotalPhysicalMemory(), static_cast<uint32_t>(std::max(percent, 0))));
}

std::string FormatTempRegisterMemory(int32_t percent)
{
    // The limit is kept in MiB while the formatter takes bytes: a limit of 8192 shows as "8.0 GB".
    if (percent == -1)
        return FormatMemoryAmount(static_cast<uint64_t>(GetTempRegisterLimitMB()) * kMiB);
    return FormatMemoryAmount(PercentOf(platform::TotalPhysicalMemory(), static_cast<uint32_t>(std::max(percent, 0))));
}
