#pragma once
// Black-king confinement tests.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// One of the eight squares around the square is out of Black's reach and attacked by at least
// two white pieces, one of them the queen on the kept queen square.
bool IsQueenInDoubleGuardNearSquare(const TChessboard& board, int file, int rank);
// Adds to the list the black pieces other than pawns that reach a square next to the black king,
// whatever that square holds; returns the list's count.
uint8_t CollectBlackGuardsOfKingZone(const TChessboard& board, TSquareList& list);
