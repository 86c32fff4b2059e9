#pragma once
// The window's answer to the core's questions: a message box on the GUI thread. Called on the
// GUI thread it runs the box at once; from any other thread it runs it on the GUI thread and
// waits for the answer there (a blocking queued call, which the GUI thread itself must never
// make: it would wait for itself).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/prompt.h"

class GuiPrompt : public QObject, public platform::IPrompt {
    Q_OBJECT

public:
    // Boxes are owned by `owner` (none: boxes without owner). Make the prompt on the GUI thread.
    explicit GuiPrompt(QWidget* owner = nullptr);

    void SetOwner(QWidget* owner) { m_pOwner = owner; }

    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override;
    // The box is shown and the call returns at once; the box closes itself.
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon) override;

private:
    // Runs a modal box; GUI thread only.
    platform::PromptAnswer RunBox(const QString& caption, const QString& text, platform::PromptIcon icon,
        platform::PromptButtons buttons);

    QPointer<QWidget> m_pOwner;
};

// The prompt of the window's own boxes; null until one is installed. Tests install a scripted
// one.
platform::IPrompt* WindowPrompt();
// Installs `prompt` (null: none) and returns the previous one.
platform::IPrompt* InstallWindowPrompt(platform::IPrompt* prompt);
// Asks through the window's prompt; Cancel while none is installed.
platform::PromptAnswer AskWindowPrompt(const std::string& caption, const std::string& text, platform::PromptIcon icon,
    platform::PromptButtons buttons);
