#pragma once
// Line-piece and king-flight tests of the search-time position tests.

#include <cstdint>

#include "board/chessboard.h"

// Black to move: the most flights the black king has after one of Black's legal replies (0..8),
// 9 when a reply refutes at once, 0 without a reply.
uint8_t MaxBlackKingFlightsAfterReply(TChessboard& node);
// (file, rank) lies on a file (rank) within one line of the black king, the squares between it and
// the king's neighbour on that line are empty, and a white rook or queen stands somewhere beyond
// it. The file is looked at first; `alongRank` false leaves the rank out.
bool HasWhiteLinePieceBehindSquare(const TChessboard& node, int file, int rank, bool alongRank = true);
// The white queen on `queen` comes, with one move, to see (file, rank) along that square's file
// (rank): by taking or clearing the single piece between them when it already stands on that
// line, else by a safe move along its rank (file) or diagonal onto the line with the way clear.
bool CanControlSquareAlongFile(const TChessboard& node, int file, int rank, Square queen);
bool CanControlSquareAlongRank(const TChessboard& node, int file, int rank, Square queen);
