#pragma once
// The read-back of the heuristics dialog, behind its OK and Show buttons: the controls, in a
// fixed order, into the node the dialog edits, its thread's settings and its problem. Each check
// that fails shows its message (a box owned by the dialog) and ends the read-back; what was
// stored before it stays stored. GUI thread only, while the node's solving thread waits.
//
// The control helpers find controls by their object names, "c" followed by the numeric id.

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"

class QWidget;
struct TChessboard;

// The answers of ReadSquareField besides a square.
constexpr uint8_t kSquareFieldEmpty = 255;
constexpr uint8_t kSquareFieldRefused = 254;
// The answers of ReadSeaSnakeOnlyAfterMoves besides a count.
constexpr uint16_t kMoveFieldEmpty = 0xFFFF;
constexpr uint16_t kMoveFieldRefused = 0xFFFE;
// Characters read of an edit field, and of the two move fields.
constexpr int kHeuristicsFieldCap = 7;
constexpr int kHeuristicsMoveFieldCap = 1023;

// Reads every control back into `node` (see the file comment). True when everything was read
// and stored and the heuristics key recomputed; false after a refused entry, whose message has
// been shown.
bool ReadHeuristicsDialog(TChessboard& node, QWidget* dialog);

// The square typed into edit `id`: 0 to 63; kSquareFieldEmpty for an empty field when
// `emptyAllowed`; kSquareFieldRefused after the message naming `label`.
uint8_t ReadSquareField(QWidget* dialog, int id, const std::string& label, bool emptyAllowed);

// The sea snake's "only after" moves of field 1377, each a legal White move of `node`, appended
// to `moves`: their number, kMoveFieldEmpty for an empty field, or kMoveFieldRefused after the
// message (the caller drops the list then).
uint16_t ReadSeaSnakeOnlyAfterMoves(QWidget* dialog, TChessboard& node, std::vector<TMove>& moves);

// The check state of check box or radio button `id`; false when the dialog has no such control.
bool IsDlgChecked(const QWidget* dialog, int id);
// Sets the check state of check box or radio button `id`, when the dialog has it.
void SetDlgCheck(QWidget* dialog, int id, bool state);
// The text of edit `id`, at most `cap` characters, as UTF-8, blanks kept; empty without the edit.
std::string DlgFieldText(const QWidget* dialog, int id, int cap);
// The keys of the problem's zugzwang map in map order, each as the long notation on `node`,
// separated by one blank: the text field 1371 shows.
std::string ZugzwangKeysText(const TChessboard& node);
// Shows one of the dialog's boxes: the information caption of LanguageId, the information icon.
void ShowHeuristicsMessage(QWidget* dialog, const std::string& text);
