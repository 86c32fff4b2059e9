/*
 * Runs each transform of the start position through one template, which takes the question to ask
 * and the edit to make. It refuses while the problem is busy, asks before moves on the board are
 * given up, takes the line back, clears the redo list and only then edits. The repaint and the
 * menu refresh come last, so they show the changed position.
 */
#include "shell/position_transforms.h"

#include <mutex>

#include "globreg/register_file_support.h"
#include "problems/chess_problem.h"
#include "problems/problem_edits.h"
#include "shell/edit_refusals.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "solve/precalc_commands.h"

using namespace shell;

namespace {

// The same three steps for every transform; only the question and the edit differ.
template <typename Edit>
void TransformStartPosition(const char* question, Edit edit)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    platform::IPrompt* prompt = WindowPrompt();
    // Polish in every language.
    if (ShownProblemRefuses(TProblemEdit::Position) || MainVariantShowState.load() != 0 ||
        VariantAnimationState.load() != 0) {
        if (prompt)
            prompt->Ask("Informacja", "Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return;
    }
    // Confirm away from the start.
    if (!IsShownStartBoard(*problem, DisplayedBoard)) {
        // Without a prompt nobody can agree to losing the shown line, so the position stays
        // untouched. At the start board there is nothing to lose and no question is asked.
        if (!prompt ||
            prompt->Ask(globreg::QuestionCaption(), question, platform::PromptIcon::Question,
                platform::PromptButtons::OkCancel) != platform::PromptAnswer::Ok)
            return;
    }
    // Back to the start.
    if (!IsShownStartBoard(*problem, DisplayedBoard))
        TakeBackShownLine(false, false);
    // Clear the redo list and transform.
    ClearRedoMoves(problem->m_nNumber);
    {
        // The edit runs under the lock so that a holder painting or reading the board cannot meet
        // a half-changed position; the block releases it before the repaint.
        std::lock_guard guard(DisplayLock);
        edit(*problem);
    }
    RepaintWindow();
    RefreshMenuState();
}

}  // namespace

void ShiftPosition(int direction)
{
    TransformStartPosition("Operacja będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?",
        [direction](TChessProblem& problem) { ShiftFiles(problem, direction); });
}

void RotatePosition()
{
    TransformStartPosition("Obrót będzie wykonany na pozycji startowej problemu. Czy chcesz kontynuować?",
        [](TChessProblem& problem) { RotatePosition90(problem); });
}

void SwapPositionColours()
{
    TransformStartPosition("Zmiana będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?",
        [](TChessProblem& problem) { SwapColours(problem); });
}
