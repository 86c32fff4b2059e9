#pragma once
// Small node helpers shared by the move ordering's board tests (white_pawn_tests.cpp,
// attacked_piece_tests.cpp, black_mobility_tests.cpp, black_pawn_tests.cpp, white_piece_routes.cpp).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/chessboard.h"
#include "board/evasions.h"
#include "board/movegen.h"

namespace ordering_tests {

inline int BlackKingDistance(const TChessboard& node, int file, int rank)
{
    return KingDistance(node.blackKingFile, node.blackKingRank, file, rank);
}

inline bool InCheck(uint8_t code) { return IsCheckCode(code); }

// True when the squares strictly between a and b on their common line are empty; false when
// they share no rank, file or diagonal.
inline bool IsLineBetweenEmpty(const TChessboard& node, Square a, Square b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if (a == b || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(b) || r != RankOf(b); f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

inline PieceCode CodeAt(const TChessboard& node, int file, int rank)
{
    return IsOnBoard(file, rank) ? node.squares[MakeSquare(file, rank)] : PieceCode{0};
}

inline uint8_t GenerateAllBlackMoves(TChessboard& node, TMove* out)
{
    if (InCheck(node.blackKingCheck))
        return GenerateBlackCheckEvasions(node, out);
    uint8_t n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(node.squares[s]))
            n = static_cast<uint8_t>(n + GenerateBlackPieceMoves(node, static_cast<Square>(s), out + n));
    return n;
}

}  // namespace ordering_tests
