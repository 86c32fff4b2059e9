/*
 * Puts questions and notes to the user in Qt message boxes, whichever thread they come from. Ask
 * translates the texts on the calling thread, then reaches RunBox directly or through a blocking
 * call to the thread the prompt lives on, and hands back the button as an answer. Notify queues
 * its box and doesn't wait. Apart from the class, one atomic pointer holds the prompt that
 * AskWindowPrompt uses, so callers there need no GuiPrompt of their own.
 */
#include "gui/prompt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <utility>

#include "gui/message_texts.h"

namespace {

// Not owned: replacing the pointer deletes nothing, so whoever installs a prompt keeps it alive
// while it can still be asked.
std::atomic<platform::IPrompt*> g_windowPrompt{nullptr};

QMessageBox::Icon BoxIcon(platform::PromptIcon icon)
{
    switch (icon) {
    case platform::PromptIcon::Information: return QMessageBox::Information;
    case platform::PromptIcon::Question: return QMessageBox::Question;
    case platform::PromptIcon::Warning: return QMessageBox::Warning;
    case platform::PromptIcon::Error: return QMessageBox::Critical;
    }
    // A value not listed above gives a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(platform::PromptButtons buttons)
{
    switch (buttons) {
    case platform::PromptButtons::Ok: return QMessageBox::Ok;
    case platform::PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case platform::PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case platform::PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    // An unlisted value still gets one button, so the box can be answered.
    return QMessageBox::Ok;
}

// A box closed without a button (Escape, the window's close box) answers as its last button
// does: Cancel, No or Ok.
platform::PromptAnswer Answer(int button, platform::PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return platform::PromptAnswer::Ok;
    case QMessageBox::Yes: return platform::PromptAnswer::Yes;
    case QMessageBox::No: return platform::PromptAnswer::No;
    case QMessageBox::Cancel: return platform::PromptAnswer::Cancel;
    default: break;
    }
    // Reached only when the result is none of the four buttons: YesNo then gives No, and the
    // default serves both sets that contain Cancel.
    switch (buttons) {
    case platform::PromptButtons::Ok: return platform::PromptAnswer::Ok;
    case platform::PromptButtons::YesNo: return platform::PromptAnswer::No;
    default: return platform::PromptAnswer::Cancel;
    }
}

// The buttons' captions in the user's language.
void NameButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {{QMessageBox::Ok, OkButtonText()},
        {QMessageBox::Cancel, CancelButtonText()}, {QMessageBox::Yes, YesButtonText()},
        {QMessageBox::No, NoButtonText()}};
    // button() gives null for a button the box doesn't have, so one table serves every button set.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(caption);
}

}  // namespace

GuiPrompt::GuiPrompt(QWidget* owner) : m_pOwner(owner) {}

platform::PromptAnswer GuiPrompt::Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
    platform::PromptButtons buttons)
{
    // The boxes speak the user's language; the texts are built in English.
    const QString qCaption = LocalMessageQText(caption);
    const QString qText = LocalMessageQText(text);
    if (QThread::currentThread() == thread())
        return RunBox(qCaption, qText, icon, buttons);
    // Stays Cancel if the call below can't be delivered. The lambda may capture by reference
    // because this frame waits until it has run.
    platform::PromptAnswer answer = platform::PromptAnswer::Cancel;
    QMetaObject::invokeMethod(
        this, [&] { answer = RunBox(qCaption, qText, icon, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
}

void GuiPrompt::Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon)
{
    const QString qCaption = LocalMessageQText(caption);
    const QString qText = LocalMessageQText(text);
    // The lambda runs after this call has returned, even on the GUI thread, so it holds copies of
    // the texts and a guarded pointer instead of references.
    QPointer<GuiPrompt> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, qCaption, qText, icon] {
            if (!self)
                return;
            auto* box = new QMessageBox(BoxIcon(icon), qCaption, qText, QMessageBox::Ok, self->m_pOwner);
            box->setObjectName("noteBox");
            NameButtons(*box);
            // Nobody keeps a pointer to the box, so it must delete itself when closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->show();
        },
        Qt::QueuedConnection);
}

platform::PromptAnswer GuiPrompt::RunBox(const QString& caption, const QString& text, platform::PromptIcon icon,
    platform::PromptButtons buttons)
{
    // exec() runs its own event loop, so queued work such as a note's box can still run while this
    // one is open. An owner already destroyed reads as null here and the box has none.
    QMessageBox box(BoxIcon(icon), caption, text, BoxButtons(buttons), m_pOwner);
    box.setObjectName("promptBox");
    NameButtons(box);
    return Answer(box.exec(), buttons);
}

platform::IPrompt* WindowPrompt() { return g_windowPrompt.load(std::memory_order_acquire); }

platform::IPrompt* InstallWindowPrompt(platform::IPrompt* prompt)
{
    // The exchange is one step, so the caller gets exactly the prompt it replaced and can put it
    // back later.
    return g_windowPrompt.exchange(prompt, std::memory_order_acq_rel);
}

platform::PromptAnswer AskWindowPrompt(const std::string& caption, const std::string& text, platform::PromptIcon icon,
    platform::PromptButtons buttons)
{
    // Loaded once, so the null test and the call use the same prompt even if another is installed
    // in between.
    platform::IPrompt* prompt = WindowPrompt();
    return prompt ? prompt->Ask(caption, text, icon, buttons) : platform::PromptAnswer::Cancel;
}
