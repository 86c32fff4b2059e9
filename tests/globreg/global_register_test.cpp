/*
 * Tests a register of mate distances for one material type: what it derives from its key, how it
 * answers and stores entries in each storage form, and what it does with bad indexes and damaged
 * data. StoredRegister builds a small register in plain, disk, packed or summary form with one
 * known entry among equal neighbours, so that the same checks run against each form.
 * NoUpdateBuffer and RecordingWindow stand in for a packed buffer and the main window where a
 * failure or a message has to be observed. The last test reads and writes one register from two
 * threads.
 */
#include "globreg/global_register.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "globreg/globreg_test_support.h"
#include "globreg/position_index.h"
#include "packing/random_access_lzw_buffer.h"
#include "platform/debug_out.h"
#include "platform/gui_notify.h"
#include "platform/thread.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

using namespace RandomAccessLZWBuffer;

// The type is derived from the key alone, so sizes and flags are checked before data are attached.
// The number of men includes both kings: "Q" gives 3.
TEST(TGlobalRegister, DerivesTheTypeFromItsKey)
{
    struct Case {
        const char* name;
        unsigned men;
        uint64_t positions;
        bool pawns;
        bool summary;
    };
    // Without pawns the count is 10 king-class values times 64 for the other king and for each
    // letter, so "Q" has 10 * 64 * 64 = 40960. With pawns the king class has 32 values and a pawn
    // 48 squares: "P" has 32 * 64 * 48 = 98304.
    const Case cases[] = {
        {"Q", 3, 40960, false, false},
        {"P", 3, 98304, true, false},
        {"Qr", 4, 10ull * 64 * 64 * 64, false, false},
        // Each pawn letter on 48 squares: x 3/4.
        {"Pp", 4, 32ull * 64 * 64 * 64 * 3 / 4 * 3 / 4, true, false},
        // Six men: read in the summary form after construction.
        {"QRqr", 6, 10ull * 64 * 64 * 64 * 64 * 64, false, true},
        // X stands for no man: the king-class radix is 32 and the count is divided by 8.
        {"QX", 4, 32ull * 64 * 64 * 64 / 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGlobalRegister reg(KeyOfName(c.name));
        EXPECT_EQ(reg.TypeName(), c.name);
        EXPECT_EQ(reg.Key(), KeyOfName(c.name));
        EXPECT_EQ(reg.CountMen(), c.men);
        EXPECT_EQ(reg.GetPositionCount(), c.positions);
        EXPECT_EQ(reg.HasPawns(), c.pawns);
        EXPECT_EQ(reg.IsSummaryMode(), c.summary);
        EXPECT_FALSE(reg.IsCustom());
        EXPECT_FALSE(reg.IsLoaded());
        EXPECT_FALSE(reg.IsOnDisk());
        EXPECT_FALSE(reg.IsRandomAccessPacked());
        EXPECT_EQ(reg.GetPackedBuffer(), nullptr);
        EXPECT_EQ(reg.ElementWidth(), 1);
        EXPECT_TRUE(reg.PawnsOn48Squares());
        EXPECT_FALSE(reg.UsesMappings());
        // No data yet: every position is unknown.
        EXPECT_EQ(reg.IsMateAtIndex(1), kUnknownMate);
    }
}

TEST(TGlobalRegister, PawnsOn64SquaresCountFullRanks)
{
    // The switch changes the count at once: 32 * 64 * 64 = 131072 instead of 98304.
    TGlobalRegister reg(KeyOfName("P"));
    reg.SetPawnsOn48Squares(false);
    EXPECT_EQ(reg.GetPositionCount(), 32u * 64 * 64);
}

// Place values: a change of one in a component changes the index by its value.
TEST(TGlobalRegister, PlaceValuesFollowTheIndexComponents)
{
    // A place value is the product of the radixes after its component: the queen's 640 is 64 for a
    // king times 10 for the king class, whose own value is 1.
    const TGlobalRegister queen(KeyOfName("Q"));
    EXPECT_EQ(queen.PlaceValue(0), 640u);
    EXPECT_EQ(queen.PlaceValue(1), 10u);
    EXPECT_EQ(queen.PlaceValue(2), 1u);
    const TGlobalRegister pawn(KeyOfName("P"));
    EXPECT_EQ(pawn.PlaceValue(0), 2048u);
    EXPECT_EQ(pawn.PlaceValue(1), 32u);

    const TGlobalRegister rook(KeyOfName("Qr"));
    EXPECT_EQ(rook.PlaceValue(0), 40960u);
    EXPECT_EQ(rook.PlaceValue(1), 640u);
    // Each of the two boards below moves one man by one file and leaves the rest, so the index
    // difference is the place value of that man's letter alone.
    const uint64_t base = PositionIndexNoPawns(rook, BoardOf("Kc1 Qa4 rd5 kh8"));
    EXPECT_EQ(PositionIndexNoPawns(rook, BoardOf("Kc1 Qb4 rd5 kh8")) - base, rook.PlaceValue(0));
    EXPECT_EQ(PositionIndexNoPawns(rook, BoardOf("Kc1 Qa4 re5 kh8")) - base, rook.PlaceValue(1));

    // The letters of a mapped run share its factor; the letter before it takes C(48, 3) of it.
    TGlobalRegister mapped(KeyOfName("QPPP"));
    // Unmapped, each pawn is a component of its own with radix 48, so the values grow from the
    // last letter to the first.
    EXPECT_EQ(mapped.PlaceValue(3), 2048u);
    EXPECT_EQ(mapped.PlaceValue(2), 2048u * 48);
    EXPECT_EQ(mapped.PlaceValue(0), 2048u * 48 * 48 * 48);
    ASSERT_TRUE(mapped.BuildCombinationMappings());
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(mapped.PlaceValue(i), 2048u) << i;
    // The three pawns together now take 17296 values instead of 48 * 48 * 48 = 110592, which
    // shrinks the queen's place value and makes indexes from before the call invalid.
    EXPECT_EQ(mapped.PlaceValue(0), 2048u * 17296);
}

TEST(TGlobalRegister, MappingsNeedSixMenAndShareTheProcessTables)
{
    // Five men with the kings: the call returns false and leaves the count as it was, although R
    // is repeated.
    TGlobalRegister small(KeyOfName("RRq"));
    EXPECT_FALSE(small.BuildCombinationMappings());
    EXPECT_FALSE(small.UsesMappings());
    EXPECT_EQ(small.GetPositionCount(), 10u * 64 * 64 * 64 * 64);

    TGlobalRegister first(KeyOfName("QPPP"));
    // 27 / 64 is 3/4 for each of the three pawns. It comes last in the product, so the integer
    // division is exact.
    EXPECT_EQ(first.GetPositionCount(), 32ull * 64 * 64 * 64 * 64 * 64 * 27 / 64);
    ASSERT_TRUE(first.BuildCombinationMappings());
    EXPECT_TRUE(first.UsesMappings());
    EXPECT_EQ(first.GetPositionCount(), 32ull * 64 * 64 * 17296);
    TGlobalRegister second(KeyOfName("RPPP"));
    ASSERT_TRUE(second.BuildCombinationMappings());
    ASSERT_NE(first.Letters()[1].mapping, nullptr);
    // Both types have three White pawns on 48 squares, so they must point to one and the same
    // table, not to equal copies.
    EXPECT_EQ(first.Letters()[1].mapping, second.Letters()[1].mapping);

    TGlobalRegister rooks(KeyOfName("RRRq"));
    ASSERT_TRUE(rooks.BuildCombinationMappings());
    // The three rooks take C(64, 3) = 41664 values; the single q and the other king keep 64 each.
    EXPECT_EQ(rooks.GetPositionCount(), 10ull * 64 * 64 * 41664);
}

TEST(TGlobalRegister, HasRepeatedPieceLetter)
{
    EXPECT_FALSE(TGlobalRegister(KeyOfName("QRqr")).HasRepeatedPieceLetter());
    EXPECT_TRUE(TGlobalRegister(KeyOfName("RRq")).HasRepeatedPieceLetter());
    EXPECT_TRUE(TGlobalRegister(KeyOfName("Qpp")).HasRepeatedPieceLetter());
    // An empty name, the kings alone, has no letter that could repeat.
    EXPECT_FALSE(TGlobalRegister(KeyOfName("")).HasRepeatedPieceLetter());
}

// --- Storage forms ---------------------------------------------------------------------------

enum class Form { Plain, Disk, Packed, Summary };

// The board whose index carries the value under test; it must be a position of the type KQK.
constexpr const char* kProbe = "Kc3 Qd5 kh8";
// Read back in half-moves this is 2 * 7 - 1 = 13.
constexpr uint16_t kOtherEntry = 7;

// A KQK register holding `stored` at the probe board's index and kOtherEntry elsewhere (1 in the
// summary), in the given form and width.
class StoredRegister {
public:
    StoredRegister(Form form, unsigned width, uint16_t stored) : m_reg(KeyOfName("Q"))
    {
        // The index depends on the type only, so it can be taken before a storage form is chosen.
        m_index = PositionIndexNoPawns(m_reg, BoardOf(kProbe));
        const uint64_t count = m_reg.GetPositionCount();
        m_reg.SetLoaded(true);
        if (form == Form::Summary) {
            // Four positions share a byte, two bits each, and 0x55 is the code 1 in all four
            // places.
            HeapBuffer data = AllocateHeapBuffer(count / 4);
            std::memset(data.get(), 0x55, count / 4);
            // Clears the two bits of the probe entry before setting them, because the fill has
            // left a 1 there. Entry i lies in byte i / 4 at bit 2 * (i % 4), so entry 101 takes
            // bits 2 and 3 of byte 25.
            data[m_index / 4] = static_cast<uint8_t>(
                (data[m_index / 4] & ~(3 << (2 * (m_index % 4)))) | ((stored & 3) << (2 * (m_index % 4))));
            m_reg.SetSummaryMode(true);
            m_reg.AttachData(std::move(data), count / 4);
            return;
        }
        std::vector<uint16_t> values(count, kOtherEntry);
        values[m_index] = stored;
        std::vector<uint8_t> bytes;
        for (const uint16_t v : values) {
            // Two-byte entries are laid out with the low byte first.
            bytes.push_back(static_cast<uint8_t>(v));
            if (width == 2)
                bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
        // The width is set before the data are attached, since plain and file data are bare
        // entries that do not tell how wide they are.
        m_reg.SetElementWidth(static_cast<uint8_t>(width));
        switch (form) {
        case Form::Plain: {
            HeapBuffer data = AllocateHeapBuffer(bytes.size());
            std::memcpy(data.get(), bytes.data(), bytes.size());
            m_reg.AttachData(std::move(data), bytes.size());
            break;
        }
        case Form::Disk: {
            const std::string path = m_scratch.File("Q_.precalc");
            // The stream is a temporary that ends with this statement, so the file is flushed and
            // closed before fopen opens it for reading.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            m_reg.AttachDataFile(std::fopen(path.c_str(), "rb"));
            break;
        }
        case Form::Packed: {
            std::unique_ptr<CRandomAccessPackedBufferBase> buffer;
            if (width == 1) {
                auto narrow = std::make_unique<CRandomAccessLZWBuffer<uint8_t, 8192, 8, true>>(false);
                EXPECT_TRUE(narrow->PackElements(count, bytes.data()));
                buffer = std::move(narrow);
            } else {
                // The wide buffer packs from the 16-bit values themselves, the narrow one from the
                // byte vector; the element count is the same for both.
                auto wide = std::make_unique<CRandomAccessLZWBuffer<uint16_t, 16384, 8, true>>(false);
                EXPECT_TRUE(wide->PackElements(count, values.data()));
                buffer = std::move(wide);
            }
            m_reg.AttachPackedBuffer(std::move(buffer), "Q_.precalc.packed.lzw");
            break;
        }
        // The summary form has returned above; the case is there to name every form in the switch.
        case Form::Summary: break;
        }
    }

    TGlobalRegister& Reg() { return m_reg; }
    uint64_t Index() const { return m_index; }

private:
    // Declared before m_reg and so destroyed after it: the register goes first, while the folder
    // with its data file is still held.
    ScratchDir m_scratch;
    TGlobalRegister m_reg;
    uint64_t m_index = 0;
};

TEST(TGlobalRegister, IsMateByIndexAnswersHalfMovesInEveryForm)
{
    struct Case {
        const char* what;
        Form form;
        unsigned width;
        uint16_t stored;
        uint16_t answer;
    };
    // A stored n above 0 is a mate in n moves and is answered as 2n - 1 half-moves, 3 as 5; 0
    // stays 0. The value 255 means unknown in one byte but is an ordinary mate in two bytes, 2 *
    // 255 - 1 = 509. The summary gives its two-bit code unconverted.
    const Case cases[] = {
        {"PlainUnknown", Form::Plain, 1, 255, kUnknownMate},
        {"PlainNoMate", Form::Plain, 1, 0, 0},
        {"PlainMateInOne", Form::Plain, 1, 1, 1},
        {"PlainMateInThree", Form::Plain, 1, 3, 5},
        {"PlainLongestOneByteMate", Form::Plain, 1, 254, 507},
        {"DiskUnknown", Form::Disk, 1, 255, kUnknownMate},
        {"DiskMateInOne", Form::Disk, 1, 1, 1},
        {"DiskMateInThree", Form::Disk, 1, 3, 5},
        {"PackedOneByteUnknown", Form::Packed, 1, 255, kUnknownMate},
        {"PackedOneByteMateInThree", Form::Packed, 1, 3, 5},
        {"PackedTwoByte255", Form::Packed, 2, 255, 509},
        {"SummaryRawCode", Form::Summary, 1, 3, 3},
        {"SummaryRawCodeTwo", Form::Summary, 1, 2, 2},
        // Two-byte data: 0xFFFF fills unknown entries and every value above 0x7FFF is unknown,
        // in every form.
        {"PlainTwoByteFill", Form::Plain, 2, 0xFFFF, kUnknownMate},
        {"PlainTwoByteHigh", Form::Plain, 2, 0x8000, kUnknownMate},
        {"PlainTwoByteLongest", Form::Plain, 2, 0x7FFF, 0xFFFD},
        {"PlainTwoByte255", Form::Plain, 2, 255, 509},
        {"DiskTwoByteFill", Form::Disk, 2, 0xFFFF, kUnknownMate},
        {"DiskTwoByteHigh", Form::Disk, 2, 0x8000, kUnknownMate},
        {"DiskTwoByte300", Form::Disk, 2, 300, 599},
        // (The packed dictionaries hold 0 to 1023 and 0xFFFF only.)
        {"PackedTwoByteFill", Form::Packed, 2, 0xFFFF, kUnknownMate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredRegister stored(c.form, c.width, c.stored);
        const TGlobalRegister& reg = stored.Reg();
        // The same entry is asked for by board and by index, so the index computed from the board
        // is checked as well.
        EXPECT_EQ(reg.IsMateByIndex(BoardOf(kProbe)), c.answer);
        EXPECT_EQ(reg.IsMateAtIndex(stored.Index()), c.answer);
        EXPECT_TRUE(reg.IsLoaded());
        EXPECT_EQ(reg.IsOnDisk(), c.form == Form::Disk);
        EXPECT_EQ(reg.IsRandomAccessPacked(), c.form == Form::Packed);
        EXPECT_EQ(reg.GetPackedBuffer() != nullptr, c.form == Form::Packed);
        // The neighbour answers its own value.
        const uint16_t other = c.form == Form::Summary ? 1 : 2 * kOtherEntry - 1;
        // A wrong width or a wrong bit position would show here, as the next entry would pick up
        // part of the probe's value.
        EXPECT_EQ(reg.IsMateAtIndex(stored.Index() + 1), other);
    }
}

// An index outside the type's count (a board of another type, a damaged file) is unknown, even
// where the data go on.
TEST(TGlobalRegister, IsMateByIndexRefusesIndexesOutsideTheType)
{
    TGlobalRegister reg(KeyOfName("Q"));
    const uint64_t count = reg.GetPositionCount();
    // The 64 extra bytes also hold 1, so a read past the count would answer 1 and not fail by
    // itself; only a check against the position count gives unknown. SetLoaded is not called:
    // attached data are enough for an answer.
    HeapBuffer data = AllocateHeapBuffer(count + 64);
    std::memset(data.get(), 1, count + 64);
    reg.AttachData(std::move(data), count + 64);
    EXPECT_EQ(reg.IsMateAtIndex(count - 1), 1);
    EXPECT_EQ(reg.IsMateAtIndex(count), kUnknownMate);
    EXPECT_EQ(reg.IsMateAtIndex(kNoPositionIndex), kUnknownMate);
    // The rook does not belong to this type; the same squares with a queen, below, give an answer.
    EXPECT_EQ(reg.IsMateByIndex(BoardOf("Ka1 Rb3 kh8")), kUnknownMate);
    EXPECT_EQ(reg.IsMateByIndex(BoardOf("Ka1 Qb3 kh8")), 1);
}

TEST(TGlobalRegister, SetMateByIndexStoresInMemoryForms)
{
    // One-byte and two-byte plain entries.
    for (const unsigned width : {1u, 2u}) {
        SCOPED_TRACE(width);
        StoredRegister stored(Form::Plain, width, 0);
        // The argument is a move count, like the stored entries, while the answer is in
        // half-moves: 9 comes back as 17.
        stored.Reg().SetMateByIndex(stored.Index(), 9);
        EXPECT_EQ(stored.Reg().IsMateAtIndex(stored.Index()), 17);
        EXPECT_EQ(stored.Reg().IsMateAtIndex(stored.Index() + 1), 2 * kOtherEntry - 1);
    }
    StoredRegister wide(Form::Plain, 2, 0);
    // 300 needs the second byte: cut to one byte it would be 44 and come back as 87.
    wide.Reg().SetMateByIndex(wide.Index(), 300);
    EXPECT_EQ(wide.Reg().IsMateAtIndex(wide.Index()), 599);

    // Data read from disk are not written.
    StoredRegister disk(Form::Disk, 1, 3);
    // The call neither throws nor changes anything: the entry is still 3, a mate in 5 half-moves.
    disk.Reg().SetMateByIndex(disk.Index(), 9);
    EXPECT_EQ(disk.Reg().IsMateAtIndex(disk.Index()), 5);
}

// The summary ORs in the code's two bits only: a larger value must not reach the neighbours.
TEST(TGlobalRegister, SetMateByIndexKeepsSummaryNeighbours)
{
    TGlobalRegister reg(KeyOfName("Q"));
    const uint64_t count = reg.GetPositionCount();
    HeapBuffer data = AllocateZeroedHeapBuffer(count / 4);
    reg.SetSummaryMode(true);
    reg.AttachData(std::move(data), count / 4);
    // 7 is binary 111. Shifted to entry 101 without a mask, its third bit would land on the low
    // bit of entry 102.
    reg.SetMateByIndex(101, 7);
    EXPECT_EQ(reg.IsMateAtIndex(101), 3);
    EXPECT_EQ(reg.IsMateAtIndex(100), 0);
    EXPECT_EQ(reg.IsMateAtIndex(102), 0);
    // Codes add up and do not replace each other: 1 followed by 2 reads as 3, so a bit once set
    // stays set.
    reg.SetMateByIndex(102, 1);
    reg.SetMateByIndex(102, 2);
    EXPECT_EQ(reg.IsMateAtIndex(102), 3);
    EXPECT_EQ(reg.IsMateAtIndex(103), 0);
}

// A packed buffer that cannot update: packing/'s buffers throw their own text, which passes on.
class NoUpdateBuffer final : public CRandomAccessPackedBufferBase {
public:
    bool LoadPackedFile(const std::string&, bool) override { return false; }
    bool SaveImage(const std::string&, bool, uint16_t) override { return false; }
    uint32_t Get(uint64_t, bool) override { return 0; }
    // Reports the failure by its return value and not by an exception; the register has to turn it
    // into one.
    bool Update(uint64_t, uint16_t) override { return false; }
    TUnpackedElements UnpackAll() override { return {}; }
    uint32_t FindMaxValue(std::set<uint64_t>&, uint32_t) override { return 0; }
    bool PackElements(uint64_t, const void*) override { return false; }
    uint64_t GetMemorySize() const override { return 0; }
    // An arbitrary size that the memory test recognises when the register passes it on.
    uint64_t GetSizeWithDirectory() const override { return 12345; }
    void BeforeSave(const std::string&, bool, uint16_t) override {}
    void ReleaseDecodeCaches() override {}
    void SetHeaderField(uint32_t) override {}
    uint32_t GetHeaderField() const override { return 0; }
    uint32_t GetBlockSize() const override { return 16384; }
    bool IsFileBacked() const override { return false; }
    bool PackFile(const std::string&, std::FILE*, uint64_t, uint16_t) override { return false; }
    // A width other than the register's default of 1, so that a test can see it being taken over.
    uint32_t GetElementWidth() const override { return 2; }
};

// Two ways to fail: an Update that returns false becomes a std::runtime_error with the register's
// own text, and an exception thrown by the buffer arrives with its text unchanged.
TEST(TGlobalRegister, SetMateByIndexReportsAFailedPackedUpdate)
{
    TGlobalRegister reg(KeyOfName("Q"));
    reg.AttachPackedBuffer(std::make_unique<NoUpdateBuffer>(), "fake");
    try {
        reg.SetMateByIndex(5, 3);
        // Reached only when the call did not throw; without it a silent failure would pass the
        // test.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
            "Error (no mem.) in call to CRandomAccessPackedBufferBase::Update in TGlobalRegister::SetMateByIndex()");
    }
    StoredRegister packed(Form::Packed, 1, 3);
    try {
        packed.Reg().SetMateByIndex(5, 3);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Call to Update for non-update'able instance of CRandomAccessLZWBuffer.");
    }
}

TEST(TGlobalRegister, GetMemorySizeByForm)
{
    // The type has 40960 positions, so two-byte entries take 81920 bytes, while entries left on
    // disk take no memory.
    EXPECT_EQ(StoredRegister(Form::Plain, 1, 0).Reg().GetMemorySize(), 40960u);
    EXPECT_EQ(StoredRegister(Form::Plain, 2, 0).Reg().GetMemorySize(), 81920u);
    EXPECT_EQ(StoredRegister(Form::Disk, 1, 0).Reg().GetMemorySize(), 0u);
    // Types of at most four men count their entries whatever the form.
    EXPECT_EQ(StoredRegister(Form::Packed, 1, 0).Reg().GetMemorySize(), 40960u);

    // Larger types: the summary form a quarter byte per position, plain data their entries,
    // a packed buffer its size with directory.
    TGlobalRegister big(KeyOfName("QRq"));
    const uint64_t count = big.GetPositionCount();
    // Nothing is attached yet: the size is worked out from the position count, 10 * 64 * 64 * 64 *
    // 64 at one byte each.
    EXPECT_EQ(big.GetMemorySize(), count);
    big.SetSummaryMode(true);
    EXPECT_EQ(big.GetMemorySize(), count / 4);
    // A null buffer is accepted and counts as 0 bytes.
    big.AttachPackedBuffer(nullptr, "");
    EXPECT_EQ(big.GetMemorySize(), 0u);
    big.AttachPackedBuffer(std::make_unique<NoUpdateBuffer>(), "fake");
    EXPECT_EQ(big.GetMemorySize(), 12345u);
    // The test itself never switches the summary form off again: attaching a packed buffer does
    // that, and the element width now is the one the buffer reports.
    EXPECT_FALSE(big.IsSummaryMode());
    EXPECT_EQ(big.ElementWidth(), 2);
}

// --- A damaged block of a file-backed packed buffer ---------------------------------------------

std::vector<std::string> g_debugLines;
// A plain function has no object to keep the lines in, so they go to a global vector, which the
// test empties before it starts.
void RecordDebugLine(const std::string& line) { g_debugLines.push_back(line); }

// Keeps the text of each notification and drops its first string and its icon; repaint requests
// are ignored.
class RecordingWindow final : public platform::IMainWindowNotify {
public:
    void RequestRepaint() override {}
    void Notify(const std::string&, const std::string& text, platform::PromptIcon) override { notes.push_back(text); }
    std::vector<std::string> notes;
};

uint64_t U64At(const std::vector<uint8_t>& bytes, size_t at)
{
    // Builds the number from the highest byte down, as the lowest comes first in the file: the
    // bytes 00 20 followed by six zeros give 8192. All eight bytes from `at` on must lie within
    // the vector.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | bytes[at + static_cast<size_t>(i)];
    return v;
}

// The first position of the type from index `from` on, or the type's count when none is left.
uint64_t FirstPositionFrom(const TGlobalRegister& reg, uint64_t from, TChessboard& board)
{
    // Indexes that decode to no position are passed over. When one is found, the board holds its
    // position, which the caller then uses for a lookup by board.
    for (uint64_t i = from; i < reg.GetPositionCount(); ++i)
        if (IndexToPositionNoPawns(reg, i, board))
            return i;
    return reg.GetPositionCount();
}

TEST(TGlobalRegister, DamagedPackedBlockAnswersUnknownAndIsReportedOnce)
{
    ScratchDir scratch;
    TGlobalRegister reg(KeyOfName("Q"));
    const uint64_t count = reg.GetPositionCount();
    // Every entry is 4, a mate in 2 * 4 - 1 = 7 half-moves, so a healthy block answers 7 for each
    // of its positions.
    const std::vector<uint8_t> values(count, 4);
    CRandomAccessLZWBuffer<uint8_t, 8192, 8, true> packer(true);
    ASSERT_TRUE(packer.PackElements(count, values.data()));
    const std::string path = scratch.File("Q_.precalc.packed.lzw");
    ASSERT_TRUE(packer.SaveImage(path, false, 0));
    // The first code of block 1 becomes 511, far above the 256 seeded entries.
    std::vector<uint8_t> file;
    {
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The eight bytes at 40 give the place in the file where block 1 begins.
    const uint64_t block1 = U64At(file, 40);
    // A code is nine bits wide here: this byte fills the lower eight, and bit 0 of the next byte
    // is the ninth. The OR leaves the other seven bits of that byte as they were.
    file[block1] = 0xFF;
    file[block1 + 1] |= 0x01;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), file.size());

    auto buffer = std::make_unique<CRandomAccessLZWBuffer<uint8_t, 8192, 8, true>>(true);
    ASSERT_TRUE(buffer->LoadPackedFile(path, true));
    reg.AttachPackedBuffer(std::move(buffer), path);

    g_debugLines.clear();
    RecordingWindow window;
    const platform::DebugSink previousSink = platform::InstallDebugSink(&RecordDebugLine);
    platform::IMainWindowNotify* previousWindow = platform::InstallMainWindowNotify(&window);
    TChessboard board(false);
    // A block covers 8192 positions, so indexes below 8192 lie in the untouched block 0 and those
    // from 8192 to 16383 in the damaged block 1. The assertions make sure that each search ended
    // in its block.
    const uint64_t healthy = FirstPositionFrom(reg, 1, board);
    ASSERT_LT(healthy, 8192u);
    EXPECT_EQ(reg.IsMateByIndex(board), 7);
    const uint64_t damaged = FirstPositionFrom(reg, 8192, board);
    ASSERT_LT(damaged, 16384u);
    EXPECT_EQ(reg.IsMateByIndex(board), kUnknownMate);
    EXPECT_TRUE(reg.IsDamaged());
    // A second lookup after the damage is known: again unknown, and it must not add another
    // message to the one counted below.
    EXPECT_EQ(reg.IsMateAtIndex(damaged + 1), kUnknownMate);
    // The damage does not disable the whole register: block 0 still answers.
    EXPECT_EQ(reg.IsMateAtIndex(healthy), 7);
    platform::InstallDebugSink(previousSink);
    platform::InstallMainWindowNotify(previousWindow);

    ASSERT_EQ(g_debugLines.size(), 1u);
    EXPECT_NE(g_debugLines[0].find(path), std::string::npos) << g_debugLines[0];
    ASSERT_EQ(window.notes.size(), 1u);
    // The debug line and the window get the same text, which names the damaged file.
    EXPECT_EQ(window.notes[0], g_debugLines[0]);
}

// Readers and a writer of one register at once: relaxed atomic entries, no data race (the
// thread sanitizer build checks it).
TEST(TGlobalRegister, EntriesAreReadWhileTheyAreWritten)
{
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "summary" : "plain");
        TGlobalRegister reg(KeyOfName("Q"));
        const uint64_t count = reg.GetPositionCount();
        // A quarter byte per position in the summary, two bytes per position in the plain form.
        const uint64_t bytes = summary ? count / 4 : count * 2;
        reg.SetSummaryMode(summary);
        reg.SetElementWidth(2);
        reg.AttachData(AllocateZeroedHeapBuffer(bytes), bytes);
        // The thread uses the register by reference, so the register must not go out of scope
        // before the Join below.
        auto writer = platform::StartOwnThread([&reg] {
            for (uint64_t i = 1; i < 4000; ++i)
                reg.SetMateByIndex(i, 3);
        });
        uint64_t seen = 0;
        for (uint64_t i = 1; i < 4000; ++i) {
            const uint16_t v = reg.IsMateAtIndex(i);
            // The reader may come before or after the write of an entry but must never see a part
            // of it: either 0 or the full value, which is 3 as a summary code and 2 * 3 - 1 = 5 in
            // half-moves.
            EXPECT_TRUE(v == 0 || v == (summary ? 3 : 5)) << i << " " << v;
            seen += v != 0 ? 1 : 0;
        }
        writer->Join();
        // After the Join every write must be there. In the summary four entries share a byte, so a
        // lost update of a neighbour would show here.
        for (uint64_t i = 1; i < 4000; ++i)
            ASSERT_EQ(reg.IsMateAtIndex(i), summary ? 3 : 5) << i;
        (void)seen;
    }
}

}  // namespace
