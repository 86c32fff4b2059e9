/*
 * Holds a run's thread at set moments while the window has a question open, and tells the shell
 * view how far the run has come. Questions are counted, and runs sleep until the count is zero.
 */
#include "shell/window_runs.h"

#include <condition_variable>
#include <mutex>

#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "shell/shell_view.h"

namespace {

std::mutex QuestionLock;
std::condition_variable QuestionClosed;
int OpenQuestions = 0;   // under QuestionLock
size_t WaitingRuns = 0;  // under QuestionLock
// Kept per thread, so a request is seen only by a take on the thread that made it.
thread_local bool t_bNextShowStep = false;

void WaitWhileAWindowQuestionIsOpen()
{
    std::unique_lock lock(QuestionLock);
    if (OpenQuestions == 0)
        return;
    ++WaitingRuns;
    // Waiting frees QuestionLock, so questions can close meanwhile. With two open, closing one
    // wakes the run, which finds 1 and sleeps on.
    QuestionClosed.wait(lock, [] { return OpenQuestions == 0; });
    --WaitingRuns;
}

}  // namespace

TWindowQuestion::TWindowQuestion()
{
    std::lock_guard guard(QuestionLock);
    ++OpenQuestions;
}

TWindowQuestion::~TWindowQuestion()
{
    {
        std::lock_guard guard(QuestionLock);
        --OpenQuestions;
    }
    QuestionClosed.notify_all();
}

bool WindowQuestionOpen()
{
    std::lock_guard guard(QuestionLock);
    return OpenQuestions != 0;
}

size_t RunsWaitingForAnswer()
{
    std::lock_guard guard(QuestionLock);
    return WaitingRuns;
}

void ReachRunMoment(const TChessProblem& problem, TRunMoment moment)
{
    ShellView().RunReached(problem, moment);
    problem.m_ctl.WaitWhileRunPaused();
}

void AwaitAnswerAt(const TChessProblem& problem, TRunMoment moment)
{
    ReachRunMoment(problem, moment);
    WaitWhileAWindowQuestionIsOpen();
}

void AwaitOpenQuestion() { WaitWhileAWindowQuestionIsOpen(); }

void TRunSearchSpan::Begin()
{
    if (m_bOn)
        return;
    m_bOn = true;
    ShellView().NoteRunWork(m_rProblem.m_nNumber, TRunWork::SearchBegins);
}

void TRunSearchSpan::End()
{
    // A repeated End does nothing, so an error path may call it whether or not the search is still
    // on.
    if (!m_bOn)
        return;
    m_bOn = false;
    ShellView().NoteRunWork(m_rProblem.m_nNumber, TRunWork::SearchEnds);
}

void AskForNextShowStep() { t_bNextShowStep = true; }

bool TakeNextShowStep()
{
    const bool asked = t_bNextShowStep;
    // Cleared on reading, so one request yields one step.
    t_bNextShowStep = false;
    return asked;
}
