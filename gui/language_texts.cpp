#include "gui/language_texts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <mutex>
#include <string>

#include "gui/menus.h"
#include "gui/tooltips.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_texts.h"
#include "problems/program_options.h"
#include "shell/language_texts.h"

// The core's tooltip texts are indexed by TControlToolTip.
static_assert(kToolTipTextCount == kControlToolTips);

namespace {

// The engine-steering items of the progress area's menu, in the order they are relabelled.
constexpr uint16_t kEngineControlItems[] = {257, 256, 255};
constexpr uint16_t kSkipMoveItem = 149;

// The language ApplyLanguageTexts last applied, and whether the menus still carry the captions
// they were built with.
int32_t g_lastAppliedLanguage = 0;
bool g_firstRelabel = true;

constexpr uint16_t kPolishItem = 285;
constexpr uint16_t kEnglishItem = 286;
constexpr uint16_t kUkrainianItem = 287;

void Relabel(QAction* action, const TLanguageText& text)
{
    if (action)
        action->setText(QString::fromUtf8(TextForLanguage(text)));
}

// Every item of `menu` (and its submenus) that `captions` names.
void RelabelById(QWidget* menu, std::span<const TMenuCaption> captions)
{
    if (!menu)
        return;
    for (const TMenuCaption& caption : captions) {
        for (QAction* action : FindMenuActions(menu, caption.id))
            Relabel(action, caption.text);
    }
}

void RenameMainVariants()
{
    RenameMainVariantForLanguage(ViewState().snapshot.variants, LanguageId);
    std::lock_guard guard(DisplayLock);
    for (auto& [number, problem] : OpenCollection().m_mapProblems)
        RenameMainVariantForLanguage(problem->m_mapLanguageTexts, LanguageId);
}

}  // namespace

void ResetLanguageTexts()
{
    g_lastAppliedLanguage = 0;
    g_firstRelabel = true;
}

void ApplyLanguageTexts()
{
    TProgramMenus& menus = ProgramMenus();
    // Check the language items.
    if (QMenu* languages = MainMenuPopup(kLanguageMenuPosition)) {
        const std::pair<uint16_t, int32_t> items[] = {{kPolishItem, 0}, {kEnglishItem, 1}, {kUkrainianItem, 2}};
        for (const auto& [id, language] : items) {
            for (QAction* action : FindMenuActions(languages, id))
                action->setChecked(LanguageId == language);
        }
    }
    // Relabel only on a change.
    if (LanguageId == g_lastAppliedLanguage && !g_firstRelabel)
        return;
    g_firstRelabel = false;
    // Store the new language.
    if (LanguageId != g_lastAppliedLanguage) {
        g_lastAppliedLanguage = LanguageId;
        WriteOption("LanguageId", std::to_string(LanguageId));
        RenameMainVariants();
    }
    // The results are not looked at: a caption that cannot be set stays as it was.
    if (QMenuBar* bar = menus.mainMenu.data()) {
        const std::span<const TLanguageText> titles = MainMenuTitles();
        for (size_t position = 0; position < titles.size(); ++position) {
            if (QMenu* popup = MainMenuPopup(static_cast<int>(position)))
                popup->setTitle(QString::fromUtf8(TextForLanguage(titles[position])));
        }
        RelabelById(bar, MenuCaptions(TCaptionedMenu::Main));
        if (QMenu* types = ProblemTypeMenu())
            types->setTitle(QString::fromUtf8(TextForLanguage(kProblemTypeMenuTitle)));
        if (QMenu* affinity = AffinityMenu())
            affinity->setTitle(QString::fromUtf8(TextForLanguage(kAffinityMenuTitle)));
        FitMenuBar(bar);
        bar->update();
    }
    // The context menus.
    RelabelById(menus.tray.data(), MenuCaptions(TCaptionedMenu::Tray));
    RelabelById(menus.progressArea.data(), MenuCaptions(TCaptionedMenu::ProgressArea));
    ApplyEngineControlMenuTexts();
    RelabelById(menus.variants.data(), MenuCaptions(TCaptionedMenu::Variants));
    RelabelById(menus.moveComment.data(), MenuCaptions(TCaptionedMenu::MoveComment));
    RelabelById(menus.problemLink.data(), MenuCaptions(TCaptionedMenu::ProblemLink));
    // In Polish the title stays empty: the Polish body says it all.
    for (int toolTip = 0; toolTip < kControlToolTips; ++toolTip)
        ToolTips().controls[toolTip].title = QString::fromUtf8(TextForLanguage(ToolTipTitle(toolTip)));
}

void ApplyEngineControlMenuTexts()
{
    TProgramMenus& menus = ProgramMenus();
    const bool enabled = EnableManualEngineControl != 0;
    for (const uint16_t id : kEngineControlItems) {
        const TLanguageText* caption = MenuCaption(TCaptionedMenu::ProgressArea, id);
        for (QAction* action : FindMenuActions(menus.progressArea.data(), id)) {
            Relabel(action, *caption);
            action->setEnabled(enabled);
        }
    }
    for (QAction* action : FindMenuActions(menus.mainMenu.data(), kSkipMoveItem)) {
        Relabel(action, *MenuCaption(TCaptionedMenu::Main, kSkipMoveItem));
        action->setEnabled(enabled);
    }
}
