#pragma once
// The heuristics snapshot a problem keeps: the board and heuristic settings under which a
// first solution was found.

#include <cstdint>

// stand-in: #83 only the fields that identify the snapshot; the settings it keeps come with the
// engine context.
struct THeuristicsSnapshot {
    uint8_t squares[64] = {};
    int8_t kind = 0;  // 0 empty, 1 taken in a main solve, -1 taken in a later-position analysis
    uint32_t heuristics = 0;
    uint32_t heuristicsKey = 0;
};
