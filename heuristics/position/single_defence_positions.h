#pragma once
// The forced positions one White move and one Black reply ahead of a White-to-move node.

#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// Appends, in the order found, the squares of each position reached by a White move and the
// only Black reply that survives it, when no reply refutes at once and the position's identity
// is given by its squares alone. A reply survives when White has no mate in one after it (with
// `mateInOneOnly`), else no quick mate the temporary register confirms within three half-moves.
void CollectSingleDefencePositions(TChessboard& node, std::vector<TBoardSquares>& positions, uint8_t mateInOneOnly);
