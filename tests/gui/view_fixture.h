#pragma once
// Test helper: the view of an open collection built by the test. The collection, the view state
// and the window's marks start empty and are emptied again after each test. Every test ends with
// no run's account left open and no busy or paused count: no path a test takes leaves one behind.

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "board/setup.h"
#include "gui/busy_indicator.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_collection.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "support/test_position.h"
#include "tablebase/tablebase_queries.h"

class ViewFixture : public testing::Test {
protected:
    void SetUp() override { ResetView(); }
    void TearDown() override
    {
        ExpectNoRunAccounts();
        ResetView();
    }

    // The accounts as the window makes them once the calls the runs' threads queued have come.
    static void ExpectNoRunAccounts()
    {
        QCoreApplication::processEvents();
        FollowRunAccounts();
        EXPECT_EQ(RunAccountCount(), 0u) << "a run's account outlived the test";
        EXPECT_EQ(BusyCount.load(), 0);
        EXPECT_EQ(PausedCount.load(), 0);
    }

    static void ResetView()
    {
        // The shown boards' tablebase queries run on threads of their own: they end first.
        WaitForTablebaseQueriesToEnd();
        QCoreApplication::processEvents();
        // A key QTest sent with Shift leaves the application's record of the modifiers holding
        // Shift (its release of Shift carries it); a key event with none clears it.
        {
            QWidget keys;
            QTest::keyRelease(&keys, Qt::Key_Shift);
        }
        std::lock_guard guard(DisplayLock);
        DisplayedBoard = nullptr;
        OpenCollection().m_mapProblems.clear();
        CurrentProblem = OpenCollection().m_mapProblems.end();
        ViewState().snapshot = TViewSnapshot{};
        ViewState().redoList.clear();
        ViewState().history.clear();
        ViewState().historyPos = -1;
        ViewState().tablebaseDataProblem = nullptr;
        ViewState().startBoardPending = false;
        // A problem list left open goes with the window, not its mark.
        ViewState().problemListBoxOpen = false;
        WindowState().board.flipped = false;
        WindowState().board.positionSettingMode = false;
        WindowState().board.dragSourceSquare = -1;
        HighlightedSquare = -1;
        WindowState().board.dragTargetSquare = -1;
        WindowState().board.dragTargetIllegal = false;
        WindowState().board.dragTargetIsPromotion = false;
        WindowState().board.selectedPalettePiece = 0;
        WindowState().panel.hoverIndex = -1;
        WindowState().panel.largeProgressPanel = false;
        MainVariantShowState = 0;
        VariantAnimationState = 0;
        // A navigation waits while a move is animated: one a test marked must not hang the next.
        MoveAnimationActive = false;
        RegressionTestRunning = false;
        WindowState().paint.menusAttached = true;
        RunningProblems.numbers.clear();
        StoppingProblems.numbers.clear();
        MainView.clear();
        ResetBusyIndicator();
    }

    // Adds problem `number` with `pieces` set up as a task of `moves` moves (White to move).
    static TChessProblem& AddProblem(uint32_t number, const PositionText& pieces, int moves = 2,
        uint8_t type = PT_DIRECTMATE)
    {
        auto problem = std::make_unique<TChessProblem>();
        problem->m_nNumber = number;
        problem->m_byType = type;
        problem->m_shPlies = static_cast<uint16_t>(2 * moves - 1);
        problem->m_shOriginalPlies = static_cast<int16_t>(2 * moves - 1);
        TChessboard& start = *problem->m_pStartBoard;
        PlacePieces(start, pieces);
        start.halfMovesLeft = problem->m_shPlies;
        start.taskHalfMoves = problem->m_shPlies;
        TrySetUpPosition(start, true);
        TChessProblem& added = *problem;
        std::lock_guard guard(DisplayLock);
        OpenCollection().m_mapProblems[number] = std::move(problem);
        return added;
    }

    // Makes problem `number` current, shows its start board and takes its snapshot.
    static TChessProblem& Show(uint32_t number)
    {
        SetCurrentProblem(OpenCollection().m_mapProblems.find(number));
        TChessProblem& problem = *CurrentProblemPtr();
        ShowBoardNode(problem.m_pStartBoard, false);
        ResetProblemView(false);
        return problem;
    }
};
