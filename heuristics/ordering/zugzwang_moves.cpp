#include "heuristics/ordering/zugzwang_moves.h"

#include "heuristics/position/white_piece_moves.h"

// stand-in: #76 the triangle manoeuvre is not built yet; no queen move is given, so the node takes
// all of White's moves.
uint8_t GetZugzwangTriangleQueenMoves(TChessboard& /*node*/, TMove* /*moves*/) { return 0; }

// stand-in: #76 the triangle manoeuvre is not built yet; the order stays as it is.
void PromoteZugzwangTriangleMoves(TChessboard& /*node*/, TMove* /*moves*/, uint8_t /*count*/) {}

// stand-in: #76 the target positions are not built yet; every White move is given.
uint8_t CollectMovesTowardTargetPositions(TChessboard& node, TMove* moves)
{
    return GenerateWhiteMovesBounded(node, moves);
}
