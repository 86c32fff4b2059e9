#include "search/black_saving_moves.h"

#include "board/chessboard.h"

uint8_t CountBlackPiecesWithSafeMove(TChessboard& node)
{
    // stand-in: without the mate-in-one probe no move is judged, and the cap is answered, so
    // that no heuristic is chosen on the strength of Black being short of safe moves.
    (void)node;
    return kSafeMovePieceCap;
}
