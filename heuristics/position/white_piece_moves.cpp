#include "heuristics/position/white_piece_moves.h"

#include <cstring>

#include "board/evasions.h"
#include "board/movegen.h"
#include "board/side_moves.h"

namespace {

constexpr int kMostPerPiece = 32;  // a queen's 27, a pawn's 12 promotions, a king's 10

[[noreturn]] void ThrowOverflow() { throw ChessException("move list overflow"); }

// The evasion generator knows no bound, so it writes into room for every move of a side; only
// what fits a move list is kept. A separate frame keeps that room off the recursion's stack.
[[gnu::noinline]] uint8_t CopyWhiteEvasions(const TChessboard& node, TMove* moves, int capacity)
{
    TMove all[kMaxSideMoves];
    const int n = GenerateWhiteCheckEvasions(node, all);
    if (n > capacity)
        ThrowOverflow();
    std::memcpy(moves, all, sizeof(TMove) * static_cast<size_t>(n));
    return static_cast<uint8_t>(n);
}

}  // namespace

bool GenerateNextWhitePieceMoves(const TChessboard& node, TMove* moves, uint8_t& count, uint8_t& cursor)
{
    if (IsCheckCode(node.whiteKingCheck)) {
        const int total = count + CopyWhiteEvasions(node, moves, kMaxMoves);
        if (total > kMaxMoves)
            ThrowOverflow();
        count = static_cast<uint8_t>(total);
        return false;
    }
    for (int s = cursor; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        const uint8_t n = GenerateWhitePieceMoves(node, static_cast<Square>(s), moves);
        if (n == 0)
            continue;
        count = n;
        cursor = static_cast<uint8_t>(s + 1);
        return true;
    }
    cursor = 64;
    return false;
}

uint8_t GenerateWhiteMovesBounded(const TChessboard& node, TMove* moves, int capacity)
{
    if (IsCheckCode(node.whiteKingCheck))
        return CopyWhiteEvasions(node, moves, capacity);
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        TMove piece[kMostPerPiece];
        const uint8_t k = GenerateWhitePieceMoves(node, static_cast<Square>(s), piece);
        if (n + k > capacity)
            ThrowOverflow();
        std::memcpy(moves + n, piece, sizeof(TMove) * k);
        n += k;
    }
    return static_cast<uint8_t>(n);
}
