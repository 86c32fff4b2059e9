#include "gui/dialog_fields.h"

#include <QLineEdit>
#include <QWidget>

#include "gui/prompt.h"
#include "platform/text_utils.h"

namespace {

constexpr int kNumberFieldCap = 254;
constexpr int kToolTipMilliseconds = 32000;

}  // namespace

QString ControlName(int id) { return QString("c%1").arg(id); }

bool ReadFieldText(const QWidget* dialog, int id, int cap, std::string& text)
{
    const auto* edit = dialog ? dialog->findChild<const QLineEdit*>(ControlName(id)) : nullptr;
    if (!edit)
        return false;
    // The cap counts characters, so it is applied before the text becomes UTF-8.
    text = TrimBlanks(edit->text().left(cap).toStdString());
    return true;
}

bool ReadNumberField(const QWidget* dialog, int id, uint32_t& value)
{
    std::string text;
    return ReadFieldText(dialog, id, kNumberFieldCap, text) && ReadNumberField(text, value);
}

void SetDialogToolTip(QWidget* control, const char* text)
{
    // A fixed-width table keeps the long texts at the width the tips were written for.
    const QString body = QString::fromUtf8(text).toHtmlEscaped().replace('\n', "<br>");
    control->setToolTip("<table width=\"750\"><tr><td>" + body + "</td></tr></table>");
    control->setToolTipDuration(kToolTipMilliseconds);
}

platform::PromptAnswer DialogPrompt::Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
    platform::PromptButtons buttons)
{
    platform::IPrompt* prompt = WindowPrompt();
    if (dynamic_cast<GuiPrompt*>(prompt)) {
        GuiPrompt owned(m_pDialog);
        return owned.Ask(caption, text, icon, buttons);
    }
    return prompt ? prompt->Ask(caption, text, icon, buttons) : platform::PromptAnswer::Ok;
}

void DialogPrompt::Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon)
{
    // A note of a modal dialog waits for its Ok as well: the dialog's next step follows it.
    Ask(caption, text, icon, platform::PromptButtons::Ok);
}
