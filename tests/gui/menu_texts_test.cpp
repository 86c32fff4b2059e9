/*
 * Checks the texts of the menus and tooltips in each language, and the menu parts that follow the
 * options and the machine. Most tests start the program with a stored or missing language, switch
 * by command or by setting LanguageId, and compare the captions with the caption tables. The
 * stored language is read back from options.ini, separately from LanguageId, because showing a
 * language and writing it are different steps. Fake affinity masks let the processor menu be
 * tested on any machine.
 */
#include "gui/language_texts.h"
#include "shell/language_texts.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <string>

#include "gui/commands.h"
#include "gui/tooltips.h"
#include "menu_fixture.h"
#include "platform/ini_file.h"
#include "platform/processor_affinity.h"
#include "problems/problem_texts.h"
#include "support/fake_processors.h"

namespace {

using MenuTextsTest = MenuFixture;

// The text keeps its ampersand for the keyboard shortcut, so expected captions must contain it
// too.
std::string Caption(const QAction* action) { return action->text().toStdString(); }

// Every item of `menu` that the caption table names reads its text in `language`.
void ExpectCaptions(QWidget* menu, TCaptionedMenu table, int language)
{
    ASSERT_NE(menu, nullptr);
    for (const TMenuCaption& caption : MenuCaptions(table)) {
        // The order matches the language numbers: 0 Polish, 1 English, 2 Ukrainian.
        const char* texts[] = {caption.text.polish, caption.text.english, caption.text.ukrainian};
        // An id may occur more than once in a menu, and each occurrence must carry the text. The
        // emptiness check keeps the loop from passing on an item that is not there.
        const QList<QAction*> actions = FindMenuActions(menu, caption.id);
        EXPECT_FALSE(actions.isEmpty()) << caption.id;
        for (const QAction* action : actions)
            EXPECT_EQ(Caption(action), texts[language]) << caption.id;
    }
}

// `language` is the language of the texts, 0 to 2, and not always LanguageId: for a stored 3 the
// caller passes 1. It indexes arrays of three, so 3 itself must not be passed.
void ExpectAllCaptions(int language)
{
    const TProgramMenus& menus = ProgramMenus();
    ExpectCaptions(menus.mainMenu.data(), TCaptionedMenu::Main, language);
    ExpectCaptions(menus.tray.data(), TCaptionedMenu::Tray, language);
    ExpectCaptions(menus.progressArea.data(), TCaptionedMenu::ProgressArea, language);
    ExpectCaptions(menus.variants.data(), TCaptionedMenu::Variants, language);
    ExpectCaptions(menus.moveComment.data(), TCaptionedMenu::MoveComment, language);
    ExpectCaptions(menus.problemLink.data(), TCaptionedMenu::ProblemLink, language);
    for (int position = 0; position < 8; ++position) {
        const TLanguageText& title = MainMenuTitles()[position];
        const char* texts[] = {title.polish, title.english, title.ukrainian};
        EXPECT_EQ(MainMenuPopup(position)->title().toStdString(), texts[language]) << position;
    }
    // The language menu keeps one title whatever the language.
    EXPECT_EQ(MainMenuPopup(kLanguageMenuPosition)->title().toStdString(), kLanguageMenuTitle);
}

int StoredLanguage()
{
    // Reads the file afresh, so it tells what was written and not what is in memory. -1 means that
    // there is no entry.
    platform::IniFile ini;
    ini.Read(OptionsFilePath());
    return ini.GetInt("chess", "LanguageId", -1);
}

}  // namespace

TEST_F(MenuTextsTest, UnknownLanguageShowsEnglishAndIsStoredAsItIs)
{
    // Only 0, 1 and 2 have texts of their own.
    WriteLanguage("3");
    StartWith(2);
    ASSERT_EQ(LanguageId, 3);
    ExpectAllCaptions(1);
    EXPECT_EQ(Caption(Item(120)), "&Open defaulf file (myChessProblems.cp)");
    EXPECT_EQ(Caption(FindMenuAction(ProgramMenus().moveComment.data(), 290)), "Add/edit comment to to this move");
    // No language item stands for 3, so none is checked, although the texts are English.
    for (const uint16_t id : {285, 286, 287})
        EXPECT_FALSE(Checked(id)) << id;
    EXPECT_EQ(StoredLanguage(), 3);
    EXPECT_EQ(ToolTips().controls[TT_PEEKEDTHREAD].title.toStdString(),
        "Click at the botton/top of the icon to change thread to peek (A = info from all threads)");
}

TEST_F(MenuTextsTest, SwitchingToPolishRelabelsEverythingAndEmptiesTheTitles)
{
    WriteLanguage("1");
    StartWith(2);
    ExpectAllCaptions(1);
    for (const TToolTipRecord& record : ToolTips().controls)
        EXPECT_FALSE(record.title.isEmpty());

    // 285, 286 and 287 choose Polish, English and Ukrainian, that is LanguageId 0, 1 and 2.
    ExecuteCommand(285);
    EXPECT_EQ(LanguageId, 0);
    ExpectAllCaptions(0);
    EXPECT_EQ(StoredLanguage(), 0);
    for (const TToolTipRecord& record : ToolTips().controls)
        EXPECT_TRUE(record.title.isEmpty());
    EXPECT_TRUE(Checked(285));
    EXPECT_FALSE(Checked(286));

    // A second switch, now away from Polish, shows that relabelling does not depend on starting
    // from English.
    ExecuteCommand(287);
    ExpectAllCaptions(2);
    EXPECT_EQ(StoredLanguage(), 2);
    EXPECT_TRUE(Checked(287));
}

TEST_F(MenuTextsTest, FirstRefreshInPolishRelabelsWithoutWriting)
{
    // No language is written first, so the program starts with LanguageId 0. The -1 below shows
    // that the refresh added no entry to the file.
    StartWith(1);
    ExpectAllCaptions(0);
    EXPECT_EQ(StoredLanguage(), -1);
    EXPECT_TRUE(Checked(285));
}

TEST_F(MenuTextsTest, RefreshWithoutChangeTouchesOnlyTheLanguageChecks)
{
    WriteLanguage("1");
    StartWith(1);
    // Planted texts act as markers: a refresh that relabelled without a language change would
    // overwrite them. The check marks are set wrong for the opposite reason, since the refresh
    // must correct those.
    Item(140)->setText("changed");
    MainMenuPopup(0)->setTitle("changed");
    ToolTips().controls[TT_SAVE].title = "changed";
    Item(286)->setChecked(false);
    Item(287)->setChecked(true);
    RefreshMenuState();
    EXPECT_EQ(Caption(Item(140)), "changed");
    EXPECT_EQ(MainMenuPopup(0)->title().toStdString(), "changed");
    EXPECT_EQ(ToolTips().controls[TT_SAVE].title.toStdString(), "changed");
    EXPECT_TRUE(Checked(286));
    EXPECT_FALSE(Checked(287));
}

TEST_F(MenuTextsTest, EngineSteeringFollowsItsOption)
{
    StartWith(1);
    for (const uint8_t enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        EnableManualEngineControl = enabled;
        for (const int32_t language : {0, 1, 2}) {
            // Set directly, so the menus only learn of it through the two calls below. All three
            // languages are tried with the option off and on.
            LanguageId = language;
            RefreshMenuState();
            ApplyEngineControlMenuTexts();
            for (const uint16_t id : {255, 256, 257}) {
                const QAction* action = FindMenuAction(ProgramMenus().progressArea.data(), id);
                ASSERT_NE(action, nullptr);
                EXPECT_EQ(action->isEnabled(), enabled != 0) << id;
                EXPECT_EQ(Caption(action), TextForLanguage(*MenuCaption(TCaptionedMenu::ProgressArea, id))) << id;
            }
        }
    }
    EnableManualEngineControl = 0;
}

TEST_F(MenuTextsTest, LanguageChangeRenamesTheMainVariants)
{
    WriteLanguage("1");
    StartWith(2);
    // Each problem, and the view's snapshot, gets an entry under the English name of the main
    // variant. After the switch to Ukrainian the problems' entries must have moved to the new
    // name, not been copied.
    for (auto& [number, problem] : OpenCollection().m_mapProblems)
        problem->m_mapLanguageTexts[MainVariantName(1)] = TProblemTexts{};
    ViewState().snapshot.variants[MainVariantName(1)] = TProblemTexts{};
    ExecuteCommand(287);
    for (auto& [number, problem] : OpenCollection().m_mapProblems) {
        EXPECT_TRUE(problem->m_mapLanguageTexts.contains(MainVariantName(2))) << number;
        EXPECT_FALSE(problem->m_mapLanguageTexts.contains(MainVariantName(1))) << number;
    }
    EXPECT_TRUE(ViewState().snapshot.variants.contains(MainVariantName(2)));
}

// The processor items follow the machine and the process's processors.
struct AffinityCase {
    const char* name;
    // Bit n stands for processor n: 0b0101 means the process may run on processors 0 and 2.
    uint64_t process;
    uint64_t system;
    int items;
    // False where the process has a single processor, whose item is greyed.
    bool firstEnabled;
};

// The first case gives four items with 0 and 2 checked, the second one checked item that is
// disabled.
const AffinityCase kAffinityCases[] = {
    {"TwoOfFour", 0b0101, 0b1111, 4, true},
    {"OneProcessor", 0b1, 0b1, 1, false},
};

namespace {

// FakeMasks takes no arguments, so the current case reaches it through this pointer. It is
// dereferenced unchecked and has to be set before the source is installed.
const AffinityCase* g_affinity = nullptr;

std::optional<platform::AffinityMasks> FakeMasks()
{
    return platform::AffinityMasks{g_affinity->process, g_affinity->system};
}

}  // namespace

class AffinityMenuTest : public MenuFixture, public testing::WithParamInterface<AffinityCase> {};

TEST_P(AffinityMenuTest, ShowsEveryProcessorAndChecksTheProcesssOwn)
{
    g_affinity = &GetParam();
    const platform::AffinitySource previous = platform::InstallAffinitySource(&FakeMasks);
    // Given as many processors as the process mask has bits, 2 for 0b0101, so that it agrees with
    // the masks.
    FakeProcessors machine({static_cast<size_t>(std::popcount(GetParam().process)), 1});
    StartWith(1);
    QMenu* menu = AffinityMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), GetParam().items);
    for (int n = 0; n < GetParam().items; ++n) {
        const QAction* action = menu->actions()[n];
        EXPECT_EQ(CommandIdOf(action), kFirstProcessorItem + n);
        EXPECT_EQ(Caption(action), "Procesor " + std::to_string(n));
        // The shift binds tighter than the &: for 0b0101, n = 2 leaves 0b01 and so a check, n = 1
        // leaves 0b10 and so none.
        EXPECT_EQ(action->isChecked(), (GetParam().process >> n & 1) != 0) << n;
    }
    EXPECT_EQ(menu->actions()[0]->isEnabled(), GetParam().firstEnabled);
    platform::InstallAffinitySource(previous);
}

INSTANTIATE_TEST_SUITE_P(Machines, AffinityMenuTest, testing::ValuesIn(kAffinityCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuTextsTest, HelpMenuEndsWithTheGameFromTheInitialPosition)
{
    StartWith(1);
    const QList<QAction*> help = MainMenuPopup(kHelpMenuPosition)->actions();
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(CommandIdOf(help.back()), 166);
    EXPECT_FALSE(Item(140)->icon().isNull());
    // Its caption follows the language chosen in the Language menu.
    const struct {
        // The start is in Polish, so Ukrainian comes first and Polish last; each step is then a
        // real change of language.
        uint16_t item;
        const char* caption;
    } languages[] = {{287, "Грати з рушієм з початкової позиції"},
        {286, "Play against the engine from the initial position"}, {285, "Graj z silnikiem od pozycji wyjściowej"}};
    for (const auto& language : languages) {
        // Triggers the menu item itself instead of calling ExecuteCommand, so its connection is
        // tested too. `help` was taken once before: the same action must be relabelled in place.
        Item(language.item)->trigger();
        EXPECT_EQ(Caption(help.back()), language.caption);
    }
}

TEST_F(MenuTextsTest, AboutBoxInEveryLanguage)
{
    StartWith(1);
    const char* captions[] = {"O programie", "About", "Про програму"};
    for (const int32_t language : {0, 1, 2}) {
        // No refresh follows, as the box takes its language when the command runs.
        LanguageId = language;
        ExecuteCommand(185);
        const auto boxes = prompt->Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().caption, captions[language]);
        // rfind from position 0 finds the text only at the very start, so this compares a prefix
        // and leaves what follows the bracket open.
        EXPECT_EQ(boxes.back().text.rfind("Brennack\nVer. 6.4 rev. 948 64bit for (at least) Linux with Qt 6 (", 0), 0u);
        EXPECT_EQ(boxes.back().icon, platform::PromptIcon::Information);
    }
}
