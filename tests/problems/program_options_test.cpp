/*
 * Checks how the options are loaded from options.ini, corrected where a value is out of range, and
 * written back. The options are process-wide variables, so the fixture gives each test its own
 * working folder and a fixed machine and loads the defaults again at the end. A typical test
 * writes a file, calls LoadOptions with a prompt that records its boxes, and compares the
 * variables, the boxes and the log. Saving comes after loading, since it writes the values then
 * held, and the file is read back to see their written form.
 */
#include "problems/program_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui_log.h"
#include "platform/ini_file.h"
#include "platform/memory.h"
#include "platform/prompt.h"
#include "problems/description_links.h"
#include "registers/chessboard_register.h"
#include "support/scratch_dir.h"
#include "threads/processor_count.h"
#include "threads/processor_rule.h"
#include "value_scope.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMemory = 16ULL << 30;  // 16384 MiB

struct Box {
    std::string caption;
    std::string text;
};

// Answers at once, so that no test waits for a user. Both calls add to the same list, which keeps
// the order of the boxes across them.
class RecordingPrompt : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override
    {
        EXPECT_EQ(icon, platform::PromptIcon::Information);
        EXPECT_EQ(buttons, platform::PromptButtons::Ok);
        boxes.push_back({caption, text});
        return platform::PromptAnswer::Ok;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        boxes.push_back({caption, text});
    }

    std::vector<Box> boxes;
};

// Each test works in a scratch folder of its own, on a machine of 16 GiB and 4 cores with 4
// threads per level, and leaves the options at their defaults.
class ProgramOptionsTest : public testing::Test {
protected:
    // The file has to go first, as the load would otherwise take its values; without a file each
    // option falls back to its default. The body runs before the members are destroyed, so the
    // scratch folder and the fixed machine are still in force.
    ~ProgramOptionsTest() override
    {
        std::error_code ignored;
        // One test makes a folder of this name, hence the recursive removal. The error code form
        // is used because an exception must not leave a destructor.
        fs::remove_all("options.ini", ignored);
        LoadOptions(nullptr);
    }

    void WriteFile(const std::string& text) const { m_folder.Write("options.ini", text); }
    static std::string FileText() { return ScratchDir::Read("options.ini"); }
    static std::string LogText() { return ScratchDir::Read(kGuiLogFileName); }
    // The value SaveOptions or WriteOption left for `key`.
    static std::string Written(const char* key)
    {
        platform::IniFile file;
        EXPECT_EQ(file.Read("options.ini"), platform::IniReadStatus::Read);
        // A missing key comes back as a visible text, so the failed comparison tells it from an
        // empty value.
        return file.GetString("chess", key).value_or("(missing)");
    }

    // Declared first, so that the folder is entered before the other members are set up and left
    // after they are gone.
    ScratchDir m_folder{ScratchOptions{.workingDirectory = true}};
    platform::ScopedPhysicalMemory m_memory{kMemory};
    ValueScope<size_t> m_cores{ProcessorCount, 4};
    ValueScope<size_t> m_threads{ThreadsPerLevel, 4};
    RecordingPrompt m_prompt;
};

TEST_F(ProgramOptionsTest, AMissingFileGivesEveryDefaultWithoutANote)
{
    // Values of an earlier load must not survive.
    QuickMode = 0;
    SchedulerLevels = 2;
    LanguageId = 1;
    PrecalcPath = "/old";
    MultithreadingLevels = 7;
    MaxMemRatioForTempReg = 50;

    LoadOptions(&m_prompt);

    // The values are copied as the table is built, so it has to stand after the load. Widening all
    // of them to one integer type also makes a failure print numbers, where a byte-sized option
    // could print as a character.
    const struct {
        const char* name;
        int64_t value, expected;
    } values[] = {
        {"LanguageId", LanguageId, 0},
        {"QuickMode", QuickMode, 1},
        {"WarningOnLichessDataRepetition", WarningOnLichessDataRepetition, 0},
        {"SchedulerLevels", SchedulerLevels, 6},
        {"CheckTempRegCoherency", CheckTempRegCoherency, 1},
        {"CustomScheduler", CustomScheduler, 1},
        {"ObserverLevels", ObserverLevels, 0},
        {"LichessLevels", LichessLevels, 1},
        {"WarnAboutSecondInstanceOfProgram", WarnAboutSecondInstanceOfProgram, 2},
        {"PromptHeuristics", PromptHeuristics, 0},
        {"MaxMemRatioForTempReg", MaxMemRatioForTempReg, 20},
        {"ClearRegisterOnStartSolving", ClearRegisterOnStartSolving, 1},
        {"MaxMemRatioForPrecalculatedData", MaxMemRatioForPrecalculatedData, 20},
        {"LetAnalyzeTheSameMoveInTwoThreads", LetAnalyzeTheSameMoveInTwoThreads, 1},
        {"CommentCompatibilityMode", CommentCompatibilityMode, 0},
        {"ShowMainVariant", ShowMainVariant, 1},
        {"UseMainVariantAsSortIndications", UseMainVariantAsSortIndications, 0},
        {"LogMoves", LogMoves, 0},
        {"RegisterInfoLog", RegisterInfoLog, 0},
        {"TryRelaxSpecialHeuristicsLog", TryRelaxSpecialHeuristicsLog, 0},
        {"MinimizeToTray", MinimizeToTray, 2},
        {"AskForGlobalRegisterRecompression", AskForGlobalRegisterRecompression, 0},
        {"UseDataPackedForRandomAccess", UseDataPackedForRandomAccess, 2},
        {"GlobalRegisterForceDiskAccess", GlobalRegisterForceDiskAccess, 1},
        {"AskIfSaveAfterDecompressAllToMem", AskIfSaveAfterDecompressAllToMem, 0},
        {"MultithreadingLevels", MultithreadingLevels, 1},
        {"LogToFileTmpRegLoad", LogToFileTmpRegLoad, 1},
        {"EnableManualEngineControl", EnableManualEngineControl, 0},
        {"ScalingWarningDismissed", ScalingWarningDismissed, 0},
        // 20 per cent of 16 GiB.
        {"temporary-register limit", GetTempRegisterLimitMB(), 3276},
        {"scheduler share", SchedulerMemoryShareMB, 3276},
        {"precalculated-data quota", static_cast<int64_t>(PrecalcMemoryQuota), 3435973836},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.value, v.expected) << v.name;
    EXPECT_EQ(PrecalcPath, "");
    // A missing file is a normal start and not an error: neither a box nor a log entry is made.
    EXPECT_TRUE(m_prompt.boxes.empty());
    EXPECT_FALSE(fs::exists(kGuiLogFileName));
}

// One line of the file with the value held in memory and the value written back, which are not
// always the same. The held value is fetched by a function because the table is built before any
// options are loaded.
struct RowCase {
    const char* name;
    const char* line;  // in section [chess]
    int64_t (*held)();
    int64_t expectedHeld;
    const char* key;
    const char* expectedWritten;
    bool note;
};

// SchedulerLevels is held one higher than it is written, so 3 becomes 4 and -1 becomes 0. A flag
// turns any other number than 0 into 1. Some numbers lose their high bits without a note: 258 =
// 256 + 2 is held as 2, and 65537 = 65536 + 1 as 1. Ranged values are moved to the nearest limit
// with a note, and text that is no number gives the default, also with a note.
const RowCase kRowCases[] = {
    {"SchedulerHeldPlusOne", "SchedulerLevels=3", [] { return int64_t{SchedulerLevels}; }, 4, "SchedulerLevels", "3",
        false},
    {"SchedulerOff", "schedulerlevels=-1", [] { return int64_t{SchedulerLevels}; }, 0, "SchedulerLevels", "-1", false},
    {"QuickModeFlag", "QuickMode=7", [] { return int64_t{QuickMode}; }, 1, "QuickMode", "1", false},
    {"QuickModeTrailingText", "QuickMode=0 (safe)", [] { return int64_t{QuickMode}; }, 0, "QuickMode", "0", false},
    {"SecondInstanceBox", "WarnAboutSecondInstanceOfProgram=5",
        [] { return int64_t{WarnAboutSecondInstanceOfProgram}; }, 5, "WarnAboutSecondInstanceOfProgram", "2", false},
    {"TablebaseOff", "LichessLevels=-1", [] { return int64_t{LichessLevels}; }, -1, "LichessLevels", "-1", false},
    {"Levels", "MultithreadingLevels=3", [] { return int64_t{MultithreadingLevels}; }, 3, "MultithreadingLevels", "3",
        false},
    {"MinimizeLowByte", "MinimizeToTray=258", [] { return int64_t{MinimizeToTray}; }, 2, "MinimizeToTray", "2", false},
    {"ObserverLowBits", "ObserverLevels=65537", [] { return int64_t{ObserverLevels}; }, 1, "ObserverLevels", "1",
        false},
    // The low byte of 300 would be 44.
    {"RatioAboveLimit", "MaxMemRatioForTempReg=300", [] { return int64_t{MaxMemRatioForTempReg}; }, 100,
        "MaxMemRatioForTempReg", "100", true},
    {"RatioNoNumber", "MaxMemRatioForPrecalculatedData=much", [] { return int64_t{MaxMemRatioForPrecalculatedData}; },
        20, "MaxMemRatioForPrecalculatedData", "20", true},
    {"SchedulerAboveLimit", "SchedulerLevels=12", [] { return int64_t{SchedulerLevels}; }, 9, "SchedulerLevels", "8",
        true},
    {"TablebaseBelowLimit", "LichessLevels=-7", [] { return int64_t{LichessLevels}; }, -1, "LichessLevels", "-1", true},
    {"LevelsZero", "MultithreadingLevels=0", [] { return int64_t{MultithreadingLevels}; }, 1, "MultithreadingLevels",
        "1", true},
    {"FlagNoNumber", "QuickMode=yes", [] { return int64_t{QuickMode}; }, 1, "QuickMode", "1", true},
};

class OptionRowTest : public ProgramOptionsTest, public testing::WithParamInterface<RowCase> {};

TEST_P(OptionRowTest, IsHeldAndWrittenInItsForms)
{
    const RowCase& c = GetParam();
    WriteFile(std::string("[chess]\n") + c.line + "\n");
    LoadOptions(&m_prompt);
    EXPECT_EQ(c.held(), c.expectedHeld);
    EXPECT_EQ(m_prompt.boxes.size(), c.note ? 1u : 0u);
    // Nothing is changed between load and save, so the line written shows the form that a value
    // takes after one round trip. Without a successful save, reading the file back would prove
    // nothing.
    ASSERT_TRUE(SaveOptions());
    EXPECT_EQ(Written(c.key), c.expectedWritten);
}

// The names of the rows become part of the test names and therefore have to be unique.
INSTANTIATE_TEST_SUITE_P(Options, OptionRowTest, testing::ValuesIn(kRowCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProgramOptionsTest, PackingLevelIsKeptWithinItsRange)
{
    // The range check looks at the whole number: 259 = 256 + 3 has a valid low byte, yet it counts
    // as replaced and brings a note.
    const struct {
        const char* line;
        uint8_t held;
        size_t notes;
    } cases[] = {
        {"UseDataPackedForRandomAccess=3", 3, 0},
        {"UseDataPackedForRandomAccess=7", 3, 1},
        {"UseDataPackedForRandomAccess=259", 3, 1},
        {"UseDataPackedForRandomAccess=-1", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one prompt, so the boxes of the case before have to be dropped before
        // counting.
        m_prompt.boxes.clear();
        WriteFile(std::string("[chess]\n") + c.line + "\n");
        LoadOptions(&m_prompt);
        EXPECT_EQ(UseDataPackedForRandomAccess, c.held);
        EXPECT_EQ(m_prompt.boxes.size(), c.notes);
    }
}

TEST_F(ProgramOptionsTest, OneNoteListsEveryReplacedValueAndTheLogGetsTheSameLines)
{
    WriteFile("[chess]\n"
              "LanguageId=1\n"
              "MaxMemRatioForTempReg=300\n"
              "MaxMemRatioForPrecalculatedData=-5\n"
              "SchedulerLevels=12\n"
              "LichessLevels=300\n"
              "QuickMode=yes\n"
              "MultithreadingLevels=0\n");
    LoadOptions(&m_prompt);

    // The notes come in the options' own order and not in that of the file: QuickMode leads
    // although it is the sixth entry. LanguageId is valid and gets no note.
    const std::vector<std::string> notes = {
        "QuickMode: \"yes\" replaced by 1",
        "SchedulerLevels: \"12\" replaced by 8",
        "LichessLevels: \"300\" replaced by 255",
        "MaxMemRatioForTempReg: \"300\" replaced by 100",
        "MaxMemRatioForPrecalculatedData: \"-5\" replaced by 0",
        "MultithreadingLevels: \"0\" replaced by 1",
    };
    std::string text = "Some values in options.ini are invalid and were replaced:";
    for (const std::string& note : notes)
        text += "\n" + note;
    ASSERT_EQ(m_prompt.boxes.size(), 1u);
    EXPECT_EQ(m_prompt.boxes[0].caption, "Information");
    EXPECT_EQ(m_prompt.boxes[0].text, text);

    const std::string log = LogText();
    size_t lines = 0;
    for (const char c : log)
        lines += c == '\n' ? 1 : 0;
    // One log line for each replaced value and no more; the box's opening sentence is not logged.
    EXPECT_EQ(lines, notes.size());
    for (const std::string& note : notes)
        EXPECT_NE(log.find(": options.ini: " + note + "\n"), std::string::npos) << note;

    // The limits follow the values used.
    EXPECT_EQ(LanguageId, 1);
    // A ratio of 100 per cent gives all 16384 MiB, and one of 0 gives no quota at all.
    EXPECT_EQ(GetTempRegisterLimitMB(), 16384u);
    EXPECT_EQ(PrecalcMemoryQuota, 0u);
}

TEST_F(ProgramOptionsTest, WithoutAPromptTheReplacedValuesStillGoToTheLog)
{
    // LogMoves=1 brings up a warning box when there is a prompt, so a null prompt is tried here
    // with a warning as well as a replaced value.
    WriteFile("[chess]\nMaxMemRatioForTempReg=300\nLogMoves=1\n");
    LoadOptions(nullptr);
    EXPECT_EQ(MaxMemRatioForTempReg, 100);
    EXPECT_NE(LogText().find("MaxMemRatioForTempReg: \"300\" replaced by 100"), std::string::npos);
}

TEST_F(ProgramOptionsTest, LevelsAreCutToTheMostThatFitTheThreadsPerLevel)
{
    // These override the fixture's 4 cores and 4 threads for this test.
    const ValueScope<size_t> cores(ProcessorCount, 7);
    const ValueScope<size_t> threads(ThreadsPerLevel, 7);
    // 7 + 49 + 343 + 2401 + 16807 = 19607 fits, a sixth level does not.
    WriteFile("[chess]\nMultithreadingLevels=100\n");
    LoadOptions(&m_prompt);
    EXPECT_EQ(MultithreadingLevels, 5);
    ASSERT_EQ(m_prompt.boxes.size(), 1u);
    EXPECT_NE(m_prompt.boxes[0].text.find("\nMultithreadingLevels: \"100\" replaced by 5"), std::string::npos);
    // The user sees only the value finally used. No note may name 64 as the replacement.
    EXPECT_EQ(m_prompt.boxes[0].text.find("replaced by 64"), std::string::npos);
}

TEST_F(ProgramOptionsTest, LevelsOfAMachineTheProcessorRuleCoversComeFromTheRule)
{
    const ValueScope<size_t> cores(ProcessorCount, 16);
    const ValueScope<size_t> threads(ThreadsPerLevel, 16);
    WriteFile("[chess]\nMultithreadingLevels=9\n");
    LoadOptions(&m_prompt);
    // With 16 threads per level the 9 is taken as read and without a note. The rule, applied after
    // the load, then sets both the threads and the levels, so the order of the two calls matters.
    EXPECT_EQ(MultithreadingLevels, 9);
    EXPECT_TRUE(m_prompt.boxes.empty());
    ApplyProcessorRule(ProcessorCount);
    EXPECT_EQ(ThreadsPerLevel, 4u);
    EXPECT_EQ(MultithreadingLevels, 2);
}

TEST_F(ProgramOptionsTest, TheTwoWarningsComeAsReadAndTheNoteLast)
{
    WriteFile("[chess]\n"
              "AskForGlobalRegisterRecompression=2\n"
              "UseDataPackedForRandomAccess=1\n"
              "LogMoves=1\n"
              "MaxMemRatioForTempReg=101\n");
    // Kept to show that loading corrects values in memory only and leaves the file as it was.
    const std::string before = FileText();
    LoadOptions(&m_prompt);

    ASSERT_EQ(m_prompt.boxes.size(), 3u);
    EXPECT_EQ(m_prompt.boxes[0].caption, "Warning");
    EXPECT_EQ(m_prompt.boxes[0].text,
        "Value of parameter AskForGlobalRegisterRecompression should not be greater than "
        "UseDataPackedForRandomAccess.");
    EXPECT_EQ(m_prompt.boxes[1].caption, "Warning");
    EXPECT_EQ(m_prompt.boxes[1].text,
        "Program has been opened with the option to write log of full analysis - this option is not recommended (it "
        "makes solving last much longer and produces large log files)");
    EXPECT_EQ(m_prompt.boxes[2].caption, "Information");
    // Lowered from 2 to the value of UseDataPackedForRandomAccess, the limit named in the first
    // warning.
    EXPECT_EQ(AskForGlobalRegisterRecompression, 1);
    EXPECT_EQ(FileText(), before);
}

// Each case brings its own way to create the bad options.ini, as one of them is not even a file,
// together with the reason that the note must give.
struct UnreadableCase {
    const char* name;
    void (*make)(const ScratchDir& folder);
    const char* reason;
};

// Texts with NUL bytes need an explicit length, since a string made from the literal alone would
// end at the first NUL. Where QuickMode=0 stands readable in the file, it must still not be used.
const UnreadableCase kUnreadableCases[] = {
    {"Folder", [](const ScratchDir& folder) { fs::create_directory(folder.File("options.ini")); }, "it is a folder"},
    {"Binary",
        [](const ScratchDir& folder) { folder.Write("options.ini", std::string("[chess]\nQuickMode=0\n\0\x7f", 22)); },
        "it is not a text file"},
    {"Utf16",
        [](const ScratchDir& folder) { folder.Write("options.ini", std::string("\xff\xfe[\0c\0h\0e\0s\0s\0]\0", 16)); },
        "it is not a text file"},
    {"TooLarge",
        [](const ScratchDir& folder) {
            // The two lines at the head add 20 bytes to a filling that has the full permitted
            // size, so the file is only just too large.
            folder.Write("options.ini", "[chess]\nQuickMode=0\n" + std::string(platform::kMaxIniFileBytes, '\n'));
        },
        "it is larger than 1 MiB"},
};

class UnreadableOptionsTest : public ProgramOptionsTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableOptionsTest, GivesOneNoteAndTheDefaults)
{
    GetParam().make(m_folder);
    // Set away from the defaults, so that the checks below show that the load really reset them.
    QuickMode = 0;
    MaxMemRatioForTempReg = 50;
    LoadOptions(&m_prompt);
    ASSERT_EQ(m_prompt.boxes.size(), 1u);
    EXPECT_EQ(m_prompt.boxes[0].caption, "Information");
    EXPECT_EQ(m_prompt.boxes[0].text,
        "The file options.ini cannot be read (" + std::string(GetParam().reason) +
            ").\nThe default settings are used.");
    EXPECT_EQ(QuickMode, 1);
    EXPECT_EQ(MaxMemRatioForTempReg, 20);
    EXPECT_EQ(SchedulerLevels, 6);
    EXPECT_NE(LogText().find("options.ini cannot be read"), std::string::npos);

    // Saving does not replace a file it could not read.
    EXPECT_FALSE(SaveOptions());
    EXPECT_FALSE(WriteOption("LanguageId", "1"));
}

INSTANTIATE_TEST_SUITE_P(Options, UnreadableOptionsTest, testing::ValuesIn(kUnreadableCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProgramOptionsTest, SavingKeepsEveryOtherLineAndAddsTheMissingKeysInOrder)
{
    // The section and one key are spelled in another case, the lines end in CRLF, and a second
    // section holds a key of the same name. Each of these has to survive the save.
    WriteFile("; my settings\r\n"
              "[Chess]\r\n"
              "Foo=bar\r\n"
              "LanguageId=2\r\n"
              "quickmode = 1\r\n"
              "PrecalcPath=/data\r\n"
              "\r\n"
              "[other]\r\n"
              "QuickMode=5\r\n");
    LoadOptions(&m_prompt);
    QuickMode = 0;
    ASSERT_TRUE(SaveOptions());
    // A known key is changed on its own line, with its spelling and spacing kept. The missing keys
    // go to the end of the section, before the blank line, and take the file's CRLF ends.
    // SchedulerLevels is held as 6 and therefore written as 5.
    EXPECT_EQ(FileText(),
        "; my settings\r\n"
        "[Chess]\r\n"
        "Foo=bar\r\n"
        "LanguageId=2\r\n"
        "quickmode = 0\r\n"
        "PrecalcPath=/data\r\n"
        "SchedulerLevels=5\r\n"
        "CustomScheduler=1\r\n"
        "ObserverLevels=0\r\n"
        "LichessLevels=1\r\n"
        "WarnAboutSecondInstanceOfProgram=2\r\n"
        "PromptHeuristics=0\r\n"
        "MaxMemRatioForTempReg=20\r\n"
        "ClearRegisterOnStartSolving=1\r\n"
        "GlobalRegisterForceDiskAccess=1\r\n"
        "MaxMemRatioForPrecalculatedData=20\r\n"
        "CommentCompatibilityMode=0\r\n"
        "ShowMainVariant=1\r\n"
        "UseMainVariantAsSortIndications=0\r\n"
        "LogMoves=0\r\n"
        "LetAnalyzeTheSameMoveInTwoThreads=1\r\n"
        "RegisterInfoLog=0\r\n"
        "TryRelaxSpecialHeuristicsLog=0\r\n"
        "MinimizeToTray=2\r\n"
        "MultithreadingLevels=1\r\n"
        "EnableManualEngineControl=0\r\n"
        "\r\n"
        "[other]\r\n"
        "QuickMode=5\r\n");
    EXPECT_EQ(PrecalcPath, "/data");
    EXPECT_EQ(LanguageId, 2);
}

TEST_F(ProgramOptionsTest, WriteOptionChangesOneKeyAndLoadingReadsIt)
{
    ASSERT_TRUE(WriteOption("LanguageId", "1"));
    // When there is no file, one is made with the section header and LF line ends.
    EXPECT_EQ(FileText(), "[chess]\nLanguageId=1\n");
    WriteFile("# kept\n[chess]\nScalingWarningDismissed=0\nOdd=1\n");
    ASSERT_TRUE(WriteOption("ScalingWarningDismissed", "1"));
    ASSERT_TRUE(WriteOption("LanguageId", "2"));
    // The existing key is changed in place and the missing one is added at the end of its section.
    // Comments and unknown keys stay.
    EXPECT_EQ(FileText(), "# kept\n[chess]\nScalingWarningDismissed=1\nOdd=1\nLanguageId=2\n");
    LoadOptions(&m_prompt);
    EXPECT_EQ(ScalingWarningDismissed, 1);
    EXPECT_EQ(LanguageId, 2);
}

TEST_F(ProgramOptionsTest, TheOptionsFilePathCanBeSet)
{
    const std::string path = m_folder.File("elsewhere.ini");
    SetOptionsFilePath(path);
    const bool written = WriteOption("QuickMode", "0");
    LoadOptions(&m_prompt);
    const uint8_t quick = QuickMode;
    // The path holds for the whole process, so it is put back before anything is checked, with the
    // results kept in locals. The fixture's final load would otherwise read the values of the
    // other file.
    SetOptionsFilePath("options.ini");
    EXPECT_TRUE(written);
    EXPECT_EQ(quick, 0);
    EXPECT_EQ(ScratchDir::Read(path), "[chess]\nQuickMode=0\n");
    EXPECT_FALSE(fs::exists("options.ini"));
}

TEST_F(ProgramOptionsTest, ALongPrecalcPathIsCutTo254Characters)
{
    std::string path;
    for (int i = 0; i < 300; ++i)
        path += "\xC5\xBC";  // a two-byte character
    WriteFile("[chess]\nPrecalcPath=" + path + "\n");
    LoadOptions(&m_prompt);
    // The limit counts characters and not bytes: 254 characters of two bytes each are 508 bytes. A
    // cut by bytes would leave 127 of them.
    EXPECT_EQ(PrecalcPath, path.substr(0, 2 * 254));
}

TEST_F(ProgramOptionsTest, MemoryLimitsFollowTheRatiosAndTheMachine)
{
    WriteFile("[chess]\nMaxMemRatioForTempReg=25\nMaxMemRatioForPrecalculatedData=50\n");
    LoadOptions(&m_prompt);
    // 25 per cent of 16384 MiB is 4096. The scheduler's share follows neither of the two ratios
    // and stays at 20 per cent, 3276 MiB.
    EXPECT_EQ(GetTempRegisterLimitMB(), 4096u);
    EXPECT_EQ(SchedulerMemoryShareMB, 3276u);
    EXPECT_EQ(PrecalcMemoryQuota, kMemory / 2);
    {
        // No product overflows on a very large machine.
        const platform::ScopedPhysicalMemory huge(UINT64_MAX);
        LoadOptions(&m_prompt);
        EXPECT_EQ(PrecalcMemoryQuota, UINT64_MAX / 2);
    }
}

}  // namespace

TEST_F(ProgramOptionsTest, DatabaseHostsComeFromTheFileOrTheirDefaults)
{
    WriteFile("[chess]\nSourceLinkHostP=pdb.test\nSourceLinkHostS=\n");
    // A host left from before, with no line in the file, so the load has to replace it with its
    // default.
    SourceLinkHosts[5] = "left.over";
    LoadOptions(&m_prompt);
    EXPECT_EQ(SourceLinkHosts[0], "pdb.test");
    // The key is present but empty, which counts as not set.
    EXPECT_EQ(SourceLinkHosts[1], kDefaultSourceLinkHosts[1]);
    EXPECT_EQ(SourceLinkHosts[5], kDefaultSourceLinkHosts[5]);
    // The hosts are shared by the whole process, so the test's own host must not stay behind for
    // other tests.
    SourceLinkHosts[0] = kDefaultSourceLinkHosts[0];
}
