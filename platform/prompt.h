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

}  // namespace platform
