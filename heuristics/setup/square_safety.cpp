#include "heuristics/setup/square_safety.h"

#include "board/attacks.h"
#include "board/reach.h"

bool CanWhiteOccupySquareSafely(TChessboard& node, int file, int rank)
{
    // The white king takes or occupies an unattacked square within its reach.
    const int kingDistance = KingDistance(file, rank, node.whiteKingFile, node.whiteKingRank);
    if (kingDistance <= 1 && !IsSquareAttackedByBlack(node, file, rank))
        return true;
    // The other white pieces that can capture there.
    uint8_t capturers[kMaxReachEntries];
    const uint8_t count = CollectWhitePiecesReaching(node, file, rank, capturers);
    if (count == 0)
        return false;
    // A lone capturer leaves its square, which may open a black line onto the target.
    uint8_t found = 0;
    if (count == 1) {
        const ScopedEmptySquare away(node, capturers[0] & ReachSquareMask);
        if (FindBlackPieceReaching(node, file, rank, &found))
            return false;
    } else if (FindBlackPieceReaching(node, file, rank, &found)) {
        return false;
    }
    // Next to the black king the square counts as unsafe: no guard count decides it here.
    return KingDistance(file, rank, node.blackKingFile, node.blackKingRank) != 1;
}
