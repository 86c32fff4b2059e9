#pragma once
// The texts the window edits in place, with child controls laid over the painted view: the
// problem's description (500), the choice of a problem by number (501), a tag to add or remove
// (503), the name of a variant (504) and the comment of a variant move (505). Enter and Escape in
// a box act as the main loop's steps say; while the description, tag, variant-name or comment
// box is open the window's accelerator keys are off, so that they reach the box. GUI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/view_state.h"

class QComboBox;
class QObject;
class QWidget;
struct TVariantMove;

// The description box, placed on the description as painted.
void OpenDescriptionEdit();
void CommitDescriptionEdit();

// Command 176: the comment of the last move made, when that move belongs to a stored variant.
void EditMoveComment();
// Opens the comment box on the editors' commentTarget.
void OpenCommentEdit();
// The box's text, without any ']', becomes the target's comment; a ']' sets the editors'
// commentRefused.
void CommitCommentEdit();

// The problem list, after the save prompt has passed.
void OpenProblemCombo(bool withDescriptions);
void FillProblemCombo(QComboBox& box, bool withDescriptions);
// Enter in the problem list: goes to the typed number when a problem has it, then closes the
// problem list, the tag box and the variant-name box.
void CommitProblemNumberEdit();
// A choice in the problem list: kSelectionChanged, or kSelectionEndedOk for a pick in the opened
// list, which also closes it.
void OnProblemComboSelect(uint16_t notification, QObject* control);

void OpenTagCombo(bool remove);
// False when there is nothing to remove.
bool FillTagCombo(QComboBox& box, bool remove);

void OpenVariantNameCombo();
void FillVariantNameCombo(QComboBox& box);
void CloseVariantNameBox();
// The text typed in a combo box (at most `maxChars` characters); empty when it is not open.
std::string ComboBoxText(const QWidget* box, int maxChars);

// Command 165.
void ShowThreadsHelp();

// The leading decimal number of `text` (an optional sign, then digits); none without digits or
// when it does not fit an int: such a number names nothing.
std::optional<int32_t> LeadingDecimalNumber(std::string_view text);
// Blanks around `text` are removed; an empty text gives `defaultValue`, any other its leading
// decimal number (0 without digits). A number that does not fit an int gives `defaultValue`.
int ParseIntOrDefault(const std::string& text, int defaultValue);

// Whether the accelerator keys are off: the description, tag, variant-name or comment box is
// open (the problem list leaves them on).
bool AcceleratorsBlockedByBoxes();
// Enter (true) or Escape (false) for the open boxes; false when no box was open.
bool HandleBoxKey(bool enter);
