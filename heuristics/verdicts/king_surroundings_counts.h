#pragma once
// Counts and tests round the black king that the move verdict combines with piece counts and
// king distances. Plain board scans; the node is left as it was (a king lifted for a count is
// put back).

#include <cstdint>

#include "board/chessboard.h"
#include "board/setup_patterns.h"

// Distinct white pieces other than the king that can legally go to or take on a square next to
// the black king.
uint8_t CountWhitePiecesReachingKingBox(const TChessboard& node);
// Squares two king steps from the black king, free of black men and of white attack, that the
// king reaches through one of its flights (the king lifted for the test).
uint8_t CountFreeSquaresTwoFromBlackKingViaFlight(TChessboard& node);
// A black pawn stands next to the black king.
bool HasBlackPawnNextToKing(const TChessboard& node);
// Black bishops, rooks, queens and knights next to the black king; 0 without black officers.
uint8_t CountBlackOfficersAroundKing(const TChessboard& node);
// Black pawns in the 5 x 5 box round the black king; 0 without black pawns.
inline uint8_t CountBlackPawnsNearKingForVerdict(const TChessboard& node)
{
    return node.blackPawnCount == 0 ? 0 : CountBlackPawnsNearKing(node);
}
// Black men next to the black king; 0 when Black has nothing but its king.
inline uint8_t CountBlackPiecesAroundKingForVerdict(const TChessboard& node)
{
    return node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
                node.blackPawnCount ==
            0
        ? 0
        : CountBlackKingNeighbours(node);
}
// Every square on the eight lines out of `square` up to a black man (not included) or a white
// piece (included) is held by White: a white pawn can take there, or White attacks it and Black,
// with the piece on `square` lifted, does not.
bool AreLineSquaresWhiteControlled(TChessboard& node, Square square);
