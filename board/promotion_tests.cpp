/*
 * Judges white pawns by arithmetic on ranks, files and remaining half-moves, or by looking for
 * black pawns ahead, without making a move.
 */
#include "board/promotion_tests.h"

#include <cstdlib>

bool AreWhitePawnsTooSlow(const TChessboard& board)
{
    const int left = board.halfMovesLeft;
    // Rounded up, as when White moves first: 5 half-moves give White 3.
    const int whiteMoves = (left + 1) / 2;
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    for (int s = 8; s < 56; ++s) {
        if (board.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        // A pawn that promotes in time matters; from the second rank it needs five moves.
        if (r == 1 ? whiteMoves >= 5 : whiteMoves >= 7 - r)
            return false;
        if (std::abs(kf - f) > left - 1)
            continue;
        if (kr > r) {
            // For a king on e8 and a pawn on e2, 6 ranks less 2 is 4, so 3 half-moves are too few.
            if (left >= std::abs(kr - r) - (r == 1 ? 2 : 1))
                return false;
        } else if (left == 1 || r - kr + 3 <= whiteMoves) {
            return false;
        }
    }
    return true;
}

uint8_t CountBlackPawnsAhead(const TChessboard& board, int file, int rank)
{
    uint8_t count = 0;
    for (int r = rank + 1; r <= 6; ++r) {
        count += IsBlackPawnOn(board, file, r);
        // A black pawn guards the rank below it: seen from e4, one on d6 guards e5, while one on
        // d5 guards nothing further ahead.
        if (r >= rank + 2)
            count += IsBlackPawnOn(board, file - 1, r) + IsBlackPawnOn(board, file + 1, r);
    }
    return count;
}

bool IsWhitePawnObstructed(const TChessboard& board, int file, int rank)
{
    // Unlike the count above, this includes neighbours one rank ahead: d5 alone obstructs e4 but
    // counts 0.
    for (int r = rank + 1; r <= 6; ++r)
        for (int f = file - 1; f <= file + 1; ++f)
            if (IsBlackPawnOn(board, f, r))
                return true;
    return false;
}
