#pragma once
// The sea-snake king target: the square the white king should head for when SH_SEASNAKE holds.

#include <cstdint>

#include "board/chessboard.h"

// The sea-snake configuration: squares[0] the snake piece's square, squares[1] its second square
// (255 when there is none), squares[2] the white king's target, squares[3] a further square, and
// the code of the black piece that stood on squares[0] when the record was made.
struct TSeaSnakeRecord {
    uint8_t squares[4];
    uint8_t pieceCode;
};
static_assert(sizeof(TSeaSnakeRecord) == 5);

// The two king-placement questions the target search asks about one square. The defaults are the
// search's route test (the king can take its place there for the configuration) and relocation
// probe (with the king put there, every black reply is answered).
struct TSeaSnakeProbes {
    bool (*canKingTakeSquare)(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record);
    bool (*isKingPlacementWon)(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record);
};
extern const TSeaSnakeProbes kSearchSeaSnakeProbes;

// A square next to s1 or s2 (the record's first two squares) that the white king reaches over
// squares it may stand on and from which no black piece but one standing there can come to that
// square; the one nearest the white king, the first found on ties. Without one, a free square next
// to a black piece by the black king that White attacks (not when the snake piece is a knight).
// 255 when none. s2 = 255 examines s1 alone. The node's squares and blockedFigures are changed
// only for single tests and are the same afterwards.
Square FindSeaSnakeKingTarget(TChessboard& node, Square s1, Square s2, const TSeaSnakeRecord& record,
    const TSeaSnakeProbes& probes = kSearchSeaSnakeProbes);
