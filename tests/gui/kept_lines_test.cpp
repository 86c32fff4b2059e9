// What the user keeps stays as it was: a game keeps its moves when its collection opens at
// start-up and through the regression test, a run stopped by leaving is logged as stopped, a
// selfmate is kept but not solved, and a stored answer keeps its pieces after a paste.

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/navigation.h"
#include "gui/solving.h"
#include "gui/view_state.h"
#include "problems/problem_file.h"
#include "program_fixture.h"
#include "scripted_chooser.h"
#include "shell/program_globals.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "stored_entries.h"

namespace {

using platform::PromptAnswer;

constexpr const char* kGameMoves = "Moves:     e2-e4 d7-d5 e4:d5 Qd8:d5";
constexpr const char* kInitialPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// A mate in two with the one key Qd1-d6.
constexpr const char* kQueensMateInTwo = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";
// A mate in seven whose search runs long enough to be paused.
constexpr const char* kMateInSeven = "1kN4B/p7/5P1p/3P2pp/3K3n/8/8/4R3";
// The selfmate of the bench's sample collection, as that file holds it.
constexpr const char* kSelfmateEntry =
    "5 s#2\n{\n\tDescription: a selfmate, not solved by the bench\n\tFEN: 8/8/8/8/8/8/5Q2/1k2K2R\n}\n";

constexpr uint16_t kSolve = 140;
constexpr uint16_t kSolveAll = 141;
constexpr uint16_t kSolveAndShow = 164;
constexpr uint16_t kPause = 143;
constexpr uint16_t kNextProblem = 145;
constexpr uint16_t kFullTest = 184;
constexpr uint16_t kQuickTest = 215;

std::string GameEntry(int number)
{
    return std::to_string(number) + " \n{\n\tFEN: " + kInitialPosition + "\n   " + kGameMoves + "\n}\n";
}

std::string MateEntry(int number, const char* fen, int moves = 2)
{
    return std::to_string(number) + " #" + std::to_string(moves) + "\n{\n\tFEN: " + fen + "\n}\n";
}

using stored_entries::kGameLine;
using stored_entries::LineOf;

class KeptLinesTest : public ProgramFixture {
protected:
    void TearDown() override
    {
        RegressionTestRunning = false;
        WaitFor([] { return !RegressionThreadAlive.load(); });
        JoinRegressionThread();
        ProgramFixture::TearDown();
    }

    void StartWith(const std::string& entries)
    {
        path = scratch->Write("kept.cp", "UTF-8\n" + entries);
        Start(path);
        RunEvents(50);
    }
    void Script(std::deque<PromptAnswer> answers)
    {
        // The old prompt puts back the one before it: it goes first.
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
    }
    static bool Ended()
    {
        return !RegressionTestRunning.load() && !RegressionThreadAlive.load() && !IsAnyProblemRunning() &&
            SolvingThreadCount() == 0 && AnimationCount.load() == 0;
    }
    // Runs the regression test `command`, No to the mirror runs, to its end.
    void RunTest(uint16_t command)
    {
        Script({PromptAnswer::No});
        ExecuteCommand(command);
        ASSERT_TRUE(WaitFor(Ended, 120000));
        JoinRegressionThread();
    }
    std::string Log() const { return ScratchDir::Read(scratch->File("RegressionTest.log")); }
    static TChessProblem& Problem(uint32_t number) { return *OpenCollection().m_mapProblems.at(number); }

    std::string path;
};

// A game stored as the first entry is shown at the end of its moves when the window opens its
// collection at start-up, unchanged, and a save writes its moves.
TEST_F(KeptLinesTest, AGameAsTheFirstEntryKeepsItsMovesAtStartUp)
{
    StartWith(GameEntry(1) + MateEntry(2, kQueensMateInTwo));
    TChessProblem& game = Problem(1);
    EXPECT_EQ(LineOf(game), kGameLine);
    EXPECT_EQ(CurrentProblemPtr(), &game);
    EXPECT_EQ(DisplayedBoard, game.m_pCurrentBoard);
    EXPECT_FALSE(IsProblemModified());
    const std::string saved = SavedAs();
    EXPECT_NE(saved.find(std::string(kGameMoves) + "\r\n"), std::string::npos) << saved;
}

// The regression test leaves a game as it is, wherever it stands in the collection: no move is
// taken back or played, nothing is marked changed and no line is logged for it, and the saved
// file keeps its moves; the mate in two beside it is solved.
struct GameInTestCase {
    const char* name;
    uint16_t command;
    bool gameFirst;
};
const GameInTestCase kGameInTestCases[] = {
    {"QuickGameFirst", kQuickTest, true},
    {"QuickGameSecond", kQuickTest, false},
    {"FullGameFirst", kFullTest, true},
    {"FullGameSecond", kFullTest, false},
};
void PrintTo(const GameInTestCase& row, std::ostream* out) { *out << row.name; }
class GameInTestTest : public KeptLinesTest, public testing::WithParamInterface<GameInTestCase> {};

TEST_P(GameInTestTest, TheGameKeepsItsLine)
{
    const bool first = GetParam().gameFirst;
    const uint32_t gameNumber = first ? 1 : 2;
    const uint32_t mateNumber = first ? 2 : 1;
    StartWith(first ? GameEntry(1) + MateEntry(2, kQueensMateInTwo) : MateEntry(1, kQueensMateInTwo) + GameEntry(2));
    RunTest(GetParam().command);
    const std::string log = Log();
    EXPECT_EQ(log.find("Prob.#" + std::to_string(gameNumber) + " "), std::string::npos) << log;
    EXPECT_NE(log.find("Prob.#" + std::to_string(mateNumber) + " M0 Qd1-d6"), std::string::npos) << log;
    TChessProblem& game = Problem(gameNumber);
    EXPECT_EQ(LineOf(game), kGameLine);
    // Shown again, the game stands at the end of its moves, unchanged.
    Script({});
    ASSERT_TRUE(GoToProblem(gameNumber, true, true, 1));
    EXPECT_EQ(CurrentProblemPtr(), &game);
    EXPECT_EQ(DisplayedBoard, game.m_pCurrentBoard);
    EXPECT_FALSE(IsProblemModified());
    const std::string saved = SavedAs();
    EXPECT_NE(saved.find(std::string(kGameMoves) + "\r\n"), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(Commands, GameInTestTest, testing::ValuesIn(kGameInTestCases),
    [](const testing::TestParamInfo<GameInTestCase>& row) { return std::string(row.param.name); });

// The user leaves a problem the test is solving and says Yes to stopping its solve: the log says
// that the run was stopped, not that the problem has no solution, and the test goes on.
TEST_F(KeptLinesTest, ARunStoppedByLeavingIsLoggedAsStopped)
{
    StartWith(MateEntry(1, kMateInSeven, 7) + MateEntry(2, kQueensMateInTwo));
    // No to the mirror runs, Yes to stopping the solve.
    Script({PromptAnswer::No, PromptAnswer::Yes});
    ExecuteCommand(kQuickTest);
    // The search is under way: it has counted positions.
    TChessProblem& solved = Problem(1);
    ASSERT_TRUE(WaitFor([&solved] { return solved.m_ullPositionCount.load() > 0; }, 120000));
    // Paused, the search cannot end before the user leaves.
    ExecuteCommand(kPause);
    ASSERT_TRUE(IsProblemRunning(1, false));
    ExecuteCommand(kNextProblem);
    ASSERT_TRUE(WaitFor(Ended, 120000));
    JoinRegressionThread();
    const std::string log = Log();
    EXPECT_NE(log.find("Prob.#1 M0 stopped ("), std::string::npos) << log;
    EXPECT_EQ(log.find("No solution"), std::string::npos) << log;
    EXPECT_NE(log.find("Prob.#2 M0 Qd1-d6"), std::string::npos) << log;
}

// A selfmate is shown as it stands but not solved: each solve command tells the user so and
// starts nothing, the regression test logs the same text for it and goes on, and the entry is
// saved as it was read.
TEST_F(KeptLinesTest, ASelfmateIsKeptButNotSolved)
{
    StartWith(kSelfmateEntry + MateEntry(6, kQueensMateInTwo));
    TChessProblem& selfmate = Problem(5);
    ASSERT_EQ(CurrentProblemPtr(), &selfmate);
    for (const uint16_t command : {kSolve, kSolveAll, kSolveAndShow}) {
        SCOPED_TRACE(command);
        Script({});
        ExecuteCommand(command);
        EXPECT_FALSE(IsAnyProblemRunning());
        ASSERT_TRUE(WaitFor(Ended));
        ASSERT_EQ(prompt->Boxes().size(), 1u);
        EXPECT_EQ(prompt->Boxes()[0].caption, "Information");
        EXPECT_EQ(prompt->Boxes()[0].text, "Only mate problems (type=1) supported currently.");
        EXPECT_EQ(DisplayedBoard, selfmate.m_pStartBoard);
        EXPECT_EQ(selfmate.m_pCurrentBoard, selfmate.m_pStartBoard);
    }
    EXPECT_EQ(MainVariantShowState.load(), 0);
    RunTest(kQuickTest);
    // Its one line says so, with the problem's head.
    const std::string log = Log();
    EXPECT_NE(log.find("] Prob.#5 M0 Only mate problems (type=1) supported currently.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Prob.#5 "), log.rfind("Prob.#5 ")) << log;
    EXPECT_NE(log.find("Prob.#6 M0 Qd1-d6"), std::string::npos) << log;
    std::string entry = std::string("\n") + kSelfmateEntry;
    for (size_t at = entry.find('\n'); at != std::string::npos; at = entry.find('\n', at + 2))
        entry.insert(at, "\r");
    const std::string saved = SavedAs();
    EXPECT_NE(saved.find(entry), std::string::npos) << saved;
}

// Another position pasted over a problem with a stored answer: the saved answer still names the
// piece it was stored with, not the empty square it now starts from.
TEST_F(KeptLinesTest, APastedPositionKeepsTheAnswersPiece)
{
    StartWith("10 #4\n{\n\tFEN: 5r1k/6pp/8/3Q2N1/8/8/6PP/6K1\n\tAnswer:  Ng5-f7\n}\n");
    QGuiApplication::clipboard()->setText("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    Script({});
    ExecuteCommand(620);
    ASSERT_EQ(Problem(10).m_pStartBoard->squares[MakeSquare(6, 4)], 0);
    const std::string saved = SavedAs();
    EXPECT_NE(saved.find("\tAnswer:  Ng5-f7\r\n"), std::string::npos) << saved;
    // Read back, the answer is the same move.
    TProblemMap back;
    ReadProblemFile(scratch->File("saved.cp"), back, false);
    ASSERT_EQ(back.at(10)->m_vecAnswer.Size(), 1u);
    EXPECT_EQ(back.at(10)->m_vecAnswer.moves[0].from, MakeSquare(6, 4));
    EXPECT_EQ(back.at(10)->m_vecAnswer.moves[0].to, MakeSquare(5, 6));
}

}  // namespace
