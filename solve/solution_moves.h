#pragma once
// The first moves a solve finds to mate: their reports to the problem's solution-found callback.
// TChessProblem::AddSolutionMove, which records them for the whole problem, is defined beside.

#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;
struct TMoveVector;

// The problem's run mode stops at the first solution, respectively searches them all.
bool StopsAtFirstSolution(const TChessProblem& problem);
bool SearchesAllSolutions(const TChessProblem& problem);
// STOPONDUAL with two solutions found, STOPON3SOL with three: the problem wants no more.
bool IsSolutionCountFinal(const TChessProblem& problem, const TMoveVector* solutions);

// The display text passed with a report: the problem's description, null when it has none.
const char* SolutionDisplayText(const TChessProblem& problem);

// Calls the problem's solution-found callback, when it has one, with the move, its long text on
// `squares` (the position before the move), the problem's number and `displayText` (may be null).
void ReportSolutionFound(TChessProblem& problem, const TMove& move, const uint8_t* squares, const char* displayText);
// Calls it with the move and no text, which empties the consumer's list for the problem.
void ReportSolutionsEnd(TChessProblem& problem, const TMove& move);
