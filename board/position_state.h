#pragma once
// Whole-position state that the window and its dialogs ask for besides the search: the initial
// position, the check squares, the check kind of the side to move, pins against the black king
// and a sanity test of the derived fields.

#include <cstdint>

#include "board/chessboard.h"

// Writes the initial position on a board whose squares are empty: the eight pieces of each side on
// its first rank, the pawns on the second and seventh, the kings on e1 and e8 and no check.
// Ranks 3 to 6 and the counts are not written; SetUpPosition derives the rest.
void SetUpInitialPosition(TChessboard& board);

// Recomputes both check squares from the kings' attackers and, unless both kings are in check,
// the black king's edge class; false only when both kings are in check.
bool UpdateCheckSquares(TChessboard& board);

// Check state of the side to move.
constexpr uint8_t kNotInCheck = 0;
constexpr uint8_t kInCheck = 1;
constexpr uint8_t kInDoubleCheck = 2;
uint8_t CheckKind(const TChessboard& board);

// The square of the black piece that the white rook, bishop or queen on `square` pins against the
// black king; 0 when it pins none. A black line piece of the pinning line's own kind is not
// pinned by it.
Square PinnedBlackPieceSquare(const TChessboard& board, Square square);

// The side to move has a man on the move's from square, and the move is among that man's generated
// moves (same from, to and promotion kind). The make-move routines take only such moves.
bool IsGeneratedMove(const TChessboard& board, const TMove& move);
// The same, giving back in `move` the generator's move it names (with the generator's flags): the
// make-move routines take only generated moves.
bool FindGeneratedMove(const TChessboard& board, TMove& move);

// The derived fields lie in their ranges: officer counts at most 64, king coordinates on the
// board, check codes valid and the kept-squares flag 0 or 1.
bool IsSane(const TChessboard& board);
