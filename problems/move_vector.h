#pragma once
// A growable list of moves with a flag byte that asks for distinct moves: the answer lists of a
// problem, the solutions found and the first moves of a multithreaded solve.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/moves.h"

// How an answer move was written in its text: its piece kind (0 for none) and its capture sign.
struct TGivenMove {
    uint8_t piece = 0;
    bool capture = false;
};

struct TMoveVector {
    std::vector<TMove> moves;
    // An answer list read from a text: each move as it was given there, so that it is written
    // back so whatever the start board becomes. Other lists leave it empty.
    std::vector<TGivenMove> given;
    uint8_t distinctMoves = 0;  // when set, Add skips a move already held

    void Add(const TMove& move) { AddMoveIfAbsent(moves, distinctMoves != 0, move); }
    void Clear()
    {
        moves.clear();
        given.clear();
    }
    size_t Size() const { return moves.size(); }
    bool Empty() const { return moves.empty(); }
};
