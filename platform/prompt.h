#pragma once
// Questions and notes for the user. The core asks through this interface; the window answers
// with a message box on its own thread, a console run or a test with scripted answers.

#include <string>

namespace platform {

enum class PromptIcon { Information, Question, Warning, Error };
enum class PromptButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // Shows the text and waits for the user's answer.
    virtual PromptAnswer Ask(const std::string& caption, const std::string& text, PromptIcon icon,
        PromptButtons buttons) = 0;
    // Shows the text without waiting.
    virtual void Notify(const std::string& caption, const std::string& text, PromptIcon icon) = 0;
};

// The program's prompt for questions and notes from any thread (loader, verification and search
// threads): the window installs it. With none installed every question takes its No answer and
// every note goes to DebugOut; Ask and Tell below do that.
IPrompt* ProgramPrompt();
// Installs `prompt` (null: none); returns the previous one.
IPrompt* InstallProgramPrompt(IPrompt* prompt);
// Asks through the program's prompt; No when none is installed.
PromptAnswer AskProgram(const std::string& caption, const std::string& text, PromptIcon icon, PromptButtons buttons);
// Shows a message box through the program's prompt and waits for its Ok; DebugOut when none is installed.
void TellProgram(const std::string& caption, const std::string& text, PromptIcon icon);
// Shows a note through the program's prompt without waiting; DebugOut when none is installed.
void NotifyProgram(const std::string& caption, const std::string& text, PromptIcon icon);

using KeyStateQuery = bool (*)();
// Whether Ctrl and Shift are both held down now; false while no query is installed (headless).
bool IsCtrlShiftDown();
// Installs the window's query (null: none); returns the previous one.
KeyStateQuery InstallKeyStateQuery(KeyStateQuery query);

}  // namespace platform
