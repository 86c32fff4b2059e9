#pragma once
// How closely the black king's neighbourhood is held: how boxed in it is, which edge it stands
// on, which of its own men are frozen around it and which squares next to it either side can use.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The black king is held closely enough for SH_ASSERTBLACKKINGSURROUNDED rather than the second
// king band: no rule of the material or the key rook speaks against it, and the king (lifted)
// has at most two flights.
bool IsBlackKingNearlySurrounded(const TChessboard& node);
// A white pawn on the third rank or above stands next to the black king, guarded by another
// white pawn diagonally below it.
bool HasGuardedWhitePawnNextToBlackKing(const TChessboard& node);
// The black man on `square` cannot move away: it is a listed blocked figure, the king, or a pawn
// standing on a column of black men down to one of those, with no white man to take diagonally.
bool IsBlackPieceAnchored(const TChessboard& node, Square square);
// The king is off the edge, at least five of its neighbours are anchored and one side of its
// box (left, right, above, below in that order) holds all the neighbours that are not.
bool IsBlackKingBoxMostlyAnchored(const TChessboard& node);
// The black king has no flight even with both kings lifted, and a black neighbour of it that
// exactly one white man attacks and Black barely holds has a free square beside it that Black
// does not attack: that square, or kNoSquare.
Square FindSquareBesideWeakKingNeighbour(const TChessboard& node);
// A square along the lines of the black rook, bishop or queen on `piece` where no white man can
// take it safely (the white men on `ignore` not counted, when given; no white pawn at all), or
// where another black man guards it; squares in `excluded` are passed over. kNoSquare when none.
Square FindSafeSquareForBlackLinePiece(const TChessboard& node, Square piece, const TSquareList* ignore,
    const TSquareList& excluded);

// A white rook or queen stands on, or moves straight onto, a file or rank next to the black
// king's, on a square Black cannot win (attacked by no black man but the king, and then guarded).
bool HasWhiteLinePieceCuttingBlackKing(const TChessboard& node);
