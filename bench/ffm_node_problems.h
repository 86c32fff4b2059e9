#pragma once
// The FfmSearch entry-level nodes on a fixed set of direct mates in three to six (from
// bench/problems/ordering.epd): the bench runs them for time, and a test sums their node
// entries into a signature. Each run sets up a fresh root under a problem of its own.

#include <array>
#include <cstdint>

#include "bench/bench_roots.h"
#include "board/heuristics_key.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

struct TFfmNodeProblem {
    const char* id;
    const char* placement;
    uint16_t moves;  // mate in
};

inline constexpr std::array<TFfmNodeProblem, 4> kFfmNodeProblems = {{
    {"order-m3-1", "8/8/3k4/8/5p2/2QK1P2/8/6R1", 3},
    {"order-m4-2", "8/5Q2/5p2/5P2/5k2/8/R5K1/8", 4},
    {"order-m5-1", "8/4K3/8/p7/P4p2/5Pk1/1Q6/8", 5},
    {"order-m6-3", "8/8/4k2p/7P/8/1R6/8/6RK", 6},
}};

// The budget without a move limit below the workers' own. With it the quicker-mate probe of the
// entry node finds these mates itself; with the budget of the task's own length (the mate in n
// with budget n) the probe falls short by two half-moves and the move loops decide.
inline constexpr uint16_t kFfmNodeBudget = 0x7FFE;

struct TFfmNodeRun {
    int8_t result;
    uint64_t nodes;  // node entries of the thread that ran the root
};

using TFfmEntryNode = int8_t (*)(TChessboard& node, uint16_t budget);

// The entry-level node of a type (the quicker-mate depth of its roots: 9, or 11 for types 7 to
// 9) with the register, without the log and the queen cap.
template <uint8_t T, int8_t V>
inline constexpr TFfmEntryNode kFfmEntryNode = &FfmSearch<T, V, 0, 1, 0, (T >= 7 ? 11 : 9)>;

template <int8_t V, size_t... T>
constexpr std::array<TFfmEntryNode, sizeof...(T)> FfmEntryNodes(std::index_sequence<T...>)
{
    return {kFfmEntryNode<static_cast<uint8_t>(T), V>...};
}
// By type 0 to 9, for VerifyHeuristics 0 and 1.
inline constexpr std::array<std::array<TFfmEntryNode, 10>, 2> kFfmEntryNodes = {FfmEntryNodes<0>(
                                                                                    std::make_index_sequence<10>()),
    FfmEntryNodes<1>(std::make_index_sequence<10>())};

// Runs the entry-level node of `type` and `verify` (0 or 1) on the problem with `budget` (0: the
// task's own length), with `levels` multithreading levels of four threads each.
inline TFfmNodeRun RunFfmEntryNode(const TFfmNodeProblem& p, uint8_t type, int verify, uint16_t budget,
    uint8_t levels = 1)
{
    const uint16_t task = static_cast<uint16_t>(2 * p.moves - 1);
    TRegisterBenchRoot root(p.placement, task, task);
    TChessboard& node = *root.root;
    TThreadAnalysisData& data = *node.analysisData;
    root.problem->m_byLevels = levels;
    data.m_ucThreadsPerLevel = 4;
    data.FfmType = type;
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const uint64_t before = data.m_ullFfmNodeCount;
    const int8_t result = kFfmEntryNodes[verify][type](node, budget != 0 ? budget : p.moves);
    return {result, data.m_ullFfmNodeCount - before};
}
