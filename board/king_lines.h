#pragma once
// Line tests through the kings and the white line pieces.

#include "board/chessboard.h"

// IsSquareAttackedByWhite in which a white line piece also sees through white officers: with the
// kept officer squares through at most one other white piece, on a ray scan through any number.
// Black pieces and white pawns always block.
bool IsSquareAttackedByWhiteXray(const TChessboard& board, int file, int rank);

// The black piece on (file, rank) is pinned to the black king and cannot move along the pin line
// (IsPieceOnPinLine for Black); a black pawn (exact code) on the king's file whose square below is
// empty can still push and is not reported.
bool IsBlackPiecePinned(const TChessboard& board, int file, int rank);

// After a Black move to T (the node's last move): White cannot take the black piece on T. True at
// once when the thread's m_bKingLineMoveUncapturable is set, and true unless T held a white piece
// pinned against the white king in the parent. Then by the white attackers of T
// (ListWhiteAttackers, marked entries counted): none, true; two or more, false; one, true only when
// it is the white king and Black covers T.
bool IsBlackMoveToKingLineUncapturable(const TChessboard& node);

// A white knight anywhere, a white bishop on the black king's file or rank, or a white rook on its
// diagonal stands on an open line to the black king with a white line piece of that line's kind
// behind it (IsOnOpenLineToBlackKing): any move of it checks. The pieces come from the kept officer
// squares while they are valid, else from the board.
bool CanWhiteDiscoverCheck(const TChessboard& node);

// A white rook or queen sharing exactly one of the square's rank and file sees it through at most
// one piece. The rooks and queen come from the kept officer squares while they are valid (the
// second rook slot only with two rooks), else from the board. The square itself is not examined.
bool IsSquareOnWhiteRookLine(const TChessboard& node, int file, int rank);

// The first diagonal neighbour of the square, in the order (file-1, rank-1), (file-1, rank+1),
// (file+1, rank-1), (file+1, rank+1), that stands next to the black king; 255 when none does.
Square FindDiagonalSquareNextToBlackKing(const TChessboard& node, Square square);

// The black rook on the lowest-numbered square stands away from its king (not next to it, not on
// its diagonal), White does not attack it, no black bishop or queen behind the king on the kings'
// common diagonal exposes it, and with white knights on the board it stands where no knight fork of
// king and rook can come. False without a black rook.
bool IsBlackRookSafelyPlaced(const TChessboard& node);
