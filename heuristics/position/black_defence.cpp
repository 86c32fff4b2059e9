#include "heuristics/position/black_defence.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"

bool IsSquareDefendedByBlackWithoutPiece(TChessboard& node, int file, int rank, Square lifted)
{
    ScopedEmptySquare lift(node, lifted);
    uint8_t found[1];
    if (FindBlackPieceReaching(node, file, rank, found))
        return true;
    const int distance = std::max(std::abs(file - node.blackKingFile), std::abs(rank - node.blackKingRank));
    return distance == 1 && !IsSquareAttackedByWhite(node, file, rank);
}
