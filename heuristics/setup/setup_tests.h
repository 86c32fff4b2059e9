#pragma once
// Board questions of the heuristic set-up: material counts, the mobility of Black's pawns and
// figures, pawn chains near the black king, the legal black replies, the queen's checks and the
// wrong-bishop ending. Each leaves the node as it found it.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "board/side_moves.h"

// Counts the men of both colours: pieces other than pawns (kings included), pawns, White's
// pieces other than pawns (king included) and White's pawns.
void CountPiecesAndPawns(const TChessboard& node, uint8_t& pieces, uint8_t& pawns, uint8_t& whitePieces,
    uint8_t& whitePawns);

// Sets SF_WRONGROOKPAWN when White has its king, one bishop (`whitePieces`, king included, is 2)
// and pawns, all on one rook file, and the bishop does not cover their promotion square; clears
// it otherwise.
void UpdateWrongBishopFlag(TChessboard& node, uint8_t whitePieces);

// Black's legal moves (its check evasions when in check) into `moves`; returns their number.
uint8_t ListLegalBlackMoves(TChessboard& node, TMove (&moves)[kMaxSideMoves]);

// Some black pawn can move: the square below it is empty, or a white piece stands diagonally
// below it.
bool HasMobileBlackPawn(const TChessboard& node);
// Some black pawn defended by a black figure can move: the square below it is empty or holds the
// black king, or a white piece stands diagonally below it.
bool HasMobileBlackPawnDefendedByFigure(const TChessboard& node);
// The black king stands on ranks 1 to 4 with a black pawn of the first three ranks next to it, or
// two squares away on the second rank, defended or unattacked.
bool IsBlackPawnSupportedByKing(const TChessboard& node);
// Only one black piece can move, a rook or a queen, and the black king has no flight.
bool IsOnlyBlackLinePieceMobile(TChessboard& node);
// A white queen has a safe check (a queen that gives check now, or any in double check, does not
// count).
bool HasWhiteQueenSafeCheck(TChessboard& node);
// (x, y) lies strictly inside the rectangle with the corners (x1, y1) and (x2, y2).
bool IsStrictlyInsideRectangle(int x, int y, int x1, int y1, int x2, int y2);

// The path of the diagonal walk: every square of it has the colour of the first, so it holds at
// most 32.
constexpr int kDiagonalWalkLength = 32;
// Walks from (file, rank) over empty diagonal neighbours whose straight neighbours are all empty;
// every other diagonal neighbour must be a black pawn blocked by a white pawn, with no white piece
// to take and no black piece beside it, and is added to `pawns`. False at the first neighbour that
// is neither. `path[0..depth]` holds the walk to the square; every square walked is added to
// `visited`.
bool CollectBlockedBlackPawnsOnDiagonalWalk(const uint8_t* squares, int file, int rank,
    uint8_t (&path)[kDiagonalWalkLength], int depth, TSquareList& pawns, TSquareList64& visited);
