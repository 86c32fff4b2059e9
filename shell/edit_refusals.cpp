/*
 * Answers edit requests by looking the problem up in the open collection and, for position edits,
 * among the running problems.
 */
#include "shell/edit_refusals.h"

#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"

bool RefusesEdit(const TChessProblem& problem, TProblemEdit edit)
{
    const ProblemCollection& open = OpenCollection();
    const auto entry = open.m_mapProblems.find(problem.m_nNumber);
    // Comparing addresses keeps another object with the same number from passing as the copy.
    const bool testCopy =
        open.HoldsCopy(problem.m_nNumber) && entry != open.m_mapProblems.end() && entry->second.get() == &problem;
    if (testCopy)
        return true;
    return edit == TProblemEdit::Position && IsProblemRunning(problem.m_nNumber, false);
}

bool ShownProblemRefuses(TProblemEdit edit)
{
    const TChessProblem* problem = CurrentProblemPtr();
    return problem && RefusesEdit(*problem, edit);
}
