/*
 * Both commands follow one path: they read the board and problem from the window's view, fill a
 * request, and hand it to the callable the caller passed in, whose result goes back unchanged. The
 * single-type command also holds a scope object during the call, so the window's state is put back
 * even when the run throws. The walk sets no such marks here.
 */
#include "solve/verification_command.h"

#include <string>

#include "globreg/global_register.h"
#include "globreg/position_type.h"
#include "globreg/register_file_support.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "solve/precalc_commands.h"

namespace {

// The window's marks around one verification; removed when it goes out of scope.
class TVerificationMarks {
public:
    TVerificationMarks(IBoardView& view, TChessProblem& problem, std::string typeName)
        : m_rView(view), m_wsTypeName(std::move(typeName))
    {
        m_rView.SetProblemRunning(true);
        m_rView.SetBusyIndicator(true);
        problem.m_ctl.ResetForRun();
        m_rView.Registers().MarkTypeBusy(m_wsTypeName, true);
    }
    ~TVerificationMarks()
    {
        // The marks go in the reverse of the order they were set, and the repaint comes last so
        // that it draws the window without them. The problem's control state is not put back.
        m_rView.Registers().MarkTypeBusy(m_wsTypeName, false);
        m_rView.SetBusyIndicator(false);
        m_rView.SetProblemRunning(false);
        m_rView.Repaint();
    }
    TVerificationMarks(const TVerificationMarks&) = delete;
    TVerificationMarks& operator=(const TVerificationMarks&) = delete;

private:
    IBoardView& m_rView;
    // Kept as a copy, so the name unmarked at the end is the one marked at the start, even if
    // another board is displayed by then.
    std::string m_wsTypeName;
};

}  // namespace

TPrecalcVerifyResult VerifyDisplayedType(IBoardView& view, bool partial, const TVerificationRun& run)
{
    // Without a board or a problem the run is never called and the caller gets a value-initialised
    // result.
    TChessboard* board = view.DisplayedBoard();
    TChessProblem* problem = view.CurrentProblem();
    if (!board || !problem)
        return {};
    TPrecalcVerifyRequest request;
    request.board = board;
    request.problem = problem;
    request.partial = partial;
    request.quiet = false;
    // Asked before the problem counts as running. A refused run needs no marks, and the marks'
    // removal would end the running entry of a solve of this very problem.
    request.solveRunning = view.AnySolveRunning();
    if (request.solveRunning)
        return run(request);
    // The object needs its name: an unnamed temporary would be destroyed at the end of this
    // statement, before the run starts.
    const TVerificationMarks marks(view, *problem, PositionTypeName(*board));
    return run(request);
}

TPrecalcWalkResult VerifyAllTypes(IBoardView& view, bool askWhetherToVerify, const TVerificationWalk& walk)
{
    TPrecalcWalkRequest request;
    request.problem = view.CurrentProblem();
    if (askWhetherToVerify) {
        platform::IPrompt* prompt = view.Prompt();
        // Without a prompt the answer counts as No; the walk still takes place, only with verify
        // false.
        request.verify = prompt &&
            prompt->Ask(globreg::QuestionCaption(),
                globreg::ByLanguage("Sprawdzić poprawność danych?\n\n(znacznie spowolni operację - w przypadku "
                                    "wykrycia błędów jako rezultat utworzone zostaną logi błędów)",
                    "Should correctness of data be verified?\n\n(it would slow down significantly - in case of "
                    "error detection, error logs will be created)",
                    "Перевірити, чи правильні дані?\n\n(це значно уповільнить роботу - якщо будуть виявлені "
                    "помилки, в результаті будуть створені журнали помилок)"),
                platform::PromptIcon::Question, platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
    } else {
        request.verify = true;
        request.board = view.DisplayedBoard();
    }
    return walk(request);
}
