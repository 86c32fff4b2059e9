/*
 * Looks up the sort indication that fits a move and uses it to judge moves of the key figure. A
 * lookup needs the move already made on a child board, because the check level and the conditions
 * are read from that board. The key-figure test therefore makes the move itself, but not before
 * the geometry has failed to settle the case.
 */
#include "heuristics/ordering/preliminary_indications.h"

#include <cstdlib>
#include <vector>

#include "board/make_move.h"
#include "heuristics/ordering/white_move_ordering.h"

namespace {

// The first sort indication of `list` that matches the move.
const TSortIndication* FindInList(const std::vector<TSortIndication>& list, const TSortIndicationMap& map,
    int16_t depth, const TChessboard& node, const TChessboard& child, const TMove& move)
{
    const uint8_t level = CheckLevelOf(child);
    for (const TSortIndication& e : list)
        if (SortIndicationMatch(e, move, node, level) &&
            (e.parsed == 0 || SortIndicationConditionsHold(map, depth, child)))
            return &e;
    return nullptr;
}

}  // namespace

const TSortIndication* FindMatchingSortIndication(const TChessboard& node, const TChessboard& child, const TMove& move,
    int16_t depth)
{
    if (!node.problem)
        return nullptr;
    const TSortIndicationMap& map = node.problem->m_sortIndicationsRun;
    if (const auto it = map.find(depth); it != map.end())
        if (const TSortIndication* e = FindInList(it->second, map, depth, node, child, move))
            return e;
    // The list of depth 0 was the one just searched, so a second pass would find nothing new.
    if (depth == 0)
        return nullptr;
    if (const auto it = map.find(0); it != map.end())
        return FindInList(it->second, map, depth, node, child, move);
    return nullptr;
}

bool IsKeyFigureMoveRefused(TChessboard& node, const TOrderingContext& ctx, const TMove& move)
{
    const Square figure = ctx.m_ucKeyFigureSquare;
    if (figure >= 64 || figure != move.from)
        return false;
    const int df = node.blackKingFile - FileOf(figure), dr = node.blackKingRank - RankOf(figure);
    const bool rookKind = node.analysisData && node.analysisData->m_bKeyFigureIsRook != 0;
    const bool onLine = rookKind ? (df == 0 || dr == 0) : std::abs(df) == std::abs(dr);
    if (!onLine)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    const int mf = Sign(FileOf(move.to) - FileOf(move.from)), mr = Sign(RankOf(move.to) - RankOf(move.from));
    // Equal cross products mean parallel directions. With the king straight up the file (0, 1), a
    // move down (0, -1) stays on the line, while a sideways move (1, 0) fails the first test and
    // has left it.
    if ((sf != 0 || mf == 0) && (sr != 0 || mr == 0) && sf * mr == sr * mf)
        return false;  // stays on the line, towards the king or away
    if (HasWhiteBatteryOnKingLine(node, -sf, -sr))
        return false;
    if (!ctx.m_bSortIndications)
        return true;
    TMove m = move;
    // This overwrites the node's next slot, so a child board kept there is lost.
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, m) == kMoveRefused)
        return true;
    const TSortIndication* e = FindMatchingSortIndication(node, child, move, ctx.m_shIndicationDepth);
    return !e || e->negation != 0;
}
