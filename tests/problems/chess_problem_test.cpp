/*
 * Checks how TChessProblem sizes its start board, threads and run mode from the processor counts,
 * how it copies and frees its data, and how AnalyseWhiteMovesOnCopy leaves its source unchanged.
 * Tests that build a problem themselves put a FakeProcessors in scope first, since the constructor
 * already depends on the counts. PrepareRun then settles mode and thread count for a run and may
 * replace the start board, so pointers to the old one have to follow. Analysis data hang on the
 * start board, come on demand and go with ReleaseAnalysisData.
 */
#include "problems/chess_problem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "board/make_move.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "support/fake_processors.h"
#include "support/test_position.h"
#include "threads/root_chessboard.h"
#include "threads/thread_analysis_data.h"

namespace {

// The two counts tell the sources of a thread count apart: a new problem starts with 8 threads,
// while a run with no count given takes the 4 physical cores.
constexpr platform::ProcessorCounts kSeveral{8, 4};
constexpr platform::ProcessorCounts kSingle{1, 1};

// Gives the same fixed answer to each question and records what was asked, so a test can check the
// wording as well as the result. The count covers all questions, the texts and buttons only the
// last one.
class ScriptedPrompt : public platform::IPrompt {
public:
    explicit ScriptedPrompt(platform::PromptAnswer answer) : m_answer(answer) {}
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon,
        platform::PromptButtons buttons) override
    {
        ++asked;
        lastCaption = caption;
        lastText = text;
        lastButtons = buttons;
        return m_answer;
    }
    // Notices are dropped and not counted, so asked stays a count of real questions.
    void Notify(const std::string&, const std::string&, platform::PromptIcon) override {}

    int asked = 0;
    std::string lastCaption, lastText;
    // Starts at a value other than YesNo, so that YesNo seen later must have come from a call of
    // Ask.
    platform::PromptButtons lastButtons = platform::PromptButtons::Ok;

private:
    platform::PromptAnswer m_answer;
};

}  // namespace

TEST(TChessProblem, NewProblemOnSeveralProcessorsHasARootBoard)
{
    // Must stand before the problem, whose constructor reads the counts. Being declared first, it
    // is also destroyed last.
    FakeProcessors fake(kSeveral);
    TChessProblem problem;
    EXPECT_EQ(StipulationText(problem), "#2");
    // 5 is 4 + 1: the 4 goes with several threads. On one processor the same new problem has mode
    // 1.
    EXPECT_EQ(problem.m_byRunMode, 5);
    EXPECT_EQ(problem.m_byThreads, 8);
    EXPECT_EQ(problem.m_byBoardThreads, 8);
    ASSERT_NE(problem.GetRootBoard(), nullptr);
    EXPECT_EQ(problem.GetRootBoard()->m_shThreadCount, 8);
    TChessboard* start = problem.GetStartBoard();
    EXPECT_EQ(start->problem, &problem);
    // The new board carries 5 half-moves, not the 3 that a mate in two takes (2 * 2 - 1).
    // ChangeMoveCount is one call that brings board and problem to the same number.
    EXPECT_EQ(start->halfMovesLeft, 5);
    EXPECT_EQ(start->taskHalfMoves, 5);
    // The data come with the first analysis.
    EXPECT_EQ(start->analysisData, nullptr);
    // The data are added to the existing board, so a pointer taken before the call stays good.
    EXPECT_EQ(problem.PrepareAnalysisData(), start);
    EXPECT_EQ(start->analysisData->m_pOwnerNode, start);
    EXPECT_EQ(problem.GetCurrentBoard(), start);
    EXPECT_EQ(problem.m_regTemporary.m_pOwner, &problem);
    EXPECT_EQ(problem.m_regTemporary.m_bAttached, 1);
    EXPECT_EQ(problem.m_ctl.m_bIdle.load(), 1);
    EXPECT_EQ(problem.m_ctl.State(), 0);
    EXPECT_EQ(problem.m_nThreadPriority, -1);
    EXPECT_EQ(problem.m_byKeyLineFile, 255);
    EXPECT_EQ(problem.m_shKeyDiagonal, -1);
    EXPECT_EQ(problem.m_bySchedulerLevels, SchedulerLevels);
    EXPECT_EQ(problem.m_bQuickModeOff.load(), QuickMode ? 0 : 1);
    ASSERT_NE(problem.m_pRootMoveBoards, nullptr);
}

TEST(TChessProblem, NewProblemOnOneProcessorHasAPlainBoard)
{
    // With one processor there is no root board, so the start board must come from elsewhere and
    // still be present.
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    EXPECT_EQ(problem.m_byRunMode, 1);
    EXPECT_EQ(problem.m_byThreads, 1);
    EXPECT_EQ(problem.GetRootBoard(), nullptr);
    ASSERT_NE(problem.GetStartBoard(), nullptr);
    EXPECT_EQ(problem.GetStartBoard()->analysisData, nullptr);
    ASSERT_NE(problem.PrepareAnalysisData()->analysisData, nullptr);
    EXPECT_EQ(problem.GetStartBoard()->analysisData->m_pOwnerNode, problem.GetStartBoard());
}

TEST(TChessProblem, ChangeMoveCountClampsAndTheStartBoardFollows)
{
    FakeProcessors fake(kSingle);
    struct Case {
        uint16_t plies;
        int delta;
        uint16_t expected;
    };
    // One move is two plies and the result stays within 1 to 599: 3 + 2 = 5, 3 + 800 stops at 599,
    // and 3 - 600 stops at 1 instead of wrapping round in the unsigned field. 599 is the length of
    // a mate in 300, 2 * 300 - 1.
    const Case cases[] = {{3, 1, 5}, {5, -1, 3}, {597, 1, 599}, {599, 1, 599}, {3, 400, 599}, {3, -1, 1}, {1, -1, 1},
        {3, -2, 1}, {3, -300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plies << " " << c.delta);
        TChessProblem problem;
        // Written directly, which leaves the start board behind; the checks below show that
        // ChangeMoveCount itself writes the clamped result to the board.
        problem.m_shPlies = c.plies;
        problem.ChangeMoveCount(c.delta);
        EXPECT_EQ(problem.m_shPlies, c.expected);
        EXPECT_EQ(problem.m_shOriginalPlies, c.expected);
        EXPECT_EQ(problem.GetStartBoard()->taskHalfMoves, c.expected);
        EXPECT_EQ(problem.GetStartBoard()->halfMovesLeft, c.expected);
    }
}

TEST(TChessProblem, StipulationSetters)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    // A mate in n takes 2n - 1 plies, as the last move needs no reply: 3 moves give 5.
    problem.SetMateMoves(3);
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(StipulationText(problem), "#3");
    problem.SetType(PT_SELFMATE);
    // Four selfmate moves give 9 plies, one above the 8 half-moves of both sides. The text has to
    // take the type into account: as a direct mate, 9 plies would be five moves.
    problem.SetSelfmateMoves(4);
    EXPECT_EQ(problem.m_shPlies, 9);
    EXPECT_EQ(problem.m_shOriginalPlies, 9);
    EXPECT_EQ(StipulationText(problem), "s#4");
    // Setting this type alone replaces the 9 plies with 255; no move count is given.
    problem.SetType(PT_NOSTIPULATION);
    EXPECT_EQ(problem.m_shPlies, 255);
    EXPECT_EQ(StipulationText(problem), "");
    // An unsupported type is accepted here, outside the try block; the error comes only when the
    // text is asked for.
    problem.SetType(3);
    // Caught by hand because the message is compared too. An exception of another type leaves the
    // test body and fails the test.
    try {
        StipulationText(problem);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Only mate problems (type=1) supported currently.");
    }
}

TEST(TChessProblem, PrepareRunSolveModes)
{
    struct Case {
        const char* name;
        platform::ProcessorCounts processors;
        uint16_t flags;
        uint8_t requestedMode, requestedThreads, runMode, threads;
        uint8_t expected;
    };
    // The result reads as bits. 2 appears with PF_ALLSOLUTIONS or a requested mode of 2, otherwise
    // 1. 4 is added for several processors, a requested thread count or a count passed in, so all
    // solutions on several processors give 4 + 2 = 6. A requested mode of 1 leaves the 4 out
    // there, giving 2. An old mode with 8 in it, 8 | 5 = 13, sets that request aside: the result
    // is 6 again, without the 8.
    const Case cases[] = {
        {"AllSolutionsSeveral", kSeveral, PF_ALLSOLUTIONS, 0, 0, 5, 0, 6},
        {"AllSolutionsSingle", kSingle, PF_ALLSOLUTIONS, 0, 0, 1, 0, 2},
        {"RequestedFirstWithAllSolutions", kSeveral, PF_ALLSOLUTIONS, 1, 0, 5, 0, 2},
        {"OneSolutionSeveral", kSeveral, 0, 0, 0, 1, 0, 5},
        {"OneSolutionSingle", kSingle, 0, 0, 0, 5, 0, 1},
        {"RequestedThreadsOnSingle", kSingle, 0, 0, 2, 1, 0, 5},
        {"RequestedAll", kSingle, 0, 2, 0, 1, 0, 2},
        {"KeptModeWins", kSeveral, PF_ALLSOLUTIONS, 1, 0, 8 | 5, 0, 6},
        {"ThreadsGivenAddsBit4", kSingle, 0, 0, 0, 1, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProcessors fake(c.processors);
        TChessProblem problem;
        problem.m_wFlags = c.flags;
        problem.m_byRequestedMode = c.requestedMode;
        problem.m_byRequestedThreads = c.requestedThreads;
        // The old mode often differs from the result in bit 4, which shows that the bit is worked
        // out afresh: OneSolutionSingle goes from 5 to 1, OneSolutionSeveral from 1 to 5.
        problem.m_byRunMode = c.runMode;
        TChessboard* start = problem.PrepareRun(c.threads);
        EXPECT_EQ(problem.m_byRunMode, c.expected);
        EXPECT_EQ(start, problem.GetStartBoard());
    }
}

TEST(TChessProblem, PrepareRunRebuildsTheStartBoardForTheThreadCount)
{
    FakeProcessors fake(kSeveral);
    TChessProblem problem;
    PlacePieces(*problem.PrepareAnalysisData(), {"Ke1", "ke8", "Qd1"});
    // Points into the node stack of the board about to be replaced, so PrepareRun has to clear it
    // or it would be left dangling.
    problem.m_pSolutionTree = &problem.GetStartBoard()->analysisData->m_pNodeStack[4];
    // The option outranks the argument: PrepareRun(2) still ends with one thread and a plain
    // board.
    problem.m_chThreadsOption = 1;
    problem.m_chLevelsOption = 3;
    TChessboard* start = problem.PrepareRun(2);
    EXPECT_EQ(problem.GetRootBoard(), nullptr);
    EXPECT_EQ(problem.m_byThreads, 1);
    EXPECT_EQ(problem.m_byBoardThreads, 1);
    // The position has to be carried over to the new board, as nothing places the pieces again.
    EXPECT_EQ(start->squares[Sq("d1")], WHITE_QUEEN);
    EXPECT_EQ(start->squares[Sq("e8")], BLACK_KING);
    EXPECT_EQ(start->problem, &problem);
    // The current board must move along with the start board, or it would still name the replaced
    // one.
    EXPECT_EQ(problem.GetCurrentBoard(), start);
    EXPECT_EQ(problem.m_pSolutionTree, nullptr);
    EXPECT_EQ(problem.m_byLevels, 3);

    // -1 means that no option is set, so the argument of 3 counts now.
    problem.m_chThreadsOption = -1;
    start = problem.PrepareRun(3);
    ASSERT_NE(problem.GetRootBoard(), nullptr);
    EXPECT_EQ(problem.GetRootBoard()->m_shThreadCount, 3);
    EXPECT_EQ(start->squares[Sq("d1")], WHITE_QUEEN);
    // The same count again keeps the board.
    EXPECT_EQ(problem.PrepareRun(3), start);
    // No count anywhere: the physical cores.
    problem.PrepareRun(0);
    EXPECT_EQ(problem.m_byThreads, 4);
}

TEST(TChessProblem, PrepareRunClearsTheStartThreadsStopState)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    // Stands for a stop left over from an earlier search, which must not still be set when the
    // next run begins.
    problem.PrepareAnalysisData()->analysisData->m_ucStopState.store(2);
    problem.PrepareRun(0);
    EXPECT_EQ(problem.GetStartBoard()->analysisData->m_ucStopState.load(), 0);
}

TEST(TChessProblem, SchedulerLevelsZeroTurnsThemOffAtEveryRun)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    problem.m_shSchedulerLevels = 0;
    // Two rounds show that the setting of 0 is not used up by the first run. The custom scheduler
    // flag is set again each time, so that each run has to clear it.
    for (int run = 0; run < 2; ++run) {
        problem.m_bCustomScheduler = 1;
        problem.PrepareRun(0);
        EXPECT_EQ(problem.m_bySchedulerLevels, 0);
        EXPECT_EQ(problem.m_bCustomScheduler, 0);
    }
    // -1 asks for the default, which must come back even though the runs before left the level
    // count at 0.
    problem.m_shSchedulerLevels = -1;
    problem.PrepareRun(0);
    EXPECT_EQ(problem.m_bySchedulerLevels, SchedulerLevels);
}

TEST(TChessProblem, CopyIsAPrivateProblemWithAPlainBoard)
{
    // Several processors give the source a root board; only then does its absence in the copy
    // prove anything.
    FakeProcessors fake(kSeveral);
    TChessProblem source;
    source.m_nNumber = 17;
    source.m_wsDescription = "Mate in two";
    source.m_mapLanguageTexts["Main variant"] = TProblemTexts{};
    source.m_bySchedulerLevels = 3;
    source.m_shSchedulerLevels = -1;
    source.m_byRunMode = 6;
    source.m_vecSolutions.Add(MakeMove(12, 28));
    source.m_ctl.SetState(CS_PAUSE, 4);
    source.m_ullPositionCount.store(99);
    PlacePieces(*source.GetStartBoard(), {"Ke1", "ke8"});
    // A long task, chosen for the large register table; the assignment at the end uses 5 to get
    // the small one.
    source.GetStartBoard()->taskHalfMoves = 17;
    source.PrepareAnalysisData()->analysisData->m_shThreadNumber = 5;

    TChessProblem copy(source);
    EXPECT_EQ(copy.m_nNumber, 17u);
    EXPECT_TRUE(copy.m_wsDescription.empty());
    EXPECT_TRUE(copy.m_mapLanguageTexts.empty());
    EXPECT_EQ(copy.GetRootBoard(), nullptr);
    EXPECT_EQ(copy.m_byBoardThreads, 8);
    // The source's levels in effect, 3, become the copy's setting. With the source's own -1, a
    // later PrepareRun would put the default back.
    EXPECT_EQ(copy.m_shSchedulerLevels, 3);
    EXPECT_EQ(copy.m_vecSolutions.Size(), 1u);
    EXPECT_EQ(copy.m_ctl.State(), CS_PAUSE);
    EXPECT_EQ(copy.m_ctl.Thread(), 4);
    EXPECT_EQ(copy.m_ctl.m_bIdle.load(), 1);
    EXPECT_EQ(copy.m_ullPositionCount.load(), 0u);
    // A plain memberwise copy would leave this pointer, and the board's problem pointer below, on
    // the source.
    EXPECT_EQ(copy.m_regTemporary.m_pOwner, &copy);
    EXPECT_EQ(copy.m_regTemporary.HashTableSize(), 0x80000u);
    TChessboard* start = copy.GetStartBoard();
    ASSERT_NE(start, nullptr);
    EXPECT_NE(start, source.GetStartBoard());
    EXPECT_EQ(start->problem, &copy);
    EXPECT_EQ(start->squares[Sq("e8")], BLACK_KING);
    EXPECT_EQ(start->analysisData->m_pOwnerNode, start);
    EXPECT_EQ(start->analysisData->m_shThreadNumber, 5);
    EXPECT_EQ(copy.GetCurrentBoard(), start);

    // A short task gets the small register table.
    source.GetStartBoard()->taskHalfMoves = 5;
    // Assignment to an object that already has a board and a large table: the table goes from
    // 0x80000 to 0x4000 entries as the task drops from 17 half-moves to 5.
    copy = source;
    EXPECT_EQ(copy.m_regTemporary.HashTableSize(), 0x4000u);
}

// A problem that was never analysed costs no node stack; its data go again when it is released,
// unless a line of moves or a search still uses them.
TEST(TChessProblem, AnalysisDataComeWithTheFirstRunAndGoWhenReleased)
{
    // Both kinds of start board are covered, the plain one and the one that belongs to a root
    // board.
    for (const platform::ProcessorCounts processors : {kSingle, kSeveral}) {
        SCOPED_TRACE(processors.logical);
        FakeProcessors fake(processors);
        TChessProblem problem;
        PlacePieces(*problem.GetStartBoard(), {"Ke1", "ke8", "Ra1"});
        EXPECT_EQ(problem.GetStartBoard()->analysisData, nullptr);
        // A copy for an analysis has data of its own; the source still has none.
        {
            const TChessProblem copy(problem);
            ASSERT_NE(copy.GetStartBoard()->analysisData, nullptr);
            EXPECT_EQ(copy.GetStartBoard()->analysisData->m_pOwnerNode, copy.GetStartBoard());
            EXPECT_EQ(problem.GetStartBoard()->analysisData, nullptr);
        }
        TChessboard* start = problem.PrepareRun(0);
        ASSERT_NE(start->analysisData, nullptr);
        EXPECT_EQ(start->analysisData->m_pOwnerNode, start);

        // The solution tree lived in the freed stack.
        problem.m_pSolutionTree = &start->analysisData->m_pNodeStack[2];
        EXPECT_TRUE(problem.ReleaseAnalysisData());
        EXPECT_EQ(start->analysisData, nullptr);
        EXPECT_EQ(problem.m_pSolutionTree, nullptr);
        // Nothing is left to free, yet the answer is true: it says that no data remain, not that
        // this call freed some.
        EXPECT_TRUE(problem.ReleaseAnalysisData());

        // A shown line of moves keeps them.
        ASSERT_EQ(problem.PrepareAnalysisData(), start);
        start->halfMovesLeft = start->taskHalfMoves = 3;
        ASSERT_TRUE(TrySetUpPosition(*start, true));
        TChessboard& child = NextNodeSlot(*start);
        TMove move = MakeMove(Sq("a1"), Sq("a2"));
        ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
        // A current board other than the start board marks a shown line. Setting it back to start
        // lifts the refusal.
        problem.m_pCurrentBoard = &child;
        EXPECT_FALSE(problem.ReleaseAnalysisData());
        problem.m_pCurrentBoard = start;
        // So do a main solve and a tablebase query.
        problem.m_ctl.m_bIdle.store(0);
        EXPECT_FALSE(problem.ReleaseAnalysisData());
        problem.m_ctl.m_bIdle.store(1);
        problem.m_shBusyThreads.store(1);
        EXPECT_FALSE(problem.ReleaseAnalysisData());
        problem.m_shBusyThreads.store(0);
        // And a window's thread of the problem that has ended its search but not its reports.
        problem.m_usWindowThreads.store(1);
        EXPECT_FALSE(problem.ReleaseAnalysisData());
        problem.m_usWindowThreads.store(0);
        // The four refusals must have left the data whole; with all reasons gone, the next call
        // frees them.
        EXPECT_NE(start->analysisData, nullptr);
        EXPECT_TRUE(problem.ReleaseAnalysisData());
        EXPECT_EQ(start->analysisData, nullptr);
    }
}

TEST(TChessProblem, ReleaseCanBeCalledTwice)
{
    FakeProcessors fake(kSeveral);
    TChessProblem problem;
    // An open file may be closed only once, so Release has to null the pointer before a second
    // call can come.
    problem.m_pMovesLog = std::tmpfile();
    problem.Release();
    EXPECT_EQ(problem.GetStartBoard(), nullptr);
    EXPECT_EQ(problem.m_pMovesLog, nullptr);
    problem.Release();
}

TEST(TChessProblem, ConfirmUnusualPosition)
{
    FakeProcessors fake(kSingle);
    {
        TChessProblem problem;
        ScriptedPrompt prompt(platform::PromptAnswer::No);
        // The prompt would say No, so a true answer here can only come from not asking.
        EXPECT_TRUE(problem.ConfirmUnusualPosition(&prompt));
        EXPECT_EQ(prompt.asked, 0);
    }
    {
        TChessProblem problem;
        // 17 is the first count above the 16 men a side can have.
        problem.m_byWhiteMen = 17;
        ScriptedPrompt no(platform::PromptAnswer::No);
        EXPECT_FALSE(problem.ConfirmUnusualPosition(&no));
        EXPECT_EQ(no.lastCaption, "Question");
        EXPECT_EQ(no.lastButtons, platform::PromptButtons::YesNo);
        // rfind from position 0 finds the text only at the very start, so this is a prefix check.
        EXPECT_EQ(no.lastText.rfind("Note: There are more than 16 pieces", 0), 0u);
        EXPECT_NE(no.lastText.find("\nDo you want to continue anyway?"), std::string::npos);
        ScriptedPrompt yes(platform::PromptAnswer::Yes);
        EXPECT_TRUE(problem.ConfirmUnusualPosition(&yes));
        testing::internal::CaptureStdout();
        // With no prompt the note goes to standard output, after a line break, and the answer is
        // yes, since there is nobody to ask.
        EXPECT_TRUE(problem.ConfirmUnusualPosition(nullptr));
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("\nNote: There are more than 16 pieces", 0), 0u);
    }
    {
        TChessProblem problem;
        // 2 + 8 = 10. A promotion trades a pawn for a queen, so one side never has more than 1 + 8
        // = 9 of the two together.
        problem.GetStartBoard()->blackQueenCount = 2;
        problem.GetStartBoard()->blackPawnCount = 8;
        ScriptedPrompt no(platform::PromptAnswer::No);
        EXPECT_FALSE(problem.ConfirmUnusualPosition(&no));
        EXPECT_EQ(no.lastText.rfind("Note: There are more than 9 queens and pawns", 0), 0u);
    }
}

TEST(AnalyseWhiteMovesOnCopy, AnswersTheCopysSetAndLeavesTheSourceAlone)
{
    FakeProcessors fake(kSingle);
    TChessProblem problem;
    TChessboard* start = problem.PrepareAnalysisData();
    start->heuristics = SH_KEYWHITEFIGURE | SH_DONTLETKINGOUTOFBAND;
    // Differs from the 255 expected in the record, so a key figure wrongly taken from the source
    // would show.
    start->analysisData->m_ucKeyWhiteFigureSquare = 3;
    TKeyFigureRecord record;
    // Without kings the start-position check throws, and any failure answers 0.
    EXPECT_EQ(AnalyseWhiteMovesOnCopy(problem, &record), 0);
    EXPECT_EQ(record.keyWhiteFigureSquare, 255);

    // A legal start: the check sets the copy up afresh, which clears its set, and the analysis
    // sets no heuristic of its own yet, so no key figure is taken.
    PlacePieces(*start, {"Ke1", "ke8"});
    start->taskHalfMoves = 3;
    // Read after the task length is changed, so that any later difference comes from the analysis
    // writing to its source.
    const uint16_t halfMovesLeft = start->halfMovesLeft;
    EXPECT_EQ(AnalyseWhiteMovesOnCopy(problem, &record), 0);
    EXPECT_EQ(record.keyWhiteFigureSquare, 255);
    EXPECT_EQ(problem.GetStartBoard(), start);
    EXPECT_EQ(start->heuristics, SH_KEYWHITEFIGURE | SH_DONTLETKINGOUTOFBAND);
    EXPECT_EQ(start->halfMovesLeft, halfMovesLeft);
    EXPECT_EQ(start->analysisData->m_ucKeyWhiteFigureSquare, 3);
}

// A source paused as a whole (the window's Pause just before a defence analyses its heuristics)
// does not hold its copy: the analysis comes back. On a thread of its own, so that a hold fails the
// test instead of hanging it; the thread owns everything it uses.
TEST(AnalyseWhiteMovesOnCopy, ASourcePausedAsAWholeDoesNotHoldTheCopy)
{
    FakeProcessors fake(kSingle);
    // Shared, because a thread left behind goes on using the problem and the promise after the
    // test has returned.
    auto problem = std::make_shared<TChessProblem>();
    TChessboard* start = problem->PrepareAnalysisData();
    PlacePieces(*start, {"Kb8", "Na4", "Qc4", "Qd1", "ke8", "rh8"});
    start->taskHalfMoves = 3;
    // A copy takes over the pause state, as the copy test shows, and nobody resumes it here: the
    // analysis has to get past it by itself.
    problem->m_ctl.SetState(CS_PAUSE, kAllThreads);
    auto answered = std::make_shared<std::promise<void>>();
    std::future<void> done = answered->get_future();
    std::unique_ptr<platform::Thread> thread = platform::Thread::Start(
        [problem, answered] {
            AnalyseWhiteMovesOnCopy(*problem, nullptr);
            // Reached only once the analysis has returned, so a ready future means that it was not
            // held.
            answered->set_value();
        },
        1 << 20, platform::kPriorityNormal);
    ASSERT_NE(thread, nullptr);
    // The wait has a limit so that a hold is reported. The thread must then be detached, because
    // destroying its object would join it and hang after all.
    const bool back = done.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    EXPECT_TRUE(back);
    // A held analysis is left behind rather than hanging the test.
    if (!back)
        thread->Detach();
    // The pause is lifted for the copy at most; the source stays paused.
    EXPECT_EQ(problem->m_ctl.State(), CS_PAUSE);
}

namespace {

// Pairs are kept once; the same position with other half-moves is a second pair.
TEST(TChessProblem, AddBoardPlyPairKeepsEachPairOnce)
{
    TestPosition p("Ka1 Qb2 kh8", {.problem = true});
    TChessProblem& problem = p.Problem();
    // Starts from an empty set, whatever the setting up of the position may have added.
    problem.m_setBoardPlies.clear();
    problem.AddBoardPlyPair(p.Node(), 11);
    problem.AddBoardPlyPair(p.Node(), 11);
    EXPECT_EQ(problem.m_setBoardPlies.size(), 1u);
    problem.AddBoardPlyPair(p.Node(), 15);
    ASSERT_EQ(problem.m_setBoardPlies.size(), 2u);
    // Pairs with equal squares are ordered by their half-moves, so 11 comes before 15.
    EXPECT_EQ(problem.m_setBoardPlies.begin()->second, 11);
    // The squares compare as unsigned bytes: a black piece (0x8x) on a1 sorts after a white one.
    TestPosition q("kb1 Ka1 Qb2", {.problem = true});
    TestPosition r("ka1 Kb1 Qb2", {.problem = true});
    // The pair expected last is added first, so the order cannot come from the order of insertion.
    // Compared as signed bytes, 0x8x would be negative and sort to the front instead.
    problem.AddBoardPlyPair(r.Node(), 3);
    problem.AddBoardPlyPair(q.Node(), 3);
    EXPECT_EQ(problem.m_setBoardPlies.rbegin()->first[0], BLACK_KING);
}

}  // namespace
