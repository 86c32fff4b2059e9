// What the user stored comes back as stored. Every way that shows an entry (the open, the
// start-up, the navigation, the number box, the list, the find, the reload, a discard through each
// way of leaving, the drop of a new problem, the regression test's start) shows each kind of
// entry as the open does: its stored line, its main variant to redo, its texts as read, position
// setting off, unchanged; a failed reload marks the problem changed without touching its texts;
// a save writes the file byte for byte as it was; the test's mirrored run leaves the problem as
// stored whatever the user does meanwhile; the reload closes the in-place editors first; no edit
// is dropped without a question around the test; the lists name each entry's own stipulation;
// the new game opens for moves.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/fen.h"
#include "gui/board_view.h"
#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/edit_boxes.h"
#include "gui/main_window.h"
#include "gui/navigation.h"
#include "gui/problem_search_dialog.h"
#include "gui/solving.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "hand_move.h"
#include "held_display.h"
#include "heuristics/heuristic_flags.h"
#include "modal_dialog.h"
#include "moment_hold.h"
#include "problems/problem_file.h"
#include "problems/problem_file_writer.h"
#include "problems/program_options.h"
#include "problems/stored_problem.h"
#include "program_fixture.h"
#include "scripted_chooser.h"
#include "search/search_control.h"
#include "shell/program_globals.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "stored_entries.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "window_commands.h"

namespace {

using namespace stored_entries;
using platform::PromptAnswer;
using namespace window_commands;

constexpr const char* kMateInTwo = "6k1/5ppp/8/8/8/8/8/R5K1";
// A mate in five whose search runs long enough to act while it runs.
constexpr const char* kLongSolve = "1K6/8/3k4/1PN5/2pp4/8/2Q5/8";

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

class StoredStateFixture : public ProgramFixture {
protected:
    void TearDown() override
    {
        EndEverything();
        ProgramFixture::TearDown();
    }

    // Starts the program on `entries` as the program writes them: a save of the unchanged
    // collection writes `stored` again, byte for byte.
    MainWindow* StartStored(const std::string& entries)
    {
        const std::string raw = scratch->Write("raw.cp", "UTF-8\n" + entries);
        path = scratch->File("stored.cp");
        // The reader takes option defaults from the settings: the program's own, as it starts.
        const std::string optionsPath = OptionsFilePath();
        SetOptionsFilePath(scratch->File("options.ini"));
        LoadOptions(nullptr);
        SetOptionsFilePath(optionsPath);
        {
            ProblemCollection written;
            ReadProblemFile(raw, written.m_mapProblems, false);
            WriteProblemFile(path, written);
        }
        stored = ScratchDir::Read(path);
        ReadProblemFile(path, asRead, false);
        window = Start(path);
        RunEvents(50);
        return window;
    }
    void Script(std::deque<PromptAnswer> answers)
    {
        // The old prompt puts back the one before it: it goes first.
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
    }
    static TChessProblem& Problem(uint32_t number) { return *OpenCollection().m_mapProblems.at(number); }
    bool HasBox(const char* head) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (StartsWith(box.text, head))
                return true;
        return false;
    }
    std::string BoxText(const char* head) const
    {
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (StartsWith(box.text, head))
                return box.text;
        return std::string();
    }
    static bool NoWork()
    {
        return !RegressionTestRunning.load() && !RegressionThreadAlive.load() && !IsAnyProblemRunning() &&
            SolvingThreadCount() == 0 && AnimationCount.load() == 0 && WhiteAnalysisThreadCount.load() == 0 &&
            BlackDefenceThreadCount.load() == 0;
    }
    // Stops whatever still runs and waits for it.
    void EndEverything()
    {
        RegressionTestRunning.store(false);
        for (auto& [number, problem] : OpenCollection().m_mapProblems) {
            problem->m_ctl.m_bStopRequested.store(1);
            problem->m_ctl.StopAll();
        }
        EXPECT_TRUE(WaitFor(NoWork, 120000));
        RunEvents(50);
        JoinRegressionThread();
    }
    // Another program writes the open file.
    void Rewrite(const std::string& text) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    // Plays `from`-`to` on the board with the mouse.
    void PlayByHand(const char* from, const char* to) const { ::PlayByHand(window->View(), from, to); }

    // The shown entry as the open shows it: its texts byte for byte as read, its stored line (a
    // game's moves, else none), the main variant to redo from the start board, position setting
    // off, and nothing changed.
    void ExpectShownAsRead()
    {
        ASSERT_EQ(ShowMainVariant, 1);
        TChessProblem* shown = CurrentProblemPtr();
        ASSERT_NE(shown, nullptr);
        SCOPED_TRACE("problem " + std::to_string(shown->m_nNumber));
        ASSERT_TRUE(asRead.contains(shown->m_nNumber));
        const TChessProblem& read = *asRead.at(shown->m_nNumber);
        EXPECT_EQ(shown->m_wsDescription, read.m_wsDescription);
        EXPECT_EQ(ProblemFileEntryText(*shown, true), ProblemFileEntryText(read, true));
        EXPECT_EQ(LineOf(*shown), LineOf(read));
        const TChessboard* readBoard = read.m_pCurrentBoard ? read.m_pCurrentBoard : read.m_pStartBoard;
        {
            std::lock_guard guard(DisplayLock);
            EXPECT_EQ(DisplayedBoard, shown->m_pCurrentBoard ? shown->m_pCurrentBoard : shown->m_pStartBoard);
            ASSERT_NE(DisplayedBoard, nullptr);
            EXPECT_EQ(ToFENString(*DisplayedBoard, false), ToFENString(*readBoard, false));
        }
        std::vector<std::string> mainVariant;
        if (const TProblemTexts* main = read.GetLanguageTexts(); main && readBoard == read.m_pStartBoard)
            for (const TVariantMove& move : main->moves)
                mainVariant.push_back(move.text);
        EXPECT_EQ(RedoTexts(shown->m_nNumber), mainVariant);
        EXPECT_FALSE(WindowState().board.positionSettingMode);
        EXPECT_TRUE(IsMoveMode());
        EXPECT_FALSE(IsProblemModified());
    }
    // The moves to redo on problem `number`, the next one first.
    static std::vector<std::string> RedoTexts(uint32_t number)
    {
        std::vector<std::string> texts;
        if (const auto found = ViewState().redoList.find(number); found != ViewState().redoList.end())
            for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
                texts.push_back(it->text);
        return texts;
    }

    // Problem `number` shown again by number, as the open shows it, and saved as stored. A new
    // problem left on the way is dropped.
    void ExpectAsStored(uint32_t number)
    {
        Script({});
        prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
            if (StartsWith(box.text, kSaveText) || StartsWith(box.text, kLastProblemText))
                return PromptAnswer::No;
            return std::nullopt;
        });
        ASSERT_TRUE(GoToProblem(number, true, true, 1));
        ASSERT_EQ(CurrentProblemPtr(), &Problem(number));
        ExpectShownAsRead();
        EXPECT_EQ(SavedAs(), stored);
    }

    MainWindow* window = nullptr;
    std::string path;
    std::string stored;
    // The stored file read apart from the window.
    TProblemMap asRead;
};

// ---------------------------------------------------------------------------------------------
// The ways that show an entry × the kinds of entry: after each way the window shows the entry it
// stands on as the open shows it, and so does the target when it is shown again by number.
struct EntryKind {
    const char* name;
    std::string entries;
    uint32_t target;
};
const EntryKind kEntryKinds[] = {
    {"Mate", MateEntry(1, kMateInTwo, 3) + MateEntry(2, kMateInTwo) + MateEntry(3, kMateInTwo), 1},
    {"MainVariant", MainVariantEntry(1) + MateEntry(2, kMateInTwo) + MateEntry(3, kMateInTwo), 1},
    {"GameFirst", GameEntry(1) + MateEntry(2, kMateInTwo) + MateEntry(3, kMateInTwo), 1},
    {"GameMiddle", MateEntry(1, kMateInTwo) + GameEntry(2) + MateEntry(3, kMateInTwo), 2},
    {"GameLast", MateEntry(1, kMateInTwo) + MateEntry(2, kMateInTwo) + GameEntry(3), 3},
    {"Selfmate", SelfmateEntry(1) + MateEntry(2, kMateInTwo) + MateEntry(3, kMateInTwo), 1},
    {"AnswerAndVariant", AnsweredEntry(1) + MateEntry(2, kMateInTwo) + MateEntry(3, kMateInTwo), 1},
};

enum class PutBack : uint8_t {
    Next,
    Previous,
    NewProblem,
    ProblemNumber,
    NewGame,
    Open,
    Append,
    History,
    TestStart,
    NewProblemThenOpen,
    NewProblemThenNext,
    Reload,
    FailedReloadThenNext,
    FailedReloadThenProblemNumber,
    OpenFile,
    StartUp,
    RightLeft,
    NumberBox,
    ProblemList,
    Find,
};
struct PutBackWay {
    const char* name;
    PutBack way;
    const char* status;  // the status line the way leaves, when it sets one
};
const PutBackWay kPutBackWays[] = {
    {"DiscardByNext", PutBack::Next, nullptr},
    {"DiscardByPrevious", PutBack::Previous, nullptr},
    {"DiscardByNewProblem", PutBack::NewProblem, nullptr},
    {"DiscardByProblemNumber", PutBack::ProblemNumber, nullptr},
    {"DiscardByNewGame", PutBack::NewGame, nullptr},
    {"DiscardByOpen", PutBack::Open, nullptr},
    {"DiscardByAppend", PutBack::Append, nullptr},
    {"DiscardByHistory", PutBack::History, nullptr},
    {"DiscardAtTestStart", PutBack::TestStart, nullptr},
    {"NewProblemDroppedByOpen", PutBack::NewProblemThenOpen, nullptr},
    {"NewProblemDroppedByNext", PutBack::NewProblemThenNext, nullptr},
    {"Reload", PutBack::Reload, "The opened file contains 3 chess problem(s)"},
    {"FailedReloadThenNext", PutBack::FailedReloadThenNext, nullptr},
    {"FailedReloadThenProblemNumber", PutBack::FailedReloadThenProblemNumber, nullptr},
    {"Open", PutBack::OpenFile, "The opened file contains 3 chess problem(s)"},
    {"StartUp", PutBack::StartUp, "Number of chess problems in this file: 3"},
    {"RightLeft", PutBack::RightLeft, nullptr},
    {"NumberBox", PutBack::NumberBox, nullptr},
    {"ProblemList", PutBack::ProblemList, nullptr},
    {"Find", PutBack::Find, "Found 1 problem(s) that match criteria"},
};

void PrintTo(const PutBackWay& row, std::ostream* out) { *out << row.name; }
void PrintTo(const EntryKind& row, std::ostream* out) { *out << row.name; }

using PutBackCase = std::tuple<PutBackWay, EntryKind>;
class PutBackTest : public StoredStateFixture, public testing::WithParamInterface<PutBackCase> {};

TEST_P(PutBackTest, TheEntryIsAsStored)
{
    const auto& [way, kind] = GetParam();
    StartStored(kind.entries);
    const uint32_t other = kind.target == 1 ? 2 : 1;
    const bool last = kind.target == HighestProblemNumber();
    bool showsEntry = true;
    // No to saving and to a new problem after the last one.
    const auto answerNo = [this] {
        prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
            if (StartsWith(box.text, kSaveText) || StartsWith(box.text, kLastProblemText))
                return PromptAnswer::No;
            return std::nullopt;
        });
    };
    const auto showEdited = [&] {
        ASSERT_TRUE(GoToProblem(kind.target, true, true, 1));
        CurrentProblemPtr()->m_wsDescription += " edited";
        ASSERT_TRUE(IsProblemModified());
    };
    // The file emptied by another program, Yes to reloading it: the old problems stay, the
    // shown one marked changed with its texts and its window as they were.
    const auto failReload = [&] {
        ASSERT_TRUE(GoToProblem(kind.target, true, true, 1));
        const std::vector<std::string> redo = RedoTexts(kind.target);
        const std::vector<uint32_t> history = ViewState().history;
        Rewrite("");
        ASSERT_TRUE(WaitFor([this] { return HasBox("File cannot be empty."); }, 10000));
        RunEvents(50);
        ASSERT_EQ(CurrentProblemPtr(), &Problem(kind.target));
        EXPECT_TRUE(IsProblemModified());
        EXPECT_EQ(ProblemFileEntryText(Problem(kind.target), true),
            ProblemFileEntryText(*asRead.at(kind.target), true));
        EXPECT_EQ(RedoTexts(kind.target), redo);
        EXPECT_EQ(ViewState().history, history);
    };
    switch (way.way) {
    case PutBack::Next:
    case PutBack::Previous:
    case PutBack::NewProblem:
    case PutBack::ProblemNumber: {
        showEdited();
        answerNo();
        const uint16_t command = way.way == PutBack::Next ? kNext
            : way.way == PutBack::Previous                ? kPrevious
            : way.way == PutBack::NewProblem              ? kNewProblem
                                                          : kProblemNumber;
        ExecuteCommand(command);
        EXPECT_TRUE(HasBox(kSaveText));
        // The Ctrl+G box closed without a choice stays on the problem it showed; the new problem
        // is shown until the check below leaves it.
        CloseProblemListBox();
        showsEntry = way.way != PutBack::NewProblem;
        break;
    }
    case PutBack::NewGame: {
        showEdited();
        answerNo();
        const uint32_t game = HighestProblemNumber() + 1;
        ExecuteCommand(kNewGame);
        EXPECT_TRUE(HasBox(kSaveText));
        ASSERT_EQ(CurrentProblemPtr(), &Problem(game));
        // The new game is not part of the stored file.
        ASSERT_TRUE(GoToProblem(kind.target, true, true, 1));
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        OpenCollection().m_mapProblems.erase(game);
        break;
    }
    case PutBack::Open:
    case PutBack::Append: {
        // The file box is cancelled after the No to saving.
        showEdited();
        answerNo();
        ScriptedChooser chooser({});
        ExecuteCommand(way.way == PutBack::Open ? kOpen : kAppend);
        EXPECT_TRUE(HasBox(kSaveText));
        break;
    }
    case PutBack::History:
        ASSERT_TRUE(GoToProblem(other, true, true, 1));
        showEdited();
        answerNo();
        ExecuteCommand(kHistoryBack);
        EXPECT_TRUE(HasBox(kSaveText));
        EXPECT_EQ(CurrentProblemPtr(), &Problem(other));
        break;
    case PutBack::TestStart:
        showEdited();
        // No to the mirror runs, No to saving.
        Script({PromptAnswer::No, PromptAnswer::No});
        ExecuteCommand(kQuickTest);
        EXPECT_TRUE(HasBox(kSaveText));
        ASSERT_TRUE(WaitFor(NoWork, 120000));
        JoinRegressionThread();
        break;
    case PutBack::NewProblemThenOpen:
    case PutBack::NewProblemThenNext: {
        // A new problem in position setting, left with No to saving it: the open's file box is
        // cancelled; the next problem after the new last one is asked about, No.
        ASSERT_TRUE(GoToProblem(kind.target, true, true, 1));
        ExecuteCommand(kNewProblem);
        ASSERT_TRUE(WindowState().board.positionSettingMode);
        answerNo();
        ScriptedChooser chooser({});
        ExecuteCommand(way.way == PutBack::NewProblemThenOpen ? kOpen : kNext);
        EXPECT_TRUE(HasBox(kSaveText));
        EXPECT_EQ(CurrentProblemPtr(), &Problem(way.way == PutBack::NewProblemThenOpen ? 1 : 3));
        break;
    }
    case PutBack::Reload:
        Rewrite(stored);
        ASSERT_TRUE(WaitFor([this] { return HasBox(kReloadText); }, 10000));
        RunEvents(100);
        EXPECT_EQ(CurrentProblemPtr(), &Problem(1));
        break;
    case PutBack::FailedReloadThenNext:
    case PutBack::FailedReloadThenProblemNumber:
        failReload();
        answerNo();
        ExecuteCommand(way.way == PutBack::FailedReloadThenNext ? kNext : kProblemNumber);
        EXPECT_TRUE(HasBox(kSaveText));
        CloseProblemListBox();
        break;
    case PutBack::OpenFile: {
        ScriptedChooser chooser({path});
        ExecuteCommand(kOpen);
        EXPECT_EQ(CurrentProblemPtr(), &Problem(1));
        break;
    }
    case PutBack::StartUp: EXPECT_EQ(CurrentProblemPtr(), &Problem(1)); break;
    case PutBack::RightLeft:
        answerNo();
        ASSERT_TRUE(GoToProblem(kind.target, true, true, 1));
        ExecuteCommand(last ? kPrevious : kNext);
        ExecuteCommand(last ? kNext : kPrevious);
        EXPECT_EQ(CurrentProblemPtr(), &Problem(kind.target));
        break;
    case PutBack::NumberBox:
    case PutBack::ProblemList: {
        // The number typed in the Ctrl+G box, or the entry chosen in the list.
        ASSERT_TRUE(GoToProblem(other, true, true, 1));
        ExecuteCommand(way.way == PutBack::NumberBox ? kProblemNumber : kProblemList);
        auto* box = qobject_cast<QComboBox*>(InPlaceEditors().problemList.widget.data());
        ASSERT_NE(box, nullptr);
        if (way.way == PutBack::NumberBox) {
            box->setEditText(QString::number(kind.target));
            CommitProblemNumberEdit();
        } else {
            box->setCurrentIndex(static_cast<int>(kind.target) - 1);
            CloseProblemListBox();
        }
        EXPECT_EQ(CurrentProblemPtr(), &Problem(kind.target));
        break;
    }
    case PutBack::Find: {
        ASSERT_TRUE(GoToProblem(other, true, true, 1));
        ProblemSearchMatches = {kind.target};
        ASSERT_TRUE(GoToMatchingProblem(true, false));
        ProblemSearchMatches.clear();
        EXPECT_EQ(CurrentProblemPtr(), &Problem(kind.target));
        break;
    }
    }
    // The entry the way ends on.
    if (showsEntry) {
        ExpectShownAsRead();
    }
    if (way.status) {
        EXPECT_EQ(StatusText(), way.status);
    }
    ExpectAsStored(kind.target);
}

INSTANTIATE_TEST_SUITE_P(Ways, PutBackTest,
    testing::Combine(testing::ValuesIn(kPutBackWays), testing::ValuesIn(kEntryKinds)),
    [](const testing::TestParamInfo<PutBackCase>& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// The first match shown after a search by a heuristic, which sets every problem up anew and
// empties its moves to redo: the entry with a main variant shows it as the open does, to redo
// from the start board, and the status line keeps the search's note.
TEST_F(StoredStateFixture, TheFindAfterASearchShowsTheEntryAsTheOpenDoes)
{
    StartStored(MateEntry(1, kMateInTwo) + MainVariantEntry(2));
    TProblemSearchCriteria criteria;
    criteria.m_nHeuristic = SH_DONTLETKINGOUTOFBAND;
    ProblemSearchState().running.store(true);
    RunProblemSearch(criteria);
    ProblemSearchState().running.store(false);
    ASSERT_TRUE(RedoTexts(2).empty());
    ProblemSearchMatches = {2};
    ASSERT_TRUE(GoToMatchingProblem(true, false));
    ProblemSearchMatches.clear();
    ASSERT_EQ(CurrentProblemPtr(), &Problem(2));
    ExpectShownAsRead();
    EXPECT_EQ(StatusText(), "Found 1 problem(s) that match criteria");
}

// An entry left unchanged in the middle of its line is shown again on that line, with the moves
// still to redo; a move made is no change of what is stored.
TEST_F(StoredStateFixture, AnEntryLeftMidLineIsShownOnThatLine)
{
    StartStored(MainVariantEntry(1) + MateEntry(2, kMateInTwo));
    ASSERT_EQ(RedoTexts(1), (std::vector<std::string>{"Ra1-a6", "b7:a6"}));
    ExecuteCommand(kRedoMove);
    ASSERT_EQ(LineOf(Problem(1)), std::vector<std::string>{"Ra1-a6"});
    ExecuteCommand(kNext);
    ASSERT_EQ(CurrentProblemPtr(), &Problem(2));
    ExecuteCommand(kPrevious);
    ASSERT_EQ(CurrentProblemPtr(), &Problem(1));
    EXPECT_TRUE(prompt->Boxes().empty());
    EXPECT_EQ(LineOf(Problem(1)), std::vector<std::string>{"Ra1-a6"});
    EXPECT_EQ(DisplayedBoard, Problem(1).m_pCurrentBoard);
    EXPECT_EQ(RedoTexts(1), std::vector<std::string>{"b7:a6"});
    EXPECT_FALSE(WindowState().board.positionSettingMode);
    EXPECT_FALSE(IsProblemModified());
}

// ---------------------------------------------------------------------------------------------
// A game changed by a move by hand and the engine's answer, or while that answer is searched,
// then left with No to saving: the game is back on its stored line.
struct HandMoveCase {
    const char* name;
    bool whileAnswering;
};
const HandMoveCase kHandMoveCases[] = {
    {"AfterTheAnswer", false},
    {"WhileAnswering", true},
};
using HandMoveRow = std::tuple<HandMoveCase, EntryKind>;
class HandMoveDiscardTest : public StoredStateFixture, public testing::WithParamInterface<HandMoveRow> {};

TEST_P(HandMoveDiscardTest, TheGameIsBackOnItsLine)
{
    const auto& [row, kind] = GetParam();
    StartStored(kind.entries);
    ASSERT_TRUE(GoToProblem(kind.target, true, true, 1));
    TChessProblem& game = Problem(kind.target);
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kSaveText) || StartsWith(box.text, kLastProblemText))
            return PromptAnswer::No;
        if (StartsWith(box.text, kNavigationText))
            return PromptAnswer::Yes;
        return std::nullopt;
    });
    // While answering, the engine's thread waits at its first report until the leaving's stop
    // lets the window's events run.
    HeldDisplay held(row.whileAnswering);
    PlayByHand("g1", "f3");
    ASSERT_EQ(LineOf(game).size(), kGameLine.size() + 1);
    if (row.whileAnswering)
        ASSERT_TRUE(WaitFor([&game] { return IsProblemRunning(game.m_nNumber, false); }));
    else
        ASSERT_TRUE(WaitFor([&game] { return LineOf(game).size() == kGameLine.size() + 2 && NoWork(); }));
    ASSERT_TRUE(IsProblemModified());
    held.ReleaseLater();
    ExecuteCommand(kNext);
    EXPECT_TRUE(HasBox(kSaveText));
    ASSERT_TRUE(WaitFor(NoWork));
    ExpectAsStored(kind.target);
}

INSTANTIATE_TEST_SUITE_P(Games, HandMoveDiscardTest,
    testing::Combine(testing::ValuesIn(kHandMoveCases),
        testing::Values(kEntryKinds[2], kEntryKinds[3], kEntryKinds[4])),
    [](const testing::TestParamInfo<HandMoveRow>& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// ---------------------------------------------------------------------------------------------
// The regression test's mirrored run of problem 1, paused while it searches, and what the user
// does meanwhile: after the test problem 1 is on its stored position with its own description,
// the file never holds the mirror, and the log has the mirrored run's line.
struct MirrorActionCase {
    const char* name;
    std::function<void()> act;
    PromptAnswer stop;  // the answer to stopping the solve, when asked
};
const MirrorActionCase kMirrorActionCases[] = {
    {"NextYes", [] { ExecuteCommand(kNext); }, PromptAnswer::Yes},
    {"NextNo", [] { ExecuteCommand(kNext); }, PromptAnswer::No},
    {"PreviousYes", [] { ExecuteCommand(kPrevious); }, PromptAnswer::Yes},
    // While the problem list is open nothing is asked: the solve goes on.
    {"ProblemNumber",
        [] {
            ExecuteCommand(kProblemNumber);
            GoToProblem(2, true, true, 1);
            CloseProblemListBox();
        },
        PromptAnswer::Yes},
    {"Save", [] { ExecuteCommand(kSave); }, PromptAnswer::No},
};
void PrintTo(const MirrorActionCase& row, std::ostream* out) { *out << row.name; }
class MirroredRunTest : public StoredStateFixture, public testing::WithParamInterface<MirrorActionCase> {};

TEST_P(MirroredRunTest, LeavesTheProblemAsStored)
{
    const MirrorActionCase& c = GetParam();
    StartStored(MateEntry(1, kLongSolve, 5) + MateEntry(2, kMateInTwo));
    const std::string storedFen = ToFENString(*Problem(1).m_pStartBoard, false);
    // Yes to the mirror runs; then the answers of the row.
    Script({PromptAnswer::Yes});
    prompt->AnswerWith([&c](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kNavigationText))
            return c.stop;
        if (StartsWith(box.text, kSaveText))
            return PromptAnswer::No;
        return std::nullopt;
    });
    ExecuteCommand(kFullTest);
    // The mirrored run searches.
    const auto mirroredRunSearches = [] {
        const TChessProblem* shown = CurrentProblemPtr();
        return shown && shown->m_nNumber == 1 && shown->m_bRegressionMirror != 0 && IsProblemRunning(1, false) &&
            shown->m_ullPositionCount.load() > 0;
    };
    ASSERT_TRUE(WaitFor(mirroredRunSearches, 120000));
    TChessProblem* mirrored = CurrentProblemPtr();
    // The solve works on the start board; the window shows a copy of it.
    std::string mirroredFen;
    {
        std::lock_guard guard(DisplayLock);
        mirroredFen = ToFENString(*DisplayedBoard, false);
    }
    ASSERT_NE(mirroredFen, storedFen);
    ExecuteCommand(kPause);
    c.act();
    // A run left running in the background is let go on.
    if (OpenCollection().m_mapProblems.at(1).get() == mirrored && IsProblemRunning(1, false))
        ::ResumeSolving(*mirrored);
    if (CurrentProblemPtr() == mirrored)
        ExecuteCommand(144);
    ASSERT_TRUE(WaitFor(NoWork, 120000));
    JoinRegressionThread();
    TChessProblem& problem = Problem(1);
    EXPECT_EQ(ToFENString(*problem.m_pStartBoard, false), storedFen);
    EXPECT_EQ(problem.m_wsDescription, "problem 1");
    const std::string log = ScratchDir::Read(scratch->File("RegressionTest.log"));
    EXPECT_NE(log.find("#1 M1"), std::string::npos) << log;
    // The open file holds nothing of the mirror.
    const std::string file = ScratchDir::Read(path);
    EXPECT_EQ(file.find("Mirror:"), std::string::npos) << file;
    EXPECT_EQ(file.find(mirroredFen), std::string::npos);
    ExpectAsStored(1);
}

INSTANTIATE_TEST_SUITE_P(Actions, MirroredRunTest, testing::ValuesIn(kMirrorActionCases),
    [](const testing::TestParamInfo<MirrorActionCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// The copy the regression test shows in a problem's entry takes no edit, by any command that
// changes what an entry stores; the problem put back takes the same command as an edit. A row may
// turn position setting on before the copy comes.
constexpr const char* kVariantKey = "kbK5/pp6/1P6/8/8/8/8/R7";
std::string CopyEditEntry(const char* keywords = "")
{
    return std::string("1 #2 THREADS 1") + keywords +
        "\n//#TAGS\n//#mine\n//!VARIANTS\n//!{Main variant} Ra1-a6 b7:a6\n//!ENDVARIANTS\n{\n\tDescription: problem "
        "1\n\tFEN: " +
        kVariantKey + "\n}\n";
}

// The open box of control `id`, null when none is shown.
template <class Box>
Box* ShownBox(uint16_t id)
{
    // A box closed before waits for its deletion, hidden.
    if (MainView) {
        for (Box* box : MainView->findChildren<Box*>(QString("c%1").arg(id)))
            if (box->isVisible())
                return box;
    }
    return nullptr;
}
// Types `text` into the open edit box `id` and takes it with Enter.
void TypeIntoEdit(uint16_t id, const char* text)
{
    if (auto* box = ShownBox<QLineEdit>(id)) {
        QTest::keyClicks(box, text);
        HandleBoxKey(true);
    }
}
// Writes `text` into the open combo box `id` and takes it with Enter.
void ChooseInCombo(uint16_t id, const char* text)
{
    if (auto* box = ShownBox<QComboBox>(id)) {
        box->setEditText(text);
        HandleBoxKey(true);
    }
}
void RightClick(MainWindow* window, const char* square)
{
    QTest::mousePress(window->View(), Qt::RightButton, Qt::NoModifier, CellCentre(square));
}

struct CopyEditCase {
    const char* name;
    bool settingFirst;  // position setting is on when the copy comes
    std::function<void(MainWindow*)> edit;
};
const CopyEditCase kCopyEditCases[] = {
    {"Description", false,
        [](MainWindow*) {
            ExecuteCommand(325);
            TypeIntoEdit(500, " edited");
        }},
    {"CommentOfTheMove", false,
        [](MainWindow* window) {
            PlayByHand(window->View(), "a1", "a6");
            ExecuteCommand(176);
            TypeIntoEdit(505, "good");
        }},
    {"CommentFromTheMoveList", false,
        [](MainWindow*) {
            InPlaceEditors().commentTarget = &CurrentProblemPtr()->GetLanguageTexts()->moves[0];
            ExecuteCommand(290);
            TypeIntoEdit(505, "good");
            InPlaceEditors().commentTarget = nullptr;
        }},
    {"TagAdded", false,
        [](MainWindow*) {
            ExecuteCommand(161);
            ChooseInCombo(503, "new tag");
        }},
    {"TagRemoved", false,
        [](MainWindow*) {
            ExecuteCommand(162);
            ChooseInCombo(503, "mine");
        }},
    {"MovesAsMainVariant", false,
        [](MainWindow* window) {
            PlayByHand(window->View(), "a1", "a6");
            ExecuteCommand(270);
        }},
    {"VariantSaved", false,
        [](MainWindow* window) {
            PlayByHand(window->View(), "a1", "a6");
            ExecuteCommand(271);
            ChooseInCombo(504, "my line");
        }},
    {"VariantDeleted", false,
        [](MainWindow*) {
            ExecuteCommand(280);
            ChooseInCombo(504, MainVariantName(LanguageId));
        }},
    {"SortIndications", false,
        [](MainWindow*) {
            DriveModal([] { ExecuteCommand(171); },
                [](QWidget* dialog) {
                    if (auto* field = dialog->findChild<QLineEdit*>("c1007"))
                        field->setText("1.Ra1-a6");
                    if (auto* ok = dialog->findChild<QAbstractButton*>("c1"))
                        ok->click();
                });
        }},
    {"ProblemType", false, [](MainWindow*) { ExecuteCommand(196); }},
    {"PositionSetting", false,
        [](MainWindow* window) {
            ExecuteCommand(137);
            RightClick(window, "a1");
        }},
    {"PositionSettingOnBefore", true, [](MainWindow* window) { RightClick(window, "a1"); }},
    {"Stipulation", true,
        [](MainWindow* window) {
            window->View()->repaint();
            const QRect arrows = MainBoardView()->HitAreas().stipulationArrows;
            QTest::mouseRelease(window->View(), Qt::LeftButton, Qt::NoModifier,
                QPoint(arrows.center().x(), arrows.top() + 2));
        }},
    {"PastedFen", false,
        [](MainWindow*) {
            QGuiApplication::clipboard()->setText("k7/8/8/8/8/8/8/K7");
            ExecuteCommand(620);
        }},
    {"ColoursSwapped", false, [](MainWindow*) { ExecuteCommand(138); }},
    {"Rotated", false, [](MainWindow*) { ExecuteCommand(139); }},
    {"Shifted", false, [](MainWindow*) { ExecuteCommand(296); }},
};
void PrintTo(const CopyEditCase& row, std::ostream* out) { *out << row.name; }
class CopyEditTest : public StoredStateFixture, public testing::WithParamInterface<CopyEditCase> {};

TEST_P(CopyEditTest, TheTestsCopyTakesNoEdit)
{
    const CopyEditCase& c = GetParam();
    StartStored(CopyEditEntry() + MateEntry(2, kMateInTwo));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->View()->repaint();
    if (c.settingFirst)
        ExecuteCommand(137);
    TChessProblem& problem = Problem(1);
    ASSERT_TRUE(ShowCopyInPlace(StoredCopyOf(problem)));
    TChessProblem* copy = CurrentProblemPtr();
    ASSERT_NE(copy, &problem);
    window->View()->repaint();
    c.edit(window);
    HandleBoxKey(false);
    RunEvents(20);
    EXPECT_FALSE(IsProblemModified());
    PutStoredProblemBack(1);
    ASSERT_EQ(CurrentProblemPtr(), &problem);
    EXPECT_FALSE(IsProblemModified());
    // The same command edits the problem itself.
    window->View()->repaint();
    c.edit(window);
    HandleBoxKey(false);
    RunEvents(20);
    EXPECT_TRUE(IsProblemModified());
    if (WindowState().board.positionSettingMode)
        ExecuteCommand(137);
}

INSTANTIATE_TEST_SUITE_P(Commands, CopyEditTest, testing::ValuesIn(kCopyEditCases),
    [](const testing::TestParamInfo<CopyEditCase>& row) { return std::string(row.param.name); });

// The mirrored run held in its set-up: its copy's description box and comment box take nothing,
// nor does its position; a save meanwhile writes the file as stored, and nothing typed is shown as
// saved. After the run the problem and the file are as stored.
TEST_F(StoredStateFixture, TheMirroredCopyTakesNoEditAndASaveWritesTheStoredBytes)
{
    StartStored(CopyEditEntry(" MIRRORONLY") + MateEntry(2, kMateInTwo));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    MomentHold hold(TRunMoment::SetUp);
    Script({PromptAnswer::Yes});
    ExecuteCommand(kFullTest);
    ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
    TChessProblem* copy = CurrentProblemPtr();
    ASSERT_TRUE(copy && OpenCollection().HoldsCopy(1) && copy->m_bRegressionMirror == 1);
    const std::string mirroredFen = ToFENString(*copy->m_pStartBoard, false);
    window->View()->repaint();
    // The description box.
    ExecuteCommand(325);
    EXPECT_EQ(ShownBox<QLineEdit>(500), nullptr);
    TypeIntoEdit(500, " edited");
    // The comment box.
    InPlaceEditors().commentTarget = &copy->GetLanguageTexts()->moves[0];
    ExecuteCommand(290);
    EXPECT_EQ(ShownBox<QLineEdit>(505), nullptr);
    TypeIntoEdit(505, "good");
    InPlaceEditors().commentTarget = nullptr;
    // The position.
    ExecuteCommand(137);
    RightClick(window, "h1");
    QGuiApplication::clipboard()->setText("k7/8/8/8/8/8/8/K7");
    ExecuteCommand(620);
    EXPECT_EQ(ToFENString(*copy->m_pStartBoard, false), mirroredFen);
    EXPECT_EQ(copy->m_wsDescription, "Mirror: problem 1");
    EXPECT_EQ(copy->GetLanguageTexts()->moves[0].comment, "");
    EXPECT_FALSE(IsProblemModified());
    // Ctrl+S meanwhile.
    ExecuteCommand(kSave);
    EXPECT_EQ(ScratchDir::Read(path), stored);
    EXPECT_FALSE(IsProblemModified());
    EXPECT_EQ(copy->m_wsDescription, "Mirror: problem 1");
    hold.Release();
    ASSERT_TRUE(WaitFor(NoWork, 120000));
    JoinRegressionThread();
    EXPECT_EQ(ScratchDir::Read(path), stored);
    EXPECT_EQ(Problem(1).m_wsDescription, "problem 1");
    const std::string log = ScratchDir::Read(scratch->File("RegressionTest.log"));
    EXPECT_NE(log.find("Test #1 M1 "), std::string::npos) << log;
    ExpectAsStored(1);
}

// ---------------------------------------------------------------------------------------------
// A reload frees the problems that the in-place editors write into: they close before it, and
// what the user types afterwards goes nowhere.
struct OpenEditorCase {
    const char* name;
    uint16_t id;
};
const OpenEditorCase kOpenEditorCases[] = {
    {"Description", 500},
    {"Comment", 505},
};
void PrintTo(const OpenEditorCase& row, std::ostream* out) { *out << row.name; }
class ReloadUnderEditorTest : public StoredStateFixture, public testing::WithParamInterface<OpenEditorCase> {};

TEST_P(ReloadUnderEditorTest, ClosesTheEditorFirst)
{
    const OpenEditorCase& c = GetParam();
    StartStored(AnsweredEntry(1) + MateEntry(2, kMateInTwo));
    // The description box is placed by the painted description.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->View()->repaint();
    if (c.id == 500) {
        OpenDescriptionEdit();
    } else {
        TProblemTexts& variant = CurrentProblemPtr()->m_mapLanguageTexts.begin()->second;
        ASSERT_FALSE(variant.moves.empty());
        InPlaceEditors().commentTarget = &variant.moves[0];
        OpenCommentEdit();
    }
    auto* box = MainView->findChild<QLineEdit*>(QString("c%1").arg(c.id));
    ASSERT_NE(box, nullptr);
    Rewrite(stored + MateEntry(3, kMateInTwo));
    ASSERT_TRUE(WaitFor([this] { return HasBox(kReloadText); }, 10000));
    ASSERT_TRUE(WaitFor([] { return OpenCollection().m_mapProblems.size() == 3; }, 10000));
    RunEvents(50);
    box = MainView->findChild<QLineEdit*>(QString("c%1").arg(c.id));
    if (box && box->isVisible())
        QTest::keyClicks(box, "typed");
    EXPECT_TRUE(InPlaceEditors().description.widget.isNull());
    EXPECT_TRUE(InPlaceEditors().comment.widget.isNull());
    EXPECT_EQ(Problem(1).m_wsDescription, "answered");
    EXPECT_FALSE(IsProblemModified());
}

INSTANTIATE_TEST_SUITE_P(Editors, ReloadUnderEditorTest, testing::ValuesIn(kOpenEditorCases),
    [](const testing::TestParamInfo<OpenEditorCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// A new problem set up but not saved, then the regression test: the save question comes first;
// Yes saves it, No drops it, Cancel starts no test and keeps it.
struct TestStartCase {
    const char* name;
    PromptAnswer save;
    bool kept;
    bool testRuns;
};
const TestStartCase kTestStartCases[] = {
    {"Yes", PromptAnswer::Yes, true, true},
    {"No", PromptAnswer::No, false, true},
    {"Cancel", PromptAnswer::Cancel, true, false},
};
void PrintTo(const TestStartCase& row, std::ostream* out) { *out << row.name; }
class NewProblemAtTestStartTest : public StoredStateFixture, public testing::WithParamInterface<TestStartCase> {};

TEST_P(NewProblemAtTestStartTest, IsAskedAbout)
{
    const TestStartCase& c = GetParam();
    StartStored(MateEntry(1, kMateInTwo) + MateEntry(2, kMateInTwo));
    ExecuteCommand(kNewProblem);
    TChessProblem& added = Problem(3);
    ASSERT_EQ(CurrentProblemPtr(), &added);
    {
        std::lock_guard guard(DisplayLock);
        PutPiece(*added.m_pStartBoard, Sq("a1"), WHITE_ROOK);
    }
    // No to the mirror runs, then the row's answer to saving.
    Script({PromptAnswer::No, c.save});
    ExecuteCommand(kQuickTest);
    EXPECT_TRUE(HasBox(kSaveText));
    // The test's thread waits for the window's events to show its first problem.
    EXPECT_EQ(RegressionThreadAlive.load(), c.testRuns);
    ASSERT_TRUE(WaitFor(NoWork, 120000));
    JoinRegressionThread();
    EXPECT_EQ(OpenCollection().m_mapProblems.count(3), c.kept ? 1u : 0u);
    TProblemMap saved;
    ReadProblemFile(path, saved, false);
    EXPECT_EQ(saved.count(3), c.save == PromptAnswer::Yes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, NewProblemAtTestStartTest, testing::ValuesIn(kTestStartCases),
    [](const testing::TestParamInfo<TestStartCase>& row) { return std::string(row.param.name); });

// The close while the test solves the edited shown problem: the save question comes, the quit
// question counts the test's problem, and a No to quitting keeps the edit and the run.
TEST_F(StoredStateFixture, TheCloseDuringTheTestAsksAndANoKeepsEverything)
{
    StartStored(MateEntry(1, kLongSolve, 5) + MateEntry(2, kMateInTwo));
    Script({PromptAnswer::No});
    ExecuteCommand(kQuickTest);
    ASSERT_TRUE(WaitFor([] { return IsProblemRunning(1, false) && CurrentProblemPtr() == &Problem(1); }, 120000));
    ExecuteCommand(kPause);
    Problem(1).m_wsDescription += " edited";
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kSaveText) || StartsWith(box.text, kQuitText))
            return PromptAnswer::No;
        return std::nullopt;
    });
    window->close();
    RunEvents(50);
    EXPECT_TRUE(HasBox(kSaveText));
    EXPECT_EQ(BoxText(kQuitText), std::string(kQuitText) + "1 problem(s).\nAre you sure you want to quit?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Problem(1).m_wsDescription, "problem 1 edited");
    EXPECT_TRUE(IsProblemModified());
    EXPECT_TRUE(IsProblemRunning(1, false));
    EXPECT_TRUE(RegressionTestRunning.load());
}

// ---------------------------------------------------------------------------------------------
// The lists name each entry with its own stipulation: a game by its number alone, a selfmate as
// s#2.
TEST_F(StoredStateFixture, TheListsNameEachEntrysOwnStipulation)
{
    StartStored(MateEntry(1, kMateInTwo) + GameEntry(2) + SelfmateEntry(3) + GameEntry(4));
    OpenProblemCombo(true);
    auto* box = MainView->findChild<QComboBox*>("c501");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0).toStdString(), "1. #2 problem 1");
    EXPECT_EQ(box->itemText(1).toStdString(), "2. game 2");
    EXPECT_EQ(box->itemText(2).toStdString(), "3. s#2 a selfmate");
    CloseProblemListBox();
    // The question of a position the file holds already names the game the same way.
    EXPECT_EQ(ProblemListEntryText(4), "2. game 2");
}

// The new game from position setting opens for moves: the hand's move is a move of the game.
TEST_F(StoredStateFixture, TheNewGameOpensForMoves)
{
    StartStored(MateEntry(1, kMateInTwo));
    ExecuteCommand(kNewProblem);
    ASSERT_TRUE(WindowState().board.positionSettingMode);
    prompt->AnswerWith([](const ScriptedPrompt::Box& box) -> std::optional<PromptAnswer> {
        if (StartsWith(box.text, kSaveText))
            return PromptAnswer::No;
        return std::nullopt;
    });
    ExecuteCommand(kNewGame);
    TChessProblem* game = CurrentProblemPtr();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_byType, PT_NOSTIPULATION);
    EXPECT_FALSE(WindowState().board.positionSettingMode);
    EXPECT_TRUE(IsMoveMode());
    PlayByHand("e2", "e4");
    ASSERT_FALSE(LineOf(*game).empty());
    EXPECT_EQ(LineOf(*game).front(), "e2-e4");
    // The engine answers the move.
    EXPECT_TRUE(WaitFor([game] { return LineOf(*game).size() == 2 && NoWork(); }));
}

}  // namespace
