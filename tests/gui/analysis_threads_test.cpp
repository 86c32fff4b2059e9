// The analysis threads of the shown position: the engine's move for a problem without
// stipulation, Black's defence and White's keys. Their bodies run here on the test's own thread,
// which is the GUI thread; their window calls then run at once.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/make_move.h"
#include "board/setup.h"
#include "gui/commands.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "scripted_prompt.h"
#include "shell/black_defence_thread.h"
#include "shell/engine_move_thread.h"
#include "shell/program_globals.h"
#include "shell/solve_reports.h"
#include "shell/white_analysis_thread.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"
#include "view_fixture.h"

namespace {

class AnalysisThreadTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The animations pause 100 ms instead of 800.
        RegressionTestRunning = true;
        EngineMoveRunning = 0;
        WhiteAnalysisThreadCount = 0;
        BlackDefenceThreadCount = 0;
        SetStatusText("");
    }
    void TearDown() override
    {
        EngineMoveRunning = 0;
        SetStatusText("");
        ViewFixture::TearDown();
    }

    // The position after `move` from problem `number`'s start, shown.
    static TChessboard& ShowAfter(TChessProblem& problem, const char* move)
    {
        TChessboard& child = NextNodeSlot(*problem.m_pStartBoard);
        TMove made = MoveFromText(move);
        EXPECT_NE(MakeWhiteMoveNoKnightsCut(child, made), kMoveRefused);
        ShowBoardNode(&child, false);
        return child;
    }

    bool HasBox(const std::string& caption, const std::string& text) const
    {
        for (const ScriptedPrompt::Box& box : prompt.Boxes())
            if (box.caption == caption && box.text == text)
                return true;
        return false;
    }

    ScriptedPrompt prompt;
};

}  // namespace

TEST(WhiteAnalysisDepthPlan, DepthsByHalfMovesLeft)
{
    struct Case {
        uint16_t n;
        int16_t s;
        bool snapshot;
        std::vector<uint16_t> plan;
    };
    const Case cases[] = {
        {1, 0, false, {1}},
        {3, 0, false, {1, 3}},
        {9, 0, false, {1, 3, 5, 9}},
        {11, 0, false, {1, 3, 5, 7, 11}},
        {7, 5, false, {1, 3, 5, 7}},
        {9, 7, false, {1, 3, 5, 7, 9}},
        {17, 0, false, {1, 3, 5, 7, 9, 11, 13, 17}},
        {17, 9, true, {1, 3, 5, 7, 9, 11, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(WhiteAnalysisDepthPlan(c.n, c.s, c.snapshot, true), c.plan);
    }
    EXPECT_EQ(WhiteAnalysisDepthPlan(17, 0, false, false), (std::vector<uint16_t>{1, 3, 5, 7, 9, 11, 17}));
}

TEST(WhiteAnalysisTime, SecondsWithTheirFraction)
{
    const std::pair<uint64_t, const char*> cases[] = {{45, "0.045 sec."}, {12340, "12.34 sec."}, {75250, "75.2 sec."},
        {75020, "75 sec."}, {700999, "700 sec."}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatSolveSeconds(ms), text);
}

TEST(JudgeWhiteMovesWithoutSearch, MaterialDecidesOrGivesUp)
{
    // Whatever White plays, Black keeps a knight against White's lone knight, or takes it: no
    // mate, decided without search.
    TestPosition knights("Kh1 Ne4 ka8 nd6", {.derive = Derive::SetUp, .halfMoves = 5, .task = 5});
    TMateLengthGroups groups;
    ASSERT_TRUE(JudgeWhiteMovesWithoutSearch(knights.Node(), groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->first, 0);
    // A queen can mate: the material rules give up and the search decides.
    TestPosition queen("Kh1 Qe4 ka8", {.derive = Derive::SetUp, .halfMoves = 5, .task = 5});
    queen.Node().heuristics = SH_SINGLEQUEENMATE | SH_ZUGZWANGTRIANGLES;
    const uint32_t set = queen.Node().heuristics;
    EXPECT_FALSE(JudgeWhiteMovesWithoutSearch(queen.Node(), groups));
    EXPECT_EQ(queen.Node().heuristics, set);
}

TEST(IsDefenceRepetition, CountsOnlyWithinTheAnalysedHalfMoves)
{
    TestPosition p("Kh1 Rc1 ka8", {.derive = Derive::SetUp, .halfMoves = 10, .task = 11});
    // Black and White go out and back: the position four half-moves up repeats.
    p.PlayByHand("a8", "b8");
    p.PlayByHand("c1", "c2");
    p.PlayByHand("b8", "a8");
    TChessboard& back = p.PlayByHand("c2", "c1");
    ASSERT_EQ(back.halfMovesLeft, 6);
    EXPECT_TRUE(IsDefenceRepetition(back, 10));
    // The earlier position has more half-moves left than the analysis started with.
    EXPECT_FALSE(IsDefenceRepetition(back, 8));
    // Eight half-moves back, past a position that differs.
    TestPosition q("Kh1 Rc1 ka8", {.derive = Derive::SetUp, .halfMoves = 12, .task = 13});
    const std::pair<const char*, const char*> outAndBack[] = {{"a8", "b8"}, {"c1", "c2"}, {"b8", "a8"}, {"c2", "c3"},
        {"a8", "b8"}, {"c3", "c2"}, {"b8", "a8"}, {"c2", "c1"}};
    for (const auto& [from, to] : outAndBack)
        q.PlayByHand(from, to);
    EXPECT_TRUE(IsDefenceRepetition(*q.last, 12));
    EXPECT_FALSE(IsDefenceRepetition(*q.last, 10));
    // A pawn move on the way back ends the walk.
    TestPosition r("Kh1 Rc1 ka8 ph7", {.derive = Derive::SetUp, .halfMoves = 12, .task = 13});
    const std::pair<const char*, const char*> withPawn[] = {{"a8", "b8"}, {"c1", "c2"}, {"b8", "a8"}, {"c2", "c1"},
        {"h7", "h6"}, {"c1", "c2"}, {"a8", "b8"}, {"c2", "c1"}};
    for (const auto& [from, to] : withPawn)
        r.PlayByHand(from, to);
    EXPECT_FALSE(IsDefenceRepetition(*r.last, 12));
}

TEST_F(AnalysisThreadTest, EngineMoveWithoutMovesWhileAnotherProblemIsShown)
{
    // Black to move and stalemated.
    TChessProblem& played = AddProblem(1, "Kb6 Qc7 ka8", 2, PT_NOSTIPULATION);
    AddProblem(2, "Ke1 ke8");
    Show(1);
    TChessboard& board = *played.m_pStartBoard;
    board.halfMovesLeft = 4;
    Show(2);
    // The window's thread of the engine move, started while problem 1 was shown, keeps its data.
    played.PrepareAnalysisData();
    EngineMoveThread(played, board);
    EXPECT_TRUE(HasBox("A thread has completed.", "No move found on chessboard of problemm no 1"));
    EXPECT_FALSE(IsProblemRunning(1, false));
    EXPECT_EQ(EngineMoveRunning.load(), 0);
}

TEST_F(AnalysisThreadTest, EngineMoveWithoutMovesWhileShownClearsTheStatusLine)
{
    TChessProblem& played = AddProblem(1, "Kb6 Qc7 ka8", 2, PT_NOSTIPULATION);
    Show(1);
    TChessboard& board = *played.m_pStartBoard;
    board.halfMovesLeft = 4;
    EngineMoveThread(played, board);
    EXPECT_TRUE(prompt.Boxes().empty());
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(DisplayedBoard, &board);
}

TEST_F(AnalysisThreadTest, EngineMovePlaysItsMoveOnTheShownBoard)
{
    TChessProblem& played = AddProblem(1, "Kh1 Qd1 ke8 rd5", 2, PT_NOSTIPULATION);
    Show(1);
    EngineMoveThread(played, *played.m_pStartBoard);
    EXPECT_TRUE(prompt.Boxes().empty());
    // The queen takes the rook, and the status line names the move.
    ASSERT_NE(DisplayedBoard, played.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard->squares[Sq("d5")], WHITE_QUEEN);
    EXPECT_EQ(StatusText(), "Qd1:d5");
}

TEST_F(AnalysisThreadTest, EngineMoveOnAnIllegalPositionReportsTheErrorAndStartsAgain)
{
    TChessProblem& played = AddProblem(1, "Kh1 Qd1 ke8 rd5", 2, PT_NOSTIPULATION);
    Show(1);
    TChessboard& board = *played.m_pStartBoard;
    board.squares[Sq("a1")] = WHITE_KING;
    EngineMoveThread(played, board);
    ASSERT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(prompt.Boxes()[0].caption, "An error has occurred");
    EXPECT_FALSE(prompt.Boxes()[0].text.empty());
    EXPECT_EQ(EngineMoveRunning.load(), 0);
    EXPECT_FALSE(IsProblemRunning(1, false));
    // The position mended, the next engine move runs.
    board.squares[Sq("a1")] = 0;
    EngineMoveThread(played, board);
    EXPECT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(StatusText(), "Qd1:d5");
}

TEST_F(AnalysisThreadTest, EngineMoveWhileOneIsSearchedDoesNothing)
{
    TChessProblem& played = AddProblem(1, "Kh1 Qd1 ke8 rd5", 2, PT_NOSTIPULATION);
    Show(1);
    SetStatusText("before");
    EngineMoveRunning = 1;
    EngineMoveThread(played, *played.m_pStartBoard);
    EXPECT_EQ(StatusText(), "before");
    EXPECT_FALSE(IsProblemRunning(1, false));
    EXPECT_EQ(DisplayedBoard, played.m_pStartBoard);
}

TEST_F(AnalysisThreadTest, BlackDefenceWithOneLegalReplyNeedsNoSearch)
{
    TChessProblem& problem = AddProblem(1, "Kb6 Bg1 ka8 ph4", 2);
    Show(1);
    TChessboard& shown = ShowAfter(problem, "g1h2");
    BlackDefenceThread(problem, shown, true);
    EXPECT_EQ(StatusText(), "The only reply: h4-h3");
    ASSERT_NE(DisplayedBoard, &shown);
    EXPECT_EQ(DisplayedBoard->squares[Sq("h3")], BLACK_PAWN);
    EXPECT_FALSE(IsProblemRunning(1, false));
    EXPECT_EQ(BlackDefenceThreadCount.load(), 0);
    EXPECT_EQ(problem.m_bDefenceAnalysis, 0);
}

TEST_F(AnalysisThreadTest, BlackDefenceTakenFromTheSolvedRegisterIsMarkedAndNotStoredAgain)
{
    // A long task: the defence found is stored, and asked for again it comes from the register.
    TChessProblem& problem = AddProblem(1, "Kh1 Rb2 ka8 ph7 pg7", 8);
    Show(1);
    TChessboard& shown = ShowAfter(problem, "b2b3");
    ASSERT_EQ(shown.halfMovesLeft, 14);
    const TMove stored = MoveFromText("h7h6");
    problem.m_regSolved.InsertDefence(shown.halfMovesLeft, shown.squares, true, &stored, false);
    const int64_t storedBefore = problem.m_regSolved.GetElementsIn();
    StartButtonCornerFlag = true;
    BlackDefenceThread(problem, shown, true);
    StartButtonCornerFlag = false;
    EXPECT_EQ(problem.m_regSolved.GetElementsIn(), storedBefore);
    EXPECT_EQ(StatusText(), "Mate in the requested stipulation was refuted with: h7-h6 (from register)");
}

TEST_F(AnalysisThreadTest, WhiteAnalysisFirstKeyStopsAtTheShortestMate)
{
    // Rh8 mates at once; the king's steps mate in two.
    TChessProblem& problem = AddProblem(1, "Kc6 Rh1 Rg7 ka8", 2);
    Show(1);
    TChessboard& start = *problem.m_pStartBoard;
    WhiteMoveAnalysisThread(problem, start, false);
    const std::string first = StatusText();
    EXPECT_EQ(first.rfind("Rh1-h8", 0), 0u) << first;
    EXPECT_EQ(first.find(" | "), std::string::npos) << first;
    EXPECT_NE(first.find(" sec.)"), std::string::npos) << first;
    EXPECT_EQ(WhiteAnalysisThreadCount.load(), 0);

    Show(1);
    WhiteMoveAnalysisThread(problem, *problem.m_pStartBoard, true);
    const std::string all = StatusText();
    EXPECT_EQ(all.rfind("Rh1-h8", 0), 0u) << all;
    EXPECT_NE(all.find(" | "), std::string::npos) << all;
}

TEST_F(AnalysisThreadTest, ThoroughBlackDefenceSearchesAnUnknownOnlyReplyAndDoesNotStoreAShortOne)
{
    // The temporary register does not know the position after h4-h3: the full search runs and
    // finds that White cannot mate; with 2 half-moves left nothing is stored.
    TChessProblem& problem = AddProblem(1, "Kb6 Bg1 ka8 ph4", 2);
    Show(1);
    TChessboard& shown = ShowAfter(problem, "g1h2");
    const int64_t storedBefore = problem.m_regSolved.GetElementsIn();
    BlackDefenceThread(problem, shown, false);
    EXPECT_EQ(StatusText(), "Mate in the requested stipulation was refuted with: h4-h3");
    EXPECT_EQ(problem.m_regSolved.GetElementsIn(), storedBefore);
    EXPECT_EQ(problem.m_bDefenceAnalysis, 0);
}

TEST_F(AnalysisThreadTest, NoHalfMoveLeftStartsNothing)
{
    TChessProblem& problem = AddProblem(1, "Kb6 Rc1 ka8", 1);
    Show(1);
    ShowAfter(problem, "c1c8");
    ASSERT_EQ(DisplayedBoard->halfMovesLeft, 0);
    StartSolving(false);
    EXPECT_EQ(SolvingThreadCount(), 0u);
    EXPECT_FALSE(IsProblemRunning(1, false));
    EXPECT_TRUE(prompt.Boxes().empty());
}

TEST(WhiteAnalysisNoSolutionText, NamesLongerMatesAndTheSwitchedOffPass)
{
    const std::string note =
        " NOTE: Pass without heuristics is currently switched off (see heuristics selection dialog box)";
    struct Case {
        const char* longer;
        bool passOff;
        std::string text;
    };
    const Case cases[] = {
        {"", false, "No solution found"},
        {" >> #3 Ra1-a8", false, "No solution found ( >> #3 Ra1-a8)"},
        {"", true, "No solution found (" + note + ")"},
        {" >> #3 Ra1-a8", true, "No solution found ( >> #3 Ra1-a8; " + note + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WhiteAnalysisNoSolutionText(c.longer, c.passOff), c.text);
    }
}

TEST_F(AnalysisThreadTest, EveryWhiteDepthAsksForHeuristicsAgainAndDecidesTheRegisterFlag)
{
    TChessProblem& problem = AddProblem(1, "Kc6 Rh1 ka8", 5);
    TChessboard& node = *problem.PrepareAnalysisData();
    const TWhiteDepthStart start{node.stateFlags | SF_GLOBALREGISTER, 9, true};
    problem.m_bWhiteAnalysisNoProgress = 1;
    CommandState().promptHeuristicsOnce = false;
    problem.m_bAskHeuristicsOnce = 0;
    node.analysisData->m_ucRelaxLogValue = 3;
    PrepareWhiteAnalysisDepth(problem, node, 5, start);
    EXPECT_EQ(node.halfMovesLeft, 5);
    EXPECT_EQ(node.taskHalfMoves, 5);
    // The problem carries the request; the window's flag stays for the next start.
    EXPECT_FALSE(CommandState().promptHeuristicsOnce);
    EXPECT_EQ(problem.m_bAskHeuristicsOnce, 1);
    EXPECT_EQ(node.analysisData->m_ucRelaxLogValue, 0);
    // No register is loaded: the flag of the start's state word is taken back.
    EXPECT_EQ(node.stateFlags & SF_GLOBALREGISTER, 0u);
    // Below the largest depth nothing is counted yet.
    EXPECT_EQ(problem.m_bWhiteAnalysisNoProgress, 1);
    PrepareWhiteAnalysisDepth(problem, node, 9, start);
    EXPECT_EQ(problem.m_bWhiteAnalysisNoProgress, 0);

    // Not asked for at the start: no depth asks.
    CommandState().promptHeuristicsOnce = false;
    problem.m_bAskHeuristicsOnce = 0;
    PrepareWhiteAnalysisDepth(problem, node, 3, {node.stateFlags, 9, false});
    EXPECT_FALSE(CommandState().promptHeuristicsOnce);
    EXPECT_EQ(problem.m_bAskHeuristicsOnce, 0);
}

TEST_F(AnalysisThreadTest, WhiteAnalysisWithoutMateSetsItsProgressScaleAndTheLineRoot)
{
    // A lone king mates nobody: after two half-moves every depth of 1, 3, 5, 9 runs and finds
    // nothing.
    TChessProblem& problem = AddProblem(1, "Kh1 ka8", 6);
    Show(1);
    TChessboard& afterWhite = ShowAfter(problem, "h1g1");
    TChessboard& node = NextNodeSlot(afterWhite);
    TMove reply = MoveFromText("a8b8");
    ASSERT_NE(MakeBlackMove(node, reply, false), kMoveRefused);
    ShowBoardNode(&node, false);
    const TChessboard before = node;
    ASSERT_EQ(node.halfMovesLeft, 9);
    WhiteMoveAnalysisThread(problem, node, false);
    EXPECT_TRUE(HasBox("Result of analysis", "No solution found"));
    // Kg1 has five moves; from depth 8 on the scale is one pass per depth below the full one,
    // the pass without heuristics and the full depth's pass.
    EXPECT_EQ(problem.m_byProgressFactor.load(), 5);
    EXPECT_EQ(problem.m_ullProgressTotal.load(), 5u);
    EXPECT_EQ(problem.m_bWhiteAnalysisNoProgress, 0);
    // The depths run on a copy: the shown board, which the window paints meanwhile, is left
    // as it was.
    EXPECT_EQ(node.analysisData->m_pRootNode, problem.m_pStartBoard);
    EXPECT_EQ(node.heuristics, before.heuristics);
    EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);
    EXPECT_EQ(node.stateFlags, before.stateFlags);
    EXPECT_EQ(node.relaxationStage, before.relaxationStage);
    EXPECT_EQ(node.halfMovesLeft, 9);
    EXPECT_EQ(node.taskHalfMoves, 11);
    EXPECT_FALSE(problem.m_runClock.Paused());
    EXPECT_EQ(WhiteAnalysisThreadCount.load(), 0);

    // Below depth 8 the scale stays as the search began.
    TChessProblem& shorter = AddProblem(2, "Kh1 ka8", 3);
    Show(2);
    WhiteMoveAnalysisThread(shorter, *shorter.m_pStartBoard, false);
    EXPECT_EQ(shorter.m_byProgressFactor.load(), 3);
    EXPECT_EQ(shorter.m_ullProgressTotal.load(), 32768u);
}

TEST_F(AnalysisThreadTest, BlackDefenceEmptiesTheSolutionListOnceAndGivesTheCallbackBack)
{
    TChessProblem& problem = AddProblem(1, "Kb6 Bg1 ka8 ph4", 2);
    Show(1);
    TChessboard& shown = ShowAfter(problem, "g1h2");
    RecordSolutionFound(MoveFromText("g1h2"), "Bg1-h2", 1);
    ASSERT_NE(SolutionsSoFarText(1), "");
    problem.m_pfnProgress = &ReportSolutionFound;
    BlackDefenceThread(problem, shown, true);
    EXPECT_EQ(StatusText(), "The only reply: h4-h3");
    EXPECT_EQ(SolutionsSoFarText(1), "");
    EXPECT_EQ(problem.m_pfnProgress, &ReportSolutionFound);
    EXPECT_FALSE(problem.m_runClock.Paused());
    problem.m_pfnProgress = nullptr;
}
