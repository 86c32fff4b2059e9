#pragma once
// Progress of a solve and the piece-code test of the board painter.

#include <cstdint>

// True for the 14 square bytes the painter knows: empty, the twelve pieces and a black pawn
// carrying bit 0x20 (drawn as a black pawn). Anything else is drawn as an empty square.
bool IsValidPieceCode(uint8_t code);
