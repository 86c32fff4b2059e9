#pragma once
// The problem search dialog ("Find problem...", Ctrl+F): it reads and checks the criteria, runs
// the search over the open collection while it stays on screen and closes with OK; the window
// then shows the first match. Most criteria are kept for the life of the program and shown again
// at the next opening. A search by heuristics shows its progress in the dialog and hands the
// dialog's events on at every tenth problem, so that Stop can end it. GUI thread only.

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "solve/problem_search.h"

struct TProblemSearchState {
    // The kept criteria; the tag, the heuristic fields and the relaxed flag are set afresh at
    // every OK.
    TProblemSearchCriteria criteria;
    // Set while a search runs; Stop clears it and the search then examines no further problem.
    std::atomic<bool> running{false};
};
// The dialog's state, one object for the program's run, made on first use.
TProblemSearchState& ProblemSearchState();

// The dialog's results.
constexpr int kSearchDialogOk = 1;
constexpr int kSearchDialogCancel = 2;

class ProblemSearchDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProblemSearchDialog(QWidget* parent = nullptr);
    ~ProblemSearchDialog() override;

    void reject() override;

private:
    void OnOk();
    // Reads one range pair into `from` and `to`; false when it is refused.
    template <class T>
    bool ReadRange(int fromId, int toId, T& from, T& to, int lowest, int highest);
};

// Runs the dialog modally over the main window: kSearchDialogOk after a search has run (also a
// stopped one), kSearchDialogCancel when it was closed without searching.
int ShowSearchDialog();

// Shows the progress of a running search in the dialog and hands its pending events on; nothing
// while no search dialog is open.
void ShowProblemSearchProgress(double fraction, uint32_t found);

// Searches the open collection with `criteria` and publishes the matches, the remark lines and
// the index 0 for the window's F3 and Shift+F3; the logs go to the current directory.
void RunProblemSearch(const TProblemSearchCriteria& criteria);

// The items of the heuristics box: text and value, in the box's order.
std::vector<std::pair<std::string, uint32_t>> HeuristicSearchItems();
// The heuristic fields an item value stands for.
void ApplyHeuristicItemValue(uint32_t value, TProblemSearchCriteria& criteria);
// The flag of the heuristic whose name equals `text` exactly; 0 for none.
uint32_t HeuristicFlagOfTypedName(const std::string& text);
