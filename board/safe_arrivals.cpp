/*
 * Lists the white men that can go to a square in the caller's buffer, then filters that list in
 * place by Black's replies; one template serves both the search that stops at the first survivor
 * and the one that keeps them all.
 */
#include "board/safe_arrivals.h"

#include "board/attacks.h"
#include "board/reach.h"

namespace {

template <bool FindFirst>
uint8_t ReachSafely(TChessboard& board, int file, int rank, uint8_t* buffer)
{
    uint8_t n = CollectWhitePiecesReaching(board, file, rank, buffer);
    // The king's own square is ignored in the attack test: going from e4 to e5, it would otherwise
    // seem to block a black rook on e1.
    if (n < kMaxReachEntries && KingDistance(board.whiteKingFile, board.whiteKingRank, file, rank) <= 1 &&
        !IsSquareAttackedByBlackIgnoring(board, file, rank, board.WhiteKingSquare()))
        buffer[n++] = board.WhiteKingSquare();

    const bool blackKingNear = KingDistance(board.blackKingFile, board.blackKingRank, file, rank) <= 1;
    uint8_t kept = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t scratch;
        if (FindBlackPieceReachingVacated(board, file, rank, &scratch, buffer[i]))
            continue;  // Black takes the piece after its arrival
        if (blackKingNear) {
            // The black king takes it unless White has a second defender.
            uint8_t defenders[kMaxReachEntries];
            // The count takes in the candidate itself, so 1 means nobody is left to retake.
            if (CollectWhitePiecesAndKingReachingWithXRay(board, file, rank, defenders) <= 1)
                continue;
        }
        if constexpr (FindFirst) {
            buffer[0] = buffer[i];
            return 1;
        }
        // kept never exceeds i, so this overwrites only entries already read.
        buffer[kept++] = buffer[i];
    }
    return kept;
}

}  // namespace

bool FindWhitePieceReachingSafely(TChessboard& board, int file, int rank, uint8_t* buffer)
{
    return ReachSafely<true>(board, file, rank, buffer) != 0;
}

uint8_t CollectWhitePiecesReachingSafely(TChessboard& board, int file, int rank, uint8_t* buffer)
{
    return ReachSafely<false>(board, file, rank, buffer);
}
