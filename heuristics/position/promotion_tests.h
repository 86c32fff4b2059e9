#pragma once
// Promotion questions of the search-time position tests that the heuristic set-up asks.

#include <cstdint>

#include "board/chessboard.h"
// CountAdvancedBlackPawns, which the heuristic set-up asks with these.
#include "heuristics/position/black_promotion_tests.h"

// A white pawn will reach the eighth rank whatever Black does: CanWhitePromoteSafely holds (a
// safe promotion from the seventh rank, a sixth-rank pawn Black cannot stop, an unstoppable
// seventh-rank pawn in check, or with Black to move every reply leaving such a promotion), or
// against a black king without figures a pawn runs out of the king's reach on clear files.
// Moves are played on the thread's child slots only.
bool WillWhitePawnPromote(TChessboard& node);
// The square of the white pawn with the highest square number (highest rank, then highest file),
// 255 without white pawns.
uint8_t FindMostAdvancedWhitePawn(const TChessboard& node);

// The single-queen pattern holds (the variant as IsSingleQueenMatePosition takes it), also before
// the white queen exists: without a queen, White to move promotes safely (the sixth-rank step
// leaving Black without a checking move), or White has one pawn and no officers. At least 8
// half-moves must be left and Black must have two officers. The node is the same afterwards.
bool IsSingleQueenMatePositionWithPromotion(TChessboard& node, uint8_t variant);

// The black pawn on `pawn` can reach (file, rank) or attack it from the rank above: straight down
// through empty squares and black pawns, diagonally only onto white pieces. False when the pawn
// stands on or below the rank.
bool CanBlackPawnReachOrAttackSquare(const TChessboard& node, int file, int rank, Square pawn);
// The black knight on `knight` reaches in time a square that stops the white pawn on (file, rank):
// it never jumps away from the pawn nor onto a square White holds and Black does not defend.
// `squares` is only changed for the length of a defence test.
bool CanBlackKnightStopWhitePawn(TChessboard& node, Square knight, int file, int rank);
