#pragma once
// White's moves one piece at a time, for the nodes near the leaves: a mate found among the first
// piece's moves spares generating the rest.

#include <cstdint>

#include "board/chessboard.h"

// In check: adds all of White's check evasions, written from the list's start, to `count` and
// answers false (everything is delivered at once). Otherwise writes the moves of the next white
// piece at or after `cursor` that has at least one move into the list from its start, sets
// `count` to their number, moves `cursor` past the piece and answers true; false with `count`
// unchanged when no such piece is left. The list has room for kMaxMoves moves; more evasions
// than that throw ChessException("move list overflow").
bool GenerateNextWhitePieceMoves(const TChessboard& node, TMove* moves, uint8_t& count, uint8_t& cursor);

// Every white move into a list of `capacity` entries (at most kMaxMoves): the evasions when White
// is in check, else each piece's moves from a1 upward. Throws ChessException("move list
// overflow") when the moves do not fit.
uint8_t GenerateWhiteMovesBounded(const TChessboard& node, TMove* moves, int capacity = kMaxMoves);
