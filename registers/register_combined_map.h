#pragma once
// TRegisterCombinedMap: the hash table of a temporary register. An array of slots, a power of
// two of them; a slot holds a vector of at most eight items and turns into an ordered map when
// a ninth key arrives, staying a map until it is freed.
//
// The table has no lock: readers hold their register's table lock shared, writers exclusively.
// Nothing outside keeps pointers into a slot across a lock release.
//
// Slot word: the container's address, with bit 0 set for a map (containers are at least 8-byte
// aligned); 0 is an empty slot. Keeping the flag in the low bit leaves the whole address in the
// word, so it stays a pointer for leak checkers and for any address width.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>

#include "registers/register_item.h"

class TRegisterCombinedMap {
public:
    static constexpr uint32_t kVectorSlotItems = 8;

    // A vector slot's container: the count and room for eight items in one block, so that a
    // lookup reaches the items without a further pointer.
    struct TVector {
        uint32_t count = 0;
        TRegisterVectorItem items[kVectorSlotItems];

        size_t size() const { return count; }
        const TRegisterVectorItem* begin() const { return items; }
        const TRegisterVectorItem* end() const { return items + count; }
        TRegisterVectorItem* begin() { return items; }
        TRegisterVectorItem* end() { return items + count; }
    };
    using TTree = std::map<TChessboardRegisterItem, TRegisterItemValue, TRegisterKeyLess>;

    TRegisterCombinedMap() = default;
    ~TRegisterCombinedMap() { Free(); }
    TRegisterCombinedMap(const TRegisterCombinedMap&) = delete;
    TRegisterCombinedMap& operator=(const TRegisterCombinedMap&) = delete;

    bool HasArray() const { return m_pSlots != nullptr; }
    uint32_t SlotCount() const { return m_uiSlotCount; }
    uint32_t SlotOf(uint32_t hash) const { return hash & (m_uiSlotCount - 1); }
    uint32_t RingCursor() const { return m_uiRingCursor; }

    // A new array of `slots` initialised slots (a power of two) when there is none or the count
    // differs; the same count frees every slot unless `keep` is set. Answers the number of items
    // freed, which the owning register takes off its counters.
    uint64_t Resize(uint32_t slots, bool keep);
    // Frees every slot, and the array too unless `keepArray`. During a long clear the counters
    // given are lowered at each repaint by the items freed since the last one; the caller sets
    // them to their final value afterwards. `quiet` asks for no repaints.
    void Clear(bool keepArray, std::atomic<int32_t>* first, std::atomic<int32_t>* second, bool quiet);
    // Frees every slot and the array.
    void Free();

    // The value stored for the key in its slot; null when absent.
    TRegisterItemValue* Find(const TChessboardRegisterItem& key, uint32_t slot);
    const TRegisterItemValue* Find(const TChessboardRegisterItem& key, uint32_t slot) const;
    // Stores a key the slot does not hold yet; the ninth key of a vector slot converts it to a
    // map first. Throws std::bad_alloc with the table as it was (the item is not stored).
    TRegisterItemValue* Insert(const TChessboardRegisterItem& key, uint32_t slot, TRegisterItemValue value);
    // Replaces a vector slot by a map slot with the same items. The map is built aside, so an
    // allocation failure (std::bad_alloc) leaves the slot as it was.
    void ConvertSlotToTree(uint32_t slot);

    // Removes every item with MovesMate <= m and MovesNoMate <= n, slot by slot in a ring walk
    // from the ring cursor; answers the number removed.
    uint32_t RemoveNMovers(uint16_t m, uint16_t n);
    uint32_t RemoveNMoversInSlot(uint16_t m, uint16_t n, uint32_t slot);

    // Items of a slot; whether it is a map slot.
    size_t SlotItemCount(uint32_t slot) const;
    bool IsMapSlot(uint32_t slot) const { return m_pSlots && (m_pSlots[slot] & kMapBit) != 0; }
    // Every item in file order: slots in index order, a vector slot in vector order, a map slot
    // in key order. `visit` gets (key, value).
    template <typename Visit>
    void ForEachItem(Visit visit) const;
    // Items in all slots.
    uint64_t CountItems() const;

    void Swap(TRegisterCombinedMap& other);

    // The items of level n (the larger of their two counts is n) as 68-byte records, counts
    // first, in file order; false when the budget ran out.
    bool SaveExact(std::FILE* file, uint64_t budget, uint64_t& written, uint16_t n) const;
    bool SaveExactToBuffer(uint8_t* buffer, uint64_t size, uint64_t& written, uint16_t n) const;

private:
    static constexpr uint64_t kMapBit = 1;

    static TVector* VectorOf(uint64_t word) { return reinterpret_cast<TVector*>(word); }
    static TTree* TreeOf(uint64_t word) { return reinterpret_cast<TTree*>(word & ~kMapBit); }
    static size_t ItemsOf(uint64_t word);
    static void FreeSlot(uint64_t& word);
    // Frees every slot in index order, letting the main window repaint during long runs; answers
    // the number of items freed.
    uint64_t FreeAllSlots(bool repaints, std::atomic<int32_t>* first, std::atomic<int32_t>* second);
    void FreeArray();

    uint64_t* m_pSlots = nullptr;
    uint32_t m_uiSlotCount = 0;
    uint32_t m_uiRingCursor = 0;
};

template <typename Visit>
void TRegisterCombinedMap::ForEachItem(Visit visit) const
{
    for (uint32_t s = 0; s < m_uiSlotCount; ++s) {
        const uint64_t word = m_pSlots[s];
        if (word == 0)
            continue;
        if (word & kMapBit) {
            for (const auto& [key, value] : *TreeOf(word))
                visit(key, value);
        } else {
            for (const TRegisterVectorItem& item : *VectorOf(word))
                visit(item.key, item.value);
        }
    }
}
