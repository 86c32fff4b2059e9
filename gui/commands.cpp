/*
 * Carries out numbered commands: an id comes in through ExecuteCommand and ends as a call on the
 * collection, the board, the in-place boxes, the solver or the window. ExecuteCommand holds a
 * running mark while Dispatch works, so commands do not nest, with Stop as the exception. Dispatch
 * offers the id to the board, file, edit and clipboard groups in that order, and the first that
 * knows it ends the search; the rest falls to its own switch and then to the range of processor
 * items. Accelerator keys become window actions that feed the same entry point. The state shared
 * here is a few plain variables without a lock.
 */
#include "gui/commands.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <string>

#include "globreg/global_register.h"
#include "gui/affinity_command.h"
#include "gui/board_mouse.h"
#include "gui/board_view.h"
#include "gui/clipboard.h"
#include "gui/collection_files.h"
#include "gui/edit_boxes.h"
#include "gui/file_dialogs.h"
#include "gui/main_window.h"
#include "gui/menu_state.h"
#include "gui/menus.h"
#include "gui/navigation.h"
#include "gui/options_dialog.h"
#include "gui/outside_programs.h"
#include "gui/problem_search_dialog.h"
#include "gui/prompt.h"
#include "gui/right_button.h"
#include "gui/solving.h"
#include "gui/sort_indications_dialog.h"
#include "gui/startup.h"
#include "gui/status_line.h"
#include "gui/variants.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "platform/process_priority.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "shell/about.h"
#include "shell/edit_refusals.h"
#include "shell/language_texts.h"
#include "shell/position_transforms.h"
#include "shell/program_globals.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "shell/tmp_register_commands.h"
#include "shell/tools_commands.h"
#include "solve/verification_command.h"

// The state is built at the first call and every caller gets the same object, so a value left here
// by one part of the window is still there when the command runs. This code reads linkMenuIndex
// from it and sets promptHeuristicsOnce.
TCommandState& CommandState()
{
    static TCommandState state;
    return state;
}

namespace {

// An id may have several rows, as 168 has, and each row gets an action of its own. Many ids are
// second numbers for a menu command: 637 and 122 share one case, as do 655 and 140. A new id
// therefore needs a case in one of the Run functions or in Dispatch, or its key does nothing.
constexpr TAccelerator kAccelerators[] = {
    {637, Qt::CTRL | Qt::Key_O},
    {638, Qt::CTRL | Qt::Key_S},
    {612, Qt::CTRL | Qt::SHIFT | Qt::Key_C},
    {610, Qt::CTRL | Qt::Key_C},
    {620, Qt::CTRL | Qt::Key_V},
    {295, Qt::CTRL | Qt::Key_L},
    {296, Qt::CTRL | Qt::Key_R},
    {655, QKeyCombination(Qt::Key_F5)},
    {677, Qt::CTRL | Qt::Key_F5},
    {675, Qt::SHIFT | Qt::Key_F5},
    {679, Qt::CTRL | Qt::SHIFT | Qt::Key_F5},
    {680, Qt::ALT | Qt::Key_F5},
    {145, Qt::CTRL | Qt::SHIFT | Qt::Key_Right},
    {146, Qt::CTRL | Qt::SHIFT | Qt::Key_Left},
    {688, QKeyCombination(Qt::Key_Right)},
    {689, QKeyCombination(Qt::Key_Left)},
    {636, Qt::CTRL | Qt::Key_N},
    {685, Qt::CTRL | Qt::Key_Home},
    {686, Qt::CTRL | Qt::Key_End},
    {167, Qt::CTRL | Qt::Key_Minus},
    // The plus key is the one that carries "=" on most keyboards.
    {168, Qt::CTRL | Qt::Key_Plus},
    {168, Qt::CTRL | Qt::Key_Equal},
    {161, Qt::CTRL | Qt::Key_T},
    {162, Qt::CTRL | Qt::SHIFT | Qt::Key_T},
    {630, Qt::CTRL | Qt::Key_F},
    {653, QKeyCombination(Qt::Key_F3)},
    {673, Qt::SHIFT | Qt::Key_F3},
    {634, Qt::CTRL | Qt::Key_G},
    {640, Qt::CTRL | Qt::SHIFT | Qt::Key_G},
    {639, Qt::CTRL | Qt::Key_Z},
    {171, Qt::CTRL | Qt::Key_W},
    {173, Qt::CTRL | Qt::Key_M},
    {174, Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {175, Qt::CTRL | Qt::Key_I},
    {182, Qt::CTRL | Qt::SHIFT | Qt::Key_P},
    {181, Qt::CTRL | Qt::SHIFT | Qt::Key_N},
    {695, Qt::CTRL | Qt::SHIFT | Qt::Key_D},
};

struct TPriorityItem {
    uint16_t id;
    int nice;
    uint32_t priorityClass;
};
// The ids are the ones Dispatch hands to SetPriority. PriorityItemForNiceValue returns the same
// ids as literals, so a row that is added or renumbered here has to be followed there and in
// Dispatch.
constexpr TPriorityItem kPriorityItems[] = {
    {200, platform::kHighNiceValue, 0x80},
    {201, platform::kAboveNormalNiceValue, 0x8000},
    {202, platform::kNormalNiceValue, 0x20},
    {203, platform::kBelowNormalNiceValue, kBelowNormalPriorityClass},
    {204, platform::kIdleNiceValue, 0x40},
};

// The window owns the actions as their parent; this list only lets UpdateAcceleratorState reach
// them.
QList<QAction*> g_accelerators;
// While this is null, GoTo calls GoToProblem directly.
TNavigationHook g_navigationHook = nullptr;
// A command is running; one that arrives from its event loop is dropped.
bool g_commandRunning = false;
// The Stop command (F6, the menu's Stop).
constexpr uint16_t kStopCommand = 142;

// With absolute set, target is a problem's number; without it, target is a step from the current
// problem, such as 1 or -1. The step, first, last and history commands pass through here, so an
// installed hook takes them over together with onLeave. Searches and new problems do not come this
// way.
void GoTo(int64_t target, bool absolute, bool record, uint8_t show, const std::function<void()>& onLeave = {})
{
    if (g_navigationHook)
        g_navigationHook(target, absolute, record, show, onLeave);
    else
        GoToProblem(target, absolute, record, show, onLeave);
}

// The description, comment, tag and variant-name boxes take the keys (the problem list does not).
bool InPlaceBoxOpen() { return AcceleratorsBlockedByBoxes(); }

// The File menu's commands on the collection; false for any other id.
bool RunFileCommand(uint16_t id)
{
    // True means that the id belongs to this group, not that the command succeeded: a cancelled
    // dialog or a failed save also returns true, and the functions called do their own reporting.
    switch (id) {
    case 120: OpenProblemFile(DefaultProblemFilePath(), false); return true;
    case 121: OpenProblemFile(SampleProblemFilePath(), false); return true;
    // The empty path makes OpenProblemFile ask with its open dialog, whereas 120 and 121 name
    // their file.
    case 122:
    case 637: OpenProblemFile(std::string(), false); return true;
    case 123:
    case 638: SaveProblemFile(); return true;
    case 124: SaveProblemFileAs(); return true;
    case 125: NewProblemFile(); return true;
    case 126: AppendProblemsFromFile(); return true;
    case 128: RemoveProblemsFoundInFile(); return true;
    case 163: ImportTagsFromFile(); return true;
    default: return false;
    }
}

// The box's opener takes no argument, so the mode travels in the shared editor state and has to be
// stored before the box opens.
void OpenVariantBox(uint8_t mode)
{
    InPlaceEditors().variantDialogMode = mode;
    OpenVariantNameCombo();
}

// The boxes, tags, comments and stored variants; false for any other id.
bool RunEditCommand(uint16_t id)
{
    switch (id) {
    case 154:
    case 634:
    case 155:
    case 640:
        // A list that is already open goes first, so changing from 154 to 155 opens the combo anew
        // with the other argument.
        CloseProblemListBox();
        OpenProblemCombo(id == 155 || id == 640);
        return true;
    case 161:
    case 162: OpenTagCombo(id == 162); return true;
    case 165: ShowThreadsHelp(); return true;
    case 176: EditMoveComment(); return true;
    case 290: OpenCommentEdit(); return true;
    case 325: OpenDescriptionEdit(); return true;
    case 270: SaveMovesAsMainVariant(); return true;
    case 271: OpenVariantBox(0); return true;
    case 276: OpenVariantBox(1); return true;
    case 277: OpenVariantBox(2); return true;
    case 280: OpenVariantBox(3); return true;
    case 274: ShowStoredMainVariant(true, true, false, true); return true;
    // A stop request left from an earlier show is cleared before this one starts; otherwise it
    // would still stand when the new show begins.
    case 275:
        VariantStopRequested.store(0);
        ShowStoredMainVariant(true, false, true, true);
        return true;
    case 278: StopVariantAnimation(); return true;
    default: break;
    }
    // One hundred consecutive ids, both ends included, name entries of the variant list. The test
    // comes after the switch, so a fixed id that fell into this range would win over the list
    // entry.
    if (id >= kVariantListFirstItem && id <= kVariantListFirstItem + 99) {
        RunVariantListCommand(id);
        return true;
    }
    return false;
}

// 195 (direct mate) and 196 (selfmate): the problem keeps its number of moves.
void ChangeProblemType(uint16_t id)
{
    // The order matters: the refusal comes before anything is touched, the moves are taken back
    // before the counts change, and the old type is compared before it is overwritten.
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // The stipulation changes: refused while a run of the problem reads it and its boards. The
    // menu's check marks show the type kept.
    if (ShownProblemRefuses(TProblemEdit::Position)) {
        RefreshMenuState();
        return;
    }
    const bool toDirectMate = id == 195;
    // Back to the start.
    TakeBackAllMoves(WindowBoardView(), false, true);
    // Change the move count by a move.
    const uint8_t from = toDirectMate ? PT_SELFMATE : PT_DIRECTMATE;
    // The count moves by two half moves only on a real change of type: a direct mate of 5 becomes
    // a selfmate of 7, and going back gives 5 again. Choosing the type the problem already has
    // leaves the count alone, so repeating the command does not lengthen the task.
    if (problem->m_byType == from) {
        problem->m_shPlies = static_cast<uint16_t>(toDirectMate ? problem->m_shPlies - 2 : problem->m_shPlies + 2);
        // No solve of this problem runs; other solves' global registers stay loaded.
        problem->m_regTemporary.Clear(0);
        GlobalRegisterManager().UnloadAll(true);
    }
    // The new type.
    problem->m_byType = toDirectMate ? PT_DIRECTMATE : PT_SELFMATE;
    // The count made odd: White moves first in both types.
    const uint16_t plies = problem->m_shPlies;
    // An odd count stays as it is in both formulas. An even one goes down for a direct mate and up
    // for a selfmate: 6 gives (6 + 1) / 2 * 2 - 1 = 5 in the first case and 6 + 1 = 7 in the
    // second.
    const auto odd = static_cast<uint16_t>(toDirectMate ? (plies + 1) / 2 * 2 - 1 : (plies & ~1u) + 1);
    // All moves have been taken back, so the half moves left equal the whole task and both fields
    // get the same number. The lock keeps other users of the displayed board from seeing one field
    // changed without the other.
    if (DisplayedBoard) {
        std::lock_guard guard(DisplayLock);
        DisplayedBoard->taskHalfMoves = odd;
        DisplayedBoard->halfMovesLeft = odd;
    }
    // Repaint.
    RepaintWindow();
    RefreshMenuState();
}

// The system may refuse a change of priority, and the status line then says so. The menu state is
// refreshed in both cases, after a refusal too.
void SetPriority(uint16_t id)
{
    if (!platform::SetProcessNiceValue(NiceValueForPriorityItem(id))) {
        SetStatusText(TextForLanguage(kPriorityRefusedText));
        RepaintWindow();
    }
    RefreshMenuState();
}

// Dispatch passes the menu id less 285, so 285 to 287 give 0 to 2. The id is stored before the
// repaint and the menu refresh so that both work with the new language.
void SetLanguage(int32_t language)
{
    LanguageId = language;
    RepaintWindow();
    RefreshMenuState();
}

// For the problem of the shown board; the menus and the window show the result.
void ShowSortIndications()
{
    if (!DisplayedBoard)
        return;
    ShowSortIndicationsDialog(*DisplayedBoard);
    RefreshMenuState();
    RepaintWindow();
}

void ShowAbout()
{
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(TextForLanguage(kAboutCaption), BuildAboutText(), platform::PromptIcon::Information,
            platform::PromptButtons::Ok);
}

// Only web pages are opened: a description may name any kind of target.
void OpenLink()
{
    // The index is kept apart from the list it points into, so it is checked against the list's
    // present size; an index beyond the end means that there is no link to open.
    if (CommandState().linkMenuIndex >= WindowState().mouse.descriptionLinkTargets.size())
        return;
    const QUrl url(QString::fromStdString(WindowState().mouse.descriptionLinkTargets[CommandState().linkMenuIndex]),
        QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https"))
        OpenWebPage(url);
}

void GoToHistoryEntry(int32_t step)
{
    // A negative historyPos means that there is no place in the history. It is tested on its own
    // because -1 with a step of +1 would give 0, which looks like a valid entry. With three
    // entries and position 2, a step of +1 gives 3 and is refused, while -1 goes to entry 1.
    const int32_t position = ViewState().historyPos + step;
    if (ViewState().historyPos < 0 || position < 0 || position >= static_cast<int32_t>(ViewState().history.size()))
        return;
    // The history's position moves once the problem is left: a navigation that stays keeps it.
    GoTo(ViewState().history[static_cast<size_t>(position)], true, false, 1,
        [position] { ViewState().historyPos = position; });
}

void GoToEnd(bool last)
{
    // The map is ordered by problem number, and numbers may have gaps: with problems 3, 7 and 12
    // the ends are 3 and 12. Only the number leaves the locked block, so the navigation runs after
    // this lock is released and holds no iterator into the map.
    uint32_t number = 0;
    {
        std::lock_guard guard(DisplayLock);
        const TProblemMap& problems = OpenCollection().m_mapProblems;
        if (problems.empty())
            return;
        number = last ? problems.rbegin()->first : problems.begin()->first;
    }
    GoTo(number, true, true, 1);
}

// The commands on the displayed board and its precalculated data; false for any other id.
bool RunBoardCommand(uint16_t id)
{
    // This list decides which ids reach the switch below, so a new case needs its id here as well.
    // It also keeps the closing of the boxes away from ids of other groups. A listed id counts as
    // handled even when the edit is refused or nothing changes.
    constexpr uint16_t kBoardCommands[] = {150, 151, 166, 173, 174, 175, 180, 181, 182, 188, 189, 199, 205, 206};
    if (std::find(std::begin(kBoardCommands), std::end(kBoardCommands), id) == std::end(kBoardCommands))
        return false;
    IBoardView& view = WindowBoardView();
    // A new problem closes every box itself; the others close the comment and tag boxes first.
    if (id != 166) {
        CloseCommentEditor(false);
        CloseTagEditor();
    }
    switch (id) {
    case 150: TakeBackMove(view, true); break;
    case 151: RedoMove(view); break;
    case 166: AppendInitialPositionProblem(view); break;
    case 173:
    case 174: FindLongestMateOfType(id == 174); break;
    case 175: ShowPositionIndexInfo(view); break;
    case 180: ShowGlobalRegisterStatus(view); break;
    case 181:
    case 182:
        // The shown position is replaced: an edit of the start position.
        if (ShownProblemRefuses(TProblemEdit::Position))
            break;
        // 181 steps forward and 182 back. When no step is made, neither the repaint nor the index
        // report follows.
        if (StepPositionOfType(view, id == 181 ? +1 : -1)) {
            RepaintWindow();
            ShowPositionIndexInfo(view);
        }
        break;
    // The function passed in runs the verification on a worker while the window's events keep
    // going, which is how another command can arrive before this one returns. The flag is true for
    // the higher id here but for the lower id, 189, in the next pair.
    case 188:
    case 206: VerifyDisplayedType(view, id == 206, &VerifyOnWorker); break;
    case 189:
    case 199: VerifyAllTypes(view, id == 189, &WalkOnWorker); break;
    case 205:
        if (ShownProblemRefuses(TProblemEdit::Position))
            break;
        // The clipboard is read only after the refusal test; its text goes on unchecked, so
        // judging whether it is a position index is left to PastePositionByIndex.
        if (const QClipboard* clipboard = QGuiApplication::clipboard())
            PastePositionByIndex(view, clipboard->text().toStdString());
        break;
    default: break;
    }
    return true;
}

// The notification and the control matter only for the ids from 500 to 505, which come from child
// controls; other commands ignore them.
void Dispatch(uint16_t id, uint16_t notification, QObject* control)
{
    if (RunBoardCommand(id) || RunFileCommand(id) || RunEditCommand(id) || RunClipboardCommand(id))
        return;
    switch (id) {
    case 129:
    case 310:
        // The window's close asks to save and to stop the solves, as the close button does.
        if (MainWindow* window = ProgramMainWindow())
            window->close();
        return;
    case 300: RestoreWindowFromTray(ProgramMainWindow()); return;
    case 156:
    case 630:
        // Any other answer from the dialog leaves the current problem shown. The first argument is
        // true only here, right after the dialog; F3 and Shift+F3 pass false and differ in the
        // second argument.
        if (ShowSearchDialog() == kSearchDialogOk)
            GoToMatchingProblem(true, false);
        return;
    case 158:
    case 653: GoToMatchingProblem(false, false); return;
    case 157:
    case 673: GoToMatchingProblem(false, true); return;
    case 190:
        WindowState().board.flipped = !WindowState().board.flipped;
        RepaintWindow();
        return;
    case 192:
    case 639: ResizeForProgressPanel(true); return;
    case 195:
    case 196: ChangeProblemType(id); return;
    case 197: return;
    // Ctrl+F5 differs from F5 only by this flag, which has to be set before the shared case starts
    // the solve. 679 does the same for the other way of solving.
    case 677: CommandState().promptHeuristicsOnce = true; [[fallthrough]];
    case 140:
    case 152:
    case 655: StartSolving(false); return;
    case 679: CommandState().promptHeuristicsOnce = true; [[fallthrough]];
    case 141:
    case 153:
    case 675: StartSolving(true); return;
    case 164:
    // Shift is read from the keyboard at this moment, not from the event that brought the command,
    // so it counts for a menu choice as well as for the key.
    case 680: StartMainVariantShow(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); return;
    // This id has to stay equal to kStopCommand, the one command let in while another runs. The
    // regression test's flag goes down before the solve is stopped, so code that looks at it after
    // the solve has ended finds it already false.
    case 142:
        RegressionTestRunning = false;
        StopSolving();
        return;
    case 143: PauseSolving(false); return;
    case 169: PauseSolving(true); return;
    case 144: ResumeSolving(); return;
    case 149: SendSearchControlRequest(kRequestLevelFirstMove, kAllThreads, RQ_SKIP); return;
    // The id's distance from 255 is the request code, so 256 sends 1. The half move and the thread
    // are those the panel holds as hovered when the command runs.
    case 255:
    case 256:
    case 257:
        SendSearchControlRequest(static_cast<uint16_t>(WindowState().panel.hoverPly), WindowState().panel.hoverThread,
            static_cast<uint8_t>(id - 255));
        return;
    case 145:
    case 688: GoTo(1, false, true, 1); return;
    case 146:
    case 689: GoTo(-1, false, true, 1); return;
    case 147:
    case 636: NewProblem(); return;
    case 159:
    case 685: GoToEnd(false); return;
    case 160:
    case 686: GoToEnd(true); return;
    case 167: GoToHistoryEntry(-1); return;
    case 168: GoToHistoryEntry(+1); return;
    case 200:
    case 201:
    case 202:
    case 203:
    case 204: SetPriority(id); return;
    case 170: ShowOptionsDialog(); return;
    case 171: ShowSortIndications(); return;
    case 137: TogglePositionSetting(); return;
    case 185: ShowAbout(); return;
    case 138: SwapPositionColours(); return;
    case 139: RotatePosition(); return;
    case 295:
    case 296: ShiftPosition(id == 295 ? -1 : +1); return;
    case 177: ClearTemporaryRegister(); return;
    case 178:
    case 193: SaveTemporaryRegister(id == 193); return;
    case 179:
    case 194: ReadTemporaryRegister(id == 194); return;
    case 183: ShowPositionId(); return;
    case 184:
    case 215: StartRegressionTest(id == 215); return;
    case 187: OpenReadme(); return;
    case 198: OpenQuickStartImage(); return;
    case 252: ShowPositionInNewInstance(); return;
    case 695: ShowHeuristicDoubt(); return;
    case 285:
    case 286:
    case 287: SetLanguage(id - 285); return;
    case 320: OpenLink(); return;
    // Ids from here to 505 report events of child controls. They pass the same gate as menu
    // commands, so one that arrives while a command is running is dropped.
    case 500:
        if (notification == kFocusLost)
            CloseDescriptionEditor(false);
        else if (notification == kTextChanged)
            CommitDescriptionEdit();
        return;
    // Both selection notifications go to the same handler, which gets the code to tell them apart.
    // Cancelling closes the list, and so does either of the two codes for lost focus.
    case 501:
        if (notification == kSelectionChanged || notification == kSelectionEndedOk)
            OnProblemComboSelect(notification, control);
        else if (notification == kFocusLostCombo || notification == kSelectionCancelled || notification == kFocusLost)
            CloseProblemListBox();
        return;
    case 502:
        // The cast gives null for a missing control or one that is not a check box, and the
        // setting then stays. The box's own state is copied rather than the setting toggled, so
        // the two cannot drift apart here.
        if (auto* box = qobject_cast<QCheckBox*>(control))
            WindowState().panel.showRemainingMoveCount = box->isChecked();
        return;
    case 503:
        if (notification == kFocusLostCombo || notification == kSelectionCancelled || notification == kFocusLost)
            CloseTagEditor();
        return;
    case 505:
        if (notification == kFocusLost)
            CloseCommentEditor(false);
        else if (notification == kTextChanged)
            CommitCommentEdit();
        return;
    default: break;
    }
    // The item's distance from the first id is the processor's index, counted from 0; the upper
    // bound is excluded. An id that matches nothing by now is ignored without a message.
    if (id >= kFirstProcessorItem && id < kFirstProcessorItem + kProcessorItems)
        SetProcessorAffinity(id - kFirstProcessorItem);
}

}  // namespace

void ExecuteCommand(uint16_t id, uint16_t notification, QObject* control)
{
    // A command that keeps the window's events going (a data verification on its worker) takes
    // no other command, except Stop: that is the way to end it.
    if (g_commandRunning) {
        // A nested Stop leaves the mark alone, so the outer command stays marked as running until
        // it returns by itself.
        if (id == kStopCommand)
            Dispatch(id, notification, control);
        return;
    }
    g_commandRunning = true;
    // The destructor clears the mark on every way out, an exception included. Without that, one
    // command that threw would leave only Stop working.
    struct TRunningMark {
        ~TRunningMark() { g_commandRunning = false; }
    } mark;
    Dispatch(id, notification, control);
}

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const TAccelerator> AcceleratorTable() { return kAccelerators; }

void AttachAccelerators(QWidget* window)
{
    for (QAction* action : g_accelerators)
        delete action;
    g_accelerators.clear();
    for (const TAccelerator& accelerator : kAccelerators) {
        auto* action = new QAction(window);
        action->setObjectName(QString("a%1").arg(accelerator.id));
        action->setData(static_cast<int>(accelerator.id));
        action->setShortcut(QKeySequence(accelerator.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        // The id is copied into a local so that the handler captures the value itself.
        const uint16_t id = accelerator.id;
        // UpdateAcceleratorState disables the actions while a text box is open; this second test,
        // made when the key is pressed, also covers a box opened since that function last ran.
        QObject::connect(action, &QAction::triggered, action, [id] {
            if (!InPlaceBoxOpen())
                ExecuteCommand(id);
        });
        // Gone with the window.
        QObject::connect(action, &QObject::destroyed, [action] { g_accelerators.removeAll(action); });
        // Being a child of the window is not enough: a shortcut works only once its action has
        // been added to a widget.
        window->addAction(action);
        g_accelerators.append(action);
    }
}

// A disabled action leaves its key to the widget with the focus, so Ctrl+C or Ctrl+Z in an open
// box edits the box's text. Nothing here watches the boxes, so this has to be called when one
// opens or closes.
void UpdateAcceleratorState()
{
    const bool on = !InPlaceBoxOpen();
    for (QAction* action : g_accelerators)
        action->setEnabled(on);
}

// A lower nice value means a higher priority, and the tests run from low to high. A process may
// have a value that no menu item sets, so ranges are compared, not single values: whatever lies
// between high and normal counts as 201.
uint16_t PriorityItemForNiceValue(int nice)
{
    if (nice <= platform::kHighNiceValue)
        return 200;
    if (nice < platform::kNormalNiceValue)
        return 201;
    if (nice == platform::kNormalNiceValue)
        return 202;
    // Half-way between below normal and idle.
    constexpr int kIdleFrom = 15;
    // Only values above normal get here: 14 gives 203, and 15 gives 204.
    return nice < kIdleFrom ? 203 : 204;
}

// An id outside the table gives the normal value, so a wrong id cannot raise or lower the
// priority.
int NiceValueForPriorityItem(uint16_t id)
{
    for (const TPriorityItem& item : kPriorityItems) {
        if (item.id == id)
            return item.nice;
    }
    return platform::kNormalNiceValue;
}

uint32_t PriorityClassForItem(uint16_t id)
{
    for (const TPriorityItem& item : kPriorityItems) {
        if (item.id == id)
            return item.priorityClass;
    }
    // No row of the table holds 0, so a caller can tell an unknown id by it.
    return 0;
}

// The caller gets the hook that was in place and can put it back afterwards; passing null returns
// navigation to GoToProblem.
TNavigationHook InstallNavigationHook(TNavigationHook hook)
{
    const TNavigationHook previous = g_navigationHook;
    g_navigationHook = hook;
    return previous;
}
