/*
 * Builds the options dialog row by row in code, fills it from the program's option variables, and
 * hands the entries over to be applied when the user presses OK or Save settings. Controls are
 * tied together by numeric id: each gets an object name made from its id, and captions, tooltips,
 * values and the final reading find it again by that name. The constructor must create the rows
 * before it connects signals and calls Fill. Editing changes only the dialog; the options are
 * changed through ApplyOptionsDialog, and a refusal there keeps the dialog open with what was
 * typed.
 */
#include "gui/options_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "gui/dialog_fields.h"
#include "gui/main_window.h"
#include "gui/startup.h"
#include "gui/view_state.h"
#include "problems/program_options.h"
#include "shell/language_texts.h"
#include "shell/options_apply.h"
#include "threads/processor_count.h"

namespace {

// The texts by control id (0: the caption): Polish, English, Ukrainian, blanks kept.
struct TControlText {
    // The number that ControlName turns into the control's object name. An entry whose id has no
    // control in the dialog has no effect, because SetText finds nothing to set.
    int id;
    TLanguageText text;
};
// The caption entry has to stay first: Fill takes the window title from element 0 and skips id 0
// in its loop. Label 988 has no entry here, since its text is put together in Fill around the
// address of the tablebase service.
const TControlText kControlTexts[] = {
    {0, {"Opcje", "Options", "Параметри"}},
    {860,
        {"Ilość wątków ^ ilość poziomów multithreadingu", "Num.of threads ^ num.of multithreading levels",
            "Кількість потоків ^ кількість рівнів багатопоточності"}},
    {910,
        {"Dodawaj powtórzone pozycje do rejestru tymczasowego", "Add repeated positions to temporary data",
            "Додайте повторювані позиції до тимчасових даних"}},
    {921, {"Tak (quick mode)", "Yes (quick mode)", "Так (quick mode)     "}},
    {922, {"Nie (safe mode)", "No (safe mode)", "Ні (safe mode)    "}},
    {950,
        {"Max. % pamięci RAM jaką mogą zajmować dane tymczasowe problemu",
            "Max. % of RAM that temporary data of a problem can occupy",
            "Макс. % RAM, яку можуть зайняти тимчасові дані проблеми"}},
    {960,
        {"Ilość poziomów schedulera (default=6, wyłączony=0)", "Num.of scheduler levels (default=6, off=0)",
            "Кількість рівнів планувальника (default=6, off=0)"}},
    {971, {"Custom scheduler", "Custom scheduler", "Індивідуальний"}},
    {975,
        {"Użyj głównego wariantu jako wskazówek sortowania", "Use main variant as sort indications for engine",
            "Візьміть основний варіант як ознаки сортування"}},
    {976,
        {" (może przyspieszyć rozwiązywanie)", " (can speed up solving)",
            " (може прискорити розв’язання)                                "}},
    {961,
        {"Ilość poziomów observera (default=0, wyłączony=0)", "Num.of observer levels (default=0, off=0)",
            "Кількість рівнів спостерігача (default=0, off=0)"}},
    {968,
        {"Max. % pamięci RAM jaką mogą zajmować dane prekalkulowane",
            "Max. % of memory that precalculated/Nalimov data can occupy",
            "Макс. % RAM, яку можуть займати попередньо обчислені/Налімов дані"}},
    {965,
        {"Zawsze czyść rejestr na starcie rozwiązywania głównego problemu",
            "Always clear temporary data when starting solving",
            "Завжди очищайте тимчасові дані, починаючи розв’язування"}},
    {930,
        {"Zawsze wyświetlaj okno wyboru heurystyk", "Always display heuristics selection dialog",
            "Завжди відображати діалогове вікно вибору евристики "}},
    {974,
        {"Wyświetlaj główny wariant przy przejściu do problemu",
            "Always display main variant when navigating to a problem",
            "Завжди відображати основний варіант під час переходу до проблеми"}},
    {980,
        {"Minimalizuj program do notification area (sys.tray)", "Minimize program to notification area (sys.tray)",
            "Згорнути програму в область сповіщень (sys.tray)"}},
    {982, {"Nie", "No", "Ні   "}},
    {989, {"Nie", "No", "Ні   "}},
    {995, {"Nie", "No", "Ні   "}},
    {983, {"Tak", "Yes", "Так     "}},
    {990, {"Tak", "Yes", "Так     "}},
    {984, {"Tylko z klawiszem Ctrl", "Only with Ctrl key", "Тільки з клавішею Ctrl                    "}},
    {985,
        {"Zapisuj pełny log analizy (niezalecane)", "Write full log of analysis (unrecommended)",
            "Написати повний журнал аналізу (не рекомендується)"}},
    {992,
        {"Ostrzegaj o otwarciu kolejnej instancji programu", "Warn if not the first instance of program",
            "Попереджати, якщо не перший екземпляр програми "}},
    {991,
        {"Tylko informacja w pasku", "Only info in status bar", "Тільки інфо в рядку стану                         "}},
    {993,
        {"Zezwalaj na ręczne sterowanie silnikiem", "Enable manual engine control",
            "Увімкнути ручне керування двигуном"}},
    {994, {"Tak (niezalecane)", "Yes (not recommended)", "Так (не рекомендується)                        "}},
    {955, {"&Zapamiętaj ustawienia", "&Save settings", "Збережіть налаштування "}},
    {1, {"&OK", "&OK", "&OK"}},
    {2, {"&Anuluj", "&Cancel", "Анулювати"}},
};

// The tooltip texts, English in every language.
const char* const kToolTipTexts[] = {
    // Tip 1: the threads.
    "Number of threads of the analysis (applies only to the first move of the analysis; the others are analyzed in one "
    "thread using the temporary data obtained during the analysis of the first move; this temporary data is removed "
    "from memory when navigating away from the problem, so after navigating back, the main position should be analyzed "
    "again in order to expect other moves to be evaluated in the efficient manner).\n\nNumber of threads is "
    "automatically selected based on the hardware (number of processors/cores).\nEngine sometimes tries to override "
    "the default selection by forcing a larger number of threads when it gives chances to improve speed.",
    // Tip 2: the multithreading levels.
    "Number of levels of multithreading - which means how many of the first moves of white will be analyzed in "
    "multiple threads.\nFor example 1 means that only for the first move of white there will be multiple threads. On "
    "the other hand 2 means that also when analyzing the second move of white, multiple threads will be spawned. The "
    "most typical setting 4^2 (4 threads and 2 levels of multithreading) means that effectively there will be up to 16 "
    "threads running at the same time (although quantity of threads can be increased due to scheduler that 'juggles' "
    "threads)\n\nMultithreading levels should be adjusted to the physical machine capabilities (number of physical "
    "cores/processors).\nThe default value depends on number of processor/processor cores (1 multithreading level on "
    "machines with no more than 4 processors/cores and 2 multithreading levels otherwise)\n\nNote also that there are "
    "special cases/positions in which the engine can silently force the number of levels of multithreading. Thus, the "
    "setting can be treated as a recommendation/indication only.",
    // Tip 3: safe and quick mode.
    "* Safe mode means that position repetition will not trigger adding this position to temporary register of "
    "positions in which checkmate is doubtful.\n* Quick mode is in fact an additional, implicit heuristics (never "
    "relaxed, existing even in pass without heuristics) that can speed up solving significantly but in some types of "
    "positions in can cause overlooking the solution (particularly when there is a few movable pieces on both sides, "
    "e.g. 'duels' of bishop vs. knight). That's why, even if quick mode is on by config, in some types of positions "
    "the engine forces safe mode. Quick mode actually means that every position after a position repetition will be "
    "added to a temporary register of positions in which check mate is considered doubtful.\n\nThe most important "
    "consequence of quick mode is that potentially (with a very low probability) it can overlook some solution even in "
    "run without heuristics.",
    // Tip 4: the scheduler.
    "Scheduler is a mechanism to 'juggle' threads (switch between threads) and this way it extends the standard "
    "multithreading capabilities. It works for white moves that are outside multithreading levels (so typically for "
    "3rd, 4th and so on; up to 8th move by default). It is intended to provide a quantum of time also for moves that "
    "were not sorted as the best white move in some particular position.\nUsage of scheduler can be very advantagous "
    "in case of very long moremovers\n\nThe default value is 6 scheduler levels (but no more than 9). The meaning of "
    "this value is the following: if we have multithreading levels 4^2 and 6 levels of multithreading, then the first "
    "two white moves of analysis will automatically be spawned in 4 threads (4 white moves sorted as the best ones in "
    "a position for each thread), which will typically result in 16 main threads (unless white have less valid white "
    "moves in some position). Moves 3-8 will be analysed single threaded (only the move sorted as the best one) with "
    "one exception: after a few seconds/milliseconds there may be a switch to another thread to give a quantum of time "
    "of analysis to move(s) that were sorted as almost the best. As a result, the problem will/may be analyzed by much "
    "more than 16 threads, but no more than 16 of them will be active at the same time.\n\nNote that currently "
    "scheduler is not working in case of passes with FindForcedMate heuristics. It activates as soon as this "
    "heuristics is relaxed by the engine.\n\nNote also that scheduler has a side effect: it breaks the linearity of "
    "analysis and, thus, is not suitable in passes with logger on (lines of log file will be distored/mixed in such "
    "case) and either not quite suitable in case we want to observe/peek the engine progress (the progress lines will "
    "contain many spurious 'blinking').\n\nNote also that there are position types in which scheduler may cause a "
    "slowdown (the better built-in sorting/analysis of some position type, the lower need for scheduler). For example "
    "positions that are known to solve better without scheduler are the following positions from file "
    "sample_positions.cp: 369, 454, 1477 (this one requires also an additional option: Use main variant as sort "
    "indications), 7948, 7965, 8595",
    // Tip 5: the custom scheduler.
    "Custom scheduler is a possibility to use the scheduler in specific positions outside the range defined by "
    "scheduler levels. This option should be on (it may be off when in need to increase stability)",
    // Tip 6: the temporary data's memory.
    "This field contains percentage ratio that specifies how much RAM can be occupied by temporary data (solved "
    "subproblems) of currently solved problem.\nWhen this ratio is exceeded, the solutions of the simplest positions "
    "(usually #2 subproblems) are removed from memory.\n\nNote that in case more than one instance of the program is "
    "run simultaneously (or more than one problem being solved at the same time; both not recommended), this value "
    "should be adjusted accordingly to avoid system instability / low responsiveness due to excessive memory usage.",
    // Tip 7: the precalculated data's memory.
    "This field contains percentage ratio that specifies how much RAM can be occupied by precalculated data (Nalimov "
    "endgame tablebases) loaded from local disk drive.\n\nWhen this ratio is exceeded, the precalculated data that was "
    "used the least recently, will be removed from memory.\n\nThis program currently uses precalculated data of its "
    "own format only (.lz4 and .lzw files located in subfolder Precalc of installation folder). Only 4-piece data (two "
    "kings + two other pieces) are included in the standard installation package.\n\nNote that in case more than one "
    "instance of the program is run simultaneously (or more than one problem being solved at the same time; both not "
    "recommended), this value should be adjusted accordingly to avoid system instability / low responsiveness due to "
    "excessive memory usage.",
    // Tip 8: the main variant as sort indications.
    "This option has a direct effect on how engine analyzes position: moves in variant saved as 'Main variant' will be "
    "treated as an indication for the engine how to sort moves - white moves from this variant will be sorted as the "
    "best ones.\n\nIn some cases setting this option on can considerably speed up solving (although admittedly the "
    "main intended function of the engine is to be able to find solution(s) fast even without such indications)",
    // Tip 9: the tablebase.
    "The engine can automatically take advantage of 7-piece Syzygy tablebases (although it is not fully suitable for "
    "evaluation of moremovers, since this database contains only WDL/WinDrawLose data) by quering internet database. "
    "This involves a slowdown, which can be considered significant, that's why this setting was introduced to reduce "
    "latencies.\n\nThe value of this settings specifies positions for how many first white moves should be queried in "
    "this Syzygy/Lichess database.\nBy default only the original position of a problem is queried in Syzygy/Lichess "
    "database (1 level). By doing this the engine is able to immediately skip the analysis of moves that lead to draw "
    "or lose.\n\nNote also that every position downloaded from Syzygy/Lichess is stored in subfolder "
    "SavedTmpSyzygyData of program installation folder. However these local databases are stored per problem, so the "
    "same position may have to be looked up more than once in Syzygy/Lichess, if it appears during analysis of "
    "different starting positions.",
    // Tip 10: analysing again.
    "This option applies only to first move of analysis and lets force analyzing position once again (all the internal "
    "temporary data in memory are removed). It is useful mainly when testing the engine. In a typical usage this "
    "option should be off in order to let the engine speed up analysis by using all the available information.",
    // Tip 11: the heuristics dialog.
    "This option, when set on, causes to display heuristics selection dialog any time a search for mate (main "
    "problem/first move) is started. When this option is off, heuristics selection dialog will appear only when user "
    "holds Ctrl key while clicking Start button.",
    // Tip 12: the main variant shown.
    "This option should usually be set on. However there is one exception: if some user would like to seek solution(s) "
    "by himself/herself, automatically displayed main variant (usually containing solution) may be a spoiler (in such "
    "case this option should better be off)",
    // Tip 13: the moves log.
    "Setting this option on is not recommented and should be used with caution: it causes to a write log file (one log "
    "file for each thread of analysis). This slows down analysis significantly but, what's worse, log files can really "
    "be huge.\n\nNote also that engine, due to optimizations, may skip logging a few final moves before mate (the "
    "engine often considers #6 or #7 as a 'unit'). Also some variant may be unavailable in case a position is taken "
    "from a temporary register (a database created on the fly).\n\nCreated log file contains not only indented moves "
    "but also position id after each move (this position id is shorter than FEN code and can also be copy-pasted into "
    "the program window)\n\nWhen this option is on, scheduler should be off (scheduler levels 0, custom scheduler "
    "off), otherwise log file may be not readable because linearity of analysis may be broken by scheduler.",
    // Tip 14: minimizing.
    "This option lets customize behaviour of program when user clicks Minimize button or uses Minimize from system "
    "menu. Minimization to notification area (sys.tray) is also possible:\n * No - the program is always minimized in "
    "a normal way and its icon stays on task bar,\n * Yes - the program is always minimized to notification area "
    "(sys.tray) - the area usually available on the right side of task bar and containing safely hardware removal "
    "(e.g. external drives) and icons of other utility programs,\n * only with Ctrl key (the default and recommended "
    "setting) - user can decide whether he or she wants to minimize to notification area (sys.tray); only when Ctrl "
    "pressed while clicking Minimize will cause minimization to notification area.",
    // Tip 15: a second instance.
    "This option lets specify if (and how) to warn when starting a second (or further) instance of this program:\n * "
    "No - don't warn at all\n * Yes (recommended) - warn by displaying a warning popup message\n * Only info in status "
    "bar - only a text in status bar of the opened instance will appear.\n\nRunning a second (or further) instance of "
    "this program can be risky:\n * currently program does not detect attempts to read/use the same file (.cp file "
    "containing chess problems) by two or more instances - instances might overwrite each other's work\n * max memory "
    "usage ratios are configured with assumption that only one instance is running at the same time - running more "
    "than one instance can cause excessive memory usage and can lead to system instability (low responsiveness due to "
    "swapping unused memory to disk)",
    // Tip 16: manual engine control.
    "This options lets switch on/off possibility to manually change behaviour of the engine. By default this option if "
    "off, because it is risky: it can cause false negatives (no solution found, while in fact there can be solutions) "
    "or false positives, that's why it has to be used by advanced users with awareness of the risks.\n\nFalse "
    "negatives are possible when user asks the engine to skip analysis of some White's move.\nFalse positives are "
    "possible when user asks the engine to skip analysis of some Blacks's move.",
};

// The first half of label 988. It ends with a blank because Fill joins the two halves and the
// service address with nothing between them.
const TLanguageText kTablebaseLabelBefore = {"Ilość poziomów analizy z pobieraniem rozwiązania z ",
    "Num.of move levels with solutions taken from ", "Кількість рівнів ходів із рішеннями взятими з "};
// The second half of label 988, starting with the blank that separates it from the address.
const TLanguageText kTablebaseLabelAfter = {" (default=1, off=0, even in GUI off=-1)",
    " (default=1, off=0, even in GUI off=-1)", " (default=1, off=0, навіть у GUI вимкнено=-1)"};
// Shown by OnSaveSettings, and only when applying the entries reported changed thread settings.
const TLanguageText kThreadSettingsNotSavedText = {"Uwaga: Zmiana w ustawieniach ilości wątków nie zostanie zapisana",
    "Note that thread settings will not be saved", "Зауважте, що налаштування потоку не будуть збережені"};

// Which tooltip text (1 to 16) each control shows.
struct TToolTipUse {
    // The control that shows the tooltip. It may be of any kind, as Fill looks it up as a plain
    // QWidget, and an id without a control is passed over.
    int id;
    // Counts from 1, as the "Tip" remarks in kToolTipTexts do, so Fill subtracts 1 for the array
    // index: text 16 is element 15. A value outside 1 to 16 would read past the array.
    int text;
};
// The radio buttons of a row share one text, so that the help is the same whichever choice the
// mouse is on: 982, 983 and 984 all show text 14. A new tooltip text belongs at the end of
// kToolTipTexts, or the numbers here have to move with it.
constexpr TToolTipUse kToolTips[] = {{861, 1}, {866, 2}, {921, 3}, {922, 3}, {925, 4}, {972, 5}, {951, 6}, {969, 7},
    {976, 8}, {987, 9}, {966, 10}, {940, 11}, {973, 12}, {986, 13}, {982, 14}, {983, 14}, {984, 14}, {989, 15},
    {990, 15}, {991, 15}, {995, 16}, {994, 16}};

// Fixed width of the entry fields, which hold short numbers. It limits only what is visible; how
// much text is read is set by the caps passed to FieldText.
constexpr int kNumberEditWidth = 48;
// Minimum width of the label column. The labels wrap their text, so without a minimum the layout
// could squeeze them into many short lines.
constexpr int kLabelWidth = 400;

// Finds a control by id and type. The result is null both when no child has the name and when the
// child with that name is not a T, which is what lets SetText try one type after another.
template <typename T>
T* Control(const QWidget* dialog, int id)
{
    // The search goes through the dialog's whole tree of children and relies on TRowBuilder::Named
    // having set the same ControlName. A control created without Named cannot be found here.
    return dialog->findChild<T*>(ControlName(id));
}

// Serves check boxes and radio buttons alike through their common base class. A missing control
// counts as not checked.
bool IsChecked(const QWidget* dialog, int id)
{
    const auto* button = Control<const QAbstractButton>(dialog, id);
    return button && button->isChecked();
}

// For a radio button, checking it is enough to choose it: its exclusive QButtonGroup unchecks the
// others of the row. Fill therefore sets just the one button that matches the option.
void SetChecked(const QWidget* dialog, int id, bool checked)
{
    if (auto* button = Control<QAbstractButton>(dialog, id))
        button->setChecked(checked);
}

// One setter for captions and values: the control's type decides whether the text becomes a
// field's content, a label's text or a button's caption. The text is taken as UTF-8, which the
// Polish and Ukrainian captions need.
void SetText(const QWidget* dialog, int id, const std::string& text)
{
    // QLineEdit::setText emits textChanged just as typing does. Setting one of the two ratio
    // fields from code therefore also runs OnRatioEdited.
    if (auto* edit = Control<QLineEdit>(dialog, id))
        edit->setText(QString::fromStdString(text));
    else if (auto* label = Control<QLabel>(dialog, id))
        label->setText(QString::fromStdString(text));
    else if (auto* button = Control<QAbstractButton>(dialog, id))
        button->setText(QString::fromStdString(text));
}

// Wraps ReadFieldText so that the field's text can be assigned directly in ApplyOptionsDialog. The
// string starts empty, so it stays empty if nothing is put into it.
std::string FieldText(const QWidget* dialog, int id, int cap)
{
    std::string text;
    ReadFieldText(dialog, id, cap, text);
    return text;
}

// Builds the rows of the dialog: a label, then the row's controls left to right.
class TRowBuilder {
public:
    // The dialog becomes the parent of the widgets made here and so deletes them. The builder owns
    // nothing and can be a local of the constructor, as long as the dialog and the grid outlive
    // it.
    TRowBuilder(QDialog* dialog, QGridLayout* grid) : m_pDialog(dialog), m_pGrid(grid) {}

    // Puts the label in column 0 and the controls, in the order of the vector, in column 1 of the
    // next free grid row. The label is created without text; Fill gives it its caption later
    // through labelId.
    void Row(int labelId, const std::vector<QWidget*>& controls)
    {
        auto* label = Named(new QLabel(m_pDialog), labelId);
        // Wide enough for every caption in at most two lines.
        label->setWordWrap(true);
        label->setMinimumWidth(kLabelWidth);
        m_pGrid->addWidget(label, m_nRow, 0);
        // Created without a parent: addLayout below hands it to the grid, which then owns it.
        auto* line = new QHBoxLayout;
        for (QWidget* control : controls)
            line->addWidget(control);
        // The stretch takes the spare width at the right end, so the controls stay together at the
        // left of their column.
        line->addStretch();
        m_pGrid->addLayout(line, m_nRow, 1);
        // Moves on only after both cells are filled, so the label and its controls share a row.
        ++m_nRow;
    }
    // Creates an entry field but does not place it; the caller passes it to Row. The same holds
    // for Label, Check and Radios.
    QLineEdit* Edit(int id)
    {
        auto* edit = Named(new QLineEdit(m_pDialog), id);
        edit->setFixedWidth(kNumberEditWidth);
        return edit;
    }
    QLabel* Label(int id) { return Named(new QLabel(m_pDialog), id); }
    QCheckBox* Check(int id) { return Named(new QCheckBox(m_pDialog), id); }
    // The radio buttons of one row form a group of their own and take no tab stop.
    std::vector<QWidget*> Radios(std::initializer_list<int> ids)
    {
        // All radio buttons have the dialog as their parent, and Qt makes buttons with the same
        // parent exclude each other unless they are in a group. Without a group per row, choosing
        // a tray option would clear the quick mode choice. The dialog owns the group, which places
        // nothing on the screen.
        auto* group = new QButtonGroup(m_pDialog);
        std::vector<QWidget*> radios;
        for (const int id : ids) {
            auto* radio = Named(new QRadioButton(m_pDialog), id);
            // Click focus alone takes the button out of the Tab order while it can still be
            // focused with the mouse.
            radio->setFocusPolicy(Qt::ClickFocus);
            group->addButton(radio);
            radios.push_back(radio);
        }
        return radios;
    }
    QPushButton* Button(int id)
    {
        auto* button = Named(new QPushButton(m_pDialog), id);
        // Push buttons in a QDialog are auto-default unless told otherwise, and the default would
        // then move to whichever of them has the focus. Turned off here, the default stays with
        // OK, which the constructor sets explicitly.
        button->setAutoDefault(false);
        return button;
    }
    // Also the index of the first free row, since rows count from 0: after 15 calls of Row, rows 0
    // to 14 are taken and the button line goes into row 15.
    int RowCount() const { return m_nRow; }

private:
    // Gives the widget the name under which Control finds it later and returns it with its own
    // type, so that creation and naming fit in one expression. An id must be used once per dialog,
    // or the lookup could return the wrong control.
    template <typename T>
    T* Named(T* widget, int id)
    {
        widget->setObjectName(ControlName(id));
        return widget;
    }

    QDialog* m_pDialog;
    QGridLayout* m_pGrid;
    // The grid row that the next call of Row fills.
    int m_nRow = 0;
};

}  // namespace

// The order matters: the controls are created first, then the signals are connected, which looks
// up the ratio fields by name, and Fill comes last because it needs both the controls and the
// connections in place.
OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("optionsDialog");
    auto* grid = new QGridLayout(this);
    TRowBuilder rows(this, grid);
    // Id 865 has no entry in kControlTexts, so the sign set here stays the same in every language.
    // It stands between the two fields to read as threads ^ levels, for example 4 ^ 2.
    auto* caret = rows.Label(865);
    caret->setText("^");
    rows.Row(860, {rows.Edit(OC_THREADS), caret, rows.Edit(OC_LEVELS)});
    rows.Row(910, rows.Radios({OC_QUICKMODE, OC_SAFEMODE}));
    rows.Row(950, {rows.Edit(OC_TEMPREGRATIO), rows.Label(OC_TEMPREGMEMORY)});
    rows.Row(960, {rows.Edit(OC_SCHEDULERLEVELS), rows.Label(971), rows.Check(OC_CUSTOMSCHEDULER)});
    rows.Row(975, {rows.Check(OC_MAINVARIANTSORT)});
    QLineEdit* observer = rows.Edit(OC_OBSERVERLEVELS);
    // The observer levels are for display only: the field shows the current value, but
    // ApplyOptionsDialog does not read it. Enabling the field alone would not make an edit take
    // effect.
    observer->setEnabled(false);
    rows.Row(961, {observer});
    rows.Row(968, {rows.Edit(OC_PRECALCRATIO), rows.Label(OC_PRECALCMEMORY)});
    rows.Row(988, {rows.Edit(OC_TABLEBASELEVELS)});
    rows.Row(965, {rows.Check(OC_CLEARREGISTER)});
    rows.Row(930, {rows.Check(OC_PROMPTHEURISTICS)});
    rows.Row(974, {rows.Check(OC_SHOWMAINVARIANT)});
    rows.Row(980, rows.Radios({OC_TRAYNEVER, OC_TRAYALWAYS, OC_TRAYWITHCTRL}));
    rows.Row(985, {rows.Check(OC_LOGMOVES)});
    // The order on the screen is none, box, status, while the option's values run none, status,
    // box. Fill translates between them with its own table.
    rows.Row(992, rows.Radios({OC_WARNNONE, OC_WARNBOX, OC_WARNSTATUS}));
    rows.Row(993, rows.Radios({OC_MANUALOFF, OC_MANUALON}));

    QPushButton* save = rows.Button(OC_SAVESETTINGS);
    // Ids 1 and 2 are the plain dialog buttons; their captions come from the last two entries of
    // kControlTexts.
    QPushButton* ok = rows.Button(1);
    QPushButton* cancel = rows.Button(2);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Goes below the last option row and spans one row and both columns, so the buttons are not
    // confined to the label column.
    grid->addLayout(buttons, rows.RowCount(), 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, &OptionsDialog::OnOk);
    connect(save, &QPushButton::clicked, this, &OptionsDialog::OnSaveSettings);
    // Cancel needs no undo, because editing the fields has changed only the dialog and not the
    // options.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The looked-up fields are used without a null check, so their rows must already exist. The
    // lambda copies id, since the loop variable is gone by the time the signal comes. Connecting
    // before Fill means that filling the ratio fields already triggers OnRatioEdited.
    for (const int id : {OC_TEMPREGRATIO, OC_PRECALCRATIO})
        connect(Control<QLineEdit>(this, id), &QLineEdit::textChanged, this, [this, id] { OnRatioEdited(id); });
    Fill();
}

// Copies the option variables into the controls after setting the captions in the current
// language. It only reads the options, and a value without a control to show it is silently
// skipped.
void OptionsDialog::Fill()
{
    // The title and captions.
    setWindowTitle(QString::fromUtf8(TextForLanguage(kControlTexts[0].text)));
    for (const TControlText& control : kControlTexts) {
        if (control.id != 0)
            SetText(this, control.id, TextForLanguage(control.text));
    }
    SetText(this, 988,
        std::string(TextForLanguage(kTablebaseLabelBefore)) + TablebaseServiceAddress() +
            TextForLanguage(kTablebaseLabelAfter));
    // The fields from the options.
    SetText(this, OC_THREADS, std::to_string(ThreadsPerLevel));
    SetText(this, OC_LEVELS, std::to_string(MultithreadingLevels));
    // The row shows one flag with two buttons: any value but 0 selects quick mode, and 0 selects
    // safe mode.
    SetChecked(this, QuickMode != 0 ? OC_QUICKMODE : OC_SAFEMODE, true);
    SetText(this, OC_SCHEDULERLEVELS, std::to_string(SchedulerLevels));
    SetText(this, OC_OBSERVERLEVELS, std::to_string(ObserverLevels));
    // Each display is set after its field, whose change shows the ratio's share instead.
    SetText(this, OC_PRECALCRATIO, std::to_string(MaxMemRatioForPrecalculatedData));
    // The line before has just run OnRatioEdited through textChanged, which writes the text for
    // that percentage: for a ratio of 30, FormatPrecalcMemory(30). This call replaces it with the
    // text for -1. With the two lines swapped, the dialog would open with the percentage's text.
    SetText(this, OC_PRECALCMEMORY, FormatPrecalcMemory(-1));
    SetText(this, OC_TEMPREGRATIO, std::to_string(MaxMemRatioForTempReg));
    // The same order as for the precalculated data: this has to follow the setting of
    // OC_TEMPREGRATIO to remain visible. It stays until the user edits the ratio.
    SetText(this, OC_TEMPREGMEMORY, FormatTempRegisterMemory(-1));
    SetText(this, OC_TABLEBASELEVELS, std::to_string(LichessLevels));
    SetChecked(this, OC_PROMPTHEURISTICS, PromptHeuristics != 0);
    SetChecked(this, OC_CLEARREGISTER, ClearRegisterOnStartSolving != 0);
    SetChecked(this, OC_CUSTOMSCHEDULER, CustomScheduler != 0);
    SetChecked(this, OC_SHOWMAINVARIANT, ShowMainVariant != 0);
    SetChecked(this, OC_MAINVARIANTSORT, UseMainVariantAsSortIndications != 0);
    SetChecked(this, OC_LOGMOVES, LogMoves != 0);
    // 0 selects "never" and 1 "always"; any other value selects "with Ctrl", so this row always
    // gets a choice, unlike the warning row below.
    SetChecked(this, MinimizeToTray == 0 ? OC_TRAYNEVER : MinimizeToTray == 1 ? OC_TRAYALWAYS : OC_TRAYWITHCTRL, true);
    // Any other value checks no button of the row.
    if (WarnAboutSecondInstanceOfProgram <= 2) {
        // Indexed by the option's value: 0 is none, 1 the status bar and 2 the message box, so a
        // stored 2 checks the middle button on the screen. The test above keeps the index from
        // running past the three elements.
        constexpr int kWarnButtons[] = {OC_WARNNONE, OC_WARNSTATUS, OC_WARNBOX};
        SetChecked(this, kWarnButtons[WarnAboutSecondInstanceOfProgram], true);
    }
    SetChecked(this, EnableManualEngineControl != 0 ? OC_MANUALON : OC_MANUALOFF, true);
    // The tooltips.
    for (const TToolTipUse& use : kToolTips) {
        // Asking for a plain QWidget matches fields, check boxes and radio buttons, so one loop
        // serves all kinds of controls.
        if (auto* control = Control<QWidget>(this, use.id))
            SetDialogToolTip(control, kToolTipTexts[use.text - 1]);
    }
}

// Runs on each change of a ratio field, whether typed or set by Fill, and updates the memory text
// beside it as a preview. The option itself keeps its value until the entries are applied.
void OptionsDialog::OnRatioEdited(int id)
{
    uint32_t percent = 0;
    // When the field cannot be read as a number, the memory text keeps what it showed before, and
    // the user may go on typing without a message.
    if (!ReadNumberField(this, id, percent))
        return;
    // Only the two ratio fields are connected to this method, so any other id means
    // OC_PRECALCRATIO. A third ratio field would need a branch of its own.
    if (id == OC_TEMPREGRATIO)
        SetText(this, OC_TEMPREGMEMORY, FormatTempRegisterMemory(static_cast<int32_t>(percent)));
    else
        SetText(this, OC_PRECALCMEMORY, FormatPrecalcMemory(static_cast<int32_t>(percent)));
}

// Applies the entries and closes the dialog, without calling SaveOptions itself. When applying
// fails, the dialog stays open so that the entries can be corrected.
void OptionsDialog::OnOk()
{
    // Filled in because ApplyOptionsDialog requires it; the value matters only to OnSaveSettings,
    // which tells the user that thread settings are not saved.
    bool threadSettingsChanged = false;
    if (!ApplyOptionsDialog(this, threadSettingsChanged))
        return;
    // Accepting comes first, so the dialog is already hidden when the main window is repainted
    // with the new options.
    accept();
    RepaintWindow();
}

// Does what OnOk does and also writes the options file. The entries are applied before saving, so
// an entry that is refused returns early and leaves the file untouched.
void OptionsDialog::OnSaveSettings()
{
    bool threadSettingsChanged = false;
    if (!ApplyOptionsDialog(this, threadSettingsChanged))
        return;
    // The messages belong to the dialog, which is still open at this point; that is why accept
    // comes after both of them.
    DialogPrompt prompt(this);
    if (threadSettingsChanged)
        prompt.Ask(InformationCaption(), TextForLanguage(kThreadSettingsNotSavedText),
            platform::PromptIcon::Information, platform::PromptButtons::Ok);
    // The settings stay in use; the file keeps its old content when it cannot be written.
    if (!SaveOptions())
        prompt.Ask(WarningCaption(), FileNotWrittenText(OptionsFilePath()), platform::PromptIcon::Warning,
            platform::PromptButtons::Ok);
    // Reached after a failed write too: the user has seen the warning, and the settings are in use
    // either way.
    accept();
    RepaintWindow();
}

// Blocks in exec until the dialog is accepted or rejected. The result code is not needed, since
// the button handlers have already applied the entries, and leaving the function destroys the
// dialog together with its controls.
void ShowOptionsDialog()
{
    OptionsDialog dialog(ProgramMainWindow());
    dialog.exec();
}

// Collects the raw entries and passes them to ApplyOptionsFields, whose result is returned
// unchanged; the numbers are still text here, and nothing is checked. It takes a plain QWidget and
// finds the fields by name, so it depends on the control ids and not on the OptionsDialog class.
bool ApplyOptionsDialog(QWidget* dialog, bool& threadSettingsChanged)
{
    TOptionsEntries entries;
    entries.threads = FieldText(dialog, OC_THREADS, kOptionsNumberFieldCap);
    entries.levels = FieldText(dialog, OC_LEVELS, kOptionsNumberFieldCap);
    entries.schedulerLevels = FieldText(dialog, OC_SCHEDULERLEVELS, kOptionsNumberFieldCap);
    entries.tablebaseLevels = FieldText(dialog, OC_TABLEBASELEVELS, kOptionsNumberFieldCap);
    // The two ratio fields are read with their own cap, separate from the one for the thread and
    // level numbers.
    entries.tempRegRatio = FieldText(dialog, OC_TEMPREGRATIO, kOptionsRatioFieldCap);
    entries.precalcRatio = FieldText(dialog, OC_PRECALCRATIO, kOptionsRatioFieldCap);
    // One button is enough for a row of two: when quick mode is not checked, the entry means safe
    // mode. Manual engine control below is read in the same way.
    entries.quickMode = IsChecked(dialog, OC_QUICKMODE);
    entries.customScheduler = IsChecked(dialog, OC_CUSTOMSCHEDULER);
    entries.mainVariantAsSortIndications = IsChecked(dialog, OC_MAINVARIANTSORT);
    entries.clearRegister = IsChecked(dialog, OC_CLEARREGISTER);
    entries.promptHeuristics = IsChecked(dialog, OC_PROMPTHEURISTICS);
    entries.showMainVariant = IsChecked(dialog, OC_SHOWMAINVARIANT);
    entries.logMoves = IsChecked(dialog, OC_LOGMOVES);
    // Only two of the three tray buttons are read. The choice "with Ctrl" is passed on as both
    // flags being false.
    entries.trayNever = IsChecked(dialog, OC_TRAYNEVER);
    entries.trayAlways = IsChecked(dialog, OC_TRAYALWAYS);
    // As with the tray, the third choice is left implicit: "status bar" arrives as warnNone and
    // warnBox both false. A further choice in this row would need a flag of its own to be told
    // apart.
    entries.warnNone = IsChecked(dialog, OC_WARNNONE);
    entries.warnBox = IsChecked(dialog, OC_WARNBOX);
    entries.manualEngineControl = IsChecked(dialog, OC_MANUALON);
    // Lets ApplyOptionsFields show its messages over this dialog. It is a local passed by pointer,
    // so it may be used only until the call returns.
    DialogPrompt prompt(dialog);
    return ApplyOptionsFields(entries, threadSettingsChanged, &prompt);
}
