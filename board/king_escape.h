#pragma once
// Black king escape estimate: how many escape squares the black king really has once the
// flights White can cover at once are taken back. A heuristic for move ordering, not a mate test.

#include <cstdint>

#include "board/chessboard.h"

// The black king's free flights, file offset outer, rank offset inner; built with the king lifted.
struct TEscapeFlights {
    uint8_t squares[8];
    uint8_t count = 0;
};
TEscapeFlights CollectEscapeFlights(const TChessboard& board);
// Flights on the board edge among the first `upTo` entries.
uint8_t CountEdgeFlights(const TEscapeFlights& flights, int upTo);
// The four-flight wall against a tolerance of three (black king lifted): the corner pattern, a
// three-flight line on the edge or covered two lines out, `sealsLine` (may be null) for the line
// through `middle` at `offset` (+-1 a file, +-8 a rank), then the queen's box. True answers 3.
bool IsFourFlightWallClosed(TChessboard& board, const TEscapeFlights& flights,
    bool (*sealsLine)(TChessboard& board, Square middle, int offset));
// With the black king lifted: lifts the black men next to it that Black does not guard and two
// white men attack, collects the flights again, puts the men and the king back.
TEscapeFlights RecountFlightsWithoutHangingNeighbours(TChessboard& board);
// Each flight (the first `examined`) the king could go on from with more than `n` flights ends
// the search unless it is harmless; every flight harmless answers 0, else `estimate` (or 0 when
// White overwhelms a king with few squares two steps out). King on its square.
template <bool EdgeHalf>
uint8_t RefineEscapeFlights(TChessboard& board, const TEscapeFlights& flights, int examined, uint8_t estimate,
    uint8_t n);

// Mode 0, 1 or -2 as the caller chooses. At most n means the king counts as enclosed.
uint8_t CountBlackKingEscapes(TChessboard& board, uint8_t n, int8_t mode);
// The same with edge flights counting half (modes 0 and 1).
uint8_t CountBlackKingEscapesEdgeHalf(TChessboard& board, uint8_t n, int8_t mode);
// A black piece next to its king can be won by White.
bool HasHangingPieceNextToBlackKing(const TChessboard& board);
