#pragma once
// Test helper: a file chooser that answers from a script (an empty path once the script is used
// up) and keeps the filters it was asked with. Installed for the life of the object.

#include <deque>
#include <string>
#include <vector>

#include "gui/file_dialogs.h"

class ScriptedChooser : public IFileChooser {
public:
    explicit ScriptedChooser(std::deque<std::string> answers) : m_answers(std::move(answers))
    {
        m_previous = InstallFileChooser(this);
    }
    ~ScriptedChooser() override { InstallFileChooser(m_previous); }
    ScriptedChooser(const ScriptedChooser&) = delete;
    ScriptedChooser& operator=(const ScriptedChooser&) = delete;

    std::string OpenFileName(const QString& filter) override
    {
        filters.push_back(filter);
        return Next();
    }
    std::string SaveFileName(const QString& filter, const QString& defaultSuffix) override
    {
        filters.push_back(filter);
        suffixes.push_back(defaultSuffix);
        return Next();
    }

    std::vector<QString> filters;
    std::vector<QString> suffixes;

private:
    std::string Next()
    {
        if (m_answers.empty())
            return std::string();
        std::string answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::deque<std::string> m_answers;
    IFileChooser* m_previous = nullptr;
};
