#pragma once
// Position tests the promoted-piece and surrounded-king sections of the verdict ask for whose own
// bodies are not in the tree yet.

#include "board/chessboard.h"
#include "heuristics/position/square_move_lists.h"

// With a white queen on the board and the thread's promotion level 0, one of White's last three
// moves of the line promoted to a queen.
bool WasQueenPromotedRecently(const TChessboard& node);
