#include "gui/dialog_fields.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <limits>

#include "gui/language_texts.h"
#include "gui/prompt.h"
#include "platform/text_utils.h"

namespace {

constexpr int kNumberFieldCap = 254;
constexpr size_t kNumberFieldDigits = 3;
constexpr int kToolTipMilliseconds = 32000;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

int64_t LeadingInteger(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    if (end == at)
        return 0;
    uint64_t magnitude = 0;
    const auto [ptr, error] = std::from_chars(text.data() + at, text.data() + end, magnitude);
    (void)ptr;
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (error == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<uint64_t>::max();
    if (!negative)
        return static_cast<int64_t>(std::min(magnitude, kMaxPositive));
    if (magnitude > kMaxPositive)
        return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(magnitude);
}

bool ReadNumberField(std::string_view text, uint32_t& value)
{
    if (text.empty() || text.size() > kNumberFieldDigits)
        return false;
    for (const char c : text) {
        if (!IsDigit(c))
            return false;
    }
    uint32_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return false;
    value = number;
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

const char* InformationCaption() { return TextForLanguage("Informacja", "Information", "Інформація"); }
const char* WarningCaption() { return TextForLanguage("Ostrzeżenie", "Warning", "Увага"); }
