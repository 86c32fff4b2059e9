#pragma once
// Lines and batteries toward the black king: line pieces behind a square, rook switches and
// rook checks on the king's file, diagonal movers reaching the king's lines, and stored moves
// whose line is still open.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

uint8_t IsBlackLinePieceBehindSquare(const TChessboard& node, const TMove& move, Square square);
// `cross` lies on the black king's file (or rank): a square Z of its rank (file) as far from the
// king's file (rank) as `cross` is from the king lies on a diagonal with `from`, with the squares
// between Z and `cross` and between `from` and Z empty (Z itself may be taken; from = Z counts).
uint8_t CanDiagonalMoverReachCrossSquare(const TChessboard& node, Square cross, Square from);
uint8_t CountEmptySquaresOnKingwardLine(const TChessboard& node, Square square);
uint8_t AreOnlyRookMoversBetween(const TChessboard& node, int file1, int rank1, int file2, int rank2);
// White's last two moves switched two rooks across: G.to x 256 + P.to, else 0. Needs three
// ancestors.
uint16_t FindWhiteRookSwitch(const TChessboard& node);
uint8_t CanWhiteRookCheckOnKingFile(const TChessboard& node);
uint8_t IsStoredWhiteMovePlayable(const TChessboard& node, const TMove& move);
// Along the file of `square` (two or more files off the black king) toward the king's rank: a
// square within one rank of the king, free of white pieces and out of every black piece's reach,
// from which the rank toward the king, up to its first occupied square, shows a black officer
// within one file of the king. The file walk ends after its first occupied square.
bool HasFileApproachToBlackOfficerNearKing(const TChessboard& node, Square square);
