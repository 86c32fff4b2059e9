// Stepping through the matches of the last problem search: the first match, then F3 and
// Shift+F3 by number from the shown problem, without wrapping, and the box when none is left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/commands.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/status_line.h"
#include "gui/window_state.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/program_options.h"
#include "program_fixture.h"
#include "shell/search_matches.h"

namespace {

constexpr const char* kNoMatchText = "No problem found that matches search criteria";

// No search is run here. The fixture fills in the globals that a search leaves behind, so the
// tests cover only the stepping through them.
class ProblemSearchTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        std::string text = "UTF-8\n";
        for (int i = 1; i <= 17; ++i)
            text += std::to_string(i) + " #2\n{\n\tDescription: problem " + std::to_string(i) +
                "\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n";
        Start(scratch->Write("problems.cp", text));
        RunEvents(50);
        m_nLanguage = LanguageId;
        LanguageId = 1;
        // The numbers are in ascending order, as a search leaves them. 17 is both the last match
        // and the last problem, and there are problems before 4 and between the matches to start
        // from.
        ProblemSearchMatches = {4, 9, 17};
        ProblemSearchRemarks.clear();
        ProblemSearchMatchIndex = 0;
    }
    void TearDown() override
    {
        ProblemSearchMatches.clear();
        ProblemSearchRemarks.clear();
        FindNote.clear();
        LanguageId = m_nLanguage;
        ProgramFixture::TearDown();
    }
    int32_t m_nLanguage = 0;
    // 0 stands for no shown problem; the collection is numbered from 1.
    static uint32_t Shown() { return CurrentProblemPtr() ? CurrentProblemPtr()->m_nNumber : 0; }
    static void ShowProblem(uint32_t number) { GoToProblem(number, true, true, 0); }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            texts.push_back(box.text);
        return texts;
    }
};

}  // namespace

// 653 and 158 step forward, 673 and 157 step back. Each step starts from the problem the row
// before has shown, so the order of the rows matters.
TEST_F(ProblemSearchTest, FirstThenNextUntilTheLastMatchThenPrevious)
{
    ASSERT_TRUE(GoToMatchingProblem(true, false));
    EXPECT_EQ(Shown(), 4u);
    EXPECT_EQ(StatusText(),
        "Found 3 problem(s) that match criteria (use F3/Shift+F3 to navigate to next/previous matching problem)");
    const struct {
        uint16_t command;
        uint32_t shown;
        const char* status;
    } steps[] = {
        {653, 9, "Problem 2 of 3 that match criteria"},
        {653, 17, "Problem 3 of 3 that match criteria"},
        {673, 9, "Problem 2 of 3 that match criteria"},
        {157, 4, "Problem 1 of 3 that match criteria"},
        {158, 9, "Problem 2 of 3 that match criteria"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.status);
        ExecuteCommand(step.command);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_EQ(StatusText(), step.status);
        // "Problem " takes eight characters, so index 8 is the position's digit. In "Problem 2 of
        // 3" it is 2, which goes with match index 1. This works for single digits only.
        EXPECT_EQ(ProblemSearchMatchIndex + 1, std::string(step.status).at(8) - '0');
        EXPECT_TRUE(FindNote.empty());
    }
    EXPECT_TRUE(prompt->Boxes().empty());
}

// The second argument chooses the direction: false looks for a match above the shown number, true
// for one below it. Nothing lies above 17 or below 4, so both calls fail, leave the problem shown
// and bring up a box.
TEST_F(ProblemSearchTest, NoWrapPastEitherEnd)
{
    ShowProblem(17);
    EXPECT_FALSE(GoToMatchingProblem(false, false));
    EXPECT_EQ(Shown(), 17u);
    ShowProblem(2);
    EXPECT_FALSE(GoToMatchingProblem(false, true));
    EXPECT_EQ(Shown(), 2u);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNoMatchText, kNoMatchText}));
    EXPECT_EQ(prompt->Boxes().front().caption, "Information");
}

// 12 is not a match, and the steps go by its number and not by the stored match index: the nearest
// match above is 17 and the nearest below is 9.
TEST_F(ProblemSearchTest, StepsCountFromAProblemReachedOtherwise)
{
    ShowProblem(12);
    ExecuteCommand(653);
    EXPECT_EQ(Shown(), 17u);
    EXPECT_EQ(StatusText(), "Problem 3 of 3 that match criteria");
    ShowProblem(12);
    ExecuteCommand(673);
    EXPECT_EQ(Shown(), 9u);
    EXPECT_EQ(StatusText(), "Problem 2 of 3 that match criteria");
}

// With a single match there is nowhere to step to, so the status line leaves out the hint about
// the keys.
TEST_F(ProblemSearchTest, OneMatchNeedsNoHint)
{
    ProblemSearchMatches = {9};
    ASSERT_TRUE(GoToMatchingProblem(true, false));
    EXPECT_EQ(Shown(), 9u);
    EXPECT_EQ(StatusText(), "Found 1 problem(s) that match criteria");
}

TEST_F(ProblemSearchTest, NothingFoundShowsTheRemarkLines)
{
    // Before any search: the message alone.
    ProblemSearchMatches.clear();
    ExecuteCommand(653);
    // Remarks follow the message after an empty line, each ending with a line break.
    ProblemSearchRemarks = {"Search by the following heuristics: SH_ZUGZWANG"};
    ExecuteCommand(673);
    EXPECT_EQ(BoxTexts(),
        (std::vector<std::string>{kNoMatchText,
            std::string(kNoMatchText) + "\n\nSearch by the following heuristics: SH_ZUGZWANG\n"}));
    // The program still shows the problem it started with.
    EXPECT_EQ(Shown(), 1u);
    // The message and its caption follow the language.
    LanguageId = 2;
    ExecuteCommand(653);
    ASSERT_EQ(prompt->Boxes().size(), 3u);
    EXPECT_EQ(prompt->Boxes().back().caption, "Інформація");
    // rfind with position 0 tests only the beginning of the text, because the remark from above
    // still follows the message.
    EXPECT_EQ(prompt->Boxes().back().text.rfind("Не знайдено жодної проблеми, яка відповідає критеріям пошуку", 0), 0u);
}

// The list of matches is not updated when a problem is removed, so stepping has to skip numbers
// that are no longer in the collection.
TEST_F(ProblemSearchTest, AMatchThatLeftTheCollectionIsPassedOver)
{
    ShowProblem(4);
    {
        // The collection is changed under DisplayLock, and the lock is released before the command
        // runs.
        std::lock_guard guard(DisplayLock);
        OpenCollection().m_mapProblems.erase(9);
    }
    ExecuteCommand(653);
    EXPECT_EQ(Shown(), 17u);
    // The count still includes the removed problem 9, so 17 remains the third of three.
    EXPECT_EQ(StatusText(), "Problem 3 of 3 that match criteria");
    ExecuteCommand(673);
    EXPECT_EQ(Shown(), 4u);
    EXPECT_TRUE(prompt->Boxes().empty());
}
