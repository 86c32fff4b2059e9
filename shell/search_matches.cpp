/*
 * Steps through the numbers left by the last search and moves the window to the chosen one.
 * GoToMatchingProblem sorts the matches, lets ChooseMatch pick an index, then either reports that
 * nothing fits or starts the navigation. The shared index and note are written from the
 * navigation's callback, not here.
 */
#include "shell/search_matches.h"

#include <algorithm>

#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "shell/language_texts.h"
#include "shell/program_globals.h"
#include "shell/shell_view.h"

std::vector<uint32_t> ProblemSearchMatches;
uint32_t ProblemSearchMatchIndex = 0;
std::vector<std::string> ProblemSearchRemarks;
std::string FindNote;

namespace {

constexpr size_t kNoMatch = static_cast<size_t>(-1);

bool IsInCollection(uint32_t number)
{
    const TProblemMap& problems = OpenCollection().m_mapProblems;
    return problems.find(number) != problems.end();
}

// The position of the target among the matches (ascending); kNoMatch when there is none.
size_t ChooseMatch(bool first, bool previous)
{
    const std::vector<uint32_t>& matches = ProblemSearchMatches;
    if (first) {
        for (size_t i = 0; i < matches.size(); ++i)
            if (IsInCollection(matches[i]))
                return i;
        return kNoMatch;
    }
    // The shown problem need not be a match itself: with matches 3, 7, 12 and problem 8 shown,
    // previous gives index 1 (number 7) and next gives index 2 (number 12).
    const TChessProblem* shown = CurrentProblemPtr();
    if (!shown)
        return kNoMatch;
    const uint32_t current = shown->m_nNumber;
    if (previous) {
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
        // and an empty list ends at once.
        for (size_t i = matches.size(); i-- > 0;)
            if (matches[i] < current && IsInCollection(matches[i]))
                return i;
        return kNoMatch;
    }
    // In ascending order the first larger number is the nearest one; this is why the list must be
    // sorted before the call.
    for (size_t i = 0; i < matches.size(); ++i)
        if (matches[i] > current && IsInCollection(matches[i]))
            return i;
    return kNoMatch;
}

}  // namespace

bool GoToMatchingProblem(bool first, bool previous)
{
    // The set is kept ascending by the search; numbers are compared, not positions.
    std::sort(ProblemSearchMatches.begin(), ProblemSearchMatches.end());
    const size_t target = ChooseMatch(first, previous);
    if (target == kNoMatch) {
        std::string text = TextForLanguage("Nie znaleziono problemu spełniającego kryteria",
            "No problem found that matches search criteria",
            "Не знайдено жодної проблеми, яка відповідає критеріям пошуку");
        if (!ProblemSearchRemarks.empty()) {
            text += "\n\n";
            for (const std::string& line : ProblemSearchRemarks)
                text += line + "\n";
        }
        // Without a window there is no prompt: the message is dropped and the answer is still
        // false.
        if (platform::IPrompt* prompt = shell::WindowPrompt())
            prompt->Ask(TextForLanguage("Informacja", "Information", "Інформація"), text,
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return false;
    }
    const size_t count = ProblemSearchMatches.size();
    std::string note;
    if (first) {
        note = "Found " + std::to_string(count) + " problem(s) that match criteria";
        if (count > 1)
            note += " (use F3/Shift+F3 to navigate to next/previous matching problem)";
    } else {
        // The index counts from 0, the text from 1: index 1 of three matches reads "Problem 2 of
        // 3".
        note = "Problem " + std::to_string(target + 1) + " of " + std::to_string(count) + " that match criteria";
    }
    // The match shown and its note change once the problem is left: after a Cancel every command
    // acts as before, and the next move shows no note of this one.
    const auto index = static_cast<uint32_t>(first ? 0 : target);
    // Index and note are captured by copy, so the callback depends on no local of this function.
    shell::GoToProblem(ProblemSearchMatches[target], true, true, 0, [index, note] {
        ProblemSearchMatchIndex = index;
        FindNote = note;
    });
    return true;
}
