/*
 * Stores register items in an array of slots, where each slot is one 64-bit word: 0 for nothing,
 * or a pointer to either a small vector or, with kMapBit set, a tree. Insert fills the vector
 * first and turns it into a tree once it is full; Find and the removals read the bit to choose the
 * container. Callers pass the slot along with the key, and must use the same slot for a key each
 * time. Nothing here takes a lock, so a caller must keep other threads out while the table
 * changes.
 */
#include "registers/register_combined_map.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

#include "platform/clock.h"
#include "platform/gui_notify.h"

namespace {

// A long clear lets the main window repaint: the clock is read after every 1024th slot, and a
// repaint is asked when this much time has passed since the last one.
constexpr uint32_t kSlotsPerClockLook = 1024;
constexpr uint64_t kRepaintIntervalMs = 600;

void Lower(std::atomic<int32_t>* counter, uint64_t items)
{
    if (counter && items)
        counter->fetch_sub(static_cast<int32_t>(items), std::memory_order_relaxed);
}

// Both limits must hold: with m = 5 and n = 3, a value with MovesMate 4 and MovesNoMate 3 matches,
// but one with 4 and 4 stays.
bool Matches(const TRegisterItemValue& value, uint16_t m, uint16_t n)
{
    return value.MovesMate <= m && value.MovesNoMate <= n;
}

}  // namespace

size_t TRegisterCombinedMap::ItemsOf(uint64_t word)
{
    if (word == 0)
        return 0;
    return (word & kMapBit) ? TreeOf(word)->size() : VectorOf(word)->size();
}

size_t TRegisterCombinedMap::SlotItemCount(uint32_t slot) const { return m_pSlots ? ItemsOf(m_pSlots[slot]) : 0; }

void TRegisterCombinedMap::FreeSlot(uint64_t& word)
{
    if (word == 0)
        return;
    if (word & kMapBit)
        delete TreeOf(word);
    else
        delete VectorOf(word);
    word = 0;
}

// Empties the slots but keeps the array. The counters are lowered only together with a repaint
// request, so items freed after the last request, or without a window, are still counted in them
// on return.
uint64_t TRegisterCombinedMap::FreeAllSlots(bool repaints, std::atomic<int32_t>* first, std::atomic<int32_t>* second)
{
    platform::IMainWindowNotify* window = repaints ? platform::MainWindowNotify() : nullptr;
    uint64_t lastRepaint = window ? platform::TickCount() : 0;
    uint64_t freed = 0;
    uint64_t sinceRepaint = 0;
    for (uint32_t s = 0; s < m_uiSlotCount; ++s) {
        // Counted before FreeSlot, which sets the word to 0.
        const size_t items = ItemsOf(m_pSlots[s]);
        freed += items;
        sinceRepaint += items;
        FreeSlot(m_pSlots[s]);
        if (window && s % kSlotsPerClockLook == kSlotsPerClockLook - 1) {
            const uint64_t now = platform::TickCount();
            if (now - lastRepaint >= kRepaintIntervalMs) {
                Lower(first, sinceRepaint);
                Lower(second, sinceRepaint);
                window->RequestRepaint();
                sinceRepaint = 0;
                lastRepaint = now;
            }
        }
    }
    return freed;
}

void TRegisterCombinedMap::FreeArray()
{
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_uiSlotCount = 0;
    m_uiRingCursor = 0;
}

// `keep` matters only when the size is unchanged; a different slot count drops all items, since
// they are not moved to the new array. Answers the number of items freed.
uint64_t TRegisterCombinedMap::Resize(uint32_t slots, bool keep)
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, while 12 & 11 is 8.
    assert(slots != 0 && (slots & (slots - 1)) == 0);
    if (m_pSlots && slots == m_uiSlotCount)
        return keep ? 0 : FreeAllSlots(true, nullptr, nullptr);
    // The new array first: when it cannot be had, the table stays as it was.
    uint64_t* fresh = new uint64_t[slots]();
    const uint64_t freed = m_pSlots ? FreeAllSlots(true, nullptr, nullptr) : 0;
    FreeArray();
    m_pSlots = fresh;
    m_uiSlotCount = slots;
    return freed;
}

void TRegisterCombinedMap::Clear(bool keepArray, std::atomic<int32_t>* first, std::atomic<int32_t>* second, bool quiet)
{
    if (!m_pSlots)
        return;
    FreeAllSlots(!quiet, first, second);
    if (!keepArray)
        FreeArray();
}

void TRegisterCombinedMap::Free()
{
    if (!m_pSlots)
        return;
    FreeAllSlots(true, nullptr, nullptr);
    FreeArray();
}

// The array must exist and `slot` must lie inside it; neither is checked.
const TRegisterItemValue* TRegisterCombinedMap::Find(const TChessboardRegisterItem& key, uint32_t slot) const
{
    const uint64_t word = m_pSlots[slot];
    if (word == 0)
        return nullptr;
    if (word & kMapBit) {
        const TTree& tree = *TreeOf(word);
        const auto it = tree.find(key);
        return it == tree.end() ? nullptr : &it->second;
    }
    for (const TRegisterVectorItem& item : *VectorOf(word))
        if (item.key == key)
            return &item.value;
    return nullptr;
}

TRegisterItemValue* TRegisterCombinedMap::Find(const TChessboardRegisterItem& key, uint32_t slot)
{
    // as_const selects the const overload; without it this method would call itself without end.
    return const_cast<TRegisterItemValue*>(std::as_const(*this).Find(key, slot));
}

// Does not look for the key first: a vector takes a second item with the same key, while a tree
// keeps the old value and answers that one. A pointer into a vector is lost when the slot becomes
// a tree.
TRegisterItemValue* TRegisterCombinedMap::Insert(const TChessboardRegisterItem& key, uint32_t slot,
    TRegisterItemValue value)
{
    uint64_t& word = m_pSlots[slot];
    if (word == 0)
        word = reinterpret_cast<uint64_t>(new TVector);
    if (!(word & kMapBit)) {
        TVector& vector = *VectorOf(word);
        if (vector.count < kVectorSlotItems) {
            TRegisterVectorItem& item = vector.items[vector.count++];
            item = TRegisterVectorItem{key, value};
            return &item.value;
        }
        ConvertSlotToTree(slot);
    }
    // `word` is a reference to the slot, so after a conversion it already holds the tree's
    // pointer.
    return &TreeOf(word)->emplace(key, value).first->second;
}

void TRegisterCombinedMap::ConvertSlotToTree(uint32_t slot)
{
    uint64_t& word = m_pSlots[slot];
    if (word & kMapBit)
        return;
    // The slot keeps its vector until the tree is complete, so an exception while copying loses no
    // item.
    auto tree = std::make_unique<TTree>();
    if (word != 0)
        for (const TRegisterVectorItem& item : *VectorOf(word))
            tree->emplace(item.key, item.value);  // a key already present is skipped
    TVector* old = VectorOf(word);
    word = reinterpret_cast<uint64_t>(tree.release()) | kMapBit;
    delete old;
}

uint32_t TRegisterCombinedMap::RemoveNMoversInSlot(uint16_t m, uint16_t n, uint32_t slot)
{
    const uint64_t word = m_pSlots[slot];
    if (word == 0)
        return 0;
    // An emptied container stays in the slot.
    if (word & kMapBit) {
        TTree& tree = *TreeOf(word);
        const size_t before = tree.size();
        std::erase_if(tree, [m, n](const auto& node) { return Matches(node.second, m, n); });
        return static_cast<uint32_t>(before - tree.size());
    }
    TVector& vector = *VectorOf(word);
    const uint32_t before = vector.count;
    const auto matches = [m, n](const TRegisterVectorItem& item) { return Matches(item.value, m, n); };
    // Survivors move forward over the removed items, so pointers from an earlier Find or Insert
    // may now point to another item.
    vector.count = static_cast<uint32_t>(std::remove_if(vector.begin(), vector.end(), matches) - vector.begin());
    return before - vector.count;
}

// Goes once round the slots from the ring cursor. If the total reaches the 32-bit cap, it stops
// and saves the next slot, so that another call resumes there; a full round leaves the cursor
// alone.
uint32_t TRegisterCombinedMap::RemoveNMovers(uint16_t m, uint16_t n)
{
    constexpr uint64_t kCap = 0xFFFFFFFFu;
    if (!m_pSlots)
        return 0;
    uint64_t removed = 0;
    uint32_t slot = m_uiRingCursor;
    do {
        removed += RemoveNMoversInSlot(m, n, slot);
        slot = slot + 1 == m_uiSlotCount ? 0 : slot + 1;
        if (removed >= kCap) {
            m_uiRingCursor = slot;
            return static_cast<uint32_t>(kCap);
        }
    } while (slot != m_uiRingCursor);
    return static_cast<uint32_t>(removed);
}

uint64_t TRegisterCombinedMap::CountItems() const
{
    uint64_t items = 0;
    for (uint32_t s = 0; s < m_uiSlotCount; ++s)
        items += ItemsOf(m_pSlots[s]);
    return items;
}

// The cursor goes with its array: one beyond the slot count would make RemoveNMovers read outside
// the array.
void TRegisterCombinedMap::Swap(TRegisterCombinedMap& other)
{
    std::swap(m_pSlots, other.m_pSlots);
    std::swap(m_uiSlotCount, other.m_uiSlotCount);
    std::swap(m_uiRingCursor, other.m_uiRingCursor);
}
