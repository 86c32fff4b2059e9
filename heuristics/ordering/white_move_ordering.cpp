#include "heuristics/ordering/white_move_ordering.h"

#include "heuristics/position/white_piece_moves.h"

int OrderWhiteMoves(TChessboard&, int count, TMove*, int& mateProven, uint8_t& forcingMoves, uint8_t,
    uint8_t* blockedFigureSwitch)
{
    // stand-in: the ordering stages are not built yet; the list keeps its order, every move is
    // searched, no mate is proven and no move is marked as forcing.
    mateProven = 0;
    forcingMoves = 0;
    if (blockedFigureSwitch)
        *blockedFigureSwitch = 0;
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

// stand-in: see the header.
bool HasWhiteBatteryOnKingLine(TChessboard& /*node*/, int /*dx*/, int /*dy*/) { return true; }
