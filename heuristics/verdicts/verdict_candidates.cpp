#include "heuristics/verdicts/verdict_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "board/movegen.h"

uint8_t KeepKingMovesAtDistanceTwo(const TChessboard& node, TMove* out)
{
    const uint8_t count = GenerateWhiteKingMoves(node, node.whiteKingFile, node.whiteKingRank, out);
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const int df = std::abs(FileOf(out[i].to) - node.blackKingFile);
        const int dr = std::abs(RankOf(out[i].to) - node.blackKingRank);
        if (std::max(df, dr) == 2)
            out[kept++] = out[i];
    }
    return kept;
}

// stand-in: #69 the king-area test of the guards is not built yet, so no capture is kept.
uint8_t KeepCapturesOfKingGuards(const TChessboard& node, TMove* captures, uint8_t count)
{
    (void)node;
    (void)captures;
    (void)count;
    return 0;
}
