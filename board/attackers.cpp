#include "board/attackers.h"

#include <cstdlib>


namespace {

// Diagonals up-right, down-right, up-left, down-left; lines down, up, left, right. Callers
// rely on this order: the first attacker found is the one they use.
constexpr int kDiagonals[4][2] = {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}};
constexpr int kLines[4][2] = {{0, -1}, {0, +1}, {-1, 0}, {+1, 0}};
constexpr int kKnightOffsets[8][2] = {{-2, -1}, {+2, -1}, {-1, -2}, {+1, -2}, {-2, +1}, {+2, +1}, {-1, +2}, {+1, +2}};

inline bool IsNextTo(int kingFile, int kingRank, int file, int rank)
{
    return std::abs(kingFile - file) <= 1 && std::abs(kingRank - rank) <= 1;
}

template <bool White>
uint8_t FindAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count)
{
    constexpr PieceCode pawn = White ? WHITE_PAWN : BLACK_PAWN;
    constexpr PieceCode knight = White ? WHITE_KNIGHT : BLACK_KNIGHT;
    constexpr uint8_t diagonalMask = White ? WHITE_DIAGONAL_MASK : BLACK_DIAGONAL_MASK;
    constexpr uint8_t orthogonalMask = White ? WHITE_ORTHOGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    const int kingFile = White ? board.whiteKingFile : board.blackKingFile;
    const int kingRank = White ? board.whiteKingRank : board.blackKingRank;
    const uint8_t queens = White ? board.whiteQueenCount : board.blackQueenCount;
    const uint8_t rooks = White ? board.whiteRookCount : board.blackRookCount;
    const uint8_t bishops = White ? board.whiteBishopCount : board.blackBishopCount;
    const uint8_t knights = White ? board.whiteKnightCount : board.blackKnightCount;

    uint8_t code = kNoCheck;
    // The king counts for the code but is never appended.
    if (IsNextTo(kingFile, kingRank, file, rank))
        code = MakeSquare(kingFile, kingRank);
    auto hit = [&](int f, int r) {
        if (pairs) {
            pairs[count] = TFileRank{static_cast<uint8_t>(f), static_cast<uint8_t>(r)};
            ++count;
        }
        code = code == kNoCheck ? MakeSquare(f, r) : kDoubleCheck;
    };

    // Exact pawn code: a black pawn that may not advance is not listed.
    const int pawnRank = White ? rank - 1 : rank + 1;
    if (pawnRank >= 0 && pawnRank <= 7) {
        if (file > 0 && board.squares[MakeSquare(file - 1, pawnRank)] == pawn)
            hit(file - 1, pawnRank);
        if (file < 7 && board.squares[MakeSquare(file + 1, pawnRank)] == pawn)
            hit(file + 1, pawnRank);
    }
    if (knights > 0) {
        for (const auto& o : kKnightOffsets) {
            const int f = file + o[0], r = rank + o[1];
            if (IsOnBoard(f, r) && board.squares[MakeSquare(f, r)] == knight)
                hit(f, r);
        }
    }
    auto scan = [&](const int (&directions)[4][2], uint8_t mask) {
        for (const auto& d : directions) {
            for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                const PieceCode c = board.squares[MakeSquare(f, r)];
                if (c == 0)
                    continue;
                if ((c & mask) == mask)
                    hit(f, r);
                break;
            }
        }
    };
    if (bishops != 0 || queens != 0)
        scan(kDiagonals, diagonalMask);
    if (rooks != 0 || queens != 0)
        scan(kLines, orthogonalMask);
    return code;
}

}  // namespace

uint8_t FindWhiteAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count)
{
    return FindAttackers<true>(board, file, rank, pairs, count);
}

uint8_t FindBlackAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count)
{
    return FindAttackers<false>(board, file, rank, pairs, count);
}
