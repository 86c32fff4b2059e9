#include "gui/status_line.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <thread>

#include "board/make_move.h"
#include "gui/gui_thread.h"
#include "gui/menu_state.h"
#include "gui/progress_panel.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/clock.h"
#include "shell/main_solve_thread.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "threads/root_chessboard.h"

TStatusLine& StatusLine()
{
    static TStatusLine line;
    return line;
}

void SetStatusText(const std::string& text)
{
    std::lock_guard guard(DisplayLock);
    StatusLine().mode = 1;
    WindowState().panel.hoverIndex = -1;
    WindowState().panel.passLineHover = false;
    CurrentLine.clear();
    StatusLine().message = text;
}

std::string StatusText()
{
    std::lock_guard guard(DisplayLock);
    return StatusLine().message;
}

namespace {

// Counts an animation for its whole life, also when it ends by an exception.
class TAnimationScope {
public:
    TAnimationScope() { AnimationCount.fetch_add(1); }
    ~TAnimationScope()
    {
        MoveAnimationActive.store(false);
        AnimationCount.fetch_sub(1);
    }
    TAnimationScope(const TAnimationScope&) = delete;
    TAnimationScope& operator=(const TAnimationScope&) = delete;
};

// Shows the animation's step for `ms`, shorter when a stop is given: a stop ends the animation.
template <typename Stop>
void HoldStep(uint32_t ms, const Stop& stopGiven)
{
    constexpr uint64_t kSliceNs = 10'000'000;
    // Real time: the animation is seen, whichever clock a test installed.
    const uint64_t end = platform::SteadyNanoseconds() + uint64_t{ms} * 1'000'000;
    while (!stopGiven()) {
        const uint64_t now = platform::SteadyNanoseconds();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(kSliceNs, end - now)));
    }
}

}  // namespace

TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent)
{
    TAnimationScope scope;
    TChessboard* shown = nullptr;
    try {
        // A navigation waits for the animation from here on; a problem the window has left
        // already is not animated over the one it shows.
        MoveAnimationActive.store(true);
        // A stop given while the move is shown (after the run's report) plays nothing and leaves
        // the report as it is; a run stopped in its search plays the key it found, as its report
        // says.
        TChessProblem* const problem = board.problem;
        const auto stopGiven = [problem] { return problem && problem->m_ctl.StopRequested(); };
        const bool stoppedBefore = stopGiven();
        bool current = false;
        RunOnGuiThreadAndWait([&board, &current] { current = board.problem && board.problem == CurrentProblemPtr(); });
        if (!current)
            return nullptr;
        HighlightedSquare.store(static_cast<int8_t>(move.from));
        RepaintWindow();
        // A stop given before the move is shown plays it at once: the stop ends the animation, not
        // the report.
        HoldStep(ms, stopGiven);
        // No move is played under a question of leaving: its answer decides (a Yes has stopped
        // the run, which then plays nothing here).
        AwaitAnswerAt(*problem, TRunMoment::Animation);
        if (!stoppedBefore && stopGiven()) {
            int8_t from = static_cast<int8_t>(move.from);
            HighlightedSquare.compare_exchange_strong(from, -1);
            RepaintWindow();
            return nullptr;
        }
        HighlightedSquare.store(static_cast<int8_t>(move.to));

        TChessboard& child = NextNodeSlot(board);
        const bool made = MakeShownMove(child, move);
        const TChessboard* from = parent ? parent : &board;
        if (parent)
            child.parent = parent;
        if (made) {
            // The node and its move in one call: only where the problem's reports go to the window,
            // not on a problem the window has left or is leaving, whose redo list stays too, nor on
            // a run stopped by leaving, nor below a line that is no longer where the run left it.
            RunOnGuiThreadAndWait([&child, move, from, problem, &shown] {
                const bool sameLine = DisplayedBoard == from ||
                    (problem && IsShownStartBoard(*problem, DisplayedBoard) && IsShownStartBoard(*problem, from));
                if (problem && ReportPlaceOf(*problem) == TReportPlace::Window && sameLine &&
                    ShowThreadNode(&child, problem, false)) {
                    UpdateRedoMoves(move, -1);
                    shown = &child;
                }
            });
            if (!shown) {
                int8_t to = static_cast<int8_t>(move.to);
                HighlightedSquare.compare_exchange_strong(to, -1);
                RepaintWindow();
                return nullptr;
            }
        }
        RepaintWindow();
        RunOnGuiThread([] { RefreshMenuState(); });
        MoveAnimationActive.store(false);

        HoldStep(ms, stopGiven);
        int8_t to = static_cast<int8_t>(move.to);
        HighlightedSquare.compare_exchange_strong(to, -1);
        RepaintWindow();
    } catch (...) {
        // An animation that fails leaves the board as it is.
    }
    return shown;
}

void AnimateMove(TMove move, uint32_t ms)
{
    TChessboard* shown = nullptr;
    {
        std::lock_guard guard(DisplayLock);
        shown = DisplayedBoard;
    }
    if (shown)
        AnimateMoveFrom(*shown, move, ms);
}
