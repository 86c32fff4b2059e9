/*
 * Brings the main menu's checks and enabled states, the tooltip bodies and the remaining-moves box
 * into line with the program's state. RefreshMenuState works in stages: without attached menus it
 * does nothing, and without a shown problem and board it stops after the language texts and the
 * priority. Otherwise it reads the solve and animation flags once, derives named conditions from
 * them, and applies a table that pairs command ids with conditions. It keeps no state of its own
 * between calls, so each call sets everything anew.
 */
#include "gui/menu_state.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>

#include <string>

#include "gui/commands.h"
#include "gui/language_texts.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/startup.h"
#include "gui/tooltips.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/process_priority.h"
#include "platform/processor_affinity.h"
#include "problems/problem_texts.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "shell/language_texts.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"

namespace {

// Reaches items in submenus as well, and does nothing for an id the menu lacks. setChecked does
// not emit triggered, the signal AddItem connects to ExecuteCommand, so a refresh runs no command.
void SetChecked(QWidget* menu, uint16_t id, bool checked)
{
    for (QAction* action : FindMenuActions(menu, id))
        action->setChecked(checked);
}

void SetEnabled(QWidget* menu, uint16_t id, bool enabled)
{
    for (QAction* action : FindMenuActions(menu, id))
        action->setEnabled(enabled);
}

QString Body(int toolTip, bool shown) { return shown ? QString::fromUtf8(ToolTipBody(toolTip)) : QString(); }

QString TagToolTip(const TChessProblem& problem)
{
    // With the tags "a" and "b" the result is the language's word for tags followed by ": a, b";
    // without tags it is the word alone.
    QString text = QString::fromUtf8(TextForLanguage(kTagsText));
    if (problem.m_setTags.empty())
        return text;
    text += ": ";
    bool first = true;
    for (const std::string& tag : problem.m_setTags) {
        if (!first)
            text += ", ";
        text += QString::fromStdString(tag);
        first = false;
    }
    return text;
}

}  // namespace

void RefreshMenuState()
{
    // Only with the menus attached.
    QMenuBar* bar = ProgramMenus().mainMenu.data();
    if (!WindowState().paint.menusAttached.load(std::memory_order_acquire) || !bar)
        return;
    // The language texts.
    ApplyLanguageTexts();
    // The priority.
    if (const std::optional<int> nice = platform::GetProcessNiceValue()) {
        // The system is asked on each refresh, so a priority changed from outside the program
        // shows as well. The loop also unchecks the other four items, as they are in no exclusive
        // group.
        const uint16_t item = PriorityItemForNiceValue(*nice);
        ProcessPriorityClass.store(PriorityClassForItem(item), std::memory_order_relaxed);
        for (uint16_t id = 200; id <= 204; ++id)
            SetChecked(bar, id, id == item);
    }
    // The problem and board.
    TChessProblem* problem = CurrentProblemPtr();
    const TChessboard* board = DisplayedBoard;
    // Without a problem or a board the items below keep the state of the last refresh.
    if (!board || !problem)
        return;
    // Helpmates are not solved, and the selfmate is chosen by the stipulation.
    SetChecked(bar, 195, problem->m_byType == PT_DIRECTMATE);
    SetChecked(bar, 196, problem->m_byType == PT_SELFMATE);
    SetEnabled(bar, 196, false);
    SetEnabled(bar, 197, false);

    // The solving state.
    const bool solving = IsCurrentProblemRunning() || RegressionTestRunning.load();
    // Each state is read once, so that the conditions built from it agree with one another even if
    // another thread changes it meanwhile.
    const uint8_t showState = MainVariantShowState.load();
    const uint8_t animationState = VariantAnimationState.load();
    const bool busy = solving || showState != 0 || animationState != 0;
    // The value 2 is the paused state of both the show and the animation, and any value but 0
    // counts as busy.
    const bool paused = problem->m_ctl.IsPaused() || showState == 2 || animationState == 2;
    // An odd count means White: 3 left is White's move, 2 is Black's. 0 counts as Black's, which
    // is why the row of 152 and 153 asks for movesLeft too.
    const bool whiteToMove = board->halfMovesLeft % 2 == 1;
    const bool atStart = IsShownStartBoard(*problem, board);
    const bool moveMade = board->halfMovesLeft != board->taskHalfMoves;
    const bool movesLeft = board->halfMovesLeft != 0;
    const auto redo = ViewState().redoList.find(problem->m_nNumber);
    // A problem can have an entry whose list is empty, so finding the entry is not enough.
    const bool canRedo = redo != ViewState().redoList.end() && !redo->second.empty();
    // Looked up under the current language's name, so ApplyLanguageTexts must have run first: it
    // renames the main variants after a language change.
    const bool hasMainVariant = problem->m_mapLanguageTexts.contains(MainVariantName(LanguageId));
    const bool hasVariants = !problem->m_mapLanguageTexts.empty();
    const bool firstProblem = CurrentProblem == OpenCollection().m_mapProblems.begin();
    const bool modified = IsProblemModified();

    // No id stands in two rows, so their order does not matter. During an unpaused solve 142 and
    // 143 are enabled and 144 is not; a pause swaps 143 and 144. The variant rows test
    // animationState instead of busy, so a running show alone does not grey them. For 168,
    // position 2 in a history of 3 gives 3 < 3, which is false: nothing lies ahead.
    const std::pair<std::vector<uint16_t>, bool> states[] = {
        {{123}, modified},
        {{137, 171, 177, 178, 193, 179, 194, 184, 215, 181, 182, 188, 189, 173, 174, 175}, !busy},
        {{135, 136, 150}, !busy && !atStart},
        {{151}, !busy && canRedo},
        {{140, 677, 679}, !busy && whiteToMove},
        {{141}, !busy && whiteToMove && atStart},
        {{152, 153}, !busy && !whiteToMove && movesLeft},
        {{164}, !busy && movesLeft},
        {{142}, busy},
        {{143}, busy && !paused},
        {{144}, busy && paused},
        {{169}, solving && !paused && PeekedThread != -1},
        {{149}, solving},
        {{176}, !busy && moveMade},
        {{158, 157}, !ProblemSearchMatches.empty()},
        {{146}, !firstProblem},
        {{167}, ViewState().historyPos > 0},
        {{168}, ViewState().historyPos + 1 < static_cast<int32_t>(ViewState().history.size())},
        {{270, 271}, !solving && moveMade && animationState == 0},
        {{274, 275}, !solving && hasMainVariant && animationState == 0},
        {{278}, animationState != 0},
        {{276, 277, 280}, !solving && hasVariants && animationState == 0},
    };
    for (const auto& [ids, enabled] : states) {
        for (const uint16_t id : ids)
            SetEnabled(bar, id, enabled);
    }

    // An empty body hides the tooltip. 8. The tooltips read their records when they show, so
    // nothing needs sending.
    ToolTips().controls[TT_POSITIONMOVECOUNT].body = Body(TT_POSITIONMOVECOUNT, !solving);
    ToolTips().controls[TT_PANELSIZE].body = Body(TT_PANELSIZE, !solving);
    ToolTips().controls[TT_MOVEBACK].body = Body(TT_MOVEBACK, !atStart && !solving);
    ToolTips().controls[TT_REDO].body = Body(TT_REDO, canRedo && !solving);
    ToolTips().controls[TT_THREADCOUNT].body = Body(TT_THREADCOUNT, !solving);
    ToolTips().controls[TT_OPTIONS].body = Body(TT_OPTIONS, true);
    ToolTips().controls[TT_POSITIONSETTING].body = Body(TT_POSITIONSETTING, !solving);
    ToolTips().controls[TT_SAVE].body = Body(TT_SAVE, modified);
    // Needs a solve with at least two threads, unlike the other tooltips that depend on solving
    // alone.
    ToolTips().controls[TT_PEEKEDTHREAD].body = Body(TT_PEEKEDTHREAD, solving && problem->m_byThreads >= 2);
    ToolTips().controls[TT_MAINVARIANT].body = Body(TT_MAINVARIANT, !solving);
    ToolTips().controls[TT_ADDTAG].body = TagToolTip(*problem);

    // The affinity items.
    if (const std::optional<platform::AffinityMasks> masks = platform::QueryAffinityMasks()) {
        if (QMenu* affinity = AffinityMenu()) {
            // Bit n of the process mask belongs to item kFirstProcessorItem + n, so a mask of 5
            // checks processors 0 and 2. Numbers without an item are passed over.
            for (int n = 0; n < kProcessorItems; ++n)
                SetChecked(affinity, static_cast<uint16_t>(kFirstProcessorItem + n),
                    masks->process & (uint64_t{1} << n));
        }
    }
    // The remaining-moves box.
    if (MainWindow* window = ProgramMainWindow()) {
        // The box is null until CreateChildControls has run, while a refresh can come earlier.
        if (QCheckBox* box = window->RemainingMovesBox())
            box->setVisible(solving);
    }
}
