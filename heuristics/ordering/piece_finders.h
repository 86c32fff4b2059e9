#pragma once
// The first square of a kind of piece: White's bishop and first officer, Black's first officer
// and the black officer that moved last.

#include <cstdint>

#include "board/chessboard.h"

uint8_t FindLastMovedBlackOfficer(const TChessboard& node);
uint8_t FindWhiteBishopSquare(const TChessboard& node);
uint8_t FindFirstBlackOfficerSquare(const TChessboard& node);
uint8_t FindFirstWhiteOfficer(const TChessboard& node);
