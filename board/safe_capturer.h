#pragma once
// A white capture on a square that Black cannot answer by retaking.

#include <cstdint>

#include "board/chessboard.h"

// Some white man can take on (file, rank) without being retaken: with it lifted no black piece
// but the king reaches the square and the black king is not next to it. The white king counts
// when it stands next to the square and Black does not attack the square with the king lifted.
// Candidates are tried in the reach family's order; the capturer's square goes to `out`.
bool FindSafeWhiteCapturer(TChessboard& node, int file, int rank, Square* out);
