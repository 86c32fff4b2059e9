#pragma once
// The heuristics prompt's state that outlives one dialog: the choice kept from the last
// confirmed dialog, which later prompts of the same solve apply without asking again.

// Forgets the kept choice, so that the next prompt opens the dialog; every solving thread
// calls it as it starts.
void ForgetKeptHeuristicsChoice();
