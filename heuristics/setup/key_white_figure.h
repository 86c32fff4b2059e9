#pragma once
// The key white figure: a white rook or bishop that pins a black figure against the black king,
// which SH_KEYWHITEFIGURE then keeps in place; the safety tests it rests on, and the pressure
// score on the black king that belongs to the same family of king-zone measures.
//
// Each routine is a function of one node. Child slots of the node's thread may be written (a
// result pointing into them is gone at the next write); the node itself changes only where a
// routine says so.

#include <cstdint>

#include "board/chessboard.h"

// Looks for the key white figure, scanning the white pieces file by file from a, each file from
// the first rank up; the first rook or bishop that pins a black figure against the black king and
// is safe is taken. On success sets SH_KEYWHITEFIGURE in the node's set, recomputes the key and
// stores the key square, the pinned square and whether the key piece is a rook in the thread's
// data. A white queen, or an untracked black queen, rules the detection out unless a black pawn
// is supported by its king.
bool DetectKeyWhiteFigure(TChessboard& node);
// The white line piece on `keySquare` pinning the black figure on `pinnedSquare` can keep the pin:
// Black cannot safely take on the key square, and with a rook pin and two or more white heavy
// pieces the lines beside the pin line do not let White's heavy pieces be chased off.
bool IsKeyWhiteFigureSafe(TChessboard& node, Square keySquare, Square pinnedSquare);
// White's queens and the white rooks bearing on (file, rank), directly or round one safe corner,
// number more than one.
bool CountHeavyPiecesBearingOnSquare(const TChessboard& node, int file, int rank);
// Black can take on (file, rank) without being mated at once. With White to move and in check the
// reach alone answers; out of check White passes first. Black to move needs two half-moves left.
bool CanBlackSafelyReachSquare(TChessboard& node, int file, int rank);
// White's pressure on the black king: the safe white checks, the balance of the pieces reaching
// the squares two steps from the king, and a weighted balance of attackers and defenders of the
// squares next to it. The callers read it as signed.
int16_t ScoreWhitePressureOnBlackKing(TChessboard& node);
