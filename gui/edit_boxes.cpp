#include "gui/edit_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "gui/board_view.h"
#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/prompt.h"
#include "gui/variants.h"
#include "gui/view_layout.h"
#include "gui/view_state.h"
#include "problems/problem_file.h"
#include "problems/problem_texts.h"
#include "problems/program_options.h"
#include "shell/edit_refusals.h"

namespace {

constexpr uint16_t kDescriptionBoxId = 500;
constexpr uint16_t kProblemBoxId = 501;
constexpr uint16_t kTagBoxId = 503;
constexpr uint16_t kVariantBoxId = 504;
constexpr uint16_t kCommentBoxId = 505;
// The description box is at most this wide and at least this high.
constexpr int kDescriptionMaxWidth = 490;
constexpr int kDescriptionMinHeight = 20;
constexpr QRect kCommentBoxRect(50, 470, 570, 23);
constexpr int kComboHeight = 20;
// Characters read from the boxes.
constexpr int kNumberChars = 31;
constexpr int kEntryChars = 1023;
constexpr int kDescriptionChars = 1000;
// The right edge of the tag and variant boxes when no description was painted.
constexpr int kViewRight = 623;

constexpr const char* kThreadsHelpText =
    "Click the button with the thread icon at its bottom to decrease number of engine threads or at its top in "
    "order to increase number of engine threads.\n\nOpen Options dialog box to be able to change also number of "
    "levels of multithreading (by default only various possibilities of the first move are analyzed in parallel, "
    "unless your processor has at least 6 cores - in such case two levels of multithreading are selected by "
    "default)";

void Inform(const std::string& text)
{
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask("Information", text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

int DescriptionRight()
{
    const BoardView* view = MainBoardView();
    const int right = view ? view->HitAreas().description.right() : kViewRight;
    return right > kHitMoveBack.left() ? right : kViewRight;
}

// The open box of control `id`; null when it is closed.
const QWidget* OpenBox(uint16_t id)
{
    switch (id) {
    case kDescriptionBoxId: return InPlaceEditors().description.widget.data();
    case kProblemBoxId: return InPlaceEditors().problemList.widget.data();
    case kTagBoxId: return InPlaceEditors().tag.widget.data();
    case kVariantBoxId: return InPlaceEditors().variantName.widget.data();
    case kCommentBoxId: return InPlaceEditors().comment.widget.data();
    default: return nullptr;
    }
}

bool IsAccelerator(QKeyCombination keys)
{
    const auto table = AcceleratorTable();
    return std::any_of(table.begin(), table.end(), [keys](const TAccelerator& a) { return a.keys == keys; });
}

// Enter and Escape in a box, and the loss of its focus, which closes it as its notification does.
class TBoxEvents : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                return HandleBoxKey(key != Qt::Key_Escape);
        }
        // The accelerators come before the problem list's own keys, as they do before any box
        // that leaves them on.
        if (event->type() == QEvent::ShortcutOverride && !AcceleratorsBlockedByBoxes() &&
            IsAccelerator(static_cast<QKeyEvent*>(event)->keyCombination())) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // Popups and other windows (message boxes) take the focus for a while only.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                NotifyFocusLost(watched);
        }
        return false;
    }

private:
    static void NotifyFocusLost(QObject* watched)
    {
        QWidget* box = qobject_cast<QWidget*>(watched);
        if (box && qobject_cast<QComboBox*>(box->parentWidget()))
            box = box->parentWidget();
        if (!box)
            return;
        // The focus may have moved inside the box (a combo box and its edit field), or into a
        // window the box owns: a combo box's opened list is a popup window of its own, which
        // isAncestorOf does not look into.
        for (const QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
            if (focus == box)
                return;
        }
        // A box on its way out (hidden, deleted later) may still lose the focus to its successor.
        const uint16_t id = static_cast<uint16_t>(box->property("controlId").toInt());
        if (id != 0 && box == OpenBox(id))
            ExecuteCommand(id, kFocusLost, box);
    }
};

TBoxEvents& BoxEvents()
{
    static TBoxEvents events;
    return events;
}

void Watch(QWidget* box, uint16_t id)
{
    box->setObjectName(QString("c%1").arg(id));
    box->setProperty("controlId", id);
    box->installEventFilter(&BoxEvents());
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(&BoxEvents());
}

QLineEdit* MakeEditBox(uint16_t id, const QRect& rect, const std::string& text)
{
    QWidget* view = MainView.data();
    if (!view)
        return nullptr;
    auto* box = new QLineEdit(view);
    box->setGeometry(rect);
    box->setText(QString::fromStdString(text));
    Watch(box, id);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, id] { ExecuteCommand(id, kTextChanged, box); });
    box->show();
    box->setFocus();
    return box;
}

// The problem list. Qt emits activated also for a step through the closed box (the arrow keys,
// the wheel), where the box stays open; only a pick in the opened list is the final choice.
class TProblemListBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Whether the choice just taken was picked in the opened list.
    bool TakeListPick() { return std::exchange(m_bListShown, false); }
    // A pick in the list changes the selection and then takes it: the change goes to the
    // problem, and the taking of that same choice goes nowhere again.
    void NoteSelectionChange(std::optional<uint32_t> number) { m_nChangedTo = number; }
    bool TakeChangedTo(uint32_t number) { return std::exchange(m_nChangedTo, std::nullopt) == number; }
    void showPopup() override
    {
        m_bListShown = true;
        QComboBox::showPopup();
    }

protected:
    // The box gets the keys and the wheel only while its list is closed.
    void keyPressEvent(QKeyEvent* event) override
    {
        m_bListShown = false;
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        m_bListShown = false;
        QComboBox::wheelEvent(event);
    }

private:
    bool m_bListShown = false;
    std::optional<uint32_t> m_nChangedTo;
};

template <class Box = QComboBox>
Box* MakeComboBox(uint16_t id, const QRect& rect)
{
    QWidget* view = MainView.data();
    if (!view)
        return nullptr;
    auto* box = new Box(view);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(rect);
    Watch(box, id);
    return box;
}

void ShowCombo(QComboBox& box, const QString& prompt)
{
    if (!prompt.isEmpty())
        box.setEditText(prompt);
    if (box.lineEdit())
        box.lineEdit()->selectAll();
    box.show();
    box.setFocus();
}

// The stored variant the line matched best, writable.
TProblemTexts* WritableVariant(TChessProblem& problem, const TProblemTexts* variant)
{
    for (auto& [name, texts] : problem.m_mapLanguageTexts) {
        if (&texts == variant)
            return &texts;
    }
    return nullptr;
}

std::optional<uint32_t> ExistingProblemNumber(const std::string& text)
{
    const std::optional<int32_t> number = LeadingDecimalNumber(text);
    if (!number || *number < 0)
        return std::nullopt;
    const auto value = static_cast<uint32_t>(*number);
    if (!OpenCollection().m_mapProblems.contains(value))
        return std::nullopt;
    return value;
}

}  // namespace

void OpenDescriptionEdit()
{
    // One editor at a time; none on a problem that takes no edit.
    TChessProblem* problem = CurrentProblemPtr();
    const BoardView* view = MainBoardView();
    if (InPlaceEditors().description.widget || !problem || !view || ShownProblemRefuses(TProblemEdit::Entry))
        return;
    // The box's place.
    QRect rect = view->HitAreas().description;
    while (rect.width() > kDescriptionMaxWidth)
        rect.adjust(10, 0, -10, 0);
    while (rect.height() < kDescriptionMinHeight)
        rect.adjust(0, -1, 0, 1);
    // Open the box.
    QLineEdit* box = MakeEditBox(kDescriptionBoxId, rect, problem->m_wsDescription);
    if (!box)
        return;
    InPlaceEditors().description.widget = box;
    InPlaceEditors().description.target = &problem->m_wsDescription;
    InPlaceEditors().description.original = problem->m_wsDescription;
    UpdateAcceleratorState();
}

void CommitDescriptionEdit()
{
    const auto* box = qobject_cast<const QLineEdit*>(InPlaceEditors().description.widget.data());
    if (!box || !InPlaceEditors().description.target)
        return;
    *InPlaceEditors().description.target = box->text().toStdString();
    RefreshMenuState();
    RepaintWindow();
}

void EditMoveComment()
{
    TChessProblem* problem = CurrentProblemPtr();
    TChessboard* board = DisplayedBoard;
    // Only a move played in the line, of a problem that takes edits.
    if (!problem || !board || IsShownStartBoard(*problem, board) || board->halfMovesLeft >= board->taskHalfMoves ||
        ShownProblemRefuses(TProblemEdit::Entry))
        return;
    // The matching variant.
    const uint16_t mainCount = problem->CountMatchingMovesForLanguage(board, {});
    const TProblemTexts* best = nullptr;
    const uint16_t bestCount = problem->CountMatchingMovesAnyLanguage(board, {}, &best);
    const size_t i = static_cast<size_t>(board->taskHalfMoves - board->halfMovesLeft - 1);
    TVariantMove* target = nullptr;
    if (TProblemTexts* main = problem->GetLanguageTexts(); main && i < mainCount && i < main->moves.size()) {
        target = &main->moves[i];
    } else if (TProblemTexts* other = WritableVariant(*problem, best);
               other && i < bestCount && i < other->moves.size()) {
        target = &other->moves[i];
    } else {
        Inform("You can add comments only to moves that belong to a variant");
        return;
    }
    InPlaceEditors().commentTarget = target;
    // Open the comment box.
    OpenCommentEdit();
}

void OpenCommentEdit()
{
    if (InPlaceEditors().comment.widget || !InPlaceEditors().commentTarget || ShownProblemRefuses(TProblemEdit::Entry))
        return;
    QLineEdit* box = MakeEditBox(kCommentBoxId, kCommentBoxRect, InPlaceEditors().commentTarget->comment);
    if (!box)
        return;
    InPlaceEditors().comment.widget = box;
    InPlaceEditors().comment.target = &InPlaceEditors().commentTarget->comment;
    InPlaceEditors().comment.original = InPlaceEditors().commentTarget->comment;
    UpdateAcceleratorState();
}

void CommitCommentEdit()
{
    // Read the box.
    InPlaceEditors().commentRefused = false;
    const auto* box = qobject_cast<const QLineEdit*>(InPlaceEditors().comment.widget.data());
    if (!box || !InPlaceEditors().comment.target)
        return;
    std::string text = box->text().toStdString();
    const auto bracket = std::remove(text.begin(), text.end(), ']');
    if (bracket != text.end()) {
        text.erase(bracket, text.end());
        InPlaceEditors().commentRefused = true;
    }
    *InPlaceEditors().comment.target = text;
    RefreshMenuState();
    RepaintWindow();
}

void OpenProblemCombo(bool withDescriptions)
{
    // Save the changes (nothing is asked about a running solve); one box at a time.
    {
        TLeaving leaving;
        if (!leaving.Owner() || !leaving.AskAboutThreads(TThreadQuestion::None) || !leaving.AskToSave(false))
            return;
    }
    if (InPlaceEditors().problemList.widget)
        return;
    const BoardView* view = MainBoardView();
    if (!view || !CurrentProblemPtr())
        return;
    // The box's width.
    const uint32_t highest = HighestProblemNumber();
    const int digits = static_cast<int>(std::to_string(highest).size());
    const int width = 2 * (5 * digits + 10) + (withDescriptions ? 250 : 0);
    const QRect button = view->HitAreas().number;
    QRect rect;
    if (withDescriptions) {
        rect = QRect(QPoint(400, button.top() + 27), QPoint(634, button.top() + 27 + kComboHeight));
    } else {
        const int right = button.width() < width ? button.left() + width : button.right();
        rect = QRect(QPoint(button.left(), button.top() + 2), QPoint(right, button.top() + 2 + kComboHeight));
    }
    TProblemListBox* box = MakeComboBox<TProblemListBox>(kProblemBoxId, rect);
    if (!box)
        return;
    // The width above counts narrow system digits: the box grows until the largest number shows.
    box->setMinimumContentsLength(digits);
    if (const int needed = box->minimumSizeHint().width(); !withDescriptions && rect.width() < needed) {
        rect.setWidth(needed);
        box->setGeometry(rect);
    }
    // Fill and show it.
    FillProblemCombo(*box, withDescriptions);
    InPlaceEditors().problemList.widget = box;
    ViewState().problemListBoxOpen.store(true);
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
        [box] { ExecuteCommand(kProblemBoxId, kSelectionChanged, box); });
    QObject::connect(box, &QComboBox::activated, box, [box] {
        if (box->TakeListPick())
            ExecuteCommand(kProblemBoxId, kSelectionEndedOk, box);
    });
    box->show();
    box->setFocus();
    UpdateAcceleratorState();
}

void FillProblemCombo(QComboBox& box, bool withDescriptions)
{
    box.clear();
    int current = -1;
    const TChessProblem* shown = CurrentProblemPtr();
    for (const auto& [number, problem] : OpenCollection().m_mapProblems) {
        QString entry = QString::number(number);
        if (withDescriptions) {
            entry = QString::fromStdString(ProblemListHead(number, *problem)) +
                QString::fromStdString(problem->m_wsDescription).left(kDescriptionChars);
        }
        if (problem.get() == shown)
            current = box.count();
        box.addItem(entry);
    }
    box.setCurrentIndex(current);
}

void CommitProblemNumberEdit()
{
    // Go to the typed number.
    const std::string text = ComboBoxText(InPlaceEditors().problemList.widget.data(), kNumberChars);
    if (const std::optional<uint32_t> number = ExistingProblemNumber(text))
        GoToProblem(*number, true, true, 1);
    CloseProblemListBox();
    CloseTagEditor();
    CloseVariantNameBox();
}

void OnProblemComboSelect(uint16_t notification, QObject* control)
{
    // A selection of the box.
    const auto* box = qobject_cast<const QComboBox*>(control);
    if (!box || box != InPlaceEditors().problemList.widget.data())
        return;
    const int index = box->currentIndex();
    const std::string text = index < 0 ? std::string() : box->itemText(index).left(kEntryChars).toStdString();
    const std::optional<uint32_t> number = ExistingProblemNumber(text);
    auto* list = dynamic_cast<TProblemListBox*>(InPlaceEditors().problemList.widget.data());
    const bool changedThere = number && notification == kSelectionEndedOk && list && list->TakeChangedTo(*number) &&
        CurrentProblemPtr() && CurrentProblemPtr()->m_nNumber == *number;
    if (number && !changedThere)
        GoToProblem(*number, true, true, 1);
    if (list && notification == kSelectionChanged)
        list->NoteSelectionChange(number);
    if (notification == kSelectionEndedOk)
        CloseProblemListBox();
}

void OpenTagCombo(bool remove)
{
    // One box at a time; none on a problem that takes no edit.
    const BoardView* view = MainBoardView();
    if (InPlaceEditors().tag.widget || !view || !CurrentProblemPtr() || ShownProblemRefuses(TProblemEdit::Entry))
        return;
    const QRect rect(QPoint(kHitMoveBack.left(), kHitTag.bottom() + 5),
        QPoint(DescriptionRight(), kHitTag.bottom() + 5 + kComboHeight - 1));
    QComboBox* box = MakeComboBox(kTagBoxId, rect);
    if (!box)
        return;
    // Fill it.
    InPlaceEditors().tagBoxRemoves = remove;
    if (!FillTagCombo(*box, remove)) {
        delete box;
        Inform("No tags are assigned to this problem");
        return;
    }
    // Show it.
    InPlaceEditors().tag.widget = box;
    ShowCombo(*box, remove ? "Select tag/label to remove" : "Select or enter tag/label");
    UpdateAcceleratorState();
}

bool FillTagCombo(QComboBox& box, bool remove)
{
    box.clear();
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return false;
    for (const std::string& tag : AllTagsSet) {
        if (problem->m_setTags.contains(tag) == remove)
            box.addItem(QString::fromStdString(tag));
    }
    // Tags of the problem that the known set lacks can still be removed.
    if (remove) {
        for (const std::string& tag : problem->m_setTags) {
            if (!AllTagsSet.contains(tag))
                box.addItem(QString::fromStdString(tag));
        }
    }
    box.setCurrentIndex(-1);
    return !remove || box.count() > 0;
}

void OpenVariantNameCombo()
{
    // One box at a time. Saving and deleting a variant are edits: none on a problem that takes
    // none.
    const BoardView* view = MainBoardView();
    const uint8_t mode = InPlaceEditors().variantDialogMode;
    const bool edits = mode == 0 || mode == 3;
    if (InPlaceEditors().variantName.widget || !view || !CurrentProblemPtr() ||
        (edits && ShownProblemRefuses(TProblemEdit::Entry)))
        return;
    const QRect mark = view->HitAreas().mainVariantMark;
    const int top = (mark.isEmpty() ? kHitTag.bottom() : mark.bottom()) + 5;
    const QRect rect(QPoint(kHitMoveBack.left(), top), QPoint(DescriptionRight(), top + kComboHeight - 1));
    QComboBox* box = MakeComboBox(kVariantBoxId, rect);
    if (!box)
        return;
    // Fill and show it.
    FillVariantNameCombo(*box);
    InPlaceEditors().variantName.widget = box;
    ShowCombo(*box, "Select/enter name");
    UpdateAcceleratorState();
}

void FillVariantNameCombo(QComboBox& box)
{
    box.clear();
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    const std::string main = MainVariantName(LanguageId);
    if (InPlaceEditors().variantDialogMode == 0)
        box.addItem(QString::fromStdString(main));
    for (const auto& [name, variant] : problem->m_mapLanguageTexts) {
        if (InPlaceEditors().variantDialogMode == 0 && name == main)
            continue;
        box.addItem(QString::fromStdString(name));
    }
    box.setCurrentIndex(-1);
}

void CloseVariantNameBox()
{
    QWidget* box = InPlaceEditors().variantName.widget.data();
    if (!box)
        return;
    InPlaceEditors().variantName.widget.clear();
    box->hide();
    box->deleteLater();
    UpdateAcceleratorState();
    RepaintWindow();
    RefreshMenuState();
}

std::string ComboBoxText(const QWidget* box, int maxChars)
{
    const auto* combo = qobject_cast<const QComboBox*>(box);
    return combo ? combo->currentText().left(maxChars).toStdString() : std::string();
}

void ShowThreadsHelp() { Inform(kThreadsHelpText); }

std::optional<int32_t> LeadingDecimalNumber(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    // from_chars takes a minus sign but no plus sign.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

int ParseIntOrDefault(const std::string& text, int defaultValue)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return defaultValue;
    const size_t last = text.find_last_not_of(' ');
    const std::string trimmed = text.substr(first, last - first + 1);
    const std::optional<int32_t> number = LeadingDecimalNumber(trimmed);
    if (number)
        return *number;
    // Digits that do not fit an int name no value; a text without digits reads as 0.
    const size_t digit = trimmed.find_first_not_of("+-");
    const bool digits = digit != std::string::npos && trimmed[digit] >= '0' && trimmed[digit] <= '9';
    return digits ? defaultValue : 0;
}

bool AcceleratorsBlockedByBoxes()
{
    return InPlaceEditors().description.widget || InPlaceEditors().comment.widget || InPlaceEditors().tag.widget ||
        InPlaceEditors().variantName.widget;
}

bool HandleBoxKey(bool enter)
{
    const bool anyOpen = AcceleratorsBlockedByBoxes() || InPlaceEditors().problemList.widget;
    if (!anyOpen)
        return false;
    if (enter) {
        if (InPlaceEditors().problemList.widget)
            CommitProblemNumberEdit();
        if (InPlaceEditors().tag.widget)
            ApplyTagBox();
        if (InPlaceEditors().variantName.widget)
            ApplyVariantNameBox();
        if (InPlaceEditors().description.widget)
            CloseDescriptionEditor(false);
        if (InPlaceEditors().comment.widget)
            CloseCommentEditor(false);
        return true;
    }
    CloseDescriptionEditor(true);
    CloseCommentEditor(true);
    CloseProblemListBox();
    CloseTagEditor();
    CloseVariantNameBox();
    return true;
}
