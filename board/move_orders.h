#pragma once
// The orders in which move lists are sorted and move containers kept, so that every sorted list
// and every ordered container of moves comes out the same. Each is a strict weak ordering on
// TMove; sorts need not be stable, so equal moves may come out in any order among themselves.

#include <cstdint>

#include "board/types.h"

// Score order: the sort key as a signed byte, ascending. The drop mark 127 is the largest key,
// so dropped moves collect at the end of a list.
struct TMoveScoreLess {
    bool operator()(const TMove& a, const TMove& b) const
    {
        return static_cast<int8_t>(a.score) < static_cast<int8_t>(b.score);
    }
};

// Unsigned score order: the sort key as an unsigned byte, ascending.
struct TMoveUnsignedScoreLess {
    bool operator()(const TMove& a, const TMove& b) const { return a.score < b.score; }
};

// Move key order: from, then to, then the promotion kind (flags & 0x1f), each unsigned; marks
// and score ignored. The order of every set and map keyed by a move.
struct TMoveSetLess {
    bool operator()(const TMove& a, const TMove& b) const
    {
        if (a.from != b.from)
            return a.from < b.from;
        if (a.to != b.to)
            return a.to < b.to;
        return a.Promotion() < b.Promotion();
    }
};

// Membership order: the moves of `set` come before the others; moves of one group are not
// ordered against each other. `Set` is an ordered set in the move key order.
template <class Set>
struct TMoveInSetFirst {
    const Set& set;
    bool operator()(const TMove& a, const TMove& b) const { return set.count(a) != 0 && set.count(b) == 0; }
};
template <class Set>
TMoveInSetFirst(const Set&) -> TMoveInSetFirst<Set>;
