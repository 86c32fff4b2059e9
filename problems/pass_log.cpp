/*
 * Collects time, move and position totals per pass, with one mutex guarding the entries and their
 * count. A scope object notes the clock and the position count when built, and its destructor adds
 * the differences to the log, so an analysis left by an exception is logged too.
 */
#include "problems/pass_log.h"

#include <algorithm>

#include "platform/clock.h"
#include "threads/thread_analysis_data.h"

void TPassLog::Clear()
{
    std::lock_guard lock(m_cs);
    m_aEntries.fill({});
    m_nCount = 0;
}

void TPassLog::Add(size_t index, uint8_t stage, uint32_t heuristics, uint64_t ms, uint32_t moves, uint64_t nodes)
{
    // Pass 40, for example, is added to entry 31.
    index = std::min(index, kMostPasses - 1);
    std::lock_guard lock(m_cs);
    TPassLogEntry& entry = m_aEntries[index];
    if (index >= m_nCount) {
        entry.stage = stage;
        entry.heuristics = heuristics;
        m_nCount = index + 1;
    }
    entry.ms += ms;
    entry.moves += moves;
    entry.nodes += nodes;
}

std::vector<TPassLogEntry> TPassLog::Entries() const
{
    std::lock_guard lock(m_cs);
    // The copy is made under the lock, so later additions do not change it.
    return {m_aEntries.begin(), m_aEntries.begin() + static_cast<std::ptrdiff_t>(m_nCount)};
}

TPassLogScope::TPassLogScope(TPassLog& log, size_t index, uint8_t stage, uint32_t heuristics,
    const TThreadAnalysisSettings* counts)
    : m_log(log), m_nIndex(index), m_ucStage(stage), m_nHeuristics(heuristics), m_ullStart(platform::TickCount()),
      m_pCounts(counts), m_ullNodesAtStart(counts ? counts->PositionsCountedWithHelpers() : 0)
{}

TPassLogScope::~TPassLogScope()
{
    const uint64_t now = platform::TickCount();
    // The thread's own count never falls within the scope: the difference is never negative.
    const uint64_t nodes = m_pCounts ? m_pCounts->PositionsCountedWithHelpers() - m_ullNodesAtStart : 0;
    // A clock that has not advanced counts as 0 instead of wrapping around.
    m_log.Add(m_nIndex, m_ucStage, m_nHeuristics, now > m_ullStart ? now - m_ullStart : 0, m_nMoves, nodes);
}
