#pragma once
// The node searches of the instance table as functions of the run time: every row of
// kFfmSearchInstances with its FfmSearch instance, for the tests that walk rows of the table.

#include <cstdint>
#include <string>
#include <vector>

#include "ffm/ffm_search.h"

using TFfmNodeSearch = int8_t (*)(TChessboard& node, uint16_t budget);

struct TFfmNodeInstance {
    TFfmSearchTuple tuple;
    const char* group;
    TFfmNodeSearch search;
};

#define BRENNACK_FFM_NODE_INSTANCE_ROW(T, V, L, R, C, D, Group, File)                                                  \
    {{L, D, R, T, V, C}, Group, &FfmSearch<T, V, L, R, C, D>},
inline constexpr TFfmNodeInstance kFfmNodeInstances[] = {BRENNACK_FFM_SEARCH_TABLE(BRENNACK_FFM_NODE_INSTANCE_ROW)};
#undef BRENNACK_FFM_NODE_INSTANCE_ROW

// The rows of `type`, with `keep`(tuple) when given.
template <class TKeep>
std::vector<TFfmNodeInstance> FfmNodeInstancesOfType(uint8_t type, TKeep keep)
{
    std::vector<TFfmNodeInstance> out;
    for (const TFfmNodeInstance& row : kFfmNodeInstances)
        if (row.tuple.FfmType == type && keep(row.tuple))
            out.push_back(row);
    return out;
}
inline std::vector<TFfmNodeInstance> FfmNodeInstancesOfType(uint8_t type)
{
    return FfmNodeInstancesOfType(type, [](const TFfmSearchTuple&) { return true; });
}

// The row of a tuple; null when the table has none.
inline const TFfmNodeInstance* FindFfmNodeInstance(const TFfmSearchTuple& t)
{
    for (const TFfmNodeInstance& row : kFfmNodeInstances) {
        const TFfmSearchTuple& r = row.tuple;
        if (r.FfmType == t.FfmType && r.VerifyHeuristics == t.VerifyHeuristics && r.bLogMoves == t.bLogMoves &&
            r.bUseTemporaryRegister == t.bUseTemporaryRegister && r.bQueenMoveDepthCap == t.bQueenMoveDepthCap &&
            r.m_shLookForQuickerMateDepth == t.m_shLookForQuickerMateDepth)
            return &row;
    }
    return nullptr;
}

// "5/-1/1/1/0/9": type, VerifyHeuristics, log, register, cap, depth.
inline std::string FfmTupleText(const TFfmSearchTuple& t)
{
    return std::to_string(t.FfmType) + "/" + std::to_string(t.VerifyHeuristics) + "/" + std::to_string(t.bLogMoves) +
        "/" + std::to_string(t.bUseTemporaryRegister) + "/" + std::to_string(t.bQueenMoveDepthCap) + "/" +
        std::to_string(t.m_shLookForQuickerMateDepth);
}
