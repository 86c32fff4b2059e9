/*
 * Checks the hash table under the registers: the position hash, the two forms a slot can take,
 * resizing, removal by half-move counts and clearing. A slot keeps up to eight items in a vector
 * and becomes an ordered map with the ninth. Callers pass the slot index along with the key, so
 * the tests can force collisions or place one item per slot regardless of the hash. The last test
 * clears a large table under a stepping clock and records what a window would see at each repaint.
 */
#include "registers/register_combined_map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "platform/clock.h"
#include "platform/gui_notify.h"
#include "registers/register_test_support.h"

namespace {

TChessboardRegisterItem Key(uint32_t n) { return MakeRegisterItem(NumberedPosition(n).data()); }

// A table with one slot, so every key lands in it.
struct OneSlotTable {
    TRegisterCombinedMap table;
    OneSlotTable() { table.Resize(1, false); }
    // Slot 0 is given directly; the hash of the key plays no part.
    void Add(uint32_t n, uint16_t mate, uint16_t noMate) { table.Insert(Key(n), 0, TRegisterItemValue{mate, noMate}); }
};

}  // namespace

TEST(PositionHash, WeighsEachCodeByTheSquareOfItsPosition)
{
    struct Case {
        const char* placement;
        uint32_t hash;
    };
    // Squares count from a1 as 1 to h8 as 64, and the code on a square is multiplied by the square
    // of that number. On a1 the white king gives 65 * 1, on b1 65 * 4, and on h8 the black king
    // gives 129 * 4096 = 528384.
    const Case cases[] = {
        {"8/8/8/8/8/8/8/8", 0},
        {"8/8/8/8/8/8/8/K7", 65},
        {"7k/8/8/8/8/8/8/8", 528384},
        {"7k/8/8/8/8/8/8/K7", 65 + 528384},
        {"8/8/8/8/8/8/8/1K6", 65 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(PositionHash(Position(c.placement).data()), c.hash);
    }
}

TEST(PositionHash, TheLargestSumDoesNotWrap)
{
    uint8_t squares[64];
    std::fill(std::begin(squares), std::end(squares), 0xFF);
    // Summed in 64 bits so that the reference value cannot wrap itself. The squares of 1 to 64 add
    // up to 89440, times 255 makes 22807200, far below 2^32.
    uint64_t sum = 0;
    for (uint64_t s = 1; s <= 64; ++s)
        sum += 0xFF * s * s;
    ASSERT_LT(sum, 1ULL << 32);
    EXPECT_EQ(PositionHash(squares), sum);
}

TEST(TRegisterCombinedMap, TheNinthKeyOfASlotTurnsItIntoAMapWithAllItems)
{
    OneSlotTable t;
    for (uint32_t n = 1; n <= 8; ++n)
        t.Add(n, static_cast<uint16_t>(n), 0);
    EXPECT_FALSE(t.table.IsMapSlot(0));
    EXPECT_EQ(t.table.SlotItemCount(0), 8u);
    t.Add(9, 9, 0);
    EXPECT_TRUE(t.table.IsMapSlot(0));
    EXPECT_EQ(t.table.SlotItemCount(0), 9u);
    for (uint32_t n = 1; n <= 9; ++n) {
        const TRegisterItemValue* value = t.table.Find(Key(n), 0);
        ASSERT_NE(value, nullptr) << n;
        EXPECT_EQ(value->MovesMate, n);
    }
    EXPECT_EQ(t.table.Find(Key(10), 0), nullptr);
}

TEST(TRegisterCombinedMap, MapSlotsListTheirItemsInBoardKeyOrder)
{
    OneSlotTable t;
    // Nine distinct keys, just enough to turn the slot into a map. Their bytes lie on both sides
    // of 0x80, where signed and unsigned comparison would order them differently.
    for (uint32_t n : {0x80u, 5u, 0x7Fu, 200u, 1u, 0xFFu, 17u, 3u, 128u + 64u})
        t.Add(n, 1, 0);
    ASSERT_TRUE(t.table.IsMapSlot(0));
    std::vector<TChessboardRegisterItem> keys;
    t.table.ForEachItem([&](const TChessboardRegisterItem& key, const TRegisterItemValue&) { keys.push_back(key); });
    ASSERT_EQ(keys.size(), 9u);
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_TRUE(BoardKeyLess(keys[i - 1].squares, keys[i].squares)) << i;
}

TEST(TRegisterCombinedMap, ResizeKeepsItemsOnlyForTheSameCountWithKeep)
{
    TRegisterCombinedMap table;
    EXPECT_EQ(table.Resize(16, false), 0u);
    for (uint32_t n = 0; n < 40; ++n)
        table.Insert(Key(n), table.SlotOf(PositionHash(Key(n).squares)), TRegisterItemValue{3, 0});
    EXPECT_EQ(table.Resize(16, true), 0u);
    EXPECT_EQ(table.CountItems(), 40u);
    // Resize returns the number of items it dropped: none for the same count with keep, all 40
    // without it.
    EXPECT_EQ(table.Resize(16, false), 40u);
    EXPECT_EQ(table.CountItems(), 0u);
    EXPECT_EQ(table.SlotCount(), 16u);
    table.Insert(Key(1), 0, TRegisterItemValue{3, 0});
    // The slot count changes here, so the item is dropped even though keep is true.
    EXPECT_EQ(table.Resize(32, true), 1u);
    EXPECT_EQ(table.SlotCount(), 32u);
    EXPECT_EQ(table.CountItems(), 0u);
}

TEST(TRegisterCombinedMap, RemoveNMoversRemovesItemsWithBothCountsWithinTheBounds)
{
    for (const bool asMap : {false, true}) {
        SCOPED_TRACE(asMap ? "map slot" : "vector slot");
        OneSlotTable t;
        t.Add(1, 0, 0);  // nothing known: always removed
        t.Add(2, 3, 0);  // two adjacent matching items
        t.Add(3, 3, 3);
        t.Add(4, 3, 5);  // kept: no mate known for 5
        t.Add(5, 0, 2);
        t.Add(6, 7, 0);  // kept
        // Six items are too few for the slot to convert by itself.
        if (asMap)
            t.table.ConvertSlotToTree(0);
        // An item goes only if both counts are at most 3. That takes keys 1, 2, 3 and 5; (3, 5)
        // and (7, 0) each exceed one bound.
        EXPECT_EQ(t.table.RemoveNMovers(3, 3), 4u);
        std::vector<uint16_t> left;
        t.table.ForEachItem([&](const TChessboardRegisterItem&, const TRegisterItemValue& v) {
            left.push_back(static_cast<uint16_t>(v.MovesMate * 100 + v.MovesNoMate));
        });
        // A vector slot must keep the survivors in insertion order. A map lists them by board key,
        // so they are sorted here to make the results comparable.
        if (asMap)
            std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<uint16_t>{305, 700}));
        // Removal does not change the form: a map with two items left stays a map.
        EXPECT_EQ(t.table.IsMapSlot(0), asMap);
    }
}

TEST(TRegisterCombinedMap, RemoveNMoversWalksEverySlotOnceFromTheCursor)
{
    TRegisterCombinedMap table;
    table.Resize(8, false);
    for (uint32_t slot = 0; slot < 8; ++slot)
        table.Insert(Key(slot), slot, TRegisterItemValue{1, 0});
    EXPECT_EQ(table.RemoveNMovers(1, 1), 8u);
    // Eight steps from slot 0 bring the cursor round to 0 again.
    EXPECT_EQ(table.RingCursor(), 0u);
    EXPECT_EQ(table.CountItems(), 0u);
}

TEST(TRegisterCombinedMap, AFailedConversionLeavesTheSlotAsItWas)
{
    OneSlotTable t;
    for (uint32_t n = 1; n <= 8; ++n)
        t.Add(n, static_cast<uint16_t>(n), 0);
    // Moves the first failing allocation from 1 to 4, so that the ninth insert breaks off at
    // different stages of the conversion.
    for (long failAt = 1; failAt <= 4; ++failAt) {
        SCOPED_TRACE(failAt);
        {
            // The inner block ends the failures before the checks below, which may allocate
            // themselves.
            FailAllocations fail(failAt);
            EXPECT_THROW(t.Add(9, 9, 0), std::bad_alloc);
        }
        EXPECT_FALSE(t.table.IsMapSlot(0));
        EXPECT_EQ(t.table.SlotItemCount(0), 8u);
        for (uint32_t n = 1; n <= 8; ++n)
            EXPECT_NE(t.table.Find(Key(n), 0), nullptr) << n;
    }
    // The same insert succeeds once memory is available, so the failed attempts left nothing that
    // blocks it.
    t.Add(9, 9, 0);
    EXPECT_TRUE(t.table.IsMapSlot(0));
    EXPECT_EQ(t.table.SlotItemCount(0), 9u);
}

namespace {

// A clock that moves on by a fixed step every time it is read.
class SteppingClock : public platform::Clock {
public:
    explicit SteppingClock(uint64_t step) : m_step(step) {}
    // Returns the time after the step, so the first reading is one step and not 0. The time is
    // mutable because reading it is const in the interface.
    uint64_t NowMs() const override { return m_now.fetch_add(m_step) + m_step; }

private:
    uint64_t m_step;
    mutable std::atomic<uint64_t> m_now{0};
};

class RecordingWindow : public platform::IMainWindowNotify {
public:
    explicit RecordingWindow(std::atomic<int32_t>& counter) : m_counter(counter) {}
    // Reads the counter during the call, so the list shows how far it had fallen when the window
    // was asked to repaint.
    void RequestRepaint() override { counts.push_back(m_counter.load()); }
    void Notify(const std::string&, const std::string&, platform::PromptIcon) override {}
    std::vector<int32_t> counts;  // the counter at each repaint

private:
    std::atomic<int32_t>& m_counter;
};

}  // namespace

TEST(TRegisterCombinedMap, ALongClearRepaintsAndLowersTheCountersOnTheWay)
{
    struct Case {
        const char* name;
        bool window;
        bool quiet;
        uint64_t clockStep;
        std::vector<int32_t> repaints;
    };
    // One item in each of 4096 slots; the clock is read after slots 1023, 2047, 3071 and 4095.
    const Case cases[] = {
        {"SlowClear", true, false, 700, {3072, 2048, 1024, 0}},
        {"FastClear", true, false, 250, {1024}},
        {"Quiet", true, true, 700, {}},
        {"NoWindow", false, false, 700, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRegisterCombinedMap table;
        table.Resize(4096, false);
        for (uint32_t slot = 0; slot < 4096; ++slot)
            table.Insert(Key(slot), slot, TRegisterItemValue{1, 0});
        // The second counter starts 904 higher, like a total that includes items of other tables.
        // Both must fall by the same amounts, so this gap has to remain.
        std::atomic<int32_t> first{4096}, second{5000};
        RecordingWindow window(first);
        SteppingClock clock(c.clockStep);
        platform::ScopedClock clockScope(clock);
        WindowScope windowScope(c.window ? &window : nullptr);
        table.Clear(true, &first, &second, c.quiet);
        EXPECT_EQ(window.counts, c.repaints);
        EXPECT_EQ(second.load() - first.load(), 5000 - 4096);
        // The array of slots survives this clear, so the table can be used again without a Resize.
        EXPECT_TRUE(table.HasArray());
        EXPECT_EQ(table.CountItems(), 0u);
    }
}
