#pragma once
// Static material tests of the reply lists: is the white queen still useful, which black
// officers can White take. No move is made; the white queen lifted for a single test is put back.

#include <cstdint>

#include "board/chessboard.h"
// FindBlackMaterialWinningReplies, which the reply lists ask with these.
#include "heuristics/position/material_reply_tests.h"

// Room for one entry per square: a position read from a file may hold any number of black men.
constexpr int kMaxThreatenedOfficers = 64;

// The white queen on `queen` can take the black queen, or go to a square where no black piece
// but the king can take it, and the king only when White guards the square a second time.
// Directions along which the queen is pinned are skipped.
bool HasWhiteQueenSafeSquare(TChessboard& node, Square queen);

// The black officers White can take, a1 to h8: squares[k] with flags[k] 1 when the capture wins
// material, 0 when it does not. A guarded officer is listed only when a white pawn takes it, or,
// the queen, when a free white piece cheaper than 6 attacks it. Answers the number listed.
uint8_t ListThreatenedBlackOfficers(const TChessboard& node, uint8_t (&squares)[kMaxThreatenedOfficers],
    uint8_t (&flags)[kMaxThreatenedOfficers]);
