#pragma once

#include <string>
#include <vector>

#include "platform/prompt.h"

// Installs itself as the program's prompt for its lifetime, answers every question with a fixed
// answer and keeps what was shown as "caption|text".
class RecordingPrompt : public platform::IPrompt {
public:
    explicit RecordingPrompt(platform::PromptAnswer answer = platform::PromptAnswer::No) : m_answer(answer)
    {
        m_previous = platform::InstallProgramPrompt(this);
    }
    ~RecordingPrompt() override { platform::InstallProgramPrompt(m_previous); }
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;

    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon,
        platform::PromptButtons) override
    {
        shown.push_back(caption + "|" + text);
        return m_answer;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        shown.push_back(caption + "|" + text);
    }

    std::vector<std::string> shown;

private:
    platform::PromptAnswer m_answer;
    platform::IPrompt* m_previous;
};
