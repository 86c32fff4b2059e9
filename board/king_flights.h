#pragma once
// King flight tests: count or detect the squares next to a king to which it could step.
//
// A black flight is a neighbour that holds no black piece and that IsSquareAttackedByWhite
// reports free; a white flight one that holds no white piece and that IsSquareAttackedByBlack
// (the black king's own adjacency included) reports free. Tests that lift a king empty its square
// for the length of the call, so that a line piece attacks through it, and write the old content
// back on every path; the board is otherwise left untouched. The kings' coordinates must be set.

#include <cstdint>

#include "board/chessboard.h"

// Black flights of the black king, the king left standing. Callers that want it lifted empty its
// square around the call themselves.
uint8_t CountBlackKingFlights(const TChessboard& board);
// The same with the black king lifted off its square.
uint8_t LiftedBlackKingFlights(TChessboard& board);
// White flights of the white king, the king left standing.
uint8_t CountWhiteKingFlights(const TChessboard& board);
bool WhiteKingHasFlight(const TChessboard& board);
// As WhiteKingHasFlight with the white king lifted.
bool WhiteKingHasFlightExact(TChessboard& board);
// The same answer, the neighbours walked row by row: the three below, the three above, then the two beside.
bool WhiteKingHasFlightExactInRows(TChessboard& board);
// Empties (file, rank), then looks for a black flight among its neighbours. Passed the black
// king's square it lifts the king; another square asks about a king standing there.
bool BlackKingHasFlight(TChessboard& board, int file, int rank);
// Black flights among the neighbours of (file, rank) with the black king lifted; the king's own
// square counts when it is such a neighbour and is not attacked.
uint8_t CountBlackKingFlightsAt(TChessboard& board, int file, int rank);
// The black king, lifted, has more than n flights.
bool BlackKingHasMoreFlightsThan(TChessboard& board, uint8_t n);
// As BlackKingHasMoreFlightsThan, counting all flights on the board's edge as one.
bool BlackKingHasMoreInnerFlightsThan(TChessboard& board, uint8_t n);
// The black king, lifted, has a neighbour on c3-f6 that white does not attack; what stands on
// that neighbour does not matter.
bool BlackKingHasCentreFlight(TChessboard& board);
