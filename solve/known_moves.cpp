#include "solve/known_moves.h"

#include "heuristics/position/white_piece_moves.h"

// stand-in: #81 the known-move set is not built yet; the list stays as it is.
uint8_t PromoteKnownMoves(TChessboard& /*node*/, TMove* /*moves*/, uint8_t count) { return count; }

// stand-in: #81 the repetition filter is not built yet; every White move is given.
uint8_t RemoveMovesAllowingRepetition(TChessboard& node, TMove* moves)
{
    return GenerateWhiteMovesBounded(node, moves);
}
