#include "heuristics/position/long_diagonals.h"

// stand-in: #72 the long-diagonal mask is not built yet; no square is on a long diagonal.
bool IsOnLongDiagonal(Square) { return false; }

// stand-in: #72 the diagonal scan is not built yet; no black piece is found.
uint8_t FindBlackPieceOnLongDiagonal(const TChessboard&, Square) { return kNoSquare; }

// stand-in: #72 the inner-line table is not built yet; the clamp it describes.
uint8_t ClampToInnerLine(uint8_t line) { return line < 1 ? 1 : line > 6 ? 6 : line; }

// stand-in: #72 the blocked-officer test is not built yet; it never holds.
bool AreBlackFiguresBlockedExceptRookAtKing(const TChessboard&) { return false; }
