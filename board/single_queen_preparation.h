#pragma once
// Preparation of SH_SINGLEQUEENMATE: the square lists of the heuristic and the squares on which
// the white queen alone can mate the black king.

#include <cstdint>

#include "board/chessboard.h"

// Fills `frame` with the white men other than the queen and king, the black officers and the
// black pawns that stand fixed (on the first two ranks, or above a file of listed squares down
// to the second rank), and `weak` with those fixed black pawns that no black chain defends.
// Each list is 64 squares with its own count.
void BuildSingleQueenMateLists(const TChessboard& node, uint8_t* frame, uint8_t& frameCount, uint8_t* weak,
    uint8_t& weakCount);

// The black king on (file, rank) would be mated by the white queen checking from two squares
// away along its rank or file, the queen's square safe from black pieces other than the king.
bool IsSingleQueenMateSquare(const TChessboard& node, int file, int rank);

// Packed mate squares: starting from 255, each square in turn shifts the word left by 8 bits
// and is added, so the last square sits in the low byte; 255 alone means none.
constexpr uint32_t kNoMateSquares = 255;
constexpr int kMaxMateSquares = 4;

// Up to four mate squares, the most central first and corners last, packed; 255 for none.
uint32_t FindSingleQueenMateSquares(const TChessboard& node);

// Negative when p sorts before q: corners last, otherwise the square farther from the edge first.
int CompareMateSquaresByCentrality(uint8_t p, uint8_t q);

// Some square of the packed word lies more than two king steps from the white king.
bool IsMateSquareFarFromWhiteKing(const TChessboard& node, uint32_t packed);
