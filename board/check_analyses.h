#pragma once
// Checking-move analyses of one white piece: has it a safe check, how many, one that does not
// repeat the line, any check at all, a check onto a square Black does not attack.
//
// With Black to move the board passes first (a black null move on the next node slot) and the
// question is asked of that copy; with Black in check no pass is possible and the answer is
// false (0 for the count). The board needs analysis data; its next node slot is overwritten.

#include <cstdint>

#include "board/chessboard.h"

bool HasSafeCheckFrom(TChessboard& board, Square square);
uint8_t CountSafeChecksFrom(TChessboard& board, Square square);
// Needs the board's problem for the repetition test.
bool HasSafeCheckFromNoRepetition(TChessboard& board, Square square);
bool HasCheckingMoveFrom(TChessboard& board, Square square);
// A legal checking move of the piece onto a square Black does not attack with the piece lifted.
bool HasWhitePieceSafeCheck(TChessboard& board, Square square);
