#pragma once
// The mate-in-one test of the analysis node.

struct TChessboard;

// White, to move on `board`, has a move that mates at once. The candidate moves are made on
// copies in the thread's node slot for the next half-move; the board itself is unchanged.
bool IsMateInOne(TChessboard& board);
