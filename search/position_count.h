#pragma once
// Counting analysed positions. The problem's counter is shared by all its threads; each thread
// also keeps its own count, so that a search which must not count its positions (the
// quicker-mate search) can take back exactly its own share without touching other threads'.

#include <atomic>

#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

// One analysed position: the problem's counter and the node's thread count go up by one.
inline void CountAnalysedPosition(TChessboard& node)
{
    if (node.problem != nullptr)
        node.problem->m_ullPositionCount.fetch_add(1, std::memory_order_relaxed);
    if (node.analysisData != nullptr)
        ++node.analysisData->m_ullCountedPositions;
}

// Takes the positions this thread counted since it read `countedBefore` off the problem's
// counter again and sets the thread's count back to `countedBefore`.
inline void UncountPositionsSince(TChessboard& node, uint64_t countedBefore)
{
    TThreadAnalysisData& data = *node.analysisData;
    const uint64_t own = data.m_ullCountedPositions - countedBefore;
    if (own != 0 && node.problem != nullptr)
        node.problem->m_ullPositionCount.fetch_sub(own, std::memory_order_relaxed);
    data.m_ullCountedPositions = countedBefore;
}

// The proof-size counter of the measuring nodes changes by `delta` (wrapping); the thread keeps
// its own share, as for the position counter.
inline void ChangeProofSize(TChessProblem& problem, TThreadAnalysisData* data, uint64_t delta)
{
    problem.m_ullNodeCount.fetch_add(delta, std::memory_order_relaxed);
    if (data != nullptr)
        data->m_ullCountedProofSize += delta;
}

// Takes this thread's changes of the proof-size counter since it read `countedBefore` back.
inline void UncountProofSizeSince(TChessboard& node, uint64_t countedBefore)
{
    TThreadAnalysisData& data = *node.analysisData;
    const uint64_t own = data.m_ullCountedProofSize - countedBefore;
    if (own != 0 && node.problem != nullptr)
        node.problem->m_ullNodeCount.fetch_sub(own, std::memory_order_relaxed);
    data.m_ullCountedProofSize = countedBefore;
}
