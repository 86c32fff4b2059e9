#include "solve/known_moves.h"

#include <cstring>

#include "heuristics/position/white_piece_moves.h"

// stand-in: the known-move set is not built yet; the list stays as it is.
uint8_t PromoteKnownMoves(TChessboard& /*node*/, TMove* /*moves*/, uint8_t count) { return count; }

// stand-in: the repetition filter is not built yet; every White move is given.
uint8_t RemoveMovesAllowingRepetition(TChessboard& node, TMove* moves)
{
    return GenerateWhiteMovesBounded(node, moves);
}

bool MoveListContains(const uint8_t* list, const TMove& move)
{
    const uint8_t count = list[1];
    for (uint8_t i = 0; i < count; ++i) {
        TMove listed;
        std::memcpy(&listed, list + 4 + 4 * i, sizeof listed);
        if (listed.Equals(move))
            return true;
    }
    return false;
}
