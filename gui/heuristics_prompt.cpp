#include "gui/heuristics_prompt.h"

void ForgetKeptHeuristicsChoice()
{
    // stand-in: #92 no dialog keeps a choice yet, so there is nothing to forget.
}
