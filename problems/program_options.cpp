/*
 * Keeps the program's options as global variables, fills them from the options file and writes
 * them back. LoadOptions reads the file into memory, takes the values through an OptionReader that
 * notes the ones it replaces, and derives the memory limits from the ratios; CurrentSolveOptions
 * copies what a solve needs. SaveOptions and WriteOption go through WriteKeys, which reads the
 * file again and changes only the keys it is given. g_fileMutex guards the file and its path, not
 * the option variables. SetOptionsFilePath has to come before LoadOptions for another file to be
 * read.
 */
#include "problems/program_options.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "globreg/global_register.h"
#include "platform/gui_log.h"
#include "platform/ini_file.h"
#include "platform/memory.h"
#include "platform/prompt.h"
#include "platform/text_utils.h"
#include "problems/description_links.h"
#include "registers/chessboard_register.h"
#include "threads/processor_count.h"
#include "threads/processor_rule.h"

// The starting values below equal the fallbacks that LoadOptions uses for missing keys, so a new
// default has to be set in both places.
uint8_t MultithreadingLevels = 1;
int16_t SchedulerLevels = 6;
uint8_t CustomScheduler = 1;
uint8_t QuickMode = 1;
uint8_t UseMainVariantAsSortIndications = 0;
std::atomic<uint8_t> MaxMemRatioForTempReg = 20;
uint8_t CheckTempRegCoherency = 1;
uint8_t RegisterInfoLog = 0;
int32_t LanguageId = 0;
uint8_t MaxMemRatioForPrecalculatedData = 20;
uint8_t CommentCompatibilityMode = 0;
uint8_t ClearRegisterOnStartSolving = 1;
uint8_t LogMoves = 0;
int16_t LichessLevels = 1;
uint8_t PromptHeuristics = 0;
uint8_t LetAnalyzeTheSameMoveInTwoThreads = 1;

std::string LegacyCodePage = "CP1250";

uint8_t WarningOnLichessDataRepetition = 0;
int16_t ObserverLevels = 0;
uint8_t WarnAboutSecondInstanceOfProgram = 2;
uint8_t ShowMainVariant = 1;
uint8_t TryRelaxSpecialHeuristicsLog = 0;
uint8_t MinimizeToTray = 2;
uint8_t AskForGlobalRegisterRecompression = 0;
std::atomic<uint8_t> UseDataPackedForRandomAccess = 2;
std::atomic<uint8_t> GlobalRegisterForceDiskAccess = 1;
std::string PrecalcPath;
uint8_t AskIfSaveAfterDecompressAllToMem = 0;
uint8_t LogToFileTmpRegLoad = 1;
uint8_t EnableManualEngineControl = 0;
uint8_t ScalingWarningDismissed = 0;

uint32_t SchedulerMemoryShareMB = 0;
std::atomic<uint64_t> PrecalcMemoryQuota = 0;

TSolveOptions CurrentSolveOptions()
{
    // A copy, so later changes to the variables do not reach the caller's options. The designated
    // initializers have to keep the order in which TSolveOptions declares its members.
    return {.QuickMode = QuickMode,
        .SchedulerLevels = SchedulerLevels,
        .CustomScheduler = CustomScheduler,
        .MultithreadingLevels = MultithreadingLevels,
        .UseMainVariantAsSortIndications = UseMainVariantAsSortIndications,
        .MaxMemRatioForPrecalculatedData = MaxMemRatioForPrecalculatedData,
        .ClearRegisterOnStartSolving = ClearRegisterOnStartSolving,
        .LogMoves = LogMoves,
        .LichessLevels = LichessLevels,
        .PromptHeuristics = PromptHeuristics,
        .LetAnalyzeTheSameMoveInTwoThreads = LetAnalyzeTheSameMoveInTwoThreads,
        .TryRelaxSpecialHeuristicsLog = TryRelaxSpecialHeuristicsLog};
}

namespace {

constexpr const char* kSection = "chess";
// The longest precalculated-data path kept, in characters.
constexpr size_t kMaxPrecalcPathCharacters = 254;

std::string g_optionsPath = "options.ini";
std::mutex g_fileMutex;  // one read-modify-write of the file at a time

// Reads the keys of one file and collects a note for each value it had to replace.
class OptionReader {
public:
    // Only a reference is kept, so the IniFile has to outlive the reader.
    explicit OptionReader(const platform::IniFile& file) : m_rFile(file) {}

    // The key's number; `fallback` when the key is missing, and with a note when it holds no
    // number.
    int32_t Number(const char* key, int32_t fallback)
    {
        const std::optional<std::string> text = m_rFile.GetString(kSection, key);
        if (!text)
            return fallback;
        const std::optional<int32_t> value = platform::ParseProfileInt(*text);
        if (value)
            return *value;
        AddNote(key, *text, fallback);
        return fallback;
    }
    // The number, brought to the nearest of low and high with a note.
    int32_t Ranged(const char* key, int32_t fallback, int32_t low, int32_t high)
    {
        // With limits 0 and 100, 150 gives 100 and -5 gives 0. Text that is no number has already
        // been noted by Number, and a fallback within the limits then passes without a second
        // note.
        const int32_t value = Number(key, fallback);
        if (value >= low && value <= high)
            return value;
        const int32_t used = value < low ? low : high;
        AddNote(key, m_rFile.GetString(kSection, key).value_or(std::string()), used);
        return used;
    }
    uint8_t Flag(const char* key, int32_t fallback) { return Number(key, fallback) != 0 ? 1 : 0; }
    // Only the low eight bits are kept, without a note: 258 reads as 2. Keys that need limits go
    // through Ranged.
    uint8_t Byte(const char* key, int32_t fallback) { return static_cast<uint8_t>(Number(key, fallback)); }
    int16_t Short(const char* key, int32_t fallback) { return static_cast<int16_t>(Number(key, fallback)); }
    std::optional<std::string> String(const char* key) const { return m_rFile.GetString(kSection, key); }

    void AddNote(const char* key, std::string_view read, int32_t used)
    {
        m_vecNotes.push_back(std::string(key) + ": \"" + QuotedInput(read) + "\" replaced by " + std::to_string(used));
    }
    const std::vector<std::string>& Notes() const { return m_vecNotes; }

private:
    const platform::IniFile& m_rFile;
    std::vector<std::string> m_vecNotes;
};

void Tell(platform::IPrompt* prompt, const char* caption, const std::string& text)
{
    // Without a prompt the message is dropped, so LoadOptions can run with a null one.
    if (prompt != nullptr)
        prompt->Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

// The first `characters` characters of UTF-8 text.
std::string CutCharacters(const std::string& text, size_t characters)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        // Cuts before the first byte of the character after the last one allowed, so no character
        // is split. For "aéb" and 2 characters, the count has reached 2 at b, and the three bytes
        // of "aé" remain.
        if (!continuation && count++ == characters)
            return text.substr(0, i);
    }
    return text;
}

// Levels beyond the options dialog's 1 to 64, or whose thread tree would not fit, are cut. A
// machine that the processor rule covers gets its levels from the rule, so only smaller ones
// are checked against the threads per level.
uint8_t ReadLevels(OptionReader& reader)
{
    const int32_t read = reader.Number("MultithreadingLevels", 1);
    int32_t levels = std::clamp(read, 1, 64);
    // The loop stops at 1 whether or not that fits, so at least one level remains. ProcessorCount
    // and ThreadsPerLevel have to hold their values before the options are loaded.
    if (ProcessorCount < kProcessorRuleMinCores)
        while (levels > 1 && !ThreadTreeFits(ThreadsPerLevel, static_cast<size_t>(levels)))
            --levels;
    // Comparing with the number read lets the clamping and the loop share one note. Text that is
    // no number was noted by Number already and gives 1 on both sides, so it is not noted twice.
    if (levels != read)
        reader.AddNote("MultithreadingLevels", reader.String("MultithreadingLevels").value_or(std::string()), levels);
    return static_cast<uint8_t>(levels);
}

std::string FlagText(uint8_t value) { return value != 0 ? "1" : "0"; }

// Sets every key of `values` in the file, keeping its other lines. The caller holds the mutex.
bool WriteKeys(const std::vector<std::pair<const char*, std::string>>& values)
{
    // The file is read afresh on each call, so lines changed in it since the last read survive. A
    // std::mutex must not be locked twice by one thread, so the lock is left to the callers.
    platform::IniFile file;
    // A file that is there but cannot be read is not replaced by one made of these keys alone.
    if (file.Read(g_optionsPath) == platform::IniReadStatus::Unreadable)
        return false;
    for (const auto& [key, value] : values)
        file.SetString(kSection, key, value);
    return file.Write(g_optionsPath);
}

}  // namespace

// Splitting the total keeps total * ratio from overflowing, and the second term saves what the
// first division drops: 250 and 20 give 2 * 20 + 50 * 20 / 100 = 50, not 40.
uint64_t PercentOf(uint64_t total, uint64_t ratio) { return total / 100 * ratio + total % 100 * ratio / 100; }

void SetOptionsFilePath(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_fileMutex);
    g_optionsPath = path;
}

const std::string& OptionsFilePath() { return g_optionsPath; }

void LoadOptions(platform::IPrompt* prompt)
{
    // The file; one that cannot be read is used as an empty one.
    platform::IniFile file;
    platform::IniReadStatus status;
    {
        // The lock covers the reading alone. The values come from the copy in memory, and no
        // prompt waits for the user while the lock is held.
        const std::lock_guard<std::mutex> lock(g_fileMutex);
        status = file.Read(g_optionsPath);
    }
    if (status == platform::IniReadStatus::Unreadable) {
        Tell(prompt, "Information",
            "The file options.ini cannot be read (" + file.ReadError() + ").\nThe default settings are used.");
        WriteGuiLog("options.ini cannot be read (%s): the default settings are used", file.ReadError().c_str());
    }
    OptionReader reader(file);

    // The keys in the file's order, each memory limit right after its ratio.
    LanguageId = reader.Number("LanguageId", 0);
    QuickMode = reader.Flag("QuickMode", 1);
    WarningOnLichessDataRepetition = reader.Flag("WarningOnLichessDataRepetition", 0);
    // The file holds one less than the variable: -1 to 8 there are 0 to 9 here, and 12 is cut to 8
    // and gives 9. SaveOptions takes the 1 off again.
    SchedulerLevels = static_cast<int16_t>(reader.Ranged("SchedulerLevels", 5, -1, 8) + 1);
    CheckTempRegCoherency = reader.Flag("CheckTempRegCoherency", 1);
    CustomScheduler = reader.Flag("CustomScheduler", 1);
    ObserverLevels = reader.Short("ObserverLevels", 0);
    LichessLevels = static_cast<int16_t>(reader.Ranged("LichessLevels", 1, -1, 255));
    WarnAboutSecondInstanceOfProgram = reader.Byte("WarnAboutSecondInstanceOfProgram", 2);
    PromptHeuristics = reader.Flag("PromptHeuristics", 0);
    MaxMemRatioForTempReg = static_cast<uint8_t>(reader.Ranged("MaxMemRatioForTempReg", 20, 0, 100));
    SetTempRegisterLimitMB(ComputeTempRegisterLimitMB(MaxMemRatioForTempReg));
    // Shifting by 20 turns bytes into megabytes. The 20 percent is fixed and no key changes it:
    // 16384 MB give 3276.
    SchedulerMemoryShareMB = static_cast<uint32_t>(PercentOf(platform::TotalPhysicalMemory() >> 20, 20));
    ClearRegisterOnStartSolving = reader.Flag("ClearRegisterOnStartSolving", 1);
    MaxMemRatioForPrecalculatedData =
        static_cast<uint8_t>(reader.Ranged("MaxMemRatioForPrecalculatedData", 20, 0, 100));
    // In bytes, unlike SchedulerMemoryShareMB, and set before it is passed on to the register
    // manager below.
    PrecalcMemoryQuota = PercentOf(platform::TotalPhysicalMemory(), MaxMemRatioForPrecalculatedData);
    // The register manager works within it from now on: the window's first look-ups load data.
    GlobalRegisterManager().SetMemoryQuota(PrecalcMemoryQuota);
    LetAnalyzeTheSameMoveInTwoThreads = reader.Flag("LetAnalyzeTheSameMoveInTwoThreads", 1);
    CommentCompatibilityMode = reader.Flag("CommentCompatibilityMode", 0);
    ShowMainVariant = reader.Flag("ShowMainVariant", 1);
    UseMainVariantAsSortIndications = reader.Flag("UseMainVariantAsSortIndications", 0);
    LogMoves = reader.Flag("LogMoves", 0);
    RegisterInfoLog = reader.Flag("RegisterInfoLog", 0);
    TryRelaxSpecialHeuristicsLog = reader.Flag("TryRelaxSpecialHeuristicsLog", 0);
    MinimizeToTray = reader.Byte("MinimizeToTray", 2);
    AskForGlobalRegisterRecompression = reader.Byte("AskForGlobalRegisterRecompression", 0);
    UseDataPackedForRandomAccess = static_cast<uint8_t>(reader.Ranged("UseDataPackedForRandomAccess", 2, 0, 3));
    GlobalRegisterForceDiskAccess = reader.Flag("GlobalRegisterForceDiskAccess", 1);

    // The precalculated-data folder.
    PrecalcPath = CutCharacters(reader.String("PrecalcPath").value_or(std::string()), kMaxPrecalcPathCharacters);
    // The hosts of the problem databases that description codes link to.
    static const char* const kHostKeys[] = {"SourceLinkHostP", "SourceLinkHostA", "SourceLinkHostM", "SourceLinkHostY",
        "SourceLinkHostG", "SourceLinkHostS"};
    // Keys, hosts and defaults are matched by index, so the three lists need the same order, and
    // kHostKeys at least as many entries as SourceLinkHosts. A missing or empty host gets its
    // default without a note.
    for (size_t i = 0; i < SourceLinkHosts.size(); ++i) {
        const std::string host = reader.String(kHostKeys[i]).value_or(std::string());
        SourceLinkHosts[i] = host.empty() ? kDefaultSourceLinkHosts[i] : host;
    }

    // The recompression question never asks beyond the packing in use.
    if (AskForGlobalRegisterRecompression > UseDataPackedForRandomAccess) {
        Tell(prompt, "Warning",
            "Value of parameter AskForGlobalRegisterRecompression should not be greater than "
            "UseDataPackedForRandomAccess.");
        // Relies on both keys having been read above: a value of 3 with a packing of 2 becomes 2.
        // The change has its own warning and is not among the reader's notes.
        AskForGlobalRegisterRecompression = UseDataPackedForRandomAccess;
    }

    // The save question after decompressing.
    AskIfSaveAfterDecompressAllToMem = reader.Flag("AskIfSaveAfterDecompressAllToMem", 0);

    // Warn when the moves log is on.
    if (LogMoves != 0)
        Tell(prompt, "Warning",
            "Program has been opened with the option to write log of full analysis - this option is not "
            "recommended (it makes solving last much longer and produces large log files)");

    // Thread levels and the remaining flags.
    MultithreadingLevels = ReadLevels(reader);
    LogToFileTmpRegLoad = reader.Flag("LogToFileTmpRegLoad", 1);
    EnableManualEngineControl = reader.Flag("EnableManualEngineControl", 0);
    ScalingWarningDismissed = reader.Flag("ScalingWarningDismissed", 0);

    // The replaced values, in one note and in the log.
    if (reader.Notes().empty())
        return;
    // Gathered so that the user gets one message for them all. Nothing is corrected in the file
    // here: a bad value stays there until SaveOptions or WriteOption overwrites its key.
    std::string text = "Some values in options.ini are invalid and were replaced:";
    for (const std::string& note : reader.Notes()) {
        text += "\n" + note;
        WriteGuiLog("options.ini: %s", note.c_str());
    }
    Tell(prompt, "Information", text);
}

bool SaveOptions()
{
    // Keys not listed below, such as LanguageId and PrecalcPath, keep their lines in the file. A
    // new option that is to be saved needs an entry here as well as in LoadOptions.
    const std::lock_guard<std::mutex> lock(g_fileMutex);
    const uint8_t warn = WarnAboutSecondInstanceOfProgram > 1 ? 2 : WarnAboutSecondInstanceOfProgram;
    return WriteKeys({
        {"QuickMode", FlagText(QuickMode)},
        {"SchedulerLevels", std::to_string(SchedulerLevels - 1)},
        {"CustomScheduler", FlagText(CustomScheduler)},
        {"ObserverLevels", std::to_string(ObserverLevels)},
        {"LichessLevels", std::to_string(LichessLevels)},
        {"WarnAboutSecondInstanceOfProgram", std::to_string(warn)},
        {"PromptHeuristics", FlagText(PromptHeuristics)},
        {"MaxMemRatioForTempReg", std::to_string(MaxMemRatioForTempReg)},
        {"ClearRegisterOnStartSolving", FlagText(ClearRegisterOnStartSolving)},
        {"GlobalRegisterForceDiskAccess", FlagText(GlobalRegisterForceDiskAccess)},
        {"MaxMemRatioForPrecalculatedData", std::to_string(MaxMemRatioForPrecalculatedData)},
        {"CommentCompatibilityMode", FlagText(CommentCompatibilityMode)},
        {"ShowMainVariant", FlagText(ShowMainVariant)},
        {"UseMainVariantAsSortIndications", FlagText(UseMainVariantAsSortIndications)},
        {"LogMoves", FlagText(LogMoves)},
        {"LetAnalyzeTheSameMoveInTwoThreads", FlagText(LetAnalyzeTheSameMoveInTwoThreads)},
        {"RegisterInfoLog", FlagText(RegisterInfoLog)},
        {"TryRelaxSpecialHeuristicsLog", FlagText(TryRelaxSpecialHeuristicsLog)},
        {"MinimizeToTray", std::to_string(MinimizeToTray)},
        {"MultithreadingLevels", std::to_string(MultithreadingLevels)},
        {"EnableManualEngineControl", FlagText(EnableManualEngineControl)},
    });
}

// Only the file changes: the option's variable keeps its value, so the caller has to set that too
// if the running program is to follow.
bool WriteOption(const char* key, const std::string& value)
{
    if (key == nullptr || *key == '\0')
        return false;
    const std::lock_guard<std::mutex> lock(g_fileMutex);
    return WriteKeys({{key, value}});
}
