#pragma once
// Which edits a problem of the window takes now: one rule for every command that changes what a
// problem's entry stores (its texts, tags, variants, sort indications, type, stipulation and start
// position). The copy that the regression test shows in a problem's entry takes none: the test
// drops it at the run's end, and the file keeps the problem aside, so an edit of it would be lost
// unasked and a save would not write it. The position and the stipulation take none either while
// a run of the problem goes on, which reads them. Each command asks before it changes anything and
// changes nothing when refused. GUI thread.

#include <cstdint>

class TChessProblem;

// What an edit changes.
enum class TProblemEdit : uint8_t {
    Entry,     // a text, a comment, a tag, a variant, the sort indications
    Position,  // the start position, the stipulation or the type
};

// Whether `problem` refuses an edit of kind `edit` now.
bool RefusesEdit(const TChessProblem& problem, TProblemEdit edit);
// The same for the shown problem; false without one.
bool ShownProblemRefuses(TProblemEdit edit);
