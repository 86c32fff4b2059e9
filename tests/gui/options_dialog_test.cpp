/*
 * Drives the options dialog through its own controls: a test sets the global settings, builds the
 * dialog, types into fields or sets buttons, clicks OK, Cancel or Save, then checks the globals,
 * the message texts and options.ini. Message boxes are collected by a scripted prompt, so a test
 * can go on without a user. The settings are process-wide, so a snapshot is taken when a fixture
 * is built and written back in its TearDown. Most tests build the dialog without showing it,
 * because a button's click() works on a hidden widget too; one goes through the menu command and a
 * real modal loop. A dialog has to be built after the settings it should show, since it is filled
 * when constructed.
 */
#include "gui/options_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/commands.h"
#include "gui/dialog_fields.h"
#include "gui/language_texts.h"
#include "gui/menus.h"
#include "menu_fixture.h"
#include "modal_dialog.h"
#include "platform/ini_file.h"
#include "platform/memory.h"
#include "problems/program_options.h"
#include "registers/chessboard_register.h"
#include "scripted_prompt.h"
#include "shell/language_texts.h"
#include "shell/options_apply.h"
#include "support/refused_writes.h"
#include "support/scratch_dir.h"
#include "threads/processor_count.h"
#include "view_fixture.h"

namespace {

// Kept in 64 bits because the amounts used here do not fit in 32: 10000 * kMiB is 10485760000.
constexpr uint64_t kMiB = uint64_t{1} << 20;
// The message constants are compared letter for letter and are English, so they match only while
// LanguageId is 1, as SetUp leaves it.
constexpr const char* kTooManyThreads = "Too many threads and/or multithreading levels.";
constexpr const char* kLevelsAdjusted = "Improper value in multithreading levels option: value truncated/adjusted";

// Every setting the dialog shows or stores, taken at the start of a test and put back after it.
struct TSettings {
    // The member initialisers read the globals at the moment of construction. So `const TSettings
    // before;` is a snapshot, and a later `TSettings{}` holds the values of that later moment. A
    // setting added to the dialog needs a member here and a line in Restore, or neither the
    // comparison nor the clean-up will notice it.
    size_t threads = ThreadsPerLevel;
    uint8_t levels = MultithreadingLevels;
    int16_t scheduler = SchedulerLevels;
    uint8_t customScheduler = CustomScheduler;
    uint8_t quickMode = QuickMode;
    uint8_t mainVariantSort = UseMainVariantAsSortIndications;
    uint8_t tempRegRatio = MaxMemRatioForTempReg;
    uint8_t precalcRatio = MaxMemRatioForPrecalculatedData;
    uint64_t precalcQuota = PrecalcMemoryQuota;
    uint8_t clearRegister = ClearRegisterOnStartSolving;
    uint8_t logMoves = LogMoves;
    int16_t tablebase = LichessLevels;
    uint8_t promptHeuristics = PromptHeuristics;
    uint8_t warn = WarnAboutSecondInstanceOfProgram;
    uint8_t showMainVariant = ShowMainVariant;
    uint8_t tray = MinimizeToTray;
    uint8_t manual = EnableManualEngineControl;
    int32_t language = LanguageId;
    uint32_t limit = GetTempRegisterLimitMB();

    // Writes the snapshot back to the globals. The register limit is the one value that goes
    // through a setter, as it was read through a getter.
    void Restore() const
    {
        ThreadsPerLevel = threads;
        MultithreadingLevels = levels;
        SchedulerLevels = scheduler;
        CustomScheduler = customScheduler;
        QuickMode = quickMode;
        UseMainVariantAsSortIndications = mainVariantSort;
        MaxMemRatioForTempReg = tempRegRatio;
        MaxMemRatioForPrecalculatedData = precalcRatio;
        PrecalcMemoryQuota = precalcQuota;
        ClearRegisterOnStartSolving = clearRegister;
        LogMoves = logMoves;
        LichessLevels = tablebase;
        PromptHeuristics = promptHeuristics;
        WarnAboutSecondInstanceOfProgram = warn;
        ShowMainVariant = showMainVariant;
        MinimizeToTray = tray;
        EnableManualEngineControl = manual;
        LanguageId = language;
        SetTempRegisterLimitMB(limit);
    }
    // Compares member by member, which lets one EXPECT_EQ prove that a refused or cancelled dialog
    // left every captured setting alone.
    bool operator==(const TSettings&) const = default;
};

// Known settings on a machine of 10000 MiB; the dialog's boxes go to a scripted prompt.
class OptionsDialogTest : public ViewFixture {
protected:
    // Runs after m_saved has been filled, so the values set here never get into the snapshot. The
    // numbers agree with each other: 20 per cent of 10000 MiB is 2000 MiB, which is both the
    // precalculation quota and the register limit. Change one of them and the tests that expect an
    // unchanged limit no longer start from a matching state.
    void SetUp() override
    {
        ViewFixture::SetUp();
        ThreadsPerLevel = 4;
        MultithreadingLevels = 2;
        SchedulerLevels = 6;
        CustomScheduler = 1;
        QuickMode = 1;
        MaxMemRatioForTempReg = 20;
        MaxMemRatioForPrecalculatedData = 20;
        PrecalcMemoryQuota = 2000 * kMiB;
        SetTempRegisterLimitMB(2000);
        LogMoves = 0;
        LichessLevels = 1;
        WarnAboutSecondInstanceOfProgram = 2;
        MinimizeToTray = 2;
        EnableManualEngineControl = 0;
        LanguageId = 1;
    }
    void TearDown() override
    {
        m_saved.Restore();
        ViewFixture::TearDown();
    }

    // Looks the field up by the object name made from its number. findChild gives null for an
    // unknown number or another widget type, and the callers here use the result unchecked, so a
    // wrong id ends in a crash and not in a failed expectation.
    static QLineEdit* Edit(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(ControlName(id)); }
    static QAbstractButton* Button(QWidget* dialog, int id)
    {
        return dialog->findChild<QAbstractButton*>(ControlName(id));
    }
    // Tries the number as a label, then as a button, and takes it for a line edit last. That last
    // step has no null check, so the id must belong to one of the three kinds.
    static QString Text(QWidget* dialog, int id)
    {
        if (auto* label = dialog->findChild<QLabel*>(ControlName(id)))
            return label->text();
        if (auto* button = Button(dialog, id))
            return button->text();
        return Edit(dialog, id)->text();
    }
    // setText emits textChanged just as typing does, so whatever the dialog ties to that signal
    // runs here, before any button is clicked.
    static void Type(QWidget* dialog, int id, const char* text) { Edit(dialog, id)->setText(QString::fromUtf8(text)); }
    // Returns the texts of the fixture's own prompt in the order the boxes came up. A test that
    // creates a local ScriptedPrompt has to read that one instead, since the boxes then go there.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Box& box : m_prompt.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // Must stay a member with its initialisers running at construction: taken in SetUp after the
    // assignments, it would save the test's values as the ones to restore.
    const TSettings m_saved;
    platform::ScopedPhysicalMemory m_memory{10000 * kMiB};
    ScriptedPrompt m_prompt;
};

struct ThreadsCase {
    const char* name;
    const char* threads;
    // What ThreadsPerLevel must hold after OK; the range seen in the cases is 1 to 64.
    size_t expected;
};
// Unreadable, empty and zero input all end at 1, while too large and negative input ends at 64.
// The over-long case is cut to its first 14 characters, 40000000000000, which is still far above
// 64.
const ThreadsCase kThreadsCases[] = {
    {"Zero", "0", 1},
    {"Letters", "abc", 1},
    {"Empty", "", 1},
    {"Above64", "100", 64},
    {"Negative", "-3", 64},
    {"FourteenDigits", "99999999999999", 64},
    // Only 14 characters are read, and they are read in 64 bits: never a wrapped value.
    {"LongerThanTheCap", "4000000000000000001", 64},
    {"Seven", "7", 7},
};

// Joins the fixture with a table row, so each row is a test of its own with fresh settings.
class OptionsThreadsTest : public OptionsDialogTest, public testing::WithParamInterface<ThreadsCase> {};

// With one level the thread count is not multiplied, so even 64 passes the check on the size of
// the thread tree and what is tested is the reading of the thread field alone.
TEST_P(OptionsThreadsTest, TakesThreadsWithoutAMessage)
{
    OptionsDialog dialog;
    Type(&dialog, OC_THREADS, GetParam().threads);
    Type(&dialog, OC_LEVELS, "1");
    Button(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ThreadsPerLevel, GetParam().expected);
    EXPECT_TRUE(Texts().empty());
}

// The row's name becomes part of the test name. Googletest wants such names unique within the
// suite and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Options, OptionsThreadsTest, testing::ValuesIn(kThreadsCases),
    [](const auto& param) { return std::string(param.param.name); });

// Threads and levels as typed, and whether OK takes the pair. Both texts must be plain numbers in
// accepted rows, because the test reads them with std::stoul.
struct TreeCase {
    const char* name;
    const char* threads;
    const char* levels;
    bool accepted;
};
// The size of a tree is the sum of the powers of the thread count, one per level. 31 threads on 3
// levels give 31 + 961 + 29791 = 30783, which passes; 32 on 3 levels give 32 + 1024 + 32768 =
// 33824, which does not. The largest accepted row is 2 + 4 + ... + 16384 = 32766.
const TreeCase kTreeCases[] = {
    {"FourSquared", "4", "2", true}, {"SixtyFourSquared", "64", "2", true}, {"ThirtyOneCubed", "31", "3", true},
    {"TwoToTheFourteenth", "2", "14", true},                                     // 32766
    {"SixtyFourCubed", "64", "3", false}, {"ThirtyTwoCubed", "32", "3", false},  // the power 32768 alone is too many
    {"TwoToTheFifteenth", "2", "15", false},                                     // the sum 65534
};

class OptionsThreadTreeTest : public OptionsDialogTest, public testing::WithParamInterface<TreeCase> {};

TEST_P(OptionsThreadTreeTest, RefusesTooManyThreads)
{
    const TreeCase& c = GetParam();
    OptionsDialog dialog;
    Type(&dialog, OC_THREADS, c.threads);
    Type(&dialog, OC_LEVELS, c.levels);
    Button(&dialog, 1)->click();
    // An accepted pair is stored without a message. A refused one gives exactly one message and
    // leaves the 4 threads and 2 levels of SetUp.
    if (c.accepted) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ThreadsPerLevel, std::stoul(c.threads));
        EXPECT_EQ(MultithreadingLevels, std::stoul(c.levels));
        EXPECT_TRUE(Texts().empty());
    } else {
        // QDialog's result is Rejected until something sets it, so a refused OK shows as a result
        // other than Accepted together with the message.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Texts(), std::vector<std::string>{kTooManyThreads});
        EXPECT_EQ(ThreadsPerLevel, 4u);
        EXPECT_EQ(MultithreadingLevels, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsThreadTreeTest, testing::ValuesIn(kTreeCases),
    [](const auto& param) { return std::string(param.param.name); });

// Zero is raised to 1 with a message, a negative number becomes 1 silently, and reading stops at
// the first character that is no digit, so "3x" is 3. With 4 threads the largest tree here is 4 +
// 16 + 64 = 84, so no row runs into the thread limit.
TEST_F(OptionsDialogTest, AdjustsTheLevels)
{
    struct Case {
        const char* levels;
        uint8_t expected;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"0", 1, {kLevelsAdjusted}},
        {"-2", 1, {}},
        {"3x", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // A prompt per round, so that the texts compared below are those of this round and not the
        // ones piled up from earlier rows.
        ScriptedPrompt prompt;
        OptionsDialog dialog;
        Type(&dialog, OC_LEVELS, c.levels);
        Button(&dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(MultithreadingLevels, c.expected);
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Box& box : prompt.Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.texts);
    }
}

// Two messages in a fixed order: first the level count is cut, then the cut value is checked
// against the thread limit. With 4 threads, 8 levels would already need 65536 threads for the last
// power alone. The setting stays at 2 although a value had been read.
TEST_F(OptionsDialogTest, SixtyFiveLevelsAreCutThenRefused)
{
    OptionsDialog dialog;
    Type(&dialog, OC_LEVELS, "65");
    Button(&dialog, 1)->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kLevelsAdjusted, kTooManyThreads}));
    EXPECT_EQ(MultithreadingLevels, 2);
}

// With a single thread the levels field is skipped: "abc" causes neither a message nor a refusal,
// and 1 is stored in place of the previous 2.
TEST_F(OptionsDialogTest, OneThreadReadsNoLevels)
{
    OptionsDialog dialog;
    Type(&dialog, OC_THREADS, "1");
    Type(&dialog, OC_LEVELS, "abc");
    Button(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(MultithreadingLevels, 1);
    EXPECT_TRUE(Texts().empty());
}

// One field and its text; `accepted` false: the dialog's message.
struct FieldCase {
    const char* name;
    int id;
    const char* text;
    bool accepted;
    // Read for accepted rows only; the 0 in refused rows is a filler.
    int stored;
};
constexpr const char* kSchedulerMessage = "Invalid number of scheduler levels (min=0, max=9).";
constexpr const char* kTempRegMessage = "Improper value in field with memory ratio for temporary data.";
constexpr const char* kPrecalcMessage = "Improper value in field with memory ratio for precalculated data.";
// The fields differ in strictness. The scheduler takes leading digits, so "5x" is 5, while the
// memory ratios accept blanks around the number but nothing else beside the digits, not even a
// plus sign. "-0" is refused by both level fields although 0 is valid in each, and -1 is a real
// value for the tablebase field alone.
const FieldCase kFieldCases[] = {
    {"SchedulerTen", OC_SCHEDULERLEVELS, "10", false, 0},
    {"SchedulerFiveX", OC_SCHEDULERLEVELS, "5x", true, 5},
    {"SchedulerZero", OC_SCHEDULERLEVELS, "0", true, 0},
    {"SchedulerLetter", OC_SCHEDULERLEVELS, "x", false, 0},
    {"SchedulerEmpty", OC_SCHEDULERLEVELS, "", false, 0},
    {"SchedulerMinusZero", OC_SCHEDULERLEVELS, "-0", false, 0},
    {"TablebaseMinusOne", OC_TABLEBASELEVELS, "-1", true, -1},
    {"TablebaseZero", OC_TABLEBASELEVELS, "0", true, 0},
    {"Tablebase255", OC_TABLEBASELEVELS, "255", true, 255},
    {"TablebaseMinusZero", OC_TABLEBASELEVELS, "-0", false, 0},
    {"TablebaseMinusTwo", OC_TABLEBASELEVELS, "-2", false, 0},
    {"Tablebase256", OC_TABLEBASELEVELS, "256", false, 0},
    {"MemoryTwenty", OC_TEMPREGRATIO, " 20 ", true, 20},
    {"MemoryZero", OC_TEMPREGRATIO, "0", true, 0},
    {"MemoryHundred", OC_TEMPREGRATIO, "100", true, 100},
    {"Memory101", OC_TEMPREGRATIO, "101", false, 0},
    {"MemoryPlus", OC_TEMPREGRATIO, "+5", false, 0},
    {"MemoryInnerBlank", OC_TEMPREGRATIO, "2 0", false, 0},
    {"MemoryPercent", OC_TEMPREGRATIO, "20%", false, 0},
    {"MemoryEmpty", OC_TEMPREGRATIO, "", false, 0},
    {"MemoryNegative", OC_TEMPREGRATIO, "-1", false, 0},
    // Read into 32 bits, this one would wrap to 1.
    {"MemoryWraps", OC_TEMPREGRATIO, "4294967297", false, 0},
    {"MemoryLeadingZeros", OC_TEMPREGRATIO, "0005", false, 0},
    {"PrecalcForty", OC_PRECALCRATIO, "40", true, 40},
    {"PrecalcWraps", OC_PRECALCRATIO, "4294967297", false, 0},
    {"PrecalcLetters", OC_PRECALCRATIO, "x", false, 0},
};

class OptionsFieldTest : public OptionsDialogTest, public testing::WithParamInterface<FieldCase> {};

// Changes one field and leaves the others at the valid values of SetUp, so a message can come from
// that field only. The id decides which message or which setting is checked.
TEST_P(OptionsFieldTest, ReadsTheField)
{
    const FieldCase& c = GetParam();
    const TSettings before;
    OptionsDialog dialog;
    Type(&dialog, c.id, c.text);
    Button(&dialog, 1)->click();
    if (!c.accepted) {
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Asserted and not just expected, because the next line reads element 0.
        ASSERT_EQ(m_prompt.Boxes().size(), 1u);
        const std::string text = m_prompt.Boxes()[0].text;
        if (c.id == OC_SCHEDULERLEVELS)
            EXPECT_EQ(text, kSchedulerMessage);
        else if (c.id == OC_TEMPREGRATIO)
            EXPECT_EQ(text, kTempRegMessage);
        else if (c.id == OC_PRECALCRATIO)
            EXPECT_EQ(text, kPrecalcMessage);
        else
            EXPECT_EQ(text,
                "Invalid number of levels of analysis with solutions dowanloaded from " + TablebaseServiceAddress() +
                    " (min=-1, max=255).");
        EXPECT_EQ(m_prompt.Boxes()[0].caption, "Information");
        // Compares the whole set of settings, not just the one behind the field.
        EXPECT_EQ(TSettings{}, before);
        return;
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    switch (c.id) {
    case OC_SCHEDULERLEVELS: EXPECT_EQ(SchedulerLevels, c.stored); break;
    case OC_TABLEBASELEVELS: EXPECT_EQ(LichessLevels, c.stored); break;
    case OC_TEMPREGRATIO: EXPECT_EQ(MaxMemRatioForTempReg, c.stored); break;
    // Takes the precalculation ratio, which also sets a quota in bytes: 40 per cent of 10000 MiB
    // is 4000 MiB. The quota is a fixed number, so a second accepted row for this field would need
    // its own expected amount.
    default:
        EXPECT_EQ(MaxMemRatioForPrecalculatedData, c.stored);
        EXPECT_EQ(PrecalcMemoryQuota, 4000 * kMiB);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsFieldTest, testing::ValuesIn(kFieldCases),
    [](const auto& param) { return std::string(param.param.name); });

// Every field before the refused one reads and is stored on the way; all of it goes back.
TEST_F(OptionsDialogTest, ARefusedFieldLeavesEverySettingAsItWas)
{
    struct Case {
        const char* name;
        const char* tablebase;
        const char* threads;
        const char* levels;
    };
    // The first row fails on the tablebase field, where 256 is one above the maximum. The second
    // passes it with 7 and fails on the thread tree, since 64 threads on 3 levels need 262144 for
    // the last power alone.
    const Case cases[] = {
        {"Tablebase", "256", "8", "2"},
        {"ThreadTree", "7", "64", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSettings before;
        OptionsDialog dialog;
        // Valid values that differ from those of SetUp (20, 20 and 6), so any of them left behind
        // would show in the comparison.
        Type(&dialog, OC_PRECALCRATIO, "50");
        Type(&dialog, OC_TEMPREGRATIO, "30");
        Type(&dialog, OC_SCHEDULERLEVELS, "3");
        Type(&dialog, OC_TABLEBASELEVELS, c.tablebase);
        Type(&dialog, OC_THREADS, c.threads);
        Type(&dialog, OC_LEVELS, c.levels);
        Button(&dialog, OC_QUICKMODE + 1)->setChecked(true);
        Button(&dialog, 1)->click();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(TSettings{}, before);
        EXPECT_EQ(QuickMode, 1);
        // Cancel afterwards changes nothing either.
        Button(&dialog, 2)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(TSettings{}, before);
    }
}

// The typed values are valid and differ from the current ones, so OK would have stored them; equal
// settings afterwards therefore show that Cancel skips the storing.
TEST_F(OptionsDialogTest, CancelStoresNothing)
{
    const TSettings before;
    OptionsDialog dialog;
    Type(&dialog, OC_THREADS, "9");
    Type(&dialog, OC_TEMPREGRATIO, "55");
    Button(&dialog, OC_LOGMOVES)->setChecked(true);
    Button(&dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(TSettings{}, before);
}

// Some settings are changed before the dialog is built, because the fields are filled in its
// constructor. QuickMode 0 shows as the safe mode button being checked, and ObserverLevels 0 goes
// with a disabled field.
TEST_F(OptionsDialogTest, OpensWithTheSettings)
{
    ThreadsPerLevel = 5;
    ObserverLevels = 0;
    QuickMode = 0;
    LichessLevels = -1;
    OptionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(Text(&dialog, OC_THREADS), "5");
    EXPECT_EQ(Text(&dialog, OC_LEVELS), "2");
    EXPECT_EQ(Text(&dialog, OC_SCHEDULERLEVELS), "6");
    EXPECT_EQ(Text(&dialog, OC_TABLEBASELEVELS), "-1");
    EXPECT_EQ(Text(&dialog, OC_TEMPREGRATIO), "20");
    EXPECT_FALSE(Button(&dialog, OC_QUICKMODE)->isChecked());
    EXPECT_TRUE(Button(&dialog, OC_SAFEMODE)->isChecked());
    EXPECT_FALSE(Edit(&dialog, OC_OBSERVERLEVELS)->isEnabled());
    EXPECT_EQ(Text(&dialog, 865), "^");
    EXPECT_EQ(Text(&dialog, 988).toStdString(),
        "Num.of move levels with solutions taken from " + TablebaseServiceAddress() +
            " (default=1, off=0, even in GUI off=-1)");
    // The stored amounts, not the ratios' share of this machine.
    EXPECT_EQ(Text(&dialog, OC_TEMPREGMEMORY), "2.0 GB");
    EXPECT_EQ(Text(&dialog, OC_PRECALCMEMORY), "2.0 GB");
    // Every input has its tooltip, shown for 32 seconds.
    for (const int id : {861, 866, 921, 922, 925, 972, 951, 969, 976, 987, 966, 940, 973, 986, 982, 983, 984, 989, 990,
             991, 995, 994}) {
        SCOPED_TRACE(id);
        QWidget* control = dialog.findChild<QWidget*>(ControlName(id));
        // Stops the test on a missing control before it is dereferenced; the trace above names its
        // number.
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->toolTip().isEmpty());
        EXPECT_EQ(control->toolTipDuration(), 32000);
    }
    EXPECT_TRUE(Button(&dialog, OC_CUSTOMSCHEDULER)->toolTip().contains("Custom scheduler is a possibility"));
}

// Trailing blanks are part of the expected texts, so trimming them in the language table would
// fail here. The second dialog is built after LanguageId has become 0, since the language is taken
// up at construction. The ampersand in the Polish caption is Qt's mark for the shortcut letter.
TEST_F(OptionsDialogTest, UkrainianTextsKeepTheirBlanks)
{
    LanguageId = 2;
    OptionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Параметри");
    EXPECT_EQ(Text(&dialog, OC_QUICKMODE), "Так (quick mode)     ");
    EXPECT_EQ(Text(&dialog, OC_WARNSTATUS), "Тільки інфо в рядку стану                         ");
    EXPECT_EQ(Text(&dialog, OC_SAVESETTINGS), "Збережіть налаштування ");
    EXPECT_EQ(Text(&dialog, 2), "Анулювати");
    LanguageId = 0;
    OptionsDialog polish;
    EXPECT_EQ(Text(&polish, 2), "&Anuluj");
    EXPECT_EQ(Text(&polish, 865), "^");
}

TEST_F(OptionsDialogTest, RadioRowsFollowTheirSettings)
{
    struct Case {
        uint8_t warn;
        int checked;  // 0: none
        uint8_t stored;
        uint8_t tray;
        int trayChecked;
        uint8_t trayStored;
    };
    // The last row holds values no button stands for. Warn 3 checks none of the three buttons and
    // OK stores 1; tray 5 is shown as OC_TRAYWITHCTRL and is stored as 2. OK thus brings both
    // settings back into 0 to 2.
    const Case cases[] = {
        {0, OC_WARNNONE, 0, 0, OC_TRAYNEVER, 0},
        {1, OC_WARNSTATUS, 1, 1, OC_TRAYALWAYS, 1},
        {2, OC_WARNBOX, 2, 2, OC_TRAYWITHCTRL, 2},
        {3, 0, 1, 5, OC_TRAYWITHCTRL, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warn);
        WarnAboutSecondInstanceOfProgram = c.warn;
        MinimizeToTray = c.tray;
        OptionsDialog dialog;
        for (const int id : {OC_WARNNONE, OC_WARNBOX, OC_WARNSTATUS})
            EXPECT_EQ(Button(&dialog, id)->isChecked(), id == c.checked) << id;
        EXPECT_TRUE(Button(&dialog, c.trayChecked)->isChecked());
        Button(&dialog, 1)->click();
        EXPECT_EQ(WarnAboutSecondInstanceOfProgram, c.stored);
        EXPECT_EQ(MinimizeToTray, c.trayStored);
    }
}

// OC_SAFEMODE has no setting of its own: checking it is what stores 0 in QuickMode. The remaining
// buttons map directly, checked to 1 and unchecked to 0.
TEST_F(OptionsDialogTest, StoresTheFlags)
{
    OptionsDialog dialog;
    Button(&dialog, OC_SAFEMODE)->setChecked(true);
    Button(&dialog, OC_CUSTOMSCHEDULER)->setChecked(false);
    Button(&dialog, OC_MAINVARIANTSORT)->setChecked(true);
    Button(&dialog, OC_CLEARREGISTER)->setChecked(false);
    Button(&dialog, OC_PROMPTHEURISTICS)->setChecked(true);
    Button(&dialog, OC_SHOWMAINVARIANT)->setChecked(false);
    Button(&dialog, 1)->click();
    EXPECT_EQ(QuickMode, 0);
    EXPECT_EQ(CustomScheduler, 0);
    EXPECT_EQ(UseMainVariantAsSortIndications, 1);
    EXPECT_EQ(ClearRegisterOnStartSolving, 0);
    EXPECT_EQ(PromptHeuristics, 1);
    EXPECT_EQ(ShowMainVariant, 0);
}

// These boxes are notes and not refusals: the dialog is accepted in every row. In the second row
// logging is on as well, but with the scheduler at 0 only the note on the custom scheduler
// appears.
TEST_F(OptionsDialogTest, NotesTheSchedulerAgainstTheLog)
{
    struct Case {
        const char* scheduler;
        bool logMoves;
        bool customScheduler;
        const char* note;  // null: none
    };
    const Case cases[] = {
        {"3", true, true,
            "Full analysis logging is on. It is highly recommended to switch off scheduler for readability/linearity "
            "of log records."},
        {"0", true, true, "Note: Due to SchedulerLevels=0, Custom scheduler will be off"},
        {"0", false, false, nullptr},
        {"3", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheduler);
        ScriptedPrompt prompt;
        OptionsDialog dialog;
        Type(&dialog, OC_SCHEDULERLEVELS, c.scheduler);
        Button(&dialog, OC_LOGMOVES)->setChecked(c.logMoves);
        Button(&dialog, OC_CUSTOMSCHEDULER)->setChecked(c.customScheduler);
        Button(&dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const auto boxes = prompt.Boxes();
        // A row without a note must leave before boxes[0] is read and before its null text is
        // compared.
        if (!c.note) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.note);
        EXPECT_EQ(boxes[0].caption, "Warning");
    }
}

// The amount beside a ratio is recomputed while typing. 150 per cent of 10000 MiB is 15000 MiB,
// and 15000 / 1024 gives 14.6 GB. Text that is no number keeps the last amount. 5 per cent is 500
// MiB, below 1024, and is shown in MB.
TEST_F(OptionsDialogTest, TheDisplaysFollowAReadableRatio)
{
    OptionsDialog dialog;
    Type(&dialog, OC_TEMPREGRATIO, "150");
    EXPECT_EQ(Text(&dialog, OC_TEMPREGMEMORY), "14.6 GB");
    Type(&dialog, OC_TEMPREGRATIO, "abc");
    EXPECT_EQ(Text(&dialog, OC_TEMPREGMEMORY), "14.6 GB");
    Type(&dialog, OC_PRECALCRATIO, "5");
    EXPECT_EQ(Text(&dialog, OC_PRECALCMEMORY), "500 MB");
    Type(&dialog, OC_PRECALCRATIO, "0");
    EXPECT_EQ(Text(&dialog, OC_PRECALCMEMORY), "0 MB");
    // 150 shows, but OK refuses it.
    Button(&dialog, 1)->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Texts(), std::vector<std::string>{kTempRegMessage});
}

TEST_F(OptionsDialogTest, AChangedLimitRecomputesEveryOpenRegister)
{
    TChessProblem& first = AddProblem(1, {"Kg1", "Ra1", "kg8"});
    TChessProblem& second = AddProblem(7, {"Kg1", "Ra1", "kg8"});
    // The order matters: 20 must come first, while the stored limit is still 2000. After the round
    // with 30 the limit is 3000, and 20 would then count as a change.
    for (const char* ratio : {"20", "30"}) {
        SCOPED_TRACE(ratio);
        // A capacity of 5 serves as a marker: if it is still 5 after OK, the register was not
        // recomputed.
        first.m_regTemporary.SetCapacity(5);
        second.m_regTemporary.SetCapacity(5);
        OptionsDialog dialog;
        Type(&dialog, OC_TEMPREGRATIO, ratio);
        Button(&dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // 20 per cent of 10000 MiB is the stored 2000: no register is touched.
        const bool changed = std::string(ratio) != "20";
        EXPECT_EQ(GetTempRegisterLimitMB(), changed ? 3000u : 2000u);
        EXPECT_EQ(first.m_regTemporary.GetCapacity() != 5, changed);
        EXPECT_EQ(second.m_regTemporary.GetCapacity() != 5, changed);
        EXPECT_EQ(second.m_regTemporary.GetMemoryLimit(), (changed ? 3000 : 2000) * kMiB);
    }
}

// The file holds one less than the setting, so 5 in options.ini shows as 6 in the dialog. The
// scratch folder becomes the working directory and must exist, with its file, before LoadOptions
// runs.
TEST_F(OptionsDialogTest, ShowsTheHeldSchedulerLevelsOfOptionsIni)
{
    ScratchDir folder(ScratchOptions{.workingDirectory = true});
    folder.Write("options.ini", "[chess]\nSchedulerLevels=5\n");
    LoadOptions(nullptr);
    OptionsDialog dialog;
    EXPECT_EQ(Text(&dialog, OC_SCHEDULERLEVELS), "6");
}

// Each round changes one of the two thread settings. The first keeps 4 threads and raises the
// levels from 2 to 3; the second finds 3 levels already stored and changes the threads to 6.
// Either change is enough for the note.
TEST_F(OptionsDialogTest, SaveSettingsNotesChangedThreadsAndStillWrites)
{
    for (const char* threads : {"4", "6"}) {
        SCOPED_TRACE(threads);
        // A new folder per round, so the file read below was written by this round's save.
        ScratchDir folder(ScratchOptions{.workingDirectory = true});
        ScriptedPrompt prompt;
        OptionsDialog dialog;
        Type(&dialog, OC_THREADS, threads);
        Type(&dialog, OC_LEVELS, "3");
        Button(&dialog, OC_SAVESETTINGS)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Box& box : prompt.Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<std::string>{"Note that thread settings will not be saved"});
        platform::IniFile ini;
        ASSERT_EQ(ini.Read(folder.File("options.ini")), platform::IniReadStatus::Read);
        EXPECT_EQ(ini.GetString("chess", "MultithreadingLevels").value_or(""), "3");
        // The scheduler setting of 6 is written as 5, the reverse of what loading does.
        EXPECT_EQ(ini.GetString("chess", "SchedulerLevels").value_or(""), "5");
    }
}

TEST_F(OptionsDialogTest, SaveSettingsWithUnchangedThreadsWritesWithoutANote)
{
    ScratchDir folder(ScratchOptions{.workingDirectory = true});
    OptionsDialog dialog;
    Type(&dialog, OC_SCHEDULERLEVELS, "0");
    // With the scheduler at 0, a custom scheduler left on would bring up its own note and break
    // the check for no messages.
    Button(&dialog, OC_CUSTOMSCHEDULER)->setChecked(false);
    Button(&dialog, OC_SAVESETTINGS)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Texts().empty());
    platform::IniFile ini;
    ASSERT_EQ(ini.Read(folder.File("options.ini")), platform::IniReadStatus::Read);
    // Scheduler off is written as -1.
    EXPECT_EQ(ini.GetString("chess", "SchedulerLevels").value_or(""), "-1");
}

// A save that cannot write options.ini (a full disk) is told once, in the program's language;
// the file keeps its old content and the settings stay in use.
TEST_F(OptionsDialogTest, SaveSettingsThatCannotWriteTellsItAndKeepsTheFile)
{
    ScratchDir folder(ScratchOptions{.workingDirectory = true});
    // The old file says 0 for a setting the test switches to 1, so a write that went through would
    // change the content.
    const std::string old = "[chess]\nUseMainVariantAsSortIndications=0\n";
    folder.Write("options.ini", old);
    ScriptedPrompt prompt;
    OptionsDialog dialog;
    Button(&dialog, OC_MAINVARIANTSORT)->setChecked(true);
    {
        // Limited to the click, so the failure is in force during the save and gone before the
        // file is read back.
        FailingCommits full;
        Button(&dialog, OC_SAVESETTINGS)->click();
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::vector<std::string> texts;
    for (const ScriptedPrompt::Box& box : prompt.Boxes())
        texts.push_back(box.text);
    // Asserted because texts[0] is used next. There, rfind with position 0 looks only at the start
    // of the text, which makes it a test for the prefix.
    ASSERT_EQ(texts, std::vector<std::string>{FileNotWrittenText(OptionsFilePath())});
    EXPECT_EQ(texts[0].rfind("Error writing to file options.ini", 0), 0u) << texts[0];
    EXPECT_EQ(ScratchDir::Read(folder.File("options.ini")), old);
    EXPECT_EQ(UseMainVariantAsSortIndications, 1);
}

// The folder starts empty, so the mere existence of options.ini would show that Save had written
// before the ratio of 101 was refused.
TEST_F(OptionsDialogTest, ARefusedSaveWritesNothing)
{
    ScratchDir folder(ScratchOptions{.workingDirectory = true});
    OptionsDialog dialog;
    Type(&dialog, OC_PRECALCRATIO, "101");
    Button(&dialog, OC_SAVESETTINGS)->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(std::filesystem::exists(folder.File("options.ini")));
}

// The command blocks in the dialog's modal loop, so the fields are filled from a callback that
// runs while it is open. The callback must press OK, or the loop would not end; it records what it
// saw in `options`, and the checks follow once the command has returned.
TEST_F(OptionsDialogTest, CommandOpensTheDialogModally)
{
    bool options = false;
    const bool driven = DriveModal([] { ExecuteCommand(170); },
        [&options](QWidget* dialog) {
            options = qobject_cast<OptionsDialog*>(dialog) != nullptr;
            if (auto* threads = dialog->findChild<QLineEdit*>(ControlName(OC_THREADS)))
                threads->setText("3");
            if (auto* ok = dialog->findChild<QAbstractButton*>(ControlName(1)))
                ok->click();
        });
    EXPECT_TRUE(driven);
    EXPECT_TRUE(options);
    EXPECT_EQ(ThreadsPerLevel, 3u);
}

// adjustSize lays the dialog out at its preferred size before it is painted. grab() paints into a
// pixmap, so the dialog need not be on the screen.
TEST_F(OptionsDialogTest, RendersEveryRow)
{
    OptionsDialog dialog;
    dialog.adjustSize();
    const QImage image = dialog.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Every label of the left column lies inside the painted dialog, whole.
    for (const int id : {860, 910, 950, 960, 975, 961, 968, 988, 965, 930, 974, 980, 985, 992, 993}) {
        const auto* label = dialog.findChild<QLabel*>(ControlName(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_TRUE(QRect(QPoint(0, 0), image.size()).contains(label->geometry())) << id;
        // No caption is cut short: each gets the height its wrapped lines need.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << id;
        EXPECT_FALSE(label->text().isEmpty()) << id;
    }
    // Keeps the picture for a look by eye when the variable names a file; unset, nothing is
    // written.
    if (const char* path = std::getenv("BRENNACK_DIALOG_SHOT"))
        image.save(path);
}

// Works on real program menus, where the effect of the setting shows as enabled or disabled items.
// The settings go back after the menus have been torn down.
class ManualEngineControlTest : public MenuFixture {
protected:
    void TearDown() override
    {
        MenuFixture::TearDown();
        m_saved.Restore();
    }
    // True only if every one of these items exists in its menu and has the wanted state. A missing
    // item also gives false, so a test should ask ItemsEnabled(false) and not negate
    // ItemsEnabled(true), which would pass on an empty menu.
    static bool ItemsEnabled(bool enabled)
    {
        TProgramMenus& menus = ProgramMenus();
        bool all = true;
        for (const uint16_t id : {255, 256, 257}) {
            const QList<QAction*> actions = FindMenuActions(menus.progressArea.data(), id);
            all = all && !actions.isEmpty();
            for (QAction* action : actions)
                all = all && action->isEnabled() == enabled;
        }
        const QList<QAction*> skip = FindMenuActions(menus.mainMenu.data(), 149);
        all = all && !skip.isEmpty();
        for (QAction* action : skip)
            all = all && action->isEnabled() == enabled;
        return all;
    }
    const TSettings m_saved;
};

TEST_F(ManualEngineControlTest, SwitchingOnWarnsAndEnablesTheSteeringItems)
{
    StartWith(1);
    LanguageId = 1;
    EnableManualEngineControl = 0;
    // The setting was assigned directly and not through the dialog, so the menus have to be
    // brought in line by hand before their first state is checked.
    ApplyEngineControlMenuTexts();
    ASSERT_TRUE(ItemsEnabled(false));
    // Counts the boxes already there, so the later checks depend only on those the dialog adds.
    const size_t before = prompt->Boxes().size();
    {
        OptionsDialog dialog;
        dialog.findChild<QAbstractButton*>(ControlName(OC_MANUALON))->setChecked(true);
        dialog.findChild<QAbstractButton*>(ControlName(1))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(EnableManualEngineControl, 1);
    EXPECT_TRUE(ItemsEnabled(true));
    auto boxes = prompt->Boxes();
    // Exactly one new box; asserted so that back() has an element to return.
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().caption, "Warning");
    EXPECT_TRUE(boxes.back().text.starts_with("Note that manual engine control"));
    {
        OptionsDialog dialog;
        dialog.findChild<QAbstractButton*>(ControlName(OC_MANUALOFF))->setChecked(true);
        dialog.findChild<QAbstractButton*>(ControlName(1))->click();
    }
    EXPECT_EQ(EnableManualEngineControl, 0);
    EXPECT_TRUE(ItemsEnabled(false));
    // Switching off is silent: the count is still the one reached by the warning for switching on.
    EXPECT_EQ(prompt->Boxes().size(), before + 1);
}

}  // namespace
