// Eviction of the temporary register and the register information log.

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>

#include "platform/clock.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"

namespace {

// At most one eviction per this many milliseconds and register.
constexpr int64_t kEvictionSpacingMs = 16;
// Removal counts that end an eviction early (check-full on / off).
constexpr uint32_t kEnoughDoubtfulCheckFull = 262144;
constexpr uint32_t kEnoughRemoved = 4096;
constexpr uint32_t kEnoughRemovedCheckFull = 524288;
// Half-move pairs are evicted up to this count.
constexpr uint16_t kLastEvictedHalfMoves = 255;
// Bytes of the probe that memory is available again.
constexpr size_t kMemoryProbeBytes = 1024;

// One eviction at a time in the whole program, whatever register it works on.
std::mutex& EvictionLock()
{
    static std::mutex lock;
    return lock;
}

bool MemoryAvailable()
{
    void* probe = ::operator new(kMemoryProbeBytes, std::nothrow);
    if (!probe)
        return false;
    ::operator delete(probe);
    return true;
}

}  // namespace

int64_t TAggregatedTemporaryChessboardRegister::FreeRoom() const
{
    const int64_t capacity = GetCapacity();
    return std::max<int64_t>(capacity - GetElementsIn(), 0);
}

void TAggregatedTemporaryChessboardRegister::EmptySomeDataWhenRegisterFull(bool checkFull)
{
    // Log the start, take the eviction lock, keep evictions apart.
    WriteRegisterInfoLog("EmptySomeDataWhenRegisterFull started", checkFull ? 1 : 0, 0);
    std::lock_guard<std::mutex> eviction(EvictionLock());
    if (static_cast<int64_t>(platform::TickCount()) <=
        m_llLastEvictionTick.load(std::memory_order_relaxed) + kEvictionSpacingMs)
        return;
    // A quarter free is enough room when the node only looks ahead.
    uint32_t capacity = GetCapacity();
    if (checkFull && FreeRoom() >= capacity / 4)
        return;
    // Results found under heuristics first.
    uint32_t removed = RemoveAllDoubtful();
    bool enough = removed > (checkFull ? kEnoughDoubtfulCheckFull : kEnoughRemoved);
    // Then the entries of three half-moves or fewer; when that frees little, stop storing them.
    if (!enough && ShortEntriesAllowed()) {
        removed += RemoveNMovers(3);
        enough = removed > kEnoughRemoved;
        if (removed < capacity / 3) {
            SetShortEntriesAllowed(false);
            TRegisterReadGuard guard(m_csRegister);
            for (auto& [key, subregister] : m_mapSubregisters)
                subregister->SetShortEntriesAllowed(false);
        }
    }
    // Then pair by pair of half-move counts, until enough is free. Evicting the last pair counts
    // as a failure, whatever it freed: nothing is left to evict after it.
    for (uint16_t i = 5; i <= kLastEvictedHalfMoves; i += 2) {
        if (enough && MemoryAvailable())
            break;
        removed += RemoveNMovers(i) + RemoveNMovers(static_cast<uint16_t>(i - 1));
        capacity = GetCapacity();
        enough = checkFull ? removed > std::max(capacity / 12, kEnoughRemovedCheckFull)
                           : removed > std::max(capacity / 25, kEnoughRemoved);
        if (FreeRoom() >= capacity / 5)
            enough = true;
        if (i == kLastEvictedHalfMoves)
            WriteRegisterInfoLog("!!!! EmptySomeDataWhenRegisterFull failed.", 0, 0);
    }
    // Log the eviction and its time.
    WriteRegisterInfoLog("EmptySomeDataWhenRegisterFull complete", 0, 0);
    m_llLastEvictionTick.store(static_cast<int64_t>(platform::TickCount()), std::memory_order_relaxed);
}

// Lock order: the own table alone, then the register lock, then each sub-register's table.
uint32_t TAggregatedTemporaryChessboardRegister::RemoveNMovers(uint16_t n)
{
    WriteRegisterInfoLog("TAggregatedTemporaryChessboardRegister::RemoveNMovers start.", n, 0);
    WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers start.", n, 0);
    uint32_t removed = RemoveNMoversFromTable(n, n);
    WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers complete.", n, 0);
    TRegisterWriteGuard guard(m_csRegister);
    // A sub-register's no-mate count is kept two half-moves longer than the own table's.
    const uint16_t noMateBound = n < 2 ? 0 : static_cast<uint16_t>(n - 2);
    for (auto& [key, subregister] : m_mapSubregisters) {
        WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers start.", n, 0);
        const uint32_t fromSubregister = subregister->RemoveNMoversFromTable(n, noMateBound);
        m_nSubregisterTotal.fetch_sub(static_cast<int32_t>(fromSubregister), std::memory_order_relaxed);
        WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers complete.", n, 0);
        removed += fromSubregister;
    }
    WriteRegisterInfoLog("TAggregatedTemporaryChessboardRegister::RemoveNMovers complete.", n, 0);
    return removed;
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveDoubtful(uint32_t heuristicSet, int32_t parametersKey)
{
    WriteRegisterInfoLog("RemoveDoubtful start.", heuristicSet, parametersKey);
    TRegisterWriteGuard guard(m_csRegister);
    const uint32_t removed = RemoveDoubtfulLocked(heuristicSet, parametersKey);
    WriteRegisterInfoLog("RemoveDoubtful complete.", heuristicSet, parametersKey);
    return removed;
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveDoubtfulLocked(uint32_t heuristicSet, int32_t parametersKey)
{
    const int64_t key = SubproblemKey(heuristicSet, parametersKey);
    int32_t& protect = m_mapProtect[key];
    if (protect != 0) {
        --protect;
        return 0;
    }
    const auto it = m_mapSubregisters.find(key);
    if (it == m_mapSubregisters.end())
        return 0;
    // The emptied sub-register stays in the map.
    const int32_t items = it->second->GetTableCount();
    m_nSubregisterTotal.fetch_sub(items, std::memory_order_relaxed);
    it->second->Clear(true, nullptr, false);
    return static_cast<uint32_t>(items);
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveAllDoubtful()
{
    TRegisterWriteGuard guard(m_csRegister);
    uint32_t removed = 0;
    for (const auto& [key, protect] : m_mapProtect)
        if (protect == 0)
            removed += RemoveDoubtful(HeuristicSetOfKey(key), ParametersKeyOfKey(key));
    return removed;
}

void TAggregatedTemporaryChessboardRegister::WriteRegisterInfoLog(const char* text, uint32_t first, int32_t second)
{
    std::lock_guard<std::mutex> guard(m_csLog);
    if (RegisterInfoLog == 0)
        return;
    std::FILE* file = std::fopen("./registerInfo.log", "a");
    if (!file)
        return;
    std::fprintf(file, "%s, msg params: %d, %d\n", text, static_cast<int>(first), second);
    std::fprintf(file, "\t\t\tElementsIn= %d, DoubtfulElementsIn=%d\n", m_nElementsIn.load(std::memory_order_relaxed),
        m_nSubregisterTotal.load(std::memory_order_relaxed));
    std::fclose(file);
}
