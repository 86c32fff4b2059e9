#pragma once
// The pieces that check a king: found on the board, or read from the node's check record.

#include <cstdint>

#include "board/chessboard.h"

uint8_t FindCheckerOfBlackKing(const TChessboard& node);
uint8_t FindCheckerOfWhiteKing(const TChessboard& node);
uint8_t GetCheckerOfBlackKing(const TChessboard& node);
// Only while White is in check: the checker's code, its file and rank written out.
PieceCode GetCheckerOfWhiteKing(const TChessboard& node, uint8_t& file, uint8_t& rank);
