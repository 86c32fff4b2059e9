#include "heuristics/ordering/ordering_material_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/position/threat_position_tests.h"

// stand-in: the queens first, then the rooks, each taken by a black piece or the unopposed king.
uint8_t FindAttackedWhiteQueenOrRook(TChessboard& node)
{
    for (const PieceCode wanted : {WHITE_QUEEN, WHITE_ROOK})
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == wanted && CanBlackTakeOnSquare(node, static_cast<Square>(s)))
                return static_cast<uint8_t>(s);
    return kNoSquare;
}

// stand-in: nothing found; the passed-pawn tests of the move ordering replace it.
bool HasUnstoppablePassedWhitePawn(TChessboard&) { return false; }

// stand-in: the direct count with the king lifted.
uint8_t CountWhiteKingFreeSquares(TChessboard& node)
{
    const int file = node.whiteKingFile, rank = node.whiteKingRank;
    ScopedEmptySquare lifted(node, node.WhiteKingSquare());
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df != 0 || dr != 0) && IsOnBoard(f, r) && !IsWhitePiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByBlack(node, f, r))
                ++count;
        }
    return count;
}
