#pragma once
// Test helper: the program started on a collection of direct mates in two, with its menus, and
// ways to reach a menu item by command id.

#include <QAction>
#include <QMenuBar>

#include <string>

#include "gui/menu_state.h"
#include "gui/menus.h"
#include "platform/ini_file.h"
#include "program_fixture.h"
#include "shell/search_matches.h"

class MenuFixture : public ProgramFixture {
protected:
    void TearDown() override
    {
        ProgramFixture::TearDown();
        LanguageId = 0;
        ProblemSearchMatches.clear();
    }

    // Starts the program on a collection of `count` problems.
    MainWindow* StartWith(int count) { return Start(scratch->Write("problems.cp", Collection(count))); }

    // Writes `value` as the language of options.ini, for the next start.
    static void WriteLanguage(const std::string& value)
    {
        platform::IniFile ini;
        ini.Read(OptionsFilePath());
        ini.SetString("chess", "LanguageId", value);
        ASSERT_TRUE(ini.Write(OptionsFilePath()));
    }

    // The main menu's item `id`.
    static QAction* Item(uint16_t id)
    {
        QAction* action = FindMenuAction(ProgramMenus().mainMenu.data(), id);
        EXPECT_NE(action, nullptr) << "item " << id;
        return action;
    }
    static bool Enabled(uint16_t id)
    {
        QAction* action = Item(id);
        return action && action->isEnabled();
    }
    static bool Checked(uint16_t id)
    {
        QAction* action = Item(id);
        return action && action->isChecked();
    }
};
