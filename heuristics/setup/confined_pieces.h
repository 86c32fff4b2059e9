#pragma once
// Confined pieces, pawn chains and square floods: which black pawns have an open file ahead,
// which white pawns hold a file below a square, the orthogonal flood of a king region, and the
// squares that one piece alone guards against a list of others. The boxed-in and walled-in
// tests live with the board code (board/boxed_in_figures.h).
//
// All are stateless: the node is the same afterwards, and the only writes go to the list and map
// arguments. Square lists stop at their capacity.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "problems/chess_problem.h"

// For each of the `count` squares in order, each neighbour (file step -1..+1 outer, rank step
// -1..+1 inner, the square itself skipped) that is marked (non-zero) in `marks` (64 bytes) and
// holds a black pawn: walking down its file from the next rank over black pawns, the first other
// square is empty or holds the white king, and the pawn's square goes to `out`. True when `out`
// is not empty afterwards.
bool CollectBlackPawnsWithOpenFileAhead(const TChessboard& node, uint8_t count, const uint8_t* squares,
    const uint8_t* marks, TSquareList& out);

// Walks down the file of (file, rank), rank by rank, looking at the side squares (left, then
// right) and then at the file square, for the white men that hold the file below the square.
// `known` lists the squares already known; the supporting pawns found are added to `support`.
// True when the walk ends on a holding man, false when it fails or leaves the board.
bool TraceWhitePawnSupportDownFile(TChessboard& node, int file, int rank, const TSquareList& known,
    TSquareList& support);

// Black holds the square of the white pawn on (file, rank) against the chain: more black men
// (direct captures, king included) reach it than white men not in `chain` defend it. The black
// men are written to `work`.
bool IsPawnSquareHeldByBlack(const TChessboard& node, int file, int rank, const TSquareList& chain, TSquareList& work);

// Adds (file, rank) to `region`; true when no flood is needed from it: each orthogonal neighbour
// on the board holds a black man or is in `region` or one of the three other lists.
bool IsRegionSquareClosed(const TChessboard& node, int file, int rank, TSquareList& region, const TSquareList& other1,
    const TSquareList& other2, const TSquareList& other3);

// Breadth-first flood from (file, rank) over orthogonal neighbours that hold no black man,
// adding the squares to `region`. False when it reaches a square of `forbidden`, or when the
// region does not fit its list.
bool FloodRegionFromSquare(const TChessboard& node, int file, int rank, TSquareList& region,
    const TSquareList& forbidden);

// Answers of FloodOrthogonalSquares.
constexpr uint8_t kFloodFailed = 0;
constexpr uint8_t kFloodNotNeeded = 1;
constexpr uint8_t kFloodPassed = 2;

// Adds (file, rank) to `region`; then, per orthogonal neighbour (left, right, below, above) on the
// board without a black man, asks IsRegionSquareClosed about the square and, when it is open,
// floods from it (FloodRegionFromSquare, `other1` forbidden). kFloodFailed at the first failed
// flood, kFloodPassed when a flood ran and passed, kFloodNotNeeded when none ran.
uint8_t FloodOrthogonalSquares(const TChessboard& node, int file, int rank, TSquareList& region, TSquareList& other1,
    TSquareList& other2, TSquareList& other3);

// With G the piece on `square` and `others` the squares of other pieces: for each listed piece H,
// the squares both H and G attack on which G's side has exactly one attacker are appended to
// guards[H]. When some H attacks G itself, `guards` is cleared and the answer is 1. Answers 1
// when an entry was made, else 0; an empty list answers 0 and leaves `guards` as it was.
uint8_t MapSquaresGuardedOnlyByPiece(const TChessboard& node, Square square, const TSquareList& others,
    TGuardMap& guards);
