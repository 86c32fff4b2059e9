#pragma once
// Attacker lists: which pieces of one side attack a square.
//
// The Find forms answer a check code (255 none, the single attacker's square, 64 for two or
// more; an adjacent king counts) and append the attackers other than the king as (file, rank)
// pairs. They test no pins and never look at what stands on the target. ListWhiteAttackers
// gives the richer white list with pin and battery marks.

#include <cstdint>

#include "board/chessboard.h"
#include "board/reach.h"


// Appends at pairs[count] and raises `count` per attacker; never resets it. With a null array
// only the code is computed and `count` is left alone. 15 pairs always suffice.
uint8_t FindWhiteAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count);
uint8_t FindBlackAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count);

// The check code alone.
inline uint8_t FindWhiteAttackers(const TChessboard& board, int file, int rank)
{
    uint64_t unused = 0;
    return FindWhiteAttackers(board, file, rank, nullptr, unused);
}
inline uint8_t FindBlackAttackers(const TChessboard& board, int file, int rank)
{
    uint64_t unused = 0;
    return FindBlackAttackers(board, file, rank, nullptr, unused);
}

// Writes every white piece attacking (file, rank) into `entries` as its square, with
// ReachMarkPinned when the pin rule forbids its capture there and ReachMarkXRay when it stands
// behind another attacker on the same line (behind a pawn too). The king comes first, unmarked.
// Answers the number written; 16 entries suffice. It is the reach search with every option.
inline uint8_t ListWhiteAttackers(const TChessboard& board, int file, int rank, uint8_t* entries)
{
    return ReachingPieces<true, ReachWithKing | ReachWithXRay | ReachKeepPinned>(board, file, rank, entries);
}
