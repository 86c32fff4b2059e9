#pragma once
// The last problem search's matches and remarks, and stepping through them: the first match
// after the search, then the next (F3) or the previous one (Shift+F3) by number, without
// wrapping. The window's thread only.

#include <cstdint>
#include <string>
#include <vector>

// The numbers of the problems the last problem search found; find next and find previous step
// through them.
extern std::vector<uint32_t> ProblemSearchMatches;
// The position, among ProblemSearchMatches, of the match shown last; a search sets it to 0.
extern uint32_t ProblemSearchMatchIndex;
// The remark lines of the last search, shown after the message that nothing matches.
extern std::vector<std::string> ProblemSearchRemarks;
// The find note: the status text the problem search leaves for the next move to a problem. That
// move shows it and clears it at its end; a move that stops short keeps it.
extern std::string FindNote;

// Shows the first match (`first`), else the previous (`previous`) or the next one, counted by
// number from the shown problem; a match whose problem has left the collection is passed
// over. The status line tells where the user stands among the matches. Without such a match
// a box says so, followed by the remark lines, and nothing changes; the answer is then false.
bool GoToMatchingProblem(bool first, bool previous);
