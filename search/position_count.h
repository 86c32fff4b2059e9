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

// Takes what this thread added to the problem's `counter` since its own tally `own` read
// `before` off the counter again, and sets the tally back to `before`.
inline void UncountOwnShareSince(TChessboard& node, uint64_t TThreadAnalysisData::*own,
    std::atomic<uint64_t> TChessProblem::*counter, uint64_t before)
{
    TThreadAnalysisData& data = *node.analysisData;
    const uint64_t added = data.*own - before;
    if (added != 0 && node.problem != nullptr)
        (node.problem->*counter).fetch_sub(added, std::memory_order_relaxed);
    data.*own = before;
}

// Takes the positions this thread counted since it read `countedBefore` off the problem's
// counter again and sets the thread's count back to `countedBefore`.
inline void UncountPositionsSince(TChessboard& node, uint64_t countedBefore)
{
    UncountOwnShareSince(node, &TThreadAnalysisData::m_ullCountedPositions, &TChessProblem::m_ullPositionCount,
        countedBefore);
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
    UncountOwnShareSince(node, &TThreadAnalysisData::m_ullCountedProofSize, &TChessProblem::m_ullNodeCount,
        countedBefore);
}
