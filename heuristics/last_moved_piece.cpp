#include "heuristics/last_moved_piece.h"

// stand-in: no exchange is weighed, so no piece is judged lost; a move then counts as saving
// when White has no mate in one after it.
bool CanLastMovedPieceBeWon(TChessboard& node)
{
    (void)node;
    return false;
}
