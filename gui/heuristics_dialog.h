#pragma once
// The heuristics dialog (1000): the heuristic set and parameters of a solve's root node, shown
// before the search begins. OK reads the controls back into the node (ReadHeuristicsDialog) and
// ends the dialog with 1; Cancel, Escape and the close box end it with 2. Show previews the passes
// that relaxation will run from the dialog's settings; Sort indications opens the sort-indications
// dialog of the node's problem. Each dialog edits its own node. GUI thread only, and only while
// the node's solving thread waits for the dialog: the buttons run engine code on its node.
//
// Controls are named "c" followed by their id; labels and tooltips are English in every language.

#include <QDialog>

#include <cstdint>
#include <exception>
#include <string>

#include "board/types.h"
#include "heuristics/setup/sea_snake_detection.h"

struct TChessboard;

class HeuristicsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = 2;
    // An engine routine under a button raised an exception: the dialog ended with this result.
    static constexpr int kFailed = -1;

    // Builds the controls and fills them from `node`; `moves` are White's `moveCount` moves at the
    // node, which the sea-snake detection tries. Exceptions of the fill pass to the caller.
    HeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves, QWidget* parent = nullptr);

    // The exception that ended the dialog with kFailed; null otherwise.
    std::exception_ptr Failure() const { return m_failure; }

    void reject() override;

private:
    void OnOk();
    void OnShow();
    void OnSortIndications();
    // Runs a button's work; an exception ends the dialog with kFailed and is kept for the caller.
    template <typename Work>
    void Guarded(Work work);

    TChessboard& m_rNode;
    uint8_t m_ucMoveCount;
    const TMove* m_pMoves;
    std::exception_ptr m_failure;
};

// Writes every control of the dialog from `node`, its thread's settings and its problem. A node
// without SH_SEASNAKE gets a sea-snake detection over `moves` first; moves it finds check the sea
// snake, lock its approach and turn-back fields, and take SH_FINDFORCEDMATE off the node.
void FillHeuristicsDialog(QWidget* dialog, TChessboard& node, uint8_t moveCount, const TMove* moves,
    TSeaSnakeDetector detect = DetectSeaSnakeOfPosition);

// The text of Show for a node with a non-empty set: pass 1 with the node's heuristics, then one
// line per relaxation step taken on the node, "*" after a time-dependent one, and the closing
// note when one was time-dependent. The node keeps what the steps left; the thread's relaxation
// step count is put back.
std::string HeuristicsPassesText(TChessboard& node, uint8_t moveCount, const TMove* moves,
    TSeaSnakeDetector detect = DetectSeaSnakeOfPosition);

// Runs the dialog modally over the main window on the GUI thread and answers its result; -1
// without an application to show it in. An exception of the fill or of a button is rethrown.
int RunHeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves);
