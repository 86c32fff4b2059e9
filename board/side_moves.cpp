/*
 * Collects the moves of one side into a caller's array by walking a bit mask of its men and
 * appending each man's moves at the running count. A king in check makes GenerateSideMoves hand
 * the whole job to the evasion generators instead. PutGainingMovesFirst then reorders such a list
 * on the same board, before any of its moves is made.
 */
#include "board/side_moves.h"

#include <bit>
#include <cassert>
#include <utility>

#include "board/bitboards.h"
#include "board/evasions.h"
#include "board/movegen.h"

template <bool White>
int GenerateSideMoves(const TChessboard& board, TMove (&out)[kMaxSideMoves])
{
    if (IsCheckCode(White ? board.whiteKingCheck : board.blackKingCheck))
        return White ? GenerateWhiteCheckEvasions(board, out) : GenerateBlackCheckEvasions(board, out);
    int n = 0;
    const TBoardMasks masks = ReadBoardMasks(board.squares);
    // `men &= men - 1` clears the lowest set bit, the one countr_zero has just named, so squares
    // come in rising order.
    for (uint64_t men = White ? masks.white : masks.black; men != 0; men &= men - 1) {
        assert(n + kMostPerMan <= kMaxSideMoves);
        const auto square = static_cast<Square>(std::countr_zero(men));
        n += White ? GenerateWhitePieceMoves(board, square, out + n) : GenerateBlackPieceMoves(board, square, out + n);
    }
    return n;
}

template int GenerateSideMoves<true>(const TChessboard&, TMove (&)[kMaxSideMoves]);
template int GenerateSideMoves<false>(const TChessboard&, TMove (&)[kMaxSideMoves]);

template <bool QuietPromotions>
int GenerateWhiteCaptures(const TChessboard& board, TMove (&out)[kMaxSideMoves])
{
    int n = 0;
    for (uint64_t men = ReadBoardMasks(board.squares).white; men != 0; men &= men - 1) {
        assert(n + kMostPerMan <= kMaxSideMoves);
        const auto square = static_cast<Square>(std::countr_zero(men));
        const PieceCode c = board.squares[square];
        // From index 6 a white pawn's every move promotes, so the full generator adds no plain
        // quiet move.
        n += QuietPromotions && c == WHITE_PAWN && RankOf(square) == 6
            ? GenerateWhitePawnMoves(board, FileOf(square), 6, out + n)
            : GenerateWhitePieceCaptures(board, square, out + n);
    }
    return n;
}

template int GenerateWhiteCaptures<false>(const TChessboard&, TMove (&)[kMaxSideMoves]);
template int GenerateWhiteCaptures<true>(const TChessboard&, TMove (&)[kMaxSideMoves]);

int PutGainingMovesFirst(const TChessboard& board, TMove* moves, int count)
{
    int front = 0;
    // Entries before `front` are gaining moves. Quiet, capture, quiet, promotion becomes capture,
    // promotion, quiet, quiet, with the two quiet moves exchanged.
    for (int i = 0; i < count; ++i)
        if (board.squares[moves[i].to] != 0 || moves[i].Promotion() != 0)
            std::swap(moves[i], moves[front++]);
    return front;
}
