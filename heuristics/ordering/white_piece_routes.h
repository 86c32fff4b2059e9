#pragma once
// The move ordering's board tests of White's piece routes: rook and bishop reach, bishop steps
// toward the black king and the two-rook net.
//
// Every routine leaves the node as it found it: a piece lifted or moved for a test is put back
// on every path, and moves are played only on the thread's child slots.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The first square of the box spanned by a and b (widened by a file or rank where they agree),
// other than a and b, that Black does not attack; files outer, ranks inner. 255 when none.
uint8_t FindUnattackedSquareInBox(const TChessboard& node, Square a, Square b);

// The white rook on `rook` reaches (file, rank) in one move; with any mode other than 1 also in
// two moves through a corner square Black does not attack (the corner may hold a piece).
bool CanWhiteRookReachSquare(const TChessboard& node, Square rook, int file, int rank, int mode);
// The same for the white bishop on `bishop`, the second move from a square of its diagonals.
bool CanWhiteBishopReachSquare(const TChessboard& node, Square bishop, int file, int rank, int mode);
// Some white officer reaches the target square in one move, or a square below it on its file in
// one or two.
bool CanWhiteOfficerReachFileBelow(const TChessboard& node, Square target);

// The piece on `square` stands in the black king's zone (the 7 x 7 box around `blackKing`), next
// to it, or has an empty diagonal run toward one of its corners.
bool CanBishopReachKingZone(const TChessboard& node, Square square, Square blackKing);
// The white bishop on `square` has a move to a square at most two steps from the black king.
bool CanBishopApproachBlackKing(const TChessboard& node, Square square);
// Black has pawns, neither side has a rook or queen, and every white pawn is blocked.
bool IsWhiteArmyLockedByPawns(const TChessboard& node);
// The bishop (or, for any other piece, a black piece) on `square` has a diagonal step next to the
// black king, or a step into the central box (files c-f, ranks 3-6) allowed by its pins.
bool HasBishopStepNearBlackKing(const TChessboard& node, Square square);
// A diagonal step of the piece on `square` into the inner board (files b-g, ranks 2-7) allowed
// by its pins.
bool HasOpenInnerDiagonalStep(const TChessboard& node, Square square);

// The pattern of White's two rooks against the black king and Black's minor piece.
bool TestTwoRooksAgainstMinorPiece(const TChessboard& node);
// White's two rooks and one minor piece against the black king in a corner region and Black's one
// minor piece, nobody in check, in the pattern of TestTwoRooksAgainstMinorPiece.
bool IsTwoRooksVsMinorPieceNet(const TChessboard& node);
// The edge rank (0 or 7) onto which a white rook beside the black king can drop to close the net,
// writing the rook's square into `rookRecord`; the black king's rank when Black's minor piece
// shares it; 255 when none. A rook already in the record is passed over.
uint8_t FindRookDropRankBesideBlackKing(const TChessboard& node, uint8_t& rookRecord);
// The same with files for ranks; it shares the record with the rank test.
uint8_t FindRookDropFileBesideBlackKing(const TChessboard& node, uint8_t& rookRecord);
// How many of the edge lines `file` and `rank` White's bishop (else its knight) reaches: the
// bishop standing on the line or one open diagonal step onto an empty square of it; the knight
// within two files or ranks.
uint8_t CountMinorPieceReachOfLines(const TChessboard& node, int file, int rank);
