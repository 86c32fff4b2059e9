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

// The entry of the cheapest usable capturer among `count` marked entries (square + 64 for a
// piece pinned to its king, + 128 for one standing behind another attacker): battery entries
// are skipped, a pinned entry counts only when `target` lies on its pin line. Values king 10,
// pawn 1, bishop 3, rook 5, queen 9, knight 3; the first wins ties. The entry is returned as
// stored; 255 when none is usable.
uint8_t FindCheapestCapturer(const TChessboard& board, uint8_t count, const uint8_t* entries, Square target);

// The white pieces that can capture on (file, rank), as marked entries: pawns (each followed by
// the diagonal line pieces behind it, + 128), knights, the diagonal and then the straight line
// pieces in a row from the square (those behind the first + 128). An entry gets + 64 when the
// piece is pinned to the white king and the capture would leave the pin line. Returns the number
// written: at most one entry per white man, so 64 entries always suffice.
uint8_t CollectWhiteCapturers(const TChessboard& node, int file, int rank, uint8_t* out);
