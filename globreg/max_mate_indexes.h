#pragma once
// The longest mates of a type: the largest stored value of a loaded register and the indexes
// that hold it, cached per type in MaxMateIndexesCache/<type>.idx, and the window's browse
// through those positions.
//
// The .idx file, little-endian: the max mate as a signed 64-bit number (readers take its low 16
// bits), then the indexes that hold it as u64, ascending, up to the end of the file. A cache is
// used only when its size is 8 + 8k bytes, its max mate's low 16 bits are not 0xFFFF (the answer
// for no cache), every index lies below the type's position count and no data file of the type is
// newer; otherwise the scan runs and writes it anew.

#include <cstdint>
#include <set>
#include <string>

struct TChessboard;
class TGlobalRegister;

// LoadMaxMateIndexes' answer when the cache cannot be used.
constexpr uint16_t kNoMaxMateCache = 0xFFFF;
// A FindMaxMateIndexes limit without a bound.
constexpr uint32_t kAllMaxMateIndexes = 0xFFFFFFFF;
// Indexes per write and per read of the cache file.
constexpr size_t kMaxMateIndexChunk = 2048;

// The start-up directory / "MaxMateIndexesCache" / the type's file name + ".idx", in UTF-8. The
// folder is not created here.
std::string GetMaxMateIndexesFileName(const TGlobalRegister& reg);
// Writes the cache file of the register's type whole or not at all; false when it cannot be
// created or written.
bool SaveMaxMateIndexes(const TGlobalRegister& reg, int16_t maxMate, const std::set<uint64_t>& indexes);
// Adds the cached indexes to `indexes` and answers the cached max mate; kNoMaxMateCache (and
// nothing added) when there is no usable cache.
uint16_t LoadMaxMateIndexes(const TGlobalRegister& reg, std::set<uint64_t>& indexes);
// The max mate of the register's data, and at most `limit` indexes holding it added to
// `indexes` (0: none). For a type with a repeated letter and no mappings only one index of each
// position is given. `useCache`: the cache answers when it can, and otherwise is rebuilt with
// every index of the max mate (on the disk and packed forms).
uint16_t FindMaxMateIndexes(TGlobalRegister& reg, std::set<uint64_t>& indexes, uint32_t limit, bool useCache);

// The window's browse through the longest mates of the displayed type. GUI thread only.
struct MaxMateBrowseState {
    MaxMateBrowseState() : m_itCurrent(m_setIndexes.end()) {}
    MaxMateBrowseState(const MaxMateBrowseState&) = delete;
    MaxMateBrowseState& operator=(const MaxMateBrowseState&) = delete;
    // Forgets the set: the next forward step scans again.
    void Reset();

    std::set<uint64_t> m_setIndexes;
    std::set<uint64_t>::const_iterator m_itCurrent;  // just past the position last shown; end: none
    const TGlobalRegister* m_pRegister = nullptr;    // the register the set was built for
    int64_t m_llOrdinal = 0;                         // of the position last shown, from 1; 0: none
};

// The program's browse state.
MaxMateBrowseState& GetMaxMateBrowseState();

// Shows the next (forward) or the previous position of the browse in `board` and answers its
// value in moves: the mate length, 0 for no mate, 1 for a value that is unknown or cannot be
// read. Forward answers 0 when there is no further position; backward answers -1 when there is
// no earlier one, and leaves the state as it was. A register other than the one the set was
// built for starts the browse again.
int16_t StepMaxMatePosition(MaxMateBrowseState& state, TGlobalRegister& reg, TChessboard& board, bool forward);
inline int16_t StepMaxMatePosition(TGlobalRegister& reg, TChessboard& board, bool forward)
{
    return StepMaxMatePosition(GetMaxMateBrowseState(), reg, board, forward);
}
