/*
 * Both filters compact a move list in place, so survivors keep their order and entries past the
 * returned count are leftovers.
 */
#include "heuristics/verdicts/verdict_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "board/movegen.h"
#include "heuristics/position/king_neighbourhood_counts.h"

uint8_t KeepWhiteKingMovesToDistanceTwo(const TChessboard& node, TMove* out)
{
    const uint8_t count = GenerateWhiteKingMoves(node, node.whiteKingFile, node.whiteKingRank, out);
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const int df = std::abs(FileOf(out[i].to) - node.blackKingFile);
        const int dr = std::abs(RankOf(out[i].to) - node.blackKingRank);
        // The larger of file and rank difference is the king distance: with the black king on e8,
        // e6 gives max(0, 2) = 2 and stays, e5 gives 3 and goes.
        if (std::max(df, dr) == 2)
            out[kept++] = out[i];
    }
    return kept;
}

uint8_t KeepCapturesOfActiveOfficers(const TChessboard& node, TMove* captures, uint8_t count)
{
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const PieceCode target = node.squares[captures[i].to];
        if ((target & KIND_MASK) < KIND_BISHOP || !DoesPieceBearOnBlackKingArea(node, captures[i].to))
            continue;
        // `kept` never exceeds `i`, so this write cannot overwrite a capture still to be read.
        captures[kept++] = captures[i];
    }
    return kept;
}
