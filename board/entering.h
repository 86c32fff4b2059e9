#pragma once
// The entering family: which pieces of one side can legally move onto an empty square now.
// Pawns enter by a push of one or two steps, never by a capture; the side's king never counts.
// Results are TFileRank pairs; a Collect member writes at most 17 pairs.

#include <cstdint>

#include "board/chessboard.h"

constexpr int kMaxEnteringPieces = 17;

enum EnteringOptions : uint8_t {
    EnteringFind = 1,        // stop at the first piece
    EnteringIgnorePins = 2,  // no pin test
    EnteringNoPawns = 4,     // officers only
};

// Writes the pairs in search order and returns their number; a Find search stops after one.
template <bool White, uint8_t Options>
uint8_t EnteringPieces(const TChessboard& board, int file, int rank, TFileRank* out);

inline uint8_t FindBlackPieceEntering(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<false, EnteringFind>(board, file, rank, out);
}
inline uint8_t CollectBlackPiecesEntering(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<false, 0>(board, file, rank, out);
}
inline uint8_t FindWhitePieceEntering(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<true, EnteringFind>(board, file, rank, out);
}
inline uint8_t CollectWhitePiecesEntering(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<true, 0>(board, file, rank, out);
}
inline uint8_t FindWhiteOfficerEnteringIgnoringPins(const TChessboard& board, int file, int rank, TFileRank* out)
{
    return EnteringPieces<true, EnteringFind | EnteringIgnorePins | EnteringNoPawns>(board, file, rank, out);
}
// The piece on the square is pinned against the black king (no piece-count guards).
bool IsBlackKnightPinned(const TChessboard& board, Square square);
