#pragma once
// Safe white arrivals: the white pieces that can capture on a square (as the reach family counts
// them) and then stand there without Black being able to take them.
//
// The candidates are CollectWhitePiecesReaching's, then the white king when it stands next to the
// square and Black does not attack the square with the king lifted. A candidate is rejected when,
// with its own square emptied, a black piece other than the king reaches the square. When the
// black king stands next to the square, a candidate is kept only when White would have a second
// defender there: CollectWhitePiecesAndKingReachingWithXRay (king first when next to it, line
// pieces behind another white piece counted, a pinned one's too) lists more than one piece.
//
// `buffer` needs room for 16 entries; it is the working list and the result (plain squares).
// Squares are emptied for single tests and restored at once.

#include <cstdint>

#include "board/chessboard.h"

// True with the first accepted piece's square in buffer[0].
bool FindWhitePieceReachingSafely(TChessboard& board, int file, int rank, uint8_t* buffer);
// The accepted pieces' squares in buffer[0..n-1], in the order they were accepted; returns n.
uint8_t CollectWhitePiecesReachingSafely(TChessboard& board, int file, int rank, uint8_t* buffer);
