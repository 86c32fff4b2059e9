/*
 * Lists the knight jumps from a square that land a further jump away from the white king, after a
 * cheap distance test.
 */
#include "heuristics/position/slider_gains.h"

#include <cstdlib>

#include "board/directions.h"

uint8_t CollectWhiteSliderGainsThroughSquare(TChessboard&, Square, uint8_t*, uint8_t*) { return 0; }

uint8_t CollectKnightMovesCheckingWhiteKing(const TChessboard& node, int file, int rank, TMove* out)
{
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const int sum = std::abs(file - kf) + std::abs(rank - kr);
    // Each jump changes file plus rank by an odd amount of at most 3, so two jumps need an even
    // sum up to 6.
    if ((sum & 1) != 0 || sum > 6)
        return 0;
    uint8_t n = 0;
    for (const auto& step : kKnightSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
            continue;
        if (std::abs(f - kf) * std::abs(r - kr) == 2)
            n = EmitMove(out, n, MakeSquare(file, rank), MakeSquare(f, r));
    }
    return n;
}
