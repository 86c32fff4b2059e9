#pragma once
// The progress display reads a node's move list through the thread's per-level tables while the
// search runs. The list lives in the node's frame, so the entry is cleared, count first, when the
// node returns.

#include <atomic>

#include "threads/thread_analysis_data.h"

class TShownMovesScope {
public:
    TShownMovesScope(TThreadAnalysisData& data, uint16_t level) : m_rData(data), m_usLevel(level) {}
    ~TShownMovesScope()
    {
        m_rData.m_aucPlyMoveCount[m_usLevel].store(0, std::memory_order_relaxed);
        m_rData.m_apPlyMoves[m_usLevel].store(nullptr, std::memory_order_release);
    }
    TShownMovesScope(const TShownMovesScope&) = delete;
    TShownMovesScope& operator=(const TShownMovesScope&) = delete;

private:
    TThreadAnalysisData& m_rData;
    uint16_t m_usLevel;
};
