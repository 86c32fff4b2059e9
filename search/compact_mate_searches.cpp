#include "search/compact_mate_searches.h"

#include "board/chessboard.h"

uint8_t FindMateInTwo(TChessboard& node)
{
    // stand-in: no search yet, so no mate is found.
    (void)node;
    return 0;
}
