#pragma once
// Test helper: a prompt that records every box it is asked to show and gives scripted answers
// (Ok, or Yes for a question, once the script is used up), after an optional hook. Installed as
// the window's prompt for the life of the object.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gui/prompt.h"

class ScriptedPrompt : public platform::IPrompt {
public:
    struct Box {
        std::string caption;
        std::string text;
        platform::PromptIcon icon;
        bool asked;  // false: a note that was not waited for
    };

    explicit ScriptedPrompt(std::deque<platform::PromptAnswer> answers = {}) : m_answers(std::move(answers))
    {
        m_previous = InstallWindowPrompt(this);
    }
    ~ScriptedPrompt() override { InstallWindowPrompt(m_previous); }
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    // Called with each box before it is answered, on the thread that asks and outside the
    // prompt's lock: a test may keep a solving thread's box open there, or run the window's
    // events while a box of the window's thread stays open.
    void OnAsk(std::function<void(const Box&)> hook)
    {
        std::lock_guard guard(m_mutex);
        m_fnOnAsk = std::move(hook);
    }

    // Answers the boxes for which `answer` gives an answer itself, outside the script; called on
    // the thread that asks, after the hook.
    void AnswerWith(std::function<std::optional<platform::PromptAnswer>(const Box&)> answer)
    {
        std::lock_guard guard(m_mutex);
        m_fnAnswer = std::move(answer);
    }

    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override
    {
        std::function<void(const Box&)> hook;
        std::function<std::optional<platform::PromptAnswer>(const Box&)> answerer;
        {
            std::lock_guard guard(m_mutex);
            m_boxes.push_back({caption, text, icon, true});
            hook = m_fnOnAsk;
            answerer = m_fnAnswer;
        }
        if (hook)
            hook(Box{caption, text, icon, true});
        if (answerer)
            if (const std::optional<platform::PromptAnswer> answer = answerer(Box{caption, text, icon, true}))
                return *answer;
        std::lock_guard guard(m_mutex);
        if (!m_answers.empty()) {
            const platform::PromptAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return buttons == platform::PromptButtons::Ok || buttons == platform::PromptButtons::OkCancel
            ? platform::PromptAnswer::Ok
            : platform::PromptAnswer::Yes;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon icon) override
    {
        std::lock_guard guard(m_mutex);
        m_boxes.push_back({caption, text, icon, false});
    }

    std::vector<Box> Boxes() const
    {
        std::lock_guard guard(m_mutex);
        return m_boxes;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<platform::PromptAnswer> m_answers;
    std::vector<Box> m_boxes;
    std::function<void(const Box&)> m_fnOnAsk;
    std::function<std::optional<platform::PromptAnswer>(const Box&)> m_fnAnswer;
    platform::IPrompt* m_previous = nullptr;
};
