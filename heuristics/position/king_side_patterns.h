#pragma once
// Patterns around the black king that the heuristic set-up asks when it chooses how the king is
// held: a side of the king closed, a wedge of white pawns below it, a protected white pawn next
// to it, a lone black heavy piece beside a stuck king, and a quiet white threat that keeps the
// king shut in. Each reads the node; probes that make moves use the thread's node slots.

#include <cstdint>

#include "board/chessboard.h"

// x strictly between x1 and x2, and y strictly between y1 and y2 (either bound may be the larger).
bool IsSquareStrictlyWithinBox(int x, int y, int x1, int y1, int x2, int y2);
// The black king is not on a centre square, more than four of its neighbours are closed (off the
// board, a black man, or attacked by White), and the three neighbours of one side (a file or
// rank next to it) are all closed.
bool IsBlackKingEnclosedOnOneSide(const TChessboard& node);
// 1 when the black king stands on ranks 3 to 6 with a white pawn straight below it, that pawn
// backed diagonally from behind by another white pawn or by the white king, and a black pawn
// beside the king on its rank; else 0.
uint8_t MatchWhitePawnWedge(const TChessboard& node);
// A white pawn above the second rank stands next to the black king with another white pawn
// diagonally behind it.
bool HasProtectedWhitePawnNextToBlackKing(const TChessboard& node);
// Exactly one black man besides the king has a legal move, it is a rook or a queen, and the black
// king has no flight.
bool IsSoleBlackHeavyPieceWithKingStuck(TChessboard& node);
// White (to move) has a quiet move (no capture, no check) that threatens mate in one and after
// which every legal black reply leaves the black king without a flight.
bool ProbeWhiteThreatMoves(TChessboard& node);
