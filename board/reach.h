#pragma once
// The reach family: which pieces of one side can capture on a target square.
//
// A piece reaches the target when its capture pattern covers it: a pawn by its diagonal capture
// step only, a knight by a jump, a bishop, rook or queen along its lines with every square between
// empty. The content of the target is never looked at, so one call answers both "who can take the
// piece there" and "who defends the square". Legality is judged by the pin rule only; checks are
// not considered. The king takes part only in the OrKing / AndKing forms, and then merely by
// standing next to the target (or on it).
//
// Search order, which decides the piece a Find member returns and the order of a Collect list:
//   0. the king, in the king forms;
//   1. pawns: Black (file-1, rank+1) then (file+1, rank+1); White (file-1, rank-1) then (file+1, rank-1);
//   2. knights: KnightJumpTable order; White uses its kept knight squares, in their order, while
//      `officerSquaresKept` is set;
//   3. diagonals: Black up-right, up-left, down-right, down-left; White up-right, down-right,
//      up-left, down-left;
//   4. lines: down, up, left, right.
//
// Entries are one byte: bits 0-5 the piece's square, + ReachMarkPinned for a piece pinned to its
// king (MarkPinned forms), + ReachMarkXRay for a line piece standing behind another piece of its
// side (WithXRay forms). Callers take the square as entry & ReachSquareMask. A Find member writes
// exactly one entry when it answers true and nothing otherwise; a Collect member writes its entries
// to out[0..count-1] and nothing past them, never more than kMaxReachEntries.
//
// Preconditions: file and rank 0-7, the side's king on the board with its coordinates in the node,
// counts, SF_BLACKKINGEDGEDISTANCE and the kept white officer squares consistent with `squares`.

#include <cstdint>

#include "board/chessboard.h"

constexpr uint8_t ReachMarkPinned = 64;
constexpr uint8_t ReachMarkXRay = 128;
constexpr uint8_t ReachSquareMask = 63;
constexpr int kMaxReachEntries = 16;

// Options of the one search body behind every member.
enum ReachOptions : uint8_t {
    ReachFind = 1,        // stop at the first entry
    ReachWithKing = 2,    // the king first, when it stands next to the target
    ReachKeepPinned = 4,  // list pinned pieces with ReachMarkPinned instead of dropping them
    ReachWithXRay = 8,    // go on along a line past movers of its kind; those behind get ReachMarkXRay
};

// Writes the entries in search order and returns their number; a Find search stops after one.
template <bool White, uint8_t Options>
uint8_t ReachingPieces(const TChessboard& board, int file, int rank, uint8_t* out);

// Black members.

inline bool FindBlackPieceReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachFind>(board, file, rank, out) != 0;
}
inline bool FindBlackPieceOrKingReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachFind | ReachWithKing>(board, file, rank, out) != 0;
}
inline bool FindBlackPieceReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachFind | ReachKeepPinned>(board, file, rank, out) != 0;
}
inline bool FindBlackPieceOrKingReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachFind | ReachWithKing | ReachKeepPinned>(board, file, rank, out) != 0;
}
inline uint8_t CollectBlackPiecesReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, 0>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesAndKingReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachWithKing>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachKeepPinned>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesAndKingReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachWithKing | ReachKeepPinned>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesReachingWithXRay(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachWithXRay>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesAndKingReachingWithXRay(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachWithKing | ReachWithXRay>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesReachingWithXRayMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<false, ReachWithXRay | ReachKeepPinned>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesAndKingReachingWithXRayMarkPinned(const TChessboard& board, int file, int rank,
    uint8_t* out)
{
    return ReachingPieces<false, ReachWithKing | ReachWithXRay | ReachKeepPinned>(board, file, rank, out);
}

// As FindBlackPieceReaching with the square `vacated` emptied for the length of the call; only
// that byte of `squares` changes, and it is written back before the return.
bool FindBlackPieceReachingVacated(TChessboard& board, int file, int rank, uint8_t* out, Square vacated);
// The same around FindBlackPieceOrKingReachingMarkPinned.
bool FindBlackPieceOrKingReachingMarkPinnedVacated(TChessboard& board, int file, int rank, uint8_t* out,
    Square vacated);

// White members.

inline bool FindWhitePieceReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachFind>(board, file, rank, out) != 0;
}
inline bool FindWhitePieceOrKingReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachFind | ReachWithKing>(board, file, rank, out) != 0;
}
inline bool FindWhitePieceReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachFind | ReachKeepPinned>(board, file, rank, out) != 0;
}
inline bool FindWhitePieceOrKingReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachFind | ReachWithKing | ReachKeepPinned>(board, file, rank, out) != 0;
}
// The first unpinned piece in search order; a pinned pawn or line piece does not end its line, and
// the first unpinned mover behind it is returned with ReachMarkXRay.
inline bool FindWhitePieceOrKingReachingWithXRay(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachFind | ReachWithKing | ReachWithXRay>(board, file, rank, out) != 0;
}
inline uint8_t CollectWhitePiecesReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, 0>(board, file, rank, out);
}
inline uint8_t CollectWhitePiecesAndKingReaching(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachWithKing>(board, file, rank, out);
}
inline uint8_t CollectWhitePiecesReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachKeepPinned>(board, file, rank, out);
}
inline uint8_t CollectWhitePiecesAndKingReachingMarkPinned(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachWithKing | ReachKeepPinned>(board, file, rank, out);
}
inline uint8_t CollectWhitePiecesReachingWithXRay(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachWithXRay>(board, file, rank, out);
}
inline uint8_t CollectWhitePiecesAndKingReachingWithXRay(const TChessboard& board, int file, int rank, uint8_t* out)
{
    return ReachingPieces<true, ReachWithKing | ReachWithXRay>(board, file, rank, out);
}
