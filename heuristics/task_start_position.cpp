#include "heuristics/task_start_position.h"

#include "board/chessboard.h"

void CheckTaskStartPosition(TChessboard& board, uint16_t halfMoves, bool throwing)
{
    // stand-in: only the half-move counters; the set-up, the check test and the problem's
    // material bytes come with the heuristic set-up.
    (void)throwing;
    board.halfMovesLeft = halfMoves;
    board.taskHalfMoves = halfMoves;
}
