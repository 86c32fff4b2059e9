#pragma once
// What the window asks about one position: whether a dragged move may be played, whether the side
// to move is checkmated, and of which kind the mate is (impure, pure, model). The routines make
// their trial moves in the node slots of the board's thread.

#include <cstdint>

#include "board/chessboard.h"

// The side to move has a man on the from square, the move is among its generated moves (from, to
// and the low five flag bits) and the interactive make-move routine makes it on a child.
bool IsLegalMove(TChessboard& board, const TMove& move);

// Answers of IsCheckmate: 0 none, 1 checkmate; with the pattern flag a checkmated Black side gives
// 1 + MatePatternValue.
constexpr uint8_t kNotCheckmate = 0;
constexpr uint8_t kCheckmate = 1;
uint8_t IsCheckmate(TChessboard& board, bool pattern);

// Kinds of a mate of the Black king.
constexpr uint8_t kImpureMate = 0;
constexpr uint8_t kPureMate = 1;
constexpr uint8_t kModelMate = 2;
// The kind of the mate on a board where Black is checkmated. Pure: every square of the king's
// field that no Black man blocks is covered once; model: besides, every White man takes part,
// guarding the field or pinning a Black man whose pin the mate needs.
uint8_t MatePatternValue(TChessboard& board);
