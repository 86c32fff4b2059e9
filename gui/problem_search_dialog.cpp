/*
 * Lets the user set search criteria in a modal dialog and runs the search over the open
 * collection. One state object holds the criteria and a running flag: the constructor fills the
 * controls from it, OK reads them back field by field and stops at the first refusal, then raises
 * the flag and starts the search. The search calls back into the progress display, which hands on
 * window events, so a press on Stop can lower the flag in the middle of the run. The matches land
 * in program-wide lists, and the menu is refreshed after them.
 */
#include "gui/problem_search_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <limits>
#include <optional>

#include "board/chessboard.h"
#include "board/fen.h"
#include "gui/clipboard.h"
#include "gui/dialog_fields.h"
#include "gui/edit_boxes.h"
#include "gui/main_window.h"
#include "gui/menu_state.h"
#include "gui/solving.h"
#include "gui/startup.h"
#include "gui/view_state.h"
#include "heuristics/heuristic_flags.h"
#include "problems/heuristic_names.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "shell/language_texts.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"

TProblemSearchState& ProblemSearchState()
{
    // A single state lives as long as the program, so the criteria outlast the dialog and come
    // back at its next opening. The running flag in it is shared by OK, Stop, the search hooks and
    // the poll for file changes.
    static TProblemSearchState state;
    return state;
}

namespace {

// ControlName turns these ids into object names, and OK, the range reader and the progress display
// find their controls by those names. An id must therefore stay unique among these constants and
// the ids in kRangeRows; 1 and 2 are taken by the OK and Stop buttons.
constexpr int kTextEdit = 710;
constexpr int kTextLabel = 720;
constexpr int kCaseBox = 730;
constexpr int kBandBox = 815;
constexpr int kUnsolvedBox = 816;
constexpr int kFenLabel = 820;
constexpr int kFenEdit = 825;
constexpr int kTagLabel = 830;
constexpr int kTagBox = 835;
constexpr int kHeuristicsLabel = 840;
constexpr int kRelaxedBox = 842;
constexpr int kHeuristicsBox = 845;
constexpr int kProgressText = 850;
constexpr int kSafeModeBox = 855;
// Both caps count QString characters, not bytes: a Cyrillic text of 62 characters takes more than
// 62 bytes once it is stored as UTF-8.
constexpr int kTextCap = 62;
constexpr int kBoxCap = 127;

// Item values of the heuristics box that stand for more than their flag.
constexpr uint32_t kKingMoveItem = 5;
// 5, 6, 511 and 513 are not powers of two, so none of them can collide with an item whose value is
// a single flag bit. ApplyHeuristicItemValue turns them back into a flag and a mode.
constexpr uint32_t kKingMoveExceptionsItem = 6;
constexpr uint32_t kFfmPartiallyItem = 511;
constexpr uint32_t kFfmWithOthersItem = 513;

// The dialog's window, for the progress display; cleared when the dialog goes.
QPointer<QDialog> g_searchDialog;

// Each text holds Polish, English and Ukrainian in this order, and TextForLanguage picks one. The
// literals are UTF-8 and go through Utf8 before they reach a widget.
const TLanguageText kCaption = {"Znajdź", "Find", "Знайти"};
const TLanguageText kFromText = {"od", "from", "від"};
const TLanguageText kToText = {"do", "to", "до"};
const TLanguageText kStopText = {"&Stop", "&Stop", "&Cтоп"};
const TLanguageText kQuestionCaption = {"Pytanie", "Question", "Питання"};
const TLanguageText kQuestionText = {"Wybrane są heurystyki - poszukiwanie może być czasochłonne. Czy kontynuować?",
    "Search by heuristics is selected - such search may be time-consuming. Do you want to continue?",
    "Вибрано пошук за евристичними методами - такий пошук може зайняти багато часу. Ви хочете продовжити?"};
const TLanguageText kPendingText =
    {"Rozwiązywanie problemu w toku - do jego zakończenia przeszukiwanie problemów wg heurystyk nie jest dostępne.",
        "Problem solving is pending - search by heuristics is unavailable until solving is complete.",
        "Вирішення проблеми очікує на розгляд – пошук за евристичними методами недоступний до завершення вирішення."};
const TLanguageText kImproperFenText = {"Nieprawidłowy kod FEN.", "Improper FEN code.", "Недійсний код FEN."};
// A printf format: every translation has to keep %d before %0.1f and write the percent sign
// doubled, since ShowProblemSearchProgress passes an int and then a double. The line break is why
// the progress label is made two lines high.
const TLanguageText kProgressFormat = {"Znalezione problemy: %d...\n%0.1f%%", "Problems found: %d...\n%0.1f%%",
    "Знайдені проблеми: %d...\n%0.1f%%"};

struct TControlText {
    int id;
    TLanguageText text;
};
const TControlText kStaticTexts[] = {
    {kTextLabel,
        {"Szukaj w nazwie problemu\n(lub podaj FEN/id pozycji):", "Search in problem description\n(or provide FEN/id):",
            "Шукати в описі проблеми\n(або надайте FEN/id ):"}},
    {kFenLabel, {"Szukaj wg FEN (pozycja):", "Search by FEN code:", "Пошук за кодом FEN:"}},
    {kTagLabel, {"Szukaj wg taga:", "Search by tag:", "Пошук за тегом:"}},
    {kHeuristicsLabel, {"Szukaj wg heurystyk:", "Search by heuristics:", "Пошук за евристикою:"}},
};
const TControlText kCheckTexts[] = {
    {kCaseBox, {"Uwzgl.wielkość znaków", "Case sensitive", "Чутливий до регістру"}},
    {kBandBox,
        {"Tylko gdy czarny król na bandzie", "Only when black king on band",
            "Тільки тоді, коли чорний король на краю дошки"}},
    {kUnsolvedBox, {"Tylko nierozwiązane problemy", "Only unsolved problems", "Тільки невирішені проблеми"}},
    {kRelaxedBox, {"uwzgl.rozluźnianie heurystyk:", "Incl.relaxed heuristics:", "Вкл.розслаблену евристику:"}},
    {kSafeModeBox, {"Tylko z wymuszonym SafeMode", "Only with forced SafeMode", "Тільки з примусовим SafeMode"}},
};

// The nine range rows: label, "from" label and edit, "to" label and edit, limits, refusal.
struct TRangeRow {
    // Control ids of one row. Only fromEdit and toEdit are read back by OK; the other three name
    // labels. The refusal is shown when the pair of numbers is rejected.
    int label, fromLabel, fromEdit, toLabel, toEdit;
    TLanguageText text;
    TLanguageText refusal;
};
const TRangeRow kRangeRows[] = {
    {740, 742, 744, 746, 748, {"Mat w (ilość posunięć):", "Mate in (stipulation):", "Мат в (кількість ходів):"},
        {"Nieprawidłowy zakres ilości posunięć", "Improper number of moves", "Недійсна кількість ходів"}},
    {750, 752, 754, 756, 758, {"Ilość bierek na szachownicy:", "Num.of pieces on board:", "Кількість штук на дошці:"},
        {"Nieprawidłowy zakres ilości bierek na szachownicy.", "Improper number of pieces on chessboard.",
            "Неправильний діапазон штук (фігур+пішаків) на дошці."}},
    {770, 772, 774, 776, 778, {"w tym białych:", "including white pieces:", "У тому числі білі:"},
        {"Nieprawidłowy zakres ilości białych bierek na szachownicy.", "Improper number of white pieces on chessboard.",
            "Неправильна кількість білих штук (фігур+пішаків) на шаховій дошці."}},
    {760, 762, 764, 766, 768, {"Ilość figur na szachownicy:", "Num.of figures on board:", "Кількість фігур на дошці:"},
        {"Nieprawidłowy zakres ilości figur na szachownicy.", "Improper number of figures on chessboard.",
            "Недійсний діапазон для кількості фігур на дошці."}},
    {780, 782, 784, 786, 788, {"w tym białych:", "including white figures:", "У тому числі білі:"},
        {"Nieprawidłowy zakres ilości białych figur na szachownicy.", "Improper number of white figures on chessboard.",
            "Неправильна кількість білих фігур на шаховій дошці."}},
    {790, 792, 794, 796, 798, {"Ilość ciężkich figur:", "Number of major figures:", "Кількість основних фігур"},
        {"Nieprawidłowy zakres ilości ciężkich figur na szachownicy.",
            "Improper number of major figures on chessboard.",
            "Неправильна кількість основних фігур на шаховій дошці."}},
    {800, 801, 802, 803, 804, {"w tym białych:", "incl.white major figures:", "У тому числі білі:"},
        {"Nieprawidłowy zakres ilości białych ciężkich figur na szachownicy.",
            "Improper number of white major figures.", "Неправильна кількість білих основних фігур."}},
    {805, 806, 807, 808, 809, {"Ilość pionków:", "Number of pawns:", "Кількість пішаків:"},
        {"Nieprawidłowy zakres ilości pionków na szachownicy.", "Improper number of pawns on chessboard.",
            "Неправильна кількість пішаків на шаховій дошці."}},
    {810, 811, 812, 813, 814, {"w tym białych:", "Including white pawns:", "У тому числі білі:"},
        {"Nieprawidłowy zakres ilości białych pionków na szachownicy.", "Improper number of white pawns on chessboard.",
            "Неправильна кількість білих пішаків на шаховій дошці."}},
};

// The rows in the order the dialog shows them differ from the order OK reads them in: men,
// White's men, figures, White's figures. The reading order, as indexes of kRangeRows.
constexpr int kStipulationRow = 0;
// Each constant has to equal the position of its entry in kRangeRows. OnOk takes the edit ids and
// the refusal from that entry but names the criteria fields itself, so a moved row would store its
// numbers in another row's fields.
constexpr int kPiecesRow = 1;
constexpr int kWhitePiecesRow = 2;
constexpr int kFiguresRow = 3;
constexpr int kWhiteFiguresRow = 4;
constexpr int kMajorRow = 5;
constexpr int kWhiteMajorRow = 6;
constexpr int kPawnsRow = 7;
constexpr int kWhitePawnsRow = 8;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

std::string FirstCharacters(const QString& text, int cap) { return text.left(cap).toStdString(); }

// A range box: blanks around the text removed; empty gives `startValue`, else the leading decimal
// number, 0 without digits. A number that does not fit an int gives nothing: it is out of every
// range.
std::optional<int> ReadRangeNumber(const std::string& text, int startValue)
{
    // Only spaces are trimmed. A box of nothing but spaces counts as empty and gives the start
    // value, which is the lowest limit for a "from" box and the highest for a "to" box.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return startValue;
    const std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (const std::optional<int32_t> number = LeadingDecimalNumber(trimmed))
        return *number;
    // No number came out, for one of two reasons that must be told apart: "99999999999" has digits
    // but does not fit and gives nothing, while "abc" or a lone "-" has none and falls through to
    // 0.
    const size_t digit = trimmed.find_first_not_of("+-");
    const bool digits = digit != std::string::npos && trimmed[digit] >= '0' && trimmed[digit] <= '9';
    if (digits)
        return std::nullopt;
    // The 0 is then judged like a typed one: it is refused where the lowest limit is 1 or more,
    // and accepted in the rows that start at 0, such as pawns.
    return 0;
}

// A number that is missing or too large for the field leaves the field's former value in place
// instead of wrapping round. With an 8-bit unsigned field, 300 is not stored; a plain cast would
// have made it 44.
template <class T>
void StoreIfItFits(std::optional<int> value, T& field)
{
    if (value && *value >= std::numeric_limits<T>::min() && *value <= std::numeric_limits<T>::max())
        field = static_cast<T>(*value);
}

// The refusals of OK, in a box owned by the dialog. The box of a pending solve takes the
// information icon too: the prompt has no box without one.
void Refuse(QWidget* dialog, const char* text)
{
    DialogPrompt prompt(dialog);
    prompt.Ask(InformationCaption(), text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

bool IsAcceptedFen(const std::string& fen)
{
    // A placement alone is accepted too, as the search compares placements only.
    TOwnedChessboard scratch;
    // The parser's two remarks and the board it fills are dropped; only success counts here. What
    // the search gets is the FEN text itself.
    bool castlingMismatch = false, enPassantGiven = false;
    if (ParseFEN(*scratch, fen, castlingMismatch, enPassantGiven))
        return true;
    uint8_t squares[64] = {};
    return ParseFENPlacement(fen, squares);
}

}  // namespace

// Builds the heuristics list in bit order from the flag names, leaving out bits without a name and
// names that begin with a dot. Two flags give three items each, because the search can treat them
// in three ways; the additional items carry the special values instead of the flag.
std::vector<std::pair<std::string, uint32_t>> HeuristicSearchItems()
{
    std::vector<std::pair<std::string, uint32_t>> items;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t flag = 1u << bit;
        const std::string name = HeuristicName(flag);
        if (name.empty() || name[0] == '.')
            continue;
        if (flag == SH_DONTLETKINGOUTOFBAND) {
            items.emplace_back("SH_DONTLETKINGMOVE", kKingMoveItem);
            items.emplace_back("SH_DONTLETKINGMOVE with exceptions", kKingMoveExceptionsItem);
            items.emplace_back(name, flag);
        } else if (flag == SH_FINDFORCEDMATE) {
            items.emplace_back(name + " without other heuristics", flag);
            items.emplace_back(name + " with other heuristics", kFfmWithOthersItem);
            items.emplace_back(name + " partially with other heuristics", kFfmPartiallyItem);
        } else {
            items.emplace_back(name, flag);
        }
    }
    return items;
}

// Splits an item value into the flag and its mode. Both modes are reset first, so a mode from an
// earlier choice cannot stick to another heuristic. For example, 6 gives SH_DONTLETKINGOUTOFBAND
// with king move mode 2, 511 gives SH_FINDFORCEDMATE with mode -1, and the plain flag gives the
// same heuristic with mode 0.
void ApplyHeuristicItemValue(uint32_t value, TProblemSearchCriteria& criteria)
{
    criteria.m_cFfmMode = 0;
    criteria.m_ucKingMoveMode = 0;
    switch (value) {
    case kKingMoveItem:
    case kKingMoveExceptionsItem:
        criteria.m_nHeuristic = SH_DONTLETKINGOUTOFBAND;
        criteria.m_ucKingMoveMode = value == kKingMoveItem ? 1 : 2;
        break;
    case kFfmWithOthersItem:
    case kFfmPartiallyItem:
        criteria.m_nHeuristic = SH_FINDFORCEDMATE;
        criteria.m_cFfmMode = value == kFfmWithOthersItem ? 1 : -1;
        break;
    default: criteria.m_nHeuristic = value; break;
    }
}

// The comparison is exact, including case, and takes the lowest bit that matches. Names beginning
// with a dot, which the list leaves out, can still be typed. A text that matches no name gives 0,
// which means no heuristic.
uint32_t HeuristicFlagOfTypedName(const std::string& text)
{
    for (uint32_t bit = 0; bit < 32; ++bit)
        if (text == HeuristicName(1u << bit))
            return 1u << bit;
    return 0;
}

ProblemSearchDialog::ProblemSearchDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("problemSearchDialog");
    // A reference to the lasting criteria, not a copy: the resets below take effect even if the
    // dialog is cancelled afterwards.
    TProblemSearchCriteria& kept = ProblemSearchState().criteria;
    // The fields that are not kept start afresh at every opening.
    kept.m_wsTag.clear();
    kept.m_nHeuristic = 0;
    kept.m_cFfmMode = 0;
    kept.m_ucKingMoveMode = 0;
    kept.m_bIncludeRelaxed = false;

    // The title and the labels.
    setWindowTitle(Utf8(TextForLanguage(kCaption)));
    auto* grid = new QGridLayout(this);
    auto label = [this](int id, const TLanguageText& text) {
        auto* widget = new QLabel(Utf8(TextForLanguage(text)), this);
        widget->setObjectName(ControlName(id));
        return widget;
    };
    auto edit = [this](int id, const QString& text) {
        auto* widget = new QLineEdit(text, this);
        widget->setObjectName(ControlName(id));
        return widget;
    };
    // The caption comes from kCheckTexts, and an id without an entry there yields null, so a new
    // check box needs its line in that table first. The same holds for staticText and
    // kStaticTexts.
    auto check = [this](int id, bool checked) {
        for (const TControlText& entry : kCheckTexts)
            if (entry.id == id) {
                auto* box = new QCheckBox(Utf8(TextForLanguage(entry.text)), this);
                box->setObjectName(ControlName(id));
                box->setChecked(checked);
                return box;
            }
        return static_cast<QCheckBox*>(nullptr);
    };
    auto staticText = [&label](int id) {
        for (const TControlText& entry : kStaticTexts)
            if (entry.id == id)
                return label(id, entry.text);
        return static_cast<QLabel*>(nullptr);
    };

    // The kept values go into the controls as they are built.
    int row = 0;
    grid->addWidget(staticText(kTextLabel), row, 0, 2, 1);
    grid->addWidget(edit(kTextEdit, QString::fromStdString(kept.m_wsText)), row, 1, 1, 4);
    grid->addWidget(check(kCaseBox, kept.m_bCaseSensitive), ++row, 1, 1, 4);
    // The pairs stand in the order of kRangeRows, because the loop below uses one index for both.
    // A row added there needs its pair here too, or the loop reads past the end of this array.
    const int values[9][2] = {{kept.m_shStipulationFrom, kept.m_shStipulationTo},
        {kept.m_ucPiecesFrom, kept.m_ucPiecesTo}, {kept.m_ucWhitePiecesFrom, kept.m_ucWhitePiecesTo},
        {kept.m_ucFiguresFrom, kept.m_ucFiguresTo}, {kept.m_ucWhiteFiguresFrom, kept.m_ucWhiteFiguresTo},
        {kept.m_ucMajorFiguresFrom, kept.m_ucMajorFiguresTo},
        {kept.m_ucWhiteMajorFiguresFrom, kept.m_ucWhiteMajorFiguresTo}, {kept.m_ucPawnsFrom, kept.m_ucPawnsTo},
        {kept.m_ucWhitePawnsFrom, kept.m_ucWhitePawnsTo}};
    for (size_t i = 0; i < std::size(kRangeRows); ++i) {
        const TRangeRow& range = kRangeRows[i];
        ++row;
        grid->addWidget(label(range.label, range.text), row, 0);
        grid->addWidget(label(range.fromLabel, kFromText), row, 1);
        grid->addWidget(edit(range.fromEdit, QString::number(values[i][0])), row, 2);
        grid->addWidget(label(range.toLabel, kToText), row, 3);
        grid->addWidget(edit(range.toEdit, QString::number(values[i][1])), row, 4);
    }
    grid->addWidget(check(kBandBox, kept.m_bBlackKingOnBandOnly), ++row, 0, 1, 5);
    grid->addWidget(check(kUnsolvedBox, kept.m_bUnsolvedOnly), ++row, 0, 1, 5);
    ++row;
    grid->addWidget(staticText(kFenLabel), row, 0);
    grid->addWidget(edit(kFenEdit, QString::fromStdString(kept.m_strFen)), row, 1, 1, 4);
    grid->addWidget(staticText(kTagLabel), ++row, 0, 1, 5);
    // The tag box.
    auto* tags = new QComboBox(this);
    tags->setObjectName(ControlName(kTagBox));
    tags->setEditable(true);
    tags->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& tag : AllTagsSet)
        tags->addItem(QString::fromStdString(tag));
    // Qt selects the first item when a filled box was empty before. Without this reset the dialog
    // would open with the first tag chosen, and OK would search for it. The heuristics box is
    // reset for the same reason.
    tags->setCurrentIndex(-1);
    grid->addWidget(tags, ++row, 0, 1, 5);
    ++row;
    grid->addWidget(staticText(kHeuristicsLabel), row, 0);
    grid->addWidget(check(kRelaxedBox, false), row, 1, 1, 4);
    // The heuristics box.
    auto* heuristics = new QComboBox(this);
    heuristics->setObjectName(ControlName(kHeuristicsBox));
    heuristics->setEditable(true);
    heuristics->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& [text, value] : HeuristicSearchItems())
        heuristics->addItem(QString::fromStdString(text), value);
    heuristics->setCurrentIndex(-1);
    grid->addWidget(heuristics, ++row, 0, 1, 5);
    grid->addWidget(check(kSafeModeBox, kept.m_bForcedSafeModeOnly), ++row, 0, 1, 5);
    auto* progress = new QLabel(this);
    progress->setObjectName(ControlName(kProgressText));
    progress->setMinimumHeight(2 * progress->fontMetrics().height());
    grid->addWidget(progress, ++row, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName(ControlName(1));
    ok->setDefault(true);
    auto* stop = new QPushButton(Utf8(TextForLanguage(kStopText)), this);
    stop->setObjectName(ControlName(2));
    // A focused auto-default button takes the Enter key in a dialog. With this off, Enter goes to
    // OK even while Stop has the focus.
    stop->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(stop);
    grid->addLayout(buttons, row, 2, 1, 3);
    connect(ok, &QPushButton::clicked, this, &ProblemSearchDialog::OnOk);
    connect(stop, &QPushButton::clicked, this, &ProblemSearchDialog::reject);

    // Keep the dialog; focus the text.
    g_searchDialog = this;
    findChild<QLineEdit*>(ControlName(kTextEdit))->setFocus();
}

ProblemSearchDialog::~ProblemSearchDialog() = default;

// Escape and the window's close button arrive here as well as Stop. While a search runs, OnOk is
// still on the call stack below this call, so the dialog has to stay until the search returns.
void ProblemSearchDialog::reject()
{
    // During a search Stop only asks the search to end; the dialog closes with OK after it.
    if (ProblemSearchState().running.load(std::memory_order_relaxed)) {
        ProblemSearchState().running.store(false, std::memory_order_relaxed);
        return;
    }
    QDialog::reject();
}

// Reads both ends of a range, stores them, and only then judges them: both must be numbers, within
// the limits and in order. With limits 3 and 64, an empty "from" and "10" give 3 to 10 and pass,
// while "5" and "4" are refused. Refused values that fit are in the criteria all the same, and the
// caller's message relies on that.
template <class T>
bool ProblemSearchDialog::ReadRange(int fromId, int toId, T& from, T& to, int lowest, int highest)
{
    std::string fromText, toText;
    if (const auto* field = findChild<const QLineEdit*>(ControlName(fromId)))
        fromText = field->text().toStdString();
    if (const auto* field = findChild<const QLineEdit*>(ControlName(toId)))
        toText = field->text().toStdString();
    const std::optional<int> first = ReadRangeNumber(fromText, lowest);
    const std::optional<int> last = ReadRangeNumber(toText, highest);
    StoreIfItFits(first, from);
    StoreIfItFits(last, to);
    // The two presence tests come first, since the comparisons dereference both values.
    return first && last && lowest <= *first && *first <= *last && *last <= highest;
}

// Reads the controls into the lasting criteria in a fixed order and returns at the first refusal,
// leaving the dialog open with the user's input. Fields read before the refusal keep their new
// values.
void ProblemSearchDialog::OnOk()
{
    // The search hands on window events, so OK can be clicked again while it runs. This return
    // keeps a second search from starting inside the first.
    if (ProblemSearchState().running.load(std::memory_order_relaxed))
        return;
    TProblemSearchCriteria& kept = ProblemSearchState().criteria;
    auto checked = [this](int id) {
        const auto* box = findChild<const QCheckBox*>(ControlName(id));
        return box && box->isChecked();
    };
    // The text.
    kept.m_wsText = FirstCharacters(findChild<const QLineEdit*>(ControlName(kTextEdit))->text(), kTextCap);
    // The FEN.
    kept.m_strFen = FirstCharacters(findChild<const QLineEdit*>(ControlName(kFenEdit))->text(), kTextCap);
    // An empty FEN is accepted and skips the check. The check sees the text after it was cut to
    // the cap, which is the text the search will use.
    if (!kept.m_strFen.empty() && !IsAcceptedFen(kept.m_strFen)) {
        Refuse(this, TextForLanguage(kImproperFenText));
        return;
    }
    // Case.
    kept.m_bCaseSensitive = checked(kCaseBox);
    // The ranges.
    struct TPair {
        int row;
        int lowest;
        int highest;
    };
    // The fields are generic parameters because the criteria hold numbers of different types;
    // ReadRange takes its storage limits from the type it is given.
    auto read = [this](const TPair& pair, auto& from, auto& to) {
        const TRangeRow& range = kRangeRows[pair.row];
        if (ReadRange(range.fromEdit, range.toEdit, from, to, pair.lowest, pair.highest))
            return true;
        std::string text = TextForLanguage(range.refusal);
        // Works on the value ReadRange has just stored: with 400 typed as the upper number of
        // moves, the message gains "max = 300". A reversed range such as 5 to 4 gets the plain
        // refusal.
        if (pair.row == kStipulationRow && to > pair.highest)
            text += "\n\nmax = " + std::to_string(pair.highest);
        Refuse(this, text.c_str());
        return false;
    };
    // The chain stops at the first row that is refused, so the user sees one box at a time and the
    // later rows are not read.
    if (!read({kStipulationRow, 1, 300}, kept.m_shStipulationFrom, kept.m_shStipulationTo) ||
        !read({kPiecesRow, 3, 64}, kept.m_ucPiecesFrom, kept.m_ucPiecesTo) ||
        !read({kFiguresRow, 2, 64}, kept.m_ucFiguresFrom, kept.m_ucFiguresTo) ||
        !read({kWhitePiecesRow, 2, 63}, kept.m_ucWhitePiecesFrom, kept.m_ucWhitePiecesTo) ||
        !read({kWhiteFiguresRow, 1, 63}, kept.m_ucWhiteFiguresFrom, kept.m_ucWhiteFiguresTo) ||
        !read({kMajorRow, 0, 62}, kept.m_ucMajorFiguresFrom, kept.m_ucMajorFiguresTo) ||
        !read({kWhiteMajorRow, 0, 62}, kept.m_ucWhiteMajorFiguresFrom, kept.m_ucWhiteMajorFiguresTo) ||
        !read({kPawnsRow, 0, 62}, kept.m_ucPawnsFrom, kept.m_ucPawnsTo) ||
        !read({kWhitePawnsRow, 0, 62}, kept.m_ucWhitePawnsFrom, kept.m_ucWhitePawnsTo))
        return;
    // The check boxes.
    kept.m_bBlackKingOnBandOnly = checked(kBandBox);
    kept.m_bUnsolvedOnly = checked(kUnsolvedBox);
    kept.m_bForcedSafeModeOnly = checked(kSafeModeBox);
    // An item counts as chosen while the box shows its text.
    const auto* tags = findChild<const QComboBox*>(ControlName(kTagBox));
    // Typing into an editable box leaves its current index where it was, so the index alone could
    // report a tag the user has since overwritten. Comparing the texts settles it; typed text is
    // cut to the cap, a chosen item is taken whole.
    if (tags->currentIndex() >= 0 && tags->currentText() == tags->itemText(tags->currentIndex()))
        kept.m_wsTag = tags->itemText(tags->currentIndex()).toStdString();
    else
        kept.m_wsTag = FirstCharacters(tags->currentText(), kBoxCap);
    // The heuristic.
    const auto* heuristics = findChild<const QComboBox*>(ControlName(kHeuristicsBox));
    const int item = heuristics->currentIndex();
    if (item >= 0 && heuristics->currentText() == heuristics->itemText(item)) {
        // The item's value is used, not its text, because captions such as "with other heuristics"
        // are not names of a flag.
        ApplyHeuristicItemValue(heuristics->itemData(item).toUInt(), kept);
    } else {
        kept.m_nHeuristic = HeuristicFlagOfTypedName(FirstCharacters(heuristics->currentText(), kBoxCap));
        kept.m_cFfmMode = 0;
        kept.m_ucKingMoveMode = 0;
    }
    // The preparations.
    kept.m_bIncludeRelaxed = false;
    if (kept.m_nHeuristic != 0 || kept.m_bForcedSafeModeOnly) {
        // The preparations unload the global registers, which a running solve may hold.
        if (IsAnyProblemRunning()) {
            Refuse(this, TextForLanguage(kPendingText));
            return;
        }
        DialogPrompt prompt(this);
        if (prompt.Ask(TextForLanguage(kQuestionCaption), TextForLanguage(kQuestionText),
                platform::PromptIcon::Question, platform::PromptButtons::OkCancel) != platform::PromptAnswer::Ok)
            return;
        // Read only on this path, after the user has agreed; a search without heuristics and
        // without the SafeMode condition always runs with it false.
        kept.m_bIncludeRelaxed = checked(kRelaxedBox);
        // The button is not enabled again, because nothing after this point returns to the open
        // dialog: the search ends and the dialog closes.
        findChild<QPushButton*>(ControlName(1))->setEnabled(false);
    }
    // Run the search.
    ProblemSearchState().running.store(true, std::memory_order_relaxed);
    TrimSearchTextIfFen(kept.m_wsText);
    // Lowers the flag on every way out, including an exception from the search. A flag left up
    // would make OK do nothing, turn Stop into a mere request and hold off the poll that offers to
    // reload a changed file.
    struct TLowerFlag {
        ~TLowerFlag() { ProblemSearchState().running.store(false, std::memory_order_relaxed); }
    } lower;
    RunProblemSearch(kept);
    // A stopped search ends here too and counts as OK. Closing through done bypasses reject, so
    // the flag, which is still up after a full run, does not hold the dialog open.
    done(kSearchDialogOk);
}

int ShowSearchDialog()
{
    // The dialog lives on the stack and is gone when this returns, which also clears
    // g_searchDialog. Any result other than OK is reported as cancel.
    ProblemSearchDialog dialog(ProgramMainWindow());
    return dialog.exec() == kSearchDialogOk ? kSearchDialogOk : kSearchDialogCancel;
}

void ShowProblemSearchProgress(double fraction, uint32_t found)
{
    // Only with the dialog open.
    if (!g_searchDialog)
        return;
    // The progress text.
    if (auto* progress = g_searchDialog->findChild<QLabel*>(ControlName(kProgressText))) {
        char text[256];
        // The fraction runs from 0 to 1: 0.256 with 12 found shows "Problems found: 12..." and
        // "25.6%" below it.
        std::snprintf(text, sizeof text, TextForLanguage(kProgressFormat), static_cast<int>(found), fraction * 100.0);
        progress->setText(Utf8(text));
        progress->repaint();
    }
    // The dialog is modal: input reaches it alone, and Stop comes in here.
    QApplication::processEvents();
}

// Runs the search on the calling thread and returns when it has ended or was stopped. The hooks
// tie it to the window: the flag that Stop lowers, the progress display, the shown problem's
// number and the care of the view.
void RunProblemSearch(const TProblemSearchCriteria& criteria)
{
    // The heuristics' preparations set every problem's boards up anew and give back the data of
    // those not shown: a stopped solve's thread, which may still play its key there, ends first.
    if (criteria.m_nHeuristic != 0 || criteria.m_bForcedSafeModeOnly)
        WaitForSolvingThreadsOf(nullptr);
    TProblemSearchHooks hooks;
    hooks.m_pRunning = &ProblemSearchState().running;
    hooks.m_fnProgress = ShowProblemSearchProgress;
    if (const TChessProblem* shown = CurrentProblemPtr())
        hooks.m_nCurrentProblem = shown->m_nNumber;
    // A problem the search prepares loses its redo entries. The board is drawn again only when the
    // problem was reset and is the one on show.
    hooks.m_fnPrepareView = [](TChessProblem& problem, bool reset) {
        ViewState().redoList.erase(problem.m_nNumber);
        if (reset && CurrentProblemPtr() == &problem)
            ShowProblemCurrentBoard(problem);
    };
    // Cleared before the search starts, because window events are handled while it runs and would
    // otherwise still find the matches of the previous search.
    ProblemSearchMatches.clear();
    TProblemSearchResult result = SearchProblems(OpenCollection(), criteria, hooks);
    ProblemSearchMatches = std::move(result.m_vecMatches);
    ProblemSearchRemarks = std::move(result.m_vecRemarks);
    ProblemSearchMatchIndex = 0;
    // Comes last, when the matches, the remarks and the index all belong to the new search.
    RefreshMenuState();
}
