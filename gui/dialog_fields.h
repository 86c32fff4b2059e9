#pragma once
// What the modal dialogs share: the reading of their edit fields (a character cap applied to the
// typed text, then trimmed of blanks), the two number rules, the dialogs' tooltips and their
// message boxes. Controls are found by their object names, "c" followed by the numeric id.
// GUI thread only.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prompt.h"

class QWidget;

// The object name of control `id`: "c861".
QString ControlName(int id);

// The text of line edit `id` of `dialog`: at most `cap` characters, as UTF-8, trimmed of blanks.
// False when the dialog has no such line edit.
bool ReadFieldText(const QWidget* dialog, int id, int cap, std::string& text);

// The leading decimal integer of `text`: leading white space, one optional sign, then digits;
// whatever follows is ignored, and a text without such digits reads as 0. A number beyond the
// 64-bit range gives the nearest 64-bit limit, so that a long run of digits stays large and
// keeps its sign instead of wrapping.
int64_t LeadingInteger(std::string_view text);

// The digits-only rule of the memory-ratio fields: `text` (already trimmed) is one to three
// decimal digits and nothing else. Longer numbers are refused before they are read, so that
// "4294967297" can never wrap to a small ratio.
bool ReadNumberField(std::string_view text, uint32_t& value);
// The same for line edit `id` of `dialog` (254 characters read); false for a missing control.
bool ReadNumberField(const QWidget* dialog, int id, uint32_t& value);

// Gives `control` a dialog tooltip: `text` (plain, "\n" for a line break) as rich text up to 750
// pixels wide, shown for 32 seconds.
void SetDialogToolTip(QWidget* control, const char* text);

// Message boxes of a dialog: owned by it when the window's prompt is the window's own boxes;
// otherwise (tests) they go to the installed window prompt. With no prompt they are not shown.
class DialogPrompt : public platform::IPrompt {
public:
    explicit DialogPrompt(QWidget* dialog) : m_pDialog(dialog) {}
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override;
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon) override;

private:
    QWidget* m_pDialog;
};

// The "Information" and "Warning" captions of the dialogs' boxes in the language of LanguageId.
const char* InformationCaption();
const char* WarningCaption();
