#pragma once
// The options of a root position with a problem of its own, `halfMoves` left of a task as long.

#include <cstdint>

#include "support/test_position.h"

inline PositionOptions RootOf(uint16_t halfMoves)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.task = halfMoves;
    o.problem = true;
    return o;
}
