/*
 * Checks where questions and notes go with and without an installed prompt, and how the Ctrl+Shift
 * query is replaced. YesPrompt records what it is shown and says Yes, the opposite of the answer
 * given when no prompt is there, so the two paths cannot be confused. Each test puts back what it
 * replaced, and the first one relies on no prompt being installed.
 */
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/debug_out.h"

namespace {

std::vector<std::string> g_lines;
void Collect(const std::string& line) { g_lines.push_back(line); }

class YesPrompt : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon,
        platform::PromptButtons) override
    {
        shown.push_back(caption + "|" + text);
        return platform::PromptAnswer::Yes;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        // The "note " prefix tells notes from questions, as both share one list and their order is
        // checked.
        shown.push_back("note " + caption + "|" + text);
    }
    std::vector<std::string> shown;
};

bool BothHeld() { return true; }

TEST(ProgramPrompt, WithoutAPromptQuestionsTakeNoAndNotesGoToTheDebugOutput)
{
    ASSERT_EQ(platform::ProgramPrompt(), nullptr);
    g_lines.clear();
    const platform::DebugSink previous = platform::InstallDebugSink(&Collect);
    EXPECT_EQ(platform::AskProgram("Question", "Save?", platform::PromptIcon::Question, platform::PromptButtons::YesNo),
        platform::PromptAnswer::No);
    platform::TellProgram("Warning", "Bad file", platform::PromptIcon::Warning);
    platform::NotifyProgram("Warning", "Quota", platform::PromptIcon::Information);
    platform::InstallDebugSink(previous);
    // The question leaves no line here; only the two notes arrive, each as caption, colon and
    // text.
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Warning: Bad file", "Warning: Quota"}));
}

TEST(ProgramPrompt, AnInstalledPromptAnswersAndShows)
{
    YesPrompt prompt;
    platform::IPrompt* previous = platform::InstallProgramPrompt(&prompt);
    EXPECT_EQ(platform::AskProgram("Question", "Save?", platform::PromptIcon::Question, platform::PromptButtons::YesNo),
        platform::PromptAnswer::Yes);
    platform::NotifyProgram("Warning", "Quota", platform::PromptIcon::Information);
    // The installed pointer refers to a local object, so it must be replaced before prompt goes
    // out of scope.
    platform::InstallProgramPrompt(previous);
    EXPECT_EQ(prompt.shown, (std::vector<std::string>{"Question|Save?", "note Warning|Quota"}));
}

TEST(IsCtrlShiftDown, IsFalseHeadlessAndAsksTheInstalledQuery)
{
    EXPECT_FALSE(platform::IsCtrlShiftDown());
    const platform::KeyStateQuery previous = platform::InstallKeyStateQuery(&BothHeld);
    EXPECT_TRUE(platform::IsCtrlShiftDown());
    platform::InstallKeyStateQuery(previous);
}

}  // namespace
