#pragma once
// A growable list of moves with a flag byte that asks for distinct moves: the answer lists of a
// problem, the solutions found and the first moves of a multithreaded solve.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/moves.h"

struct TMoveVector {
    std::vector<TMove> moves;
    uint8_t distinctMoves = 0;  // when set, Add skips a move already held

    void Add(const TMove& move) { AddMoveIfAbsent(moves, distinctMoves != 0, move); }
    void Clear() { moves.clear(); }
    size_t Size() const { return moves.size(); }
    bool Empty() const { return moves.empty(); }
};
