// A Cancel keeps the window's place. A command that moves by a list (the viewing history back and
// forward, the search's next, previous and first match) and is cancelled at one of the leaving's
// questions (the save question, "stop this task?" about each kind of run) leaves the history's
// position, its two commands, the match index and the status line as they were, and the commands
// after it act as without it. Besides: a regression run the test could not show because the user
// stayed on another problem writes its one line and the test goes on; and a step of the show that
// ends while a leaving's question is open goes on to the show's end after a Cancel.

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gui/menus.h"
#include "gui/navigation.h"
#include "gui/status_line.h"
#include "moment_hold.h"
#include "run_fixture.h"
#include "shell/search_matches.h"

namespace cancel_keeps_place {
namespace {

using platform::PromptAnswer;
using namespace run_mark;
using namespace window_commands;

constexpr uint16_t kHistoryForward = 168;
constexpr uint16_t kFindNext = 653;
constexpr uint16_t kFindPrevious = 673;
constexpr const char* kMatchNote = "that match criteria";

enum class ListCommand : uint8_t { HistoryBack, HistoryForward, FindNext, FindPrevious, FirstMatch };
// The question answered Cancel: the save question about an edit, or "stop this task?" about a run
// of the shown problem held in its set-up.
enum class CancelledAt : uint8_t { Save, MainSolve, WhiteAnalysis, BlackDefence, EngineMove, Show };

struct PlaceCell {
    ListCommand command;
    CancelledAt question;
    std::string name;
};
void PrintTo(const PlaceCell& cell, std::ostream* out) { *out << cell.name; }

const char* CommandName(ListCommand command)
{
    switch (command) {
    case ListCommand::HistoryBack: return "HistoryBack";
    case ListCommand::HistoryForward: return "HistoryForward";
    case ListCommand::FindNext: return "FindNext";
    case ListCommand::FindPrevious: return "FindPrevious";
    case ListCommand::FirstMatch: return "FirstMatch";
    }
    return "";
}
const char* QuestionName(CancelledAt question)
{
    switch (question) {
    case CancelledAt::Save: return "Save";
    case CancelledAt::MainSolve: return "MainSolve";
    case CancelledAt::WhiteAnalysis: return "WhiteAnalysis";
    case CancelledAt::BlackDefence: return "BlackDefence";
    case CancelledAt::EngineMove: return "EngineMove";
    case CancelledAt::Show: return "Show";
    }
    return "";
}

std::vector<PlaceCell> PlaceCells()
{
    std::vector<PlaceCell> cells;
    for (const ListCommand command : {ListCommand::HistoryBack, ListCommand::HistoryForward, ListCommand::FindNext,
             ListCommand::FindPrevious, ListCommand::FirstMatch})
        for (const CancelledAt question : {CancelledAt::Save, CancelledAt::MainSolve, CancelledAt::WhiteAnalysis,
                 CancelledAt::BlackDefence, CancelledAt::EngineMove, CancelledAt::Show})
            cells.push_back({command, question, std::string(CommandName(command)) + "_" + QuestionName(question)});
    return cells;
}

// Where a command goes from the window the cells set up: problems 1 to 4, the history 1, 2 at
// problem 2 (at problem 1 for the forward step), the search's matches 1 and 4. The history's
// position after a find is not looked at (-1): the find records its target.
struct Target {
    uint32_t number;
    int32_t historyPos;
    uint32_t matchIndex;
    std::string status;
};
Target TargetOf(ListCommand command)
{
    switch (command) {
    case ListCommand::HistoryBack: return {1, 0, 0, ""};
    case ListCommand::HistoryForward: return {2, 1, 0, ""};
    case ListCommand::FindNext: return {4, -1, 1, "Problem 2 of 2 that match criteria"};
    case ListCommand::FindPrevious: return {1, -1, 0, "Problem 1 of 2 that match criteria"};
    case ListCommand::FirstMatch:
        return {1, -1, 0,
            "Found 2 problem(s) that match criteria (use F3/Shift+F3 to navigate to next/previous matching problem)"};
    }
    return {};
}

class CancelKeepsPlaceTest : public RunMarkFixture, public testing::WithParamInterface<PlaceCell> {
protected:
    void TearDown() override
    {
        RunMarkFixture::TearDown();
        ProblemSearchMatches.clear();
        ProblemSearchMatchIndex = 0;
        FindNote.clear();
    }

    static void Give(ListCommand command)
    {
        switch (command) {
        case ListCommand::HistoryBack: ExecuteCommand(kHistoryBack); break;
        case ListCommand::HistoryForward: ExecuteCommand(kHistoryForward); break;
        case ListCommand::FindNext: ExecuteCommand(kFindNext); break;
        case ListCommand::FindPrevious: ExecuteCommand(kFindPrevious); break;
        // As the search dialog's OK does.
        case ListCommand::FirstMatch: GoToMatchingProblem(true, false); break;
        }
    }
    // Whether the menu items of the history's two steps are enabled.
    static std::pair<bool, bool> HistoryItems()
    {
        bool back = false;
        bool forward = false;
        for (const QAction* action : FindMenuActions(ProgramMenus().mainMenu.data(), kHistoryBack))
            back = back || action->isEnabled();
        for (const QAction* action : FindMenuActions(ProgramMenus().mainMenu.data(), kHistoryForward))
            forward = forward || action->isEnabled();
        return {back, forward};
    }
    static uint32_t Shown() { return CurrentProblemPtr() ? CurrentProblemPtr()->m_nNumber : 0; }
};

TEST_P(CancelKeepsPlaceTest, LeavesTheListAsItWas)
{
    const PlaceCell& cell = GetParam();
    const bool game = cell.question == CancelledAt::EngineMove;
    const bool forward = cell.command == ListCommand::HistoryForward;
    // The shown problem (2, or 1 for the forward step) is the run's: a game for the engine's move.
    const auto entry = [&](int number) {
        return game && number == (forward ? 1 : 2) ? GameEntry(number) : MateEntry(number, kOneKey, 2, "");
    };
    StartWith(entry(1) + entry(2) + entry(3) + entry(4));
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText) || StartsWith(box.text, kSaveText))
            return PromptAnswer::Cancel;
        return std::nullopt;
    });
    ExecuteCommand(kNext);
    if (forward)
        ExecuteCommand(kHistoryBack);
    ASSERT_EQ(Shown(), forward ? 1u : 2u);
    ASSERT_EQ(ViewState().history, (std::vector<uint32_t>{1, 2}));
    ProblemSearchMatches = {1, 4};
    ProblemSearchMatchIndex = 0;
    TChessProblem& problem = *CurrentProblemPtr();

    // The question's cause: an edit, or a run held in its set-up.
    MomentHold hold(TRunMoment::SetUp);
    const bool run = cell.question != CancelledAt::Save;
    if (!run) {
        hold.Release();
        std::lock_guard guard(DisplayLock);
        problem.m_wsDescription += " edited";
    } else {
        TChessboard& start = *problem.m_pStartBoard;
        if (cell.question == CancelledAt::WhiteAnalysis)
            ShowBoardNode(&Play(Play(start, "d1", "d6"), "h8", "h7"), false);
        else if (cell.question == CancelledAt::BlackDefence)
            ShowBoardNode(&Play(start, "d1", "d6"), false);
        ExecuteCommand(cell.question == CancelledAt::Show ? kSolveAndShow : kSolve);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    }
    const uint32_t shown = Shown();
    const int32_t historyPos = ViewState().historyPos;
    const std::pair<bool, bool> items = HistoryItems();
    const std::string status = StatusText();

    Give(cell.command);
    // Asked, cancelled: nothing moved.
    ASSERT_TRUE(HasBox(run ? kNavigationText : kSaveText));
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(ViewState().historyPos, historyPos);
    EXPECT_EQ(HistoryItems(), items);
    EXPECT_EQ(ProblemSearchMatchIndex, 0u);
    EXPECT_EQ(StatusText(), status);
    EXPECT_EQ(FindNote, "");

    // The cause goes: the run is stopped (let go only once the Stop is given, so that it ends
    // without its answer: an engine's move played first would edit the game), the edit is taken
    // back.
    if (run) {
        QTimer::singleShot(0, [&hold] { hold.Release(); });
        ExecuteCommand(kStop);
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        RunEvents(100);
    } else {
        hold.Release();
        std::lock_guard guard(DisplayLock);
        problem.m_wsDescription = problem.m_wsDescription.substr(0, problem.m_wsDescription.size() - 7);
    }
    const std::string stoppedStatus = StatusText();
    // The next navigation shows no note of the cancelled one.
    if (cell.command != ListCommand::HistoryBack && cell.command != ListCommand::HistoryForward) {
        ExecuteCommand(kNext);
        ASSERT_EQ(Shown(), 3u);
        EXPECT_EQ(StatusText().find(kMatchNote), std::string::npos) << StatusText();
        ExecuteCommand(kPrevious);
        ASSERT_EQ(Shown(), 2u);
    } else {
        EXPECT_EQ(stoppedStatus.find(kMatchNote), std::string::npos) << stoppedStatus;
    }
    // The command itself acts as without the cancelled one.
    Give(cell.command);
    const Target target = TargetOf(cell.command);
    EXPECT_EQ(Shown(), target.number);
    if (target.historyPos >= 0) {
        EXPECT_EQ(ViewState().historyPos, target.historyPos);
    }
    EXPECT_EQ(ProblemSearchMatchIndex, target.matchIndex);
    EXPECT_EQ(StatusText(), target.status);
    if (cell.command == ListCommand::HistoryBack) {
        EXPECT_EQ(HistoryItems(), (std::pair<bool, bool>{false, true}));
    }
    if (cell.command == ListCommand::HistoryForward) {
        EXPECT_EQ(HistoryItems(), (std::pair<bool, bool>{true, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CancelKeepsPlaceTest, testing::ValuesIn(PlaceCells()),
    [](const testing::TestParamInfo<PlaceCell>& row) { return row.param.name; });

// ---------------------------------------------------------------------------------------------
// The full test on three mates in two. While problem 1's run is held in its set-up the user goes
// to problem 3 (No to stopping the test's run) and edits its description; the test's move to
// problem 2 asks to save problem 3's changes, and the user answers Cancel. Problem 2's run is not
// made: its one line says why. Problem 3 is solved after a No to saving, and the test ends.
class CancelKeepsPlaceFixture : public RunMarkFixture {};

TEST_F(CancelKeepsPlaceFixture, ARunTheTestCouldNotShowHasItsLine)
{
    StartWith(MateEntry(1, kOneKey, 2, "") + MateEntry(2, kOneKey, 2, "") + MateEntry(3, kOneKey, 2, ""));
    int saveQuestions = 0;
    prompt->AnswerWith([&saveQuestions](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, "Regression tests are usually") || StartsWith(box.text, kNavigationText))
            return PromptAnswer::No;
        if (StartsWith(box.text, kSaveText))
            return ++saveQuestions == 1 ? PromptAnswer::Cancel : PromptAnswer::No;
        return std::nullopt;
    });
    {
        MomentHold hold(TRunMoment::SetUp);
        ExecuteCommand(kFullTest);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        ASSERT_TRUE(GoToProblem(3, true, true, 1));
        ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 3u);
        {
            std::lock_guard guard(DisplayLock);
            CurrentProblemPtr()->m_wsDescription += " edited";
        }
        hold.Release();
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        JoinRegressionThread();
    }
    EXPECT_EQ(saveQuestions, 2);
    std::vector<std::string> lines;
    std::istringstream log(RegressionLog());
    for (std::string line; std::getline(log, line);) {
        const size_t head = line.find("] ");
        lines.push_back(std::regex_replace(head == std::string::npos ? line : line.substr(head + 2),
            std::regex(R"(\(\d+ msec\))"), "(msec)"));
    }
    const std::vector<std::string> expected{"Prob.#1 M0 Qd1-d6 (msec).",
        "Prob.#2 M0 not shown: the user stayed on problem 3", "Prob.#3 M0 Qd1-d6 (msec)."};
    EXPECT_EQ(lines, expected) << RegressionLog();
    EXPECT_TRUE(HasBox("Regression test completed"));
}

// ---------------------------------------------------------------------------------------------
// A step of the show that ends while a leaving's question is open: Right while the show's first
// step is at its end, and the step's thread ends while "stop this task?" waits; Cancel. The show
// goes on from there to its end as without the question.
TEST_F(CancelKeepsPlaceFixture, AShowStepThatEndsUnderAQuestionGoesOnAfterACancel)
{
    StartWith(MateEntry(1, kOneKey, 2) + MateEntry(2, kOneKey, 2, ""));
    TChessProblem& problem = *CurrentProblemPtr();
    MomentHold hold(TRunMoment::End);
    bool endedUnderTheQuestion = false;
    prompt->AnswerWith([&](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (!StartsWith(box.text, kNavigationText))
            return std::nullopt;
        hold.Release();
        endedUnderTheQuestion = WaitFor([] { return SolvingThreadCount() == 0; }, 120000) && IsLeavingInProgress();
        return PromptAnswer::Cancel;
    });
    ExecuteCommand(kSolveAndShow);
    ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    ExecuteCommand(kNext);
    EXPECT_TRUE(endedUnderTheQuestion);
    EXPECT_EQ(CurrentProblemPtr(), &problem);
    ASSERT_TRUE(WaitFor([] { return NoWork() && MainVariantShowState.load() == 0; }, 180000));
    RunEvents(100);
    // The whole line to the mate, its last step's status.
    EXPECT_EQ(LineLength(problem, problem.m_pCurrentBoard), 3u);
    EXPECT_EQ(std::regex_replace(StatusText(), std::regex(R"(\(\d+(\.\d+)? sec\.\))"), "(sec.)"), "Qc4-g8x (sec.)");
    EXPECT_FALSE(IsAnyProblemRunning());
}

}  // namespace
}  // namespace cancel_keeps_place
