/*
 * Checks how the contents of a temporary register are turned into a byte image and back, directly
 * through a buffer and through plain or packed files. ParseImage and BytesOf translate between raw
 * bytes and TRecord lists, so the layout is spelled out here apart from the register's own code,
 * while ContentOf gives a sorted list that lets two registers be compared. The tests fill a
 * Fixture, save it from a starting level downwards in steps of two, then look at the records, the
 * level reported as failed, or a second Fixture that loaded the file. The last test saves while
 * another thread inserts and clears.
 */
#include "registers/saved_register_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>

#include "packing/lz4_packers.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_test_support.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// With its top bit set the value reads 2147483713 unsigned but -2147483583 as int32_t, the form
// expected in the load log. Together with the negative kKey it gives a subproblem key that sorts
// below the key of set 5.
constexpr uint32_t kSet = 0x80000041;
constexpr int32_t kKey = -7;

// One record of an image: a header (key) or an item (counts and first square bytes).
struct TRecord {
    bool header;
    // Filled for headers alone. An item leaves it 0 and belongs to the table named by the last
    // header before it.
    int64_t key;
    uint16_t mate, noMate;
    TSquares squares;
};

// The image carries no record lengths or total: four 0xFF bytes mark a header and anything else
// starts an item. An item with both counts at 65535 would therefore read as a header, so test
// images must not contain one.
std::vector<TRecord> ParseImage(const uint8_t* data, size_t length)
{
    std::vector<TRecord> records;
    // The loop head has no step because each branch moves on by the size of its own record, 12
    // bytes for a header and 68 for an item.
    for (size_t at = 0; at < length;) {
        TRecord r{};
        if (std::memcmp(data + at, "\xFF\xFF\xFF\xFF", 4) == 0) {
            EXPECT_LE(at + kTmpRegHeaderBytes, length);
            r.header = true;
            // Copied rather than read through a cast pointer, since records of 12 and 68 bytes
            // give the key no 8-byte alignment.
            std::memcpy(&r.key, data + at + 4, 8);
            at += kTmpRegHeaderBytes;
        } else {
            EXPECT_LE(at + kTmpRegItemBytes, length);
            // Counts are stored low byte first, so the bytes 2D 01 give 0x2D + 0x100 = 301.
            r.mate = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
            r.noMate = static_cast<uint16_t>(data[at + 2] | data[at + 3] << 8);
            std::memcpy(r.squares.data(), data + at + 4, 64);
            at += kTmpRegItemBytes;
        }
        records.push_back(r);
    }
    return records;
}

// Expects the whole image to fit in size bytes and parses just the written part; the rest of the
// buffer is zero and would read as items.
std::vector<TRecord> ImageOf(const TRegister& reg, uint16_t start, uint64_t size = 1 << 20)
{
    std::vector<uint8_t> buffer(size);
    uint64_t written = 0;
    uint16_t failed = 0;
    EXPECT_TRUE(reg.SaveExactToBuffer(buffer.data(), size, written, start, failed));
    return ParseImage(buffer.data(), written);
}

// Every item of the register as (key, counts, squares), in a stable order.
using TContent = std::vector<std::tuple<int64_t, uint16_t, uint16_t, TSquares>>;

// Key 0 stands for the own table, as in the image. Counts are part of each tuple, so comparing two
// contents also finds an item whose position survived but whose count changed.
TContent ContentOf(const TRegister& reg)
{
    TContent content;
    auto collect = [&](int64_t key, const TRegisterCombinedMap& table) {
        // A table that was never given an array has nothing to walk.
        if (!table.HasArray())
            return;
        table.ForEachItem([&](const TChessboardRegisterItem& item, const TRegisterItemValue& value) {
            TSquares squares;
            std::memcpy(squares.data(), item.squares, 64);
            content.emplace_back(key, value.MovesMate, value.MovesNoMate, squares);
        });
    };
    collect(0, reg.Table());
    for (const auto& [key, sub] : reg.Subregisters())
        collect(key, sub->Table());
    // The walk order depends on how a table was filled, so two registers with equal items compare
    // equal only after sorting.
    std::sort(content.begin(), content.end());
    return content;
}

struct Fixture {
    TChessProblem problem;
    // Refers into problem, which therefore has to stay declared before it and live as long as the
    // fixture.
    TRegister& reg = problem.m_regTemporary;
    Fixture()
    {
        reg.SetHashTableSize(64, true);
        reg.SetCapacity(100000);
    }
    // An own-table item with both counts.
    void Own(uint32_t n, uint16_t mate, uint16_t noMate)
    {
        // A count of 0 means no insert for that side. With both given, two inserts of the same
        // squares meet in one item, the mate first.
        const TSquares squares = NumberedPosition(n);
        if (mate)
            reg.InsertLoaded(mate, squares.data(), true);
        if (noMate)
            reg.InsertLoaded(noMate, squares.data(), false);
    }
};

// The inverse of ParseImage. Records are written just as given, with no check that a header
// precedes the items, and the key of an item is ignored.
std::string BytesOf(const std::vector<TRecord>& records)
{
    std::string bytes;
    for (const TRecord& r : records) {
        if (r.header) {
            bytes.append("\xFF\xFF\xFF\xFF", 4);
            bytes.append(reinterpret_cast<const char*>(&r.key), 8);
        } else {
            // Split by hand to keep the low byte first on any machine; the key above is copied in
            // the machine's own order, matching the memcpy in ParseImage.
            const uint8_t counts[4] = {static_cast<uint8_t>(r.mate), static_cast<uint8_t>(r.mate >> 8),
                static_cast<uint8_t>(r.noMate), static_cast<uint8_t>(r.noMate >> 8)};
            bytes.append(reinterpret_cast<const char*>(counts), 4);
            bytes.append(reinterpret_cast<const char*>(r.squares.data()), 64);
        }
    }
    return bytes;
}

}  // namespace

// Saving from 7 visits levels 7, 5, 3 and 1. The item with counts 5 and 3 must appear once, at
// level 5, and not again at level 3 for its smaller count.
TEST(SavedRegisterFiles, AnItemIsSavedOnlyAtTheLevelOfItsLargerCount)
{
    Fixture f;
    f.Own(1, 5, 3);  // level 5
    f.Own(2, 4, 2);  // larger count even: never saved
    f.Own(3, 0, 7);  // level 7
    const std::vector<TRecord> image = ImageOf(f.reg, 7);
    // Levels 7, 5, 3, 1: one own header each, items after the header of their level.
    ASSERT_EQ(image.size(), 6u);
    EXPECT_TRUE(image[0].header);
    EXPECT_EQ(image[0].key, 0);
    EXPECT_EQ(std::tie(image[1].mate, image[1].noMate), std::make_tuple(uint16_t{0}, uint16_t{7}));
    EXPECT_TRUE(image[2].header);
    EXPECT_EQ(std::tie(image[3].mate, image[3].noMate), std::make_tuple(uint16_t{5}, uint16_t{3}));
    EXPECT_EQ(image[3].squares, NumberedPosition(1));
    // Levels 3 and 1 hold no items but still write their header, which is what lets a reader count
    // levels.
    EXPECT_TRUE(image[4].header);
    EXPECT_TRUE(image[5].header);
}

// Sub-registers get a header at each level even when they have no item there, so the two items are
// spread over nine headers.
TEST(SavedRegisterFiles, SubregisterEntriesFollowABareOwnHeaderPerLevel)
{
    Fixture f;
    // The last argument is not the mate flag that InsertLoaded takes: these entries come out of
    // the image as no-mate counts.
    f.reg.InsertIntoSubregisterEx(5, NumberedPosition(1).data(), kSet, kKey, true);
    f.reg.InsertIntoSubregisterEx(3, NumberedPosition(2).data(), 5, 1, true);
    const int64_t first = TRegister::SubproblemKey(kSet, kKey);
    const int64_t second = TRegister::SubproblemKey(5, 1);
    // The expected list below names the sub-registers in ascending key order, so it holds only
    // while this relation does.
    ASSERT_LT(first, second);
    const std::vector<TRecord> image = ImageOf(f.reg, 5);
    // Level 5: own, first (1 item), second; level 3: own, first, second (1 item); level 1.
    const std::vector<std::pair<bool, int64_t>> expected = {{true, 0}, {true, first}, {false, 0}, {true, second},
        {true, 0}, {true, first}, {true, second}, {false, 0}, {true, 0}, {true, first}, {true, second}};
    ASSERT_EQ(image.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(image[i].header, expected[i].first) << i;
        // Items stand in the expected list as {false, 0}; that 0 is a filler and is not compared.
        if (image[i].header) {
            EXPECT_EQ(image[i].key, expected[i].second) << i;
        }
    }
    EXPECT_EQ(image[2].noMate, 5);
    EXPECT_EQ(image[7].noMate, 3);
}

// Running out of room is reported by a false result and the level that did not fit, not by an
// exception, and what was written before stays usable.
TEST(SavedRegisterFiles, ABudgetEndingInsideLevelThreeReportsLevelThreeAndKeepsTheLevelsAbove)
{
    ScratchDir scratch(kWorkingFolder);
    Fixture f;
    for (uint32_t i = 0; i < 3; ++i) {
        f.Own(10 + i, 7, 0);
        f.Own(20 + i, 5, 0);
        f.Own(30 + i, 3, 0);
    }
    // Levels 7 and 5 take 2 × (12 + 3 × 68) bytes; level 3's header and one item more end it.
    const uint64_t budget = 2 * (12 + 3 * 68) + 12 + 2 * 68;
    uint16_t failed = 0;
    EXPECT_FALSE(SaveTemporaryRegisterFile(f.reg, "out.tmpReg", budget, 0, 7, failed));
    EXPECT_EQ(failed, 3);
    const std::string bytes = ReadFile("out.tmpReg");
    const auto records = ParseImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    int perLevel[8] = {};
    // Starts two above the first level, so the first header brings it to 7 and the third to 3.
    // Counting this way needs one header per level, which holds because this register has no
    // sub-registers.
    int level = 9;
    for (const TRecord& r : records) {
        if (r.header)
            level -= 2;
        else
            ++perLevel[std::max(r.mate, r.noMate)];
    }
    EXPECT_EQ(perLevel[7], 3);
    EXPECT_EQ(perLevel[5], 3);
    // Either one or two items of the cut level are accepted; the exact stopping point inside a
    // level is left open.
    EXPECT_GE(perLevel[3], 1);
    EXPECT_LT(perLevel[3], 3);
    EXPECT_EQ(level, 3);

    // The buffer form never writes past its end and fails at the same level.
    std::vector<uint8_t> buffer(budget);
    uint64_t written = 0;
    // Cleared first, or the 3 left by the file save would satisfy the check below.
    failed = 0;
    EXPECT_FALSE(f.reg.SaveExactToBuffer(buffer.data(), budget, written, 7, failed));
    EXPECT_EQ(failed, 3);
    EXPECT_LE(written, budget);
}

// Saves one register plain and packed and expects the same content from both after loading into an
// empty one.
TEST(SavedRegisterFiles, PlainAndPackedFilesRoundTrip)
{
    ScratchDir scratch(kWorkingFolder);
    Fixture f;
    // Mates in 1 to 9 half-moves, a third of them with a shorter no-mate count as well.
    for (uint32_t i = 0; i < 40; ++i)
        f.Own(i, static_cast<uint16_t>(1 + 2 * (i % 5)), static_cast<uint16_t>(i % 3 == 0 ? 0 : 2 * (i % 5) - 1));
    // Spreads levels 3, 5 and 7 over two sub-registers. Numbers from 100 up keep these positions
    // apart from the own-table ones, 0 to 39.
    for (uint32_t i = 0; i < 20; ++i)
        f.reg.InsertIntoSubregisterEx(static_cast<uint16_t>(3 + 2 * (i % 3)), NumberedPosition(100 + i).data(),
            kSet + (i % 2), kKey, true);
    // Taken from the register rather than from the loop values, so whatever the inserts merged or
    // adjusted is already in the expectation.
    const TContent saved = ContentOf(f.reg);
    // Applies the rule of the save, an odd larger count, and keeps the sorted order of saved, so
    // it can be compared directly with ContentOf.
    TContent savedOdd;
    for (const auto& item : saved)
        if (std::max(std::get<1>(item), std::get<2>(item)) % 2 == 1)
            savedOdd.push_back(item);

    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        // A value that no level here has, so the 0 expected below must have been written by the
        // save.
        uint16_t failed = 99;
        // The two sizes choose the form: with 0 as the second the file is plain, otherwise it is
        // packed and begins with the LZ4 mark. Starting at 9 reaches the longest mate of the loop,
        // 1 + 2 × 4.
        ASSERT_TRUE(SaveTemporaryRegisterFile(f.reg, "round.tmpReg", 1 << 20, packed ? 1 << 20 : 0, 9, failed));
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(ReadFile("round.tmpReg").compare(0, 4, "LZ4 ") == 0, packed);
        Fixture g;
        EXPECT_TRUE(LoadTemporaryRegisterFile(g.reg, "round.tmpReg", 64, false));
        EXPECT_EQ(ContentOf(g.reg), savedOdd);
        // A second load changes nothing.
        EXPECT_TRUE(LoadTemporaryRegisterFile(g.reg, "round.tmpReg", 64, false));
        // Loading merges into what is there, so repeating it must neither double an item nor move
        // a count.
        EXPECT_EQ(ContentOf(g.reg), savedOdd);
    }
}

// A plain image that ends inside a record is no error: the load still answers true and drops the
// incomplete record.
TEST(SavedRegisterFiles, AnImageCutInsideARecordLoadsWhatPrecedesIt)
{
    ScratchDir scratch(kWorkingFolder);
    const std::vector<TRecord> records = {{true, 0, 0, 0, {}}, {false, 0, 5, 0, NumberedPosition(1)},
        {true, TRegister::SubproblemKey(kSet, kKey), 0, 0, {}}, {false, 0, 0, 3, NumberedPosition(2)}};
    // 12 + 68 + 12 + 68 = 160 bytes. The cuts fall at 104, after the complete second header, and
    // at 87, seven bytes into it.
    const std::string whole = BytesOf(records);
    const std::vector<std::pair<size_t, size_t>> cuts = {
        {whole.size() - 68 + 12, 1},  // 12 bytes of the last item
        {whole.size() - 68 - 5, 1},   // inside the second header
        {whole.size(), 2},
    };
    for (const auto& [length, items] : cuts) {
        SCOPED_TRACE(length);
        WriteFile("cut.tmpReg", whole.substr(0, length));
        Fixture f;
        EXPECT_TRUE(LoadTemporaryRegisterFile(f.reg, "cut.tmpReg", 64, false));
        EXPECT_EQ(ContentOf(f.reg).size(), items);
    }
}

// Unlike a cut plain image, a damaged packed one must throw and leave the register as it was.
TEST(SavedRegisterFiles, ADamagedPackedFileFailsClearlyAndKeepsWhatWasThere)
{
    ScratchDir scratch(kWorkingFolder);
    Fixture f;
    f.Own(1, 5, 0);
    uint16_t failed = 0;
    ASSERT_TRUE(SaveTemporaryRegisterFile(f.reg, "p.tmpReg", 0, 1 << 16, 5, failed));
    std::string bytes = ReadFile("p.tmpReg");
    // The second case overwrites the four bytes after the mark; read low byte first they claim a
    // length of 2147483647.
    const std::vector<std::string> damaged = {
        bytes.substr(0, bytes.size() - 3),                                          // cut short
        bytes.substr(0, 4) + std::string("\xFF\xFF\xFF\x7F", 4) + bytes.substr(8),  // huge length
        std::string("LZ4 "),                                                        // header only
    };
    for (const std::string& image : damaged) {
        WriteFile("bad.tmpReg", image);
        Fixture g;
        // An item already present shows that a failed load neither clears the register nor adds
        // part of the image.
        g.Own(7, 3, 0);
        const TContent before = ContentOf(g.reg);
        // ADD_FAILURE records without throwing, so it does not end up in the handler. An exception
        // of another type escapes and fails the test.
        try {
            LoadTemporaryRegisterFile(g.reg, "bad.tmpReg", 64, false);
            ADD_FAILURE() << "a damaged image loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Error"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ContentOf(g.reg), before);
    }
}

// False does not mean that nothing was loaded: the item is stored all the same, so a caller must
// not take the answer as a failed load.
TEST(SavedRegisterFiles, AnUnknownPieceCodeLoadsButTheLoadReportsIt)
{
    ScratchDir scratch(kWorkingFolder);
    TSquares odd = NumberedPosition(1);
    odd[10] = 0xA0;  // a black code of no kind the FEN writer knows
    WriteFile("odd.tmpReg", BytesOf({{true, 0, 0, 0, {}}, {false, 0, 3, 0, odd}}));
    Fixture f;
    EXPECT_FALSE(LoadTemporaryRegisterFile(f.reg, "odd.tmpReg", 64, false));
    EXPECT_EQ(ContentOf(f.reg).size(), 1u);
}

TEST(SavedRegisterFiles, TheLoggedLoadWritesTheHeaderOnceAndALinePerItem)
{
    ScratchDir scratch(kWorkingFolder);
    // Whether the header line was written is remembered across loads and registers, so the log has
    // to be reset before the first run for the header to be expected.
    ResetTmpRegLoadLog();
    TSquares position = Position("6k1/8/6K1/8/8/8/8/R7");
    WriteFile("l.tmpReg",
        BytesOf({{true, TRegister::SubproblemKey(kSet, kKey), 0, 0, {}}, {false, 0, 0, 5, position}}));
    for (int run = 0; run < 2; ++run) {
        Fixture f;
        EXPECT_TRUE(LoadTemporaryRegisterFile(f.reg, "l.tmpReg", 64, true));
    }
    ResetTmpRegLoadLog();
    // The columns are the mate count, the no-mate count, the set as a signed number, the key and
    // the position. The second run adds its item line but no second header.
    EXPECT_EQ(ReadFile("TmpRegLoad.log"),
        "nMovesMate/Doubtful,nMovesNoMate/NotDoubtful,Heuristics,HeurParams,FEN\n"
        "0,5,-2147483583,-7,6k1/8/6K1/8/8/8/8/R7\n"
        "0,5,-2147483583,-7,6k1/8/6K1/8/8/8/8/R7\n");
}

TEST(SavedRegisterFiles, TheLoggedLoadKeepsTheUnpackedImage)
{
    ScratchDir scratch(kWorkingFolder);
    Fixture f;
    f.Own(1, 3, 0);
    uint16_t failed = 0;
    ASSERT_TRUE(SaveTemporaryRegisterFile(f.reg, "p.tmpReg", 0, 1 << 16, 3, failed));
    Fixture g;
    EXPECT_TRUE(LoadTemporaryRegisterFile(g.reg, "p.tmpReg", 64, true));
    ResetTmpRegLoadLog();
    const std::string image = ReadFile("UncompressedTmpRegLoadData.tmpReg");
    // Saving from level 3 writes the own header for levels 3 and 1 plus the single item, 92 bytes
    // once unpacked.
    EXPECT_EQ(image.size(), 2u * 12 + 68);
}

// A target in a missing folder throws, whereas a budget that is too small only answers false.
TEST(SavedRegisterFiles, ASaveReplacesTheFileOnlyWhenWrittenWhole)
{
    ScratchDir scratch(kWorkingFolder);
    Fixture f;
    f.Own(1, 3, 0);
    WriteFile("keep.tmpReg", "old");
    uint16_t failed = 0;
    EXPECT_TRUE(SaveTemporaryRegisterFile(f.reg, "keep.tmpReg", 1 << 16, 0, 3, failed));
    EXPECT_EQ(ReadFile("keep.tmpReg").size(), 2u * 12 + 68);
    // No temporary file is left beside it.
    int files = 0;
    // The scratch folder is the working folder here, so keep.tmpReg must be the single entry.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++files;
    EXPECT_EQ(files, 1);
    // A folder that does not exist: an error, nothing written.
    EXPECT_THROW(SaveTemporaryRegisterFile(f.reg, "missing/x.tmpReg", 1 << 16, 0, 3, failed), std::runtime_error);
}

// Saving holds the register's locks: sub-registers created and filled meanwhile are never
// walked half-built, and every saved item is whole: an image or a file saved while a search
// inserts and clears holds only items that were inserted, each with its own sub-register and
// count, and the file loads.
TEST(SavedRegisterFiles, SavingWhileASearchInsertsIsSafe)
{
    ScratchDir scratch;
    Fixture f;
    constexpr uint16_t kLevel = 3;
    constexpr uint32_t kSets = 50;
    std::atomic<bool> stop{false};
    // One insert goes to each of the 50 sets, then the register is cleared, so the saves below
    // meet sub-registers being created, filled and emptied.
    auto inserter = platform::StartOwnThread([&] {
        for (uint32_t i = 0; !stop.load(); ++i) {
            f.reg.InsertIntoSubregisterEx(kLevel, NumberedPosition(i).data(), i % kSets, 0, true);
            if (i % kSets == kSets - 1)
                f.reg.Clear(-1, true);
        }
    });
    // Stops the inserter also when a failed assertion or an exception ends the test early.
    struct StopAndJoin {
        // Declared after the register, the flag and the thread, so it is destroyed before them and
        // the inserter has ended while they still exist.
        std::atomic<bool>& flag;
        platform::Thread& thread;
        ~StopAndJoin()
        {
            // The flag must be set before the join, because the inserter runs until it sees it.
            flag = true;
            thread.Join();
        }
    } stopAndJoin{stop, *inserter};
    // Position n went into the sub-register of heuristic set n % 50 as a no-mate entry at level 3.
    auto isInserted = [&](int64_t key, uint16_t mate, uint16_t noMate, const TSquares& squares) {
        // The fourth byte is widened to unsigned before its shift by 24, since a value of 128 or
        // more would not fit a signed int.
        const uint32_t n = static_cast<uint32_t>(squares[0] | squares[1] << 8 | squares[2] << 16) |
            static_cast<uint32_t>(squares[3]) << 24;
        return squares == NumberedPosition(n) && key == TRegister::SubproblemKey(n % kSets, 0) && mate == 0 &&
            noMate == kLevel;
    };
    size_t items = 0, bad = 0;
    std::vector<uint8_t> buffer(1 << 20);
    for (int i = 0; i < 2000; ++i) {
        uint64_t written = 0;
        uint16_t failed = 0;
        f.reg.SaveExactToBuffer(buffer.data(), buffer.size(), written, kLevel, failed);
        int64_t key = 0;
        // The buffer is reused, so bytes past written may come from an earlier round and must stay
        // out of the parse.
        for (const TRecord& r : ParseImage(buffer.data(), written)) {
            if (r.header) {
                key = r.key;
                continue;
            }
            ++items;
            if (!isInserted(key, r.mate, r.noMate, r.squares))
                ++bad;
        }
        // Every 20th round through a file as well, plain and packed in turn, loaded into a new register.
        if (i % 20 == 0) {
            const std::string path = scratch.File("run.tmpReg");
            // Rounds 0, 40, 80 write plain files and rounds 20, 60, 100 packed ones.
            ASSERT_TRUE(SaveTemporaryRegisterFile(f.reg, path, 1 << 20, i % 40 == 0 ? 0 : 1 << 20, kLevel, failed));
            Fixture loaded;
            // It answers false: the numbered positions hold codes of no piece.
            EXPECT_NO_THROW(LoadTemporaryRegisterFile(loaded.reg, path, 64, false));
            for (const auto& [itemKey, mate, noMate, squares] : ContentOf(loaded.reg)) {
                ++items;
                if (!isInserted(itemKey, mate, noMate, squares))
                    ++bad;
            }
        }
    }
    // Counted in the loops and checked once here; the second check keeps the test from passing on
    // empty images alone.
    EXPECT_EQ(bad, 0u) << "of " << items << " saved items";
    EXPECT_GT(items, 0u);
}
