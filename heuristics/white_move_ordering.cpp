#include "heuristics/white_move_ordering.h"

#include "heuristics/white_piece_moves.h"

// stand-in: the move ordering is not built yet; the moves stay in generated order, nothing is
// filtered, no mate is reported, no slot limit and no second pass are asked for.
uint8_t OrderWhiteMoves(TChessboard& /*node*/, uint8_t count, TMove* /*moves*/, int32_t& mateFound, uint8_t& slotLimit,
    bool /*nearLeaf*/, uint8_t& secondPass)
{
    mateFound = 0;
    slotLimit = 0;
    secondPass = 0;
    return count;
}

// stand-in: the candidate choice is not built yet; every White move is a candidate and no
// mate is reported.
void GenerateWhiteCandidates(TChessboard& node, uint8_t* out, TMove* moves)
{
    out[0] = GenerateWhiteMovesBounded(node, moves);
    out[1] = 0;
}

// stand-in: the key-figure search is not built yet; no target is found.
void FindKeyWhiteFigureSquare(TChessboard& /*node*/, uint8_t* out)
{
    out[0] = 255;
    out[1] = 0;
}
