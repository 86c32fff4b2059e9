#include "board/blockade_regions.h"

#include <cstdlib>

#include "board/reach.h"

namespace {

// The target lies on the line through the piece and its own king, so the pin allows the move.
bool CanPinnedPieceMoveTo(const TChessboard& board, Square square, Square target)
{
    const bool white = IsWhitePiece(board.squares[square]);
    const int kf = white ? board.whiteKingFile : board.blackKingFile;
    const int kr = white ? board.whiteKingRank : board.blackKingRank;
    const int df = FileOf(square) - kf, dr = RankOf(square) - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || (df == 0 && dr == 0))
        return false;
    return (FileOf(target) - kf) * dr == (RankOf(target) - kr) * df;
}

}  // namespace

uint8_t FindCheapestCapturer(const TChessboard& board, uint8_t count, const uint8_t* entries, Square target)
{
    uint8_t best = 255;
    uint8_t bestValue = 255;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = entries[i];
        if (entry & ReachMarkXRay)
            continue;
        const Square square = entry & ReachSquareMask;
        if ((entry & ReachMarkPinned) && !CanPinnedPieceMoveTo(board, square, target))
            continue;
        const uint8_t value = PieceValue(board.squares[square]);
        if (value < bestValue) {
            bestValue = value;
            best = entry;
        }
    }
    return best;
}
