#pragma once
// Material and king-room tests of the white move ordering and the reply lists that the
// search-time probes ask. The node is unchanged afterwards.

#include <cstdint>

#include "board/chessboard.h"

// The square of the first white queen, else rook, that Black can take; 255 when none.
uint8_t FindAttackedWhiteQueenOrRook(TChessboard& node);
// Some passed white pawn outside the black king's square promotes within White's moves left.
bool HasUnstoppablePassedWhitePawn(TChessboard& node);
// Squares next to the white king that hold no white piece and that Black does not attack with
// the king lifted.
uint8_t CountWhiteKingFreeSquares(TChessboard& node);
