#include "solve/root_preanalysis.h"

uint8_t PreAnalyseRootMoves(TChessboard& /*node*/, uint8_t count, TMove* /*moves*/, uint8_t& solutions)
{
    // stand-in: #83 the list stays as generated and no move is found to mate.
    solutions = 0;
    return count;
}
