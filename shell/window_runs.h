#pragma once
// What the window's runs (a main solve, an analysis of the shown position, Black's defence, an
// engine move) share besides their mark in the running problems, which the dispatcher sets when
// the run is asked for and the run's thread clears as its very last step, after its report and
// its key's animation: nothing in between unmarks it.
//
// The question gate: while the window asks one of the questions of leaving the shown problem
// (stop the solve, stop every thread, save the changes, quit), no run's report lands. A run that
// reaches its report meanwhile waits for the answer; the answer then decides where it reports (a
// Yes has stopped it). The window's thread opens and closes the gate; the runs wait at it, never
// holding DisplayLock.
//
// The moments: each run tells the view where it stands (IShellView::RunReached); the window does
// nothing with it, and a test may hold the run there. Every moment lies between two of the run's
// steps: a run paused as a whole waits there until Resume or a stop.
//
// The work: each run tells the window when its search begins and ends, and when a question that is
// not its work opens over it (IShellView::NoteRunWork); the window's accounts of the run (its busy
// icon, its problem's elapsed time) follow them.

#include <cstddef>
#include <cstdint>

class TChessProblem;

// A question of leaving is open while an object lives (window's thread).
class TWindowQuestion {
public:
    TWindowQuestion();
    ~TWindowQuestion();
    TWindowQuestion(const TWindowQuestion&) = delete;
    TWindowQuestion& operator=(const TWindowQuestion&) = delete;
};
// Whether a question is open, and how many runs wait for its answer.
bool WindowQuestionOpen();
size_t RunsWaitingForAnswer();

// The moments a run tells the view of.
enum class TRunMoment : uint8_t {
    SetUp,         // the thread has started and not yet searched
    BetweenSteps,  // the defence has searched and not yet taken its reply step
    ReplyStep,     // the defence's reply step begins
    Report,        // the search has ended; the report begins
    Threat,        // the main solve's or White analysis' threat search after its first key begins
    Animation,     // the key's animation: highlighted, not yet played
    End,           // the run's work is done (its report, its key); it is still marked
};
// Tells the view of `moment`, then waits while the run is paused (TSearchControl::WaitWhileRunPaused).
void ReachRunMoment(const TChessProblem& problem, TRunMoment moment);
// A run at its report or its key's animation (its thread): tells the view of `moment`, then waits
// while a question of leaving is open, so that the answer decides where the run reports.
void AwaitAnswerAt(const TChessProblem& problem, TRunMoment moment);
// A run about to settle where its report goes (its thread): waits while a question of leaving is
// open, so that its answer decides.
void AwaitOpenQuestion();

// What a run tells the window of its work.
enum class TRunWork : uint8_t {
    SearchBegins,    // the run's search, its busy and timed part, begins
    SearchEnds,      // and ends
    QuestionOpens,   // a question that is not the run's work (the heuristics dialog) holds it
    QuestionCloses,  // and lets it go
};
// The run's search as the window counts it: from Begin to End, or to the object's end, so that
// every way out of the search ends it.
class TRunSearchSpan {
public:
    explicit TRunSearchSpan(const TChessProblem& problem) : m_rProblem(problem) {}
    ~TRunSearchSpan() { End(); }
    TRunSearchSpan(const TRunSearchSpan&) = delete;
    TRunSearchSpan& operator=(const TRunSearchSpan&) = delete;
    void Begin();
    void End();

private:
    const TChessProblem& m_rProblem;
    bool m_bOn = false;
};

// The solve-and-show mode hands over to its next step once this run has ended and is unmarked:
// asked by the run's thread, carried out by the dispatcher after the thread (TakeNextShowStep).
void AskForNextShowStep();
// Whether the run of the calling thread asked for it; clears the request.
bool TakeNextShowStep();
