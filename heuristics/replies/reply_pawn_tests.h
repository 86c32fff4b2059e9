#pragma once
// Static pawn tests of the reply lists: can White stop a black pawn, which black pawns promote,
// which white pawn runs most freely. No move is made; a piece lifted for a single test is put
// back, so the node is as it was afterwards.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Answers of TestBlackPawnPromotion. Callers test only for kPawnStopped.
constexpr uint8_t kPawnStopped = 0;
constexpr uint8_t kPawnRuns = 1;
// The pawn runs because a protector, the black king or a contested path square holds off White.
constexpr uint8_t kPawnRunsContested = 255;

// Can White keep the black pawn on (file, rank) from promoting? With White to move White may
// take it first; with Black to move it may first take a white piece on its way (a recursion one
// rank down). Then its path to the first rank is walked.
uint8_t TestBlackPawnPromotion(TChessboard& node, int file, int rank);

// The black pawns, a1 to h8: those CanBlackPawnPromote judges promoting go to `promoting`, with
// codes[i] for promoting.squares[i] (0 White cannot reach the square, 1 only unsafely, 2 safely);
// those it stops only narrowly (its flag set) go to `stopped`. The lists keep their squares
// distinct and stop at their capacity; a code is stored only for a square appended. `codes`
// needs TSquareList::kCapacity entries.
void CollectPromotingBlackPawns(TChessboard& node, TSquareList& promoting, uint8_t* codes, TSquareList& stopped);
// The same walk without the codes.
void SplitBlackPawnsByPromotion(TChessboard& node, TSquareList& promoting, TSquareList& stopped);

// White's most advanced pawn; among several on that rank the one with the freest path to the
// eighth rank (ties to the one nearer the h-file). kNoSquare without white pawns.
Square FindFreestAdvancedWhitePawn(const TChessboard& node);

// A pawn of either colour or the white king on the file or a neighbouring file, on the ranks
// above (file, rank) up to the seventh rank (index 6); the eighth rank is never examined.
bool IsPawnOrWhiteKingAhead(const TChessboard& node, int file, int rank);

// White (to move) can promote a seventh-rank pawn at once, a7 to h7, each by the push, then the
// capture towards the a-file, then towards the h-file. Not in check, a target qualifies when the
// black king, standing next to it, finds it covered by White, no other black piece reaches it,
// and the pin rule lets the pawn go; a capture refused only for the first two reasons still
// qualifies when a second white pawn can take there too and, with both pawns lifted, at most one
// black man (king and x-rays counted) bears on the target. In check only the capture of a single
// checker on the eighth rank counts, without the second-pawn case. With `checkRequired` the new
// piece must also see the black king along an empty line, and the second-pawn case is left out.
// The board is left as found.
bool CanWhitePromoteFromSeventh(TChessboard& board, bool checkRequired = false);
// The same test for the white pawn on the seventh rank of `file` alone.
bool CanWhitePawnPromoteFromSeventh(TChessboard& board, int file, bool checkRequired);
