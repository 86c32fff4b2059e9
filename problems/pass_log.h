#pragma once
// The passes of one solve over White's first moves: for each pass in the order run, its stage
// (0 the quick pass, 1 a pass with heuristics, 2 the pass without), the root's heuristic set and
// the milliseconds its first-move analyses took and the positions they counted. Root workers add
// their analyses of one pass into the same entry, so with several threads a pass's time is the
// sum over the threads. An analysis counts the positions of its own thread and of the helper
// threads it started, never another root worker's: the shared counter, which other threads'
// quicker-mate searches lower meanwhile, is not read.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class TThreadAnalysisSettings;

struct TPassLogEntry {
    uint8_t stage = 0;
    uint32_t heuristics = 0;
    uint64_t ms = 0;
    uint32_t moves = 0;  // open first moves taken up in the pass (a heuristic may skip them)
    uint64_t nodes = 0;  // positions the analyses counted
};

class TPassLog {
public:
    static constexpr size_t kMostPasses = 32;  // later passes are added to the last entry

    void Clear();
    // Adds one analysis of pass `index` (0 for the first pass run); the stage and set of an
    // entry are those of its first analysis.
    void Add(size_t index, uint8_t stage, uint32_t heuristics, uint64_t ms, uint32_t moves, uint64_t nodes = 0);
    std::vector<TPassLogEntry> Entries() const;

private:
    mutable std::mutex m_cs;
    std::array<TPassLogEntry, kMostPasses> m_aEntries{};
    size_t m_nCount = 0;
};

// Times one analysis of a pass and adds it to the log as it ends, however it ends.
class TPassLogScope {
public:
    // `counts`, when given, is the analysing thread's data, whose positions (its helpers'
    // included) the analysis counts; the scope ends on that thread.
    TPassLogScope(TPassLog& log, size_t index, uint8_t stage, uint32_t heuristics,
        const TThreadAnalysisSettings* counts = nullptr);
    ~TPassLogScope();
    TPassLogScope(const TPassLogScope&) = delete;
    TPassLogScope& operator=(const TPassLogScope&) = delete;
    // One more open first move taken up in the pass.
    void CountMove() { ++m_nMoves; }

private:
    TPassLog& m_log;
    size_t m_nIndex;
    uint8_t m_ucStage;
    uint32_t m_nHeuristics;
    uint32_t m_nMoves = 0;
    uint64_t m_ullStart;
    const TThreadAnalysisSettings* m_pCounts;
    uint64_t m_ullNodesAtStart;
};
