#pragma once
// The result of one solve: the first moves of the solutions found, with the flag that keeps
// them distinct. Empty when nothing was found, or the run was skipped or declined.

#include <cstdint>

#include "problems/move_vector.h"

struct TSolveResult : TMoveVector {
    TSolveResult() = default;
    // A plain list of moves is the result of an unsteered solve.
    TSolveResult(const TMoveVector& list) : TMoveVector(list) {}

    // A steering request reached the solve: its moves may be wrong, and it was not recorded.
    uint8_t steered = 0;
};

// What a caller of the solve learns of the regression test that runs it: given the problem's
// number, whether the test still runs (false: the result line is not logged).
using TRegressionStillRunning = bool (*)(uint32_t problemNumber);
