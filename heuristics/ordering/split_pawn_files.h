#pragma once
// A rook-against-pawns pattern of the final ordering pass: White's rook waits on its first rank
// while Black has a doubled pair near promotion on one file and a further pawn on another, with no
// pawns on the neighbouring files that could interfere.

#include <cstdint>

#include "board/chessboard.h"

// True when the pattern holds; `files` (optional, two bytes) then takes the file of the doubled
// pair and the file of the further pawn. False whenever the white officer squares are not kept.
bool FindSplitBlackPawnFiles(const TChessboard& node, uint8_t* files = nullptr);
