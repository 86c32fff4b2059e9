/*
 * Edits a problem's sort indications as one line of text. The constructor turns the stored
 * indications into text, and OK sends the edited text through the parser back into the same
 * problem, closing the dialog only on success. The dialog holds a bare pointer, so before OK uses
 * it the open collection is searched for that problem under CollectionLock.
 */
#include "gui/sort_indications_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <stdexcept>

#include "board/chessboard.h"
#include "gui/dialog_fields.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/startup.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "shell/edit_refusals.h"
#include "shell/language_texts.h"

namespace {

constexpr int kFieldId = 1007;
constexpr const char* kSyntaxText = "Syntax: [ ~ ] [n.] [F] f1 [| - | : | > ] f2 [ + ]";
constexpr const char* kInvalidPrefix = "Invalid description of SortIndication";
constexpr const char* kInvalidPrefixPolish = "Niepoprawny opis SortIndication";

// Compares addresses only and never reads through `problem`, so it can be asked about a problem
// that has since been deleted.
bool InOpenCollection(const TChessProblem* problem)
{
    std::lock_guard guard(CollectionLock);
    for (const auto& [number, held] : OpenCollection().m_mapProblems) {
        if (held.get() == problem)
            return true;
    }
    return false;
}

// The reader's errors are English; the Polish setting names an unreadable indication in Polish.
std::string ErrorForLanguage(const std::string& what)
{
    // Only the prefix is exchanged and the rest is kept: "Invalid description of SortIndication:
    // x" becomes "Niepoprawny opis SortIndication: x". Other messages stay English.
    if (LanguageId == 0 && what.starts_with(kInvalidPrefix))
        return kInvalidPrefixPolish + what.substr(std::string_view(kInvalidPrefix).size());
    return what;
}

QPushButton* Button(QDialog* dialog, int id, const char* text)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(ControlName(id));
    // Qt makes buttons in a dialog auto-default; with that off, Enter in the field presses OK, the
    // one button set as default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Membership is recorded at opening because a problem outside the collection can be edited too;
// OnOk must not take its absence for a reload.
SortIndicationsDialog::SortIndicationsDialog(TChessProblem* problem, QWidget* parent)
    : QDialog(parent), m_pProblem(problem), m_bInCollection(InOpenCollection(problem))
{
    setObjectName("sortIndicationsDialog");
    setWindowTitle("Sort indications");
    auto* field = new QLineEdit(this);
    field->setObjectName(ControlName(kFieldId));
    auto* syntax = new QLabel(kSyntaxText, this);
    syntax->setObjectName(ControlName(1800));
    QPushButton* ok = Button(this, 1, "&OK");
    QPushButton* cancel = Button(this, 2, "&Cancel");
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field);
    layout->addWidget(syntax);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SortIndicationsDialog::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    field->setText(QString::fromStdString(SortIndicationsMapToText(problem->m_sortIndications)));
    field->setFocus();
}

void SortIndicationsDialog::OnOk()
{
    // A reload of the file while the dialog was open took the problem away: nothing is left to
    // edit.
    if (m_bInCollection && !InOpenCollection(m_pProblem)) {
        // This must come before ApplySortIndicationsText, which dereferences the pointer.
        reject();
        return;
    }
    std::string text;
    ReadFieldText(this, kFieldId, kSortIndicationsFieldCap, text);
    std::string error;
    if (ApplySortIndicationsText(*m_pProblem, text, error)) {
        accept();
        return;
    }
    // The dialog stays open with the typed text after the message, so the entry can be corrected.
    DialogPrompt prompt(this);
    prompt.Ask(InformationCaption(), error, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

bool ApplySortIndicationsText(TChessProblem& problem, const std::string& text, std::string& error)
{
    try {
        // The parser gets the problem's own map and no copy is kept here, so keeping the old
        // indications on an error rests on the parser.
        ParseSortIndicationsText(problem.m_sortIndications, TrimBlanks(text));
    } catch (const std::exception& e) {
        error = ErrorForLanguage(e.what());
        return false;
    }
    return true;
}

void ShowSortIndicationsDialog(const TChessboard& board)
{
    TChessProblem* problem = board.problem;
    if (!problem)
        return;
    const auto run = [problem] {
        // Asked on the GUI thread, which changes the collection.
        if (RefusesEdit(*problem, TProblemEdit::Entry))
            return;
        SortIndicationsDialog dialog(problem, ProgramMainWindow());
        dialog.exec();
    };
    // A blocking queued call from the GUI thread to itself would deadlock, hence the direct call.
    // Another calling thread must not hold CollectionLock, which the dialog takes while that
    // thread waits.
    if (IsGuiThread())
        run();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}
