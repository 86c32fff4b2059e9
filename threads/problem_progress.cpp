// TChessProblem's progress operations, called by the root workers, and IsValidPieceCode.

#include "threads/problem_progress.h"

#include "problems/chess_problem.h"
#include "threads/lock_guards.h"

void TChessProblem::IncrementProgress()
{
    if (m_bWhiteAnalysis && m_bWhiteAnalysisNoProgress)
        return;
    if (m_bDefenceAnalysis)
        return;
    m_ullProgressCount.fetch_add(1, std::memory_order_relaxed);
    // Read again: the value may already hold other workers' increments.
    const uint64_t count = m_ullProgressCount.load(std::memory_order_relaxed);
    const uint64_t divisor = static_cast<uint64_t>(m_byProgressFactor.load(std::memory_order_relaxed)) *
        m_ullProgressTotal.load(std::memory_order_relaxed);
    // No pass or no root move expected: show 0 rather than an infinite percentage.
    const double percent = divisor == 0 ? 0.0 : static_cast<double>(count) * 100.0 / static_cast<double>(divisor);
    m_fProgressPercent.exchange(static_cast<float>(percent), std::memory_order_relaxed);
}

void TChessProblem::AddHeuristicSet(uint32_t heuristicSet, uint32_t heuristicsKey)
{
    TCriticalSectionLock lock(&m_cs, true);
    const std::pair<uint32_t, uint32_t> configuration(heuristicSet, heuristicsKey);
    if (m_setHeuristicSets.count(configuration) != 0)
        return;
    // One pass more for a configuration reached first; the increment stays if the insert throws.
    m_ullProgressTotal.fetch_add(1, std::memory_order_relaxed);
    m_setHeuristicSets.insert(configuration);
}

void TChessProblem::ResetProgress()
{
    m_ullProgressCount.store(0, std::memory_order_relaxed);
    m_fProgressPercent.store(0.0f, std::memory_order_relaxed);
    TCriticalSectionLock lock(&m_cs, true);
    m_setHeuristicSets.clear();
}

bool IsValidPieceCode(uint8_t code)
{
    if (code == 0)
        return true;
    if ((code & (COLOUR_WHITE | COLOUR_BLACK)) == 0)
        return false;
    const uint8_t kind = static_cast<uint8_t>((code & COLOUR_BLACK) ? code - COLOUR_BLACK : code - COLOUR_WHITE);
    constexpr uint32_t kKindMask = 0x11116;  // kinds 1, 2, 4, 8, 12, 16
    if (kind <= 16 && ((kKindMask >> kind) & 1) != 0)
        return true;
    return (code & COLOUR_BLACK) && kind == 0x22;
}
