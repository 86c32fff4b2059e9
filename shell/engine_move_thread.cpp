#include "shell/engine_move_thread.h"

#include <exception>
#include <mutex>
#include <string>

#include "board/chessboard.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "shell/main_solve_thread.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/engine_move.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "solve/window_helpers.h"

using namespace shell;

std::atomic<uint8_t> EngineMoveRunning{0};

namespace {

// The error table: a box while the problem is shown, another one naming it when not; `chess`
// tells a ChessException from a thrown text.
void ReportEngineMoveError(const TChessProblem& problem, uint32_t number, const std::string& text, bool chess)
{
    if (IsProblemShown(problem)) {
        ShowThreadBox("An error has occurred", text, platform::PromptIcon::Warning);
        return;
    }
    if (chess)
        ShowThreadBox("A thread has completed with error.",
            "No move found on chessboard of problem no " + std::to_string(number) +
                " because of the following error: " + text,
            platform::PromptIcon::Warning);
    else
        ShowThreadBox("The thread completed with error",
            "No move found on chessboard of problemm no " + std::to_string(number) +
                " because of the following error: " + text,
            platform::PromptIcon::Warning);
}

}  // namespace

void EngineMoveThread(TChessProblem& problem, TChessboard& shown)
{
    // A Stop waits until the search has been left.
    TSearchBusyMark busy(problem);
    // One engine move at a time.
    uint8_t idle = 0;
    if (!EngineMoveRunning.compare_exchange_strong(idle, 1))
        return;
    // The dispatcher marked the problem running when the move was asked for.
    const uint32_t number = problem.m_nNumber;
    ReachRunMoment(problem, TRunMoment::SetUp);
    SetRunStatusText(problem, "...wait...");
    RepaintWindow();
    std::string error;
    bool chess = false;
    try {
        // Find the move on a copy of the shown position, in a node stack of its own: the window
        // paints the shown board and its line meanwhile.
        TMoveVector moves;
        {
            TOwnedLinePosition searched(shown);
            if (!EngineMoveStopped(searched.Node()))
                SolveEngineMove(searched.Node(), moves);
        }
        // How the move's search ended, fixed before the report waits for anything.
        const TRunEnding ending = SettleRunEnding(problem);
        busy.Leave();
        // The report waits while a question of leaving is open: its answer decides where it goes.
        AwaitAnswerAt(problem, TRunMoment::Report);
        // A move that did not complete plays nothing: a stop ended it, or a failed worker, whose
        // error is told. A stop after its search ends only its animation.
        if (std::string failure; ending == TRunEnding::Failed && WorkerFailed(problem, failure))
            throw MessageException(failure.c_str());
        const bool stopped = EndedEarly(ending);
        if (stopped)
            moves.moves.clear();
        // The move's text, named from the position it was searched in.
        const std::string moveText = moves.Empty()
            ? std::string()
            : FormatMove(moves.moves.front(), shown.squares[moves.moves.front().from],
                  shown.squares[moves.moves.front().to] != 0);
        // Animate and make the move on a shown game. A game the window has left keeps its board,
        // and a box names it, unless the user stopped the move by leaving it.
        bool atWindow = ReportPlaceOf(problem) == TReportPlace::Window;
        if (atWindow && !moves.Empty()) {
            const bool played = AnimateMoveFrom(shown, moves.moves.front(), KeyAnimationMs()) != nullptr;
            atWindow = played || ReportPlaceOf(problem) == TReportPlace::Window;
        }
        if (!atWindow && !stopped && ReportPlaceOf(problem) == TReportPlace::ProblemLeft) {
            if (moves.Empty()) {
                ShowThreadBox("A thread has completed.",
                    "No move found on chessboard of problemm no " + std::to_string(number),
                    platform::PromptIcon::Warning);
            } else {
                ShowThreadBox("Move made on chessboard of problem no " + std::to_string(number), moveText,
                    platform::PromptIcon::Information);
            }
        }
        // Done: the status and a repaint. A solve-and-show of the engine's move ends with it.
        EndMainVariantShow(problem);
        EngineMoveRunning.store(0);
        // A move stopped by leaving keeps what a Stop shows for a stay.
        TChessProblem::TKeptReport kept;
        if (stopped)
            kept.status = kAnalysisStoppedText;
        if (atWindow || stopped)
            SettleReport(
                problem, nullptr, nullptr, nullptr,
                [&] { SetStatusText(stopped || moves.Empty() ? kept.status : moveText); }, &kept);
        RepaintWindow();
        return;
    } catch (const ChessException& e) {
        error = e.Message();
        chess = true;
    } catch (const char* text) {
        error = text;
    } catch (const MessageException& e) {
        error = e.Message();
    } catch (...) {
        // Any other exception shows nothing.
        busy.Leave();
        EndMainVariantShow(problem);
        EngineMoveRunning.store(0);
        return;
    }
    busy.Leave();
    EndMainVariantShow(problem);
    EngineMoveRunning.store(0);
    ReportEngineMoveError(problem, number, error, chess);
}
