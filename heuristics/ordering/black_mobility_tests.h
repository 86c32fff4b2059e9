#pragma once
// The move ordering's board tests of Black's mobility: pieces with legal moves, frozen and locked
// positions, buried pieces and the tracked-figure squares.
//
// Every routine leaves the node as it found it: a piece lifted or moved for a test is put back
// on every path, and moves are played only on the thread's child slots.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The black pieces that have a legal move; with `pawnPushes` 0 a pawn's plain pushes do not
// count. With White to move the count is taken after a White pass.
uint8_t CountBlackPiecesWithLegalMoves(TChessboard& node, bool pawnPushes);
// Every legal White move onto the square leaves Black without a move (true when there is none).
bool DoAllMovesToSquareFreezeBlack(TChessboard& node, Square square);
// A locked position: Black has pawns, nobody has a rook or queen, every white man is stuck (or
// stands under a black pawn), Black's minor pieces are walled in, the black king has exactly one
// flight walled in all round, and the white king has a spare move.
bool IsLockedPositionWithSingleBlackFlight(TChessboard& node);
// The tracked-figure squares that hold a black pawn, read at the root of the search.
uint8_t CountBlackPawnsOnTrackedSquares(const TChessboard& node);
// Under SH_DONTLETFIGUREUNBLOCK: the square is still both a blocked figure's square of the node
// and the tracked square of the same index.
bool IsTrackedFigureSquareUnchanged(const TChessboard& node, Square square);

// With only pawns left to Black and every other black pawn stuck: no piece of the list, stepping
// in turn onto the square below the black pawn on (file, rank), gives the black king a flight.
bool DoesBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, const uint8_t* squares, int count);
// The same with the one square.
bool DoesSingleBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, Square square);

// 1 when the black piece on `square` is buried behind its own men, 2 for a bishop on the first
// rank whose pawns wall it in away from the white king, else 0.
uint8_t IsBlackPieceBuried(TChessboard& node, Square square);
