/*
 * Decides whether Black still holds a square once a given piece has left the board.
 */
#include "heuristics/position/black_defence.h"

#include "board/attacks.h"
#include "board/reach.h"

bool IsSquareDefendedByBlackWithoutPiece(TChessboard& node, int file, int rank, Square lifted)
{
    ScopedEmptySquare lift(node, lifted);
    uint8_t found[1];
    if (FindBlackPieceReaching(node, file, rank, found))
        return true;
    // The king guards only squares White does not attack, since it may not step into check.
    const int distance = KingDistance(file, rank, node.blackKingFile, node.blackKingRank);
    return distance == 1 && !IsSquareAttackedByWhite(node, file, rank);
}
