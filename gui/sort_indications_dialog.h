#pragma once
// The sort-indications dialog (command 171, Ctrl+W, and the heuristics dialog's button): the
// stored sort indications of one problem as one line of text, which OK replaces. Each dialog
// holds its own problem, so that dialogs opened over each other edit their own problems, and
// every dialog runs on the GUI thread. Its texts are English in every language; only its error
// message follows LanguageId.

#include <QDialog>

#include <string>

class TChessProblem;
struct TChessboard;

class SortIndicationsDialog : public QDialog {
    Q_OBJECT

public:
    // Shows the problem's current sort indications in field 1007.
    SortIndicationsDialog(TChessProblem* problem, QWidget* parent = nullptr);
    TChessProblem* Problem() const { return m_pProblem; }

private:
    void OnOk();

    TChessProblem* m_pProblem;
    // The problem was in the open collection at opening: OK first checks that it still is.
    bool m_bInCollection;
};

// Runs the dialog modally over the main window for the problem of `board`, on the GUI thread
// (from another thread the caller waits for it there); returns when it has ended. A board
// without a problem opens nothing.
void ShowSortIndicationsDialog(const TChessboard& board);

// The longest text OK takes from the field.
constexpr int kSortIndicationsFieldCap = 1022;
// Replaces the problem's stored sort indications with those of `text` (trimmed). On an error the
// problem keeps the ones it had and `error` is the message to show in the current language.
bool ApplySortIndicationsText(TChessProblem& problem, const std::string& text, std::string& error);
