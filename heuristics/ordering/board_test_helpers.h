#pragma once
// Small node helpers shared by the move ordering's board tests (white_pawn_tests.cpp,
// attacked_piece_tests.cpp, black_mobility_tests.cpp, black_pawn_tests.cpp, white_piece_routes.cpp,
// and checker_finders.cpp, king_line_tests.cpp, line_assessment.cpp, white_king_routes.cpp,
// black_king_routes.cpp, pawn_path_tests.cpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/chessboard.h"
#include "board/evasions.h"
#include "board/movegen.h"
#include "board/position_tests.h"

namespace ordering_tests {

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

// The first piece met stepping from (file, rank) by (df, dr); 0 when the edge comes first.
inline PieceCode FirstPieceOnRay(const TChessboard& node, int file, int rank, int df, int dr, Square* at = nullptr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (c != 0) {
            if (at)
                *at = MakeSquare(f, r);
            return c;
        }
    }
    return 0;
}

inline bool AreAligned(Square a, Square b)
{
    const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
    return a != b && (df == 0 || dr == 0 || df == dr);
}

// Lifts a piece for a test (LiftPieceScoped: its count follows) and on every exit puts the
// square, the counts and the kept officer squares back byte for byte.
class ScopedLiftedPiece {
public:
    ScopedLiftedPiece(TChessboard& node, Square square) : m_rNode(node), m_ucSquare(square), m_ucCode(0)
    {
        std::memcpy(m_aucCounts, &node.whiteQueenCount, kCountBytes);
        if (square < 64) {
            m_ucCode = node.squares[square];
            TLiftedPiece record;
            LiftPieceScoped(record, node, square);
        }
    }
    ~ScopedLiftedPiece()
    {
        if (m_ucSquare < 64)
            m_rNode.squares[m_ucSquare] = m_ucCode;
        std::memcpy(&m_rNode.whiteQueenCount, m_aucCounts, kCountBytes);
    }
    ScopedLiftedPiece(const ScopedLiftedPiece&) = delete;
    ScopedLiftedPiece& operator=(const ScopedLiftedPiece&) = delete;

private:
    // The piece counts through the kept-officer flag.
    static constexpr size_t kCountBytes =
        offsetof(TChessboard, officerSquaresKept) + 1 - offsetof(TChessboard, whiteQueenCount);
    TChessboard& m_rNode;
    Square m_ucSquare;
    PieceCode m_ucCode;
    uint8_t m_aucCounts[kCountBytes];
};

}  // namespace ordering_tests
