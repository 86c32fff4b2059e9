#pragma once
// What the modal dialogs share: the reading of their edit fields (a character cap applied to the
// typed text, then trimmed of blanks) and the digits-only rule on a field (the number rules
// themselves are shell/number_fields.h), the dialogs' tooltips and their message boxes.
// Controls are found by their object names, "c" followed by the numeric id. GUI thread only.

#include <QString>

#include <cstdint>
#include <string>

#include "platform/prompt.h"
#include "shell/number_fields.h"

class QWidget;

// The object name of control `id`: "c861".
QString ControlName(int id);

// The text of line edit `id` of `dialog`: at most `cap` characters, as UTF-8, trimmed of blanks.
// False when the dialog has no such line edit.
bool ReadFieldText(const QWidget* dialog, int id, int cap, std::string& text);

// The digits-only rule of shell/number_fields.h for line edit `id` of `dialog` (254 characters
// read); false for a missing control.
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
