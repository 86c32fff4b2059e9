#pragma once
// A solve slot: the first moves an all-solutions run has found so far, shared with its search
// threads. One writer at a time (under the program-wide solutions lock) reserves an entry,
// stores the move and then publishes it; readers take only published entries.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/moves.h"

struct TSolveSlot {
    std::atomic<uint8_t> reserved{0};
    std::atomic<uint8_t> published{0};
    std::atomic<uint8_t> taken{0};
    uint8_t unused = 0;
    TMove moves[255] = {};

    // Appends a move; false when the slot is full.
    bool Publish(const TMove& move)
    {
        const uint8_t index = reserved.load(std::memory_order_relaxed);
        if (index == 255)
            return false;
        reserved.store(static_cast<uint8_t>(index + 1), std::memory_order_relaxed);
        moves[index] = move;
        published.fetch_add(1, std::memory_order_release);
        return true;
    }
    // A published entry with the same from, to and promotion kind.
    bool Contains(const TMove& move) const
    {
        const uint8_t count = published.load(std::memory_order_acquire);
        for (uint8_t i = 0; i < count; ++i)
            if (moves[i].Equals(move))
                return true;
        return false;
    }
};

// The layout the search's readers were written for: the published count in byte 1, the moves
// from byte 4.
static_assert(offsetof(TSolveSlot, published) == 1 && offsetof(TSolveSlot, moves) == 4);
static_assert(sizeof(TMove) == 4);
