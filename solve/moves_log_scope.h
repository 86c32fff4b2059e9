#pragma once
// The moves log of a logged root search.

#include "threads/thread_analysis_data.h"

// A logged search holds the thread's moves log for the call and closes it at the end.
template <bool Logged>
class TMovesLogScope {
public:
    explicit TMovesLogScope(TThreadAnalysisData&) {}
};

template <>
class TMovesLogScope<true> {
public:
    explicit TMovesLogScope(TThreadAnalysisData& data) : m_rData(data) {}
    ~TMovesLogScope()
    {
        if (m_rData.OwnsMovesLog())
            m_rData.AdoptMovesLog(nullptr);
    }
    TMovesLogScope(const TMovesLogScope&) = delete;
    TMovesLogScope& operator=(const TMovesLogScope&) = delete;

private:
    TThreadAnalysisData& m_rData;
};
