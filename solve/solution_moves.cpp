/*
 * Records the mating first moves of a problem and reports them to its progress callback.
 * AddSolutionMove does the recording under one lock and stops the search once the wanted number is
 * reached. Reporting is a separate step that neither records a move nor takes that lock.
 */
#include "solve/solution_moves.h"

#include <cstring>
#include <mutex>
#include <string>

#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"

namespace {

// One lock for the solution records of every problem: the slot's reserve-store-publish steps
// and the list append must not interleave between the threads of a run.
std::mutex& SolutionsLock()
{
    static std::mutex lock;
    return lock;
}

uint32_t MoveWord(const TMove& move)
{
    // Copying the bytes avoids an aliased or misaligned read; TMove must hold at least four bytes.
    uint32_t word;
    std::memcpy(&word, &move, sizeof word);
    return word;
}

void CallReport(TChessProblem& problem, const TMove& move, const char* text, const char* displayText)
{
    if (!problem.m_pfnProgress)
        return;
    // The report and its texts are only lent for the call, so a consumer that needs them later
    // must copy them.
    const TSolutionReport report{MoveWord(move), text, problem.m_nNumber, displayText};
    problem.m_pfnProgress(&problem, &report);
}

}  // namespace

void TChessProblem::AddSolutionMove(const TMove& move)
{
    std::lock_guard<std::mutex> lock(SolutionsLock());
    // A key found by two threads is dropped before it is published or counted, so it cannot
    // trigger the stop limits twice.
    for (const TMove& held : m_vecSolutions.moves)
        if (held.Equals(move))
            return;
    // The slot's readers take only published entries (TSolveSlot::Publish releases the count).
    if (m_pRunningSlot)
        m_pRunningSlot->Publish(move);
    m_vecSolutions.Add(move);
    // The size includes the move just added: under PF_STOPONDUAL the second distinct key stops the
    // search.
    const size_t found = m_vecSolutions.Size();
    if (((m_wFlags & PF_STOPONDUAL) && found >= 2) || ((m_wFlags & PF_STOPON3SOL) && found >= 3))
        m_ctl.StopAll();
}

bool StopsAtFirstSolution(const TChessProblem& problem) { return (problem.m_byRunMode & RM_FIRSTSOLUTION) != 0; }
bool SearchesAllSolutions(const TChessProblem& problem) { return (problem.m_byRunMode & RM_ALLSOLUTIONS) != 0; }

bool IsSolutionCountFinal(const TChessProblem& problem, const TMoveVector* solutions)
{
    // A null list counts as no solutions. The limits must match those in AddSolutionMove.
    const size_t found = solutions ? solutions->Size() : 0;
    return ((problem.GetFlags() & PF_STOPONDUAL) && found >= 2) || ((problem.GetFlags() & PF_STOPON3SOL) && found >= 3);
}

const char* SolutionDisplayText(const TChessProblem& problem)
{
    return problem.GetDescription().empty() ? nullptr : problem.GetDescription().c_str();
}

void ReportSolutionFound(TChessProblem& problem, const TMove& move, const uint8_t* squares, const char* displayText)
{
    if (!problem.m_pfnProgress)
        return;
    const std::string text = MoveToText(move, squares);
    CallReport(problem, move, text.c_str(), displayText);
}

void ReportSolutionsEnd(TChessProblem& problem, const TMove& move) { CallReport(problem, move, nullptr, nullptr); }
