/*
 * Exercises the search for the longest mates of a piece type, their cache file and the
 * step-by-step browse over them. The fixture builds a scratch start-up directory, and each test
 * either attaches the made-up data from disk or from memory, or calls the cache functions
 * directly. Expected answers come from the three indexes planted in that data, while hand-built
 * cache files carry other values, so a result shows which source answered. The start-up directory
 * is a process-wide setting, so it is replaced before each test and put back afterwards.
 */
#include "globreg/max_mate_indexes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "globreg/position_index.h"
#include "globreg/precalc_file_name.h"
#include "globreg_test_support.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

namespace fs = std::filesystem;

// The three-man type Q: 40,960 positions, one byte each.
constexpr uint64_t kPositions = 40960;
// Where the longest mate (6 moves) is stored in TypeData.
const std::set<uint64_t> kMaxMateIndexes = {777, 5000, 40000};

// Index 0 is the flags byte, here larger than any mate; a few entries are unknown (255).
std::vector<uint8_t> TypeData()
{
    std::vector<uint8_t> data(kPositions);
    // If a scan counted this byte, it would answer 200 with index 0 instead of 6 with the three
    // planted indexes.
    data[0] = 200;
    for (uint64_t i = 1; i < kPositions; ++i)
        data[i] = static_cast<uint8_t>(i % 5);
    // The filler above stays within 0 to 4, so 6 can only come from the planted indexes. The
    // unknown entries include the very last index, 40959, so a scan that took 255 for a mate
    // length would fail even if it erred only at the end.
    for (uint64_t i : {uint64_t(3), uint64_t(4096), kPositions - 1})
        data[i] = kUnknownStoredValue;
    for (uint64_t i : kMaxMateIndexes)
        data[i] = 6;
    return data;
}

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// Builds the expected or faked cache image: 8 bytes of max mate, then 8 bytes per index in the
// order given, all in the machine's own byte order. Two indexes make 8 + 16 = 24 bytes. A nonzero
// extraBytes that is no multiple of 8 leaves a broken last entry.
std::string IdxFile(int64_t maxMate, const std::vector<uint64_t>& indexes, size_t extraBytes = 0)
{
    std::string bytes = Bytes(&maxMate, sizeof maxMate) + Bytes(indexes.data(), indexes.size() * 8);
    return bytes + std::string(extraBytes, '\0');
}

// A start-up directory with the Precalc and MaxMateIndexesCache folders and a register of type Q.
class MaxMateIndexesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The old directory must be read before the new one is set, or TearDown would have nothing
        // to restore for the tests that follow.
        m_previousStartup = PrecalcStartupDirectory();
        SetPrecalcStartupDirectory(m_scratch.Path());
        fs::create_directory(m_scratch.File("Precalc"));
        fs::create_directory(m_scratch.File("MaxMateIndexesCache"));
    }
    void TearDown() override { SetPrecalcStartupDirectory(m_previousStartup); }

    // The register reads the data file from disk.
    void OnDisk(const std::vector<uint8_t>& data)
    {
        // The file name has to be the one the register's type leads to, because the cache's age is
        // compared with the data file found by that name.
        const std::string path = m_scratch.Write("Precalc/Q.precalc", Bytes(data.data(), data.size()));
        m_reg.AttachDataFile(std::fopen(path.c_str(), "rb"));
        // A failed ASSERT here leaves only this helper, not the calling test, which then runs on
        // with a register that is not on disk.
        ASSERT_TRUE(m_reg.IsOnDisk());
    }
    void InMemory(const std::vector<uint8_t>& data)
    {
        HeapBuffer buffer = AllocateHeapBuffer(data.size());
        std::memcpy(buffer.get(), data.data(), data.size());
        m_reg.AttachData(std::move(buffer), data.size());
    }
    std::string CachePath() const { return GetMaxMateIndexesFileName(m_reg); }
    void WriteCache(const std::string& bytes) { m_scratch.Write("MaxMateIndexesCache/Q.idx", bytes); }

    // Members are destroyed in reverse order, so the register goes before the scratch directory
    // that holds its data file.
    ScratchDir m_scratch;
    fs::path m_previousStartup;
    TGlobalRegister m_reg{KeyOfName("Q")};
};

TEST_F(MaxMateIndexesTest, TheCacheFileIsNamedAfterTheTypeInTheStartupDirectory)
{
    EXPECT_EQ(CachePath(), m_scratch.Path() + "/MaxMateIndexesCache/Q.idx");
    // The second type has a black piece too, and its file name gets an underscore after the
    // letters: Qq becomes Qq_.idx.
    EXPECT_EQ(GetMaxMateIndexesFileName(TGlobalRegister(KeyOfName("Qq"))),
        m_scratch.Path() + "/MaxMateIndexesCache/Qq_.idx");
}

TEST_F(MaxMateIndexesTest, TheDiskScanSkipsTheFlagsByteAndUnknownEntries)
{
    OnDisk(TypeData());
    std::set<uint64_t> indexes;
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 100, false), 6);
    EXPECT_EQ(indexes, kMaxMateIndexes);
    EXPECT_FALSE(fs::exists(CachePath())) << "no cache without useCache";
}

TEST_F(MaxMateIndexesTest, TheDiskScanHonoursTheLimitAndComputesTheMaxMateWithLimitZero)
{
    OnDisk(TypeData());
    std::set<uint64_t> indexes;
    // The limit keeps the lowest indexes: of 777, 5000 and 40000 the first two remain. The max
    // mate still comes from the whole data.
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 2, false), 6);
    EXPECT_EQ(indexes, (std::set<uint64_t>{777, 5000}));
    indexes.clear();
    // With limit 0 the call is a pure query for the longest mate, so the set must stay as empty as
    // it was passed in.
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 0, false), 6);
    EXPECT_TRUE(indexes.empty());
}

TEST_F(MaxMateIndexesTest, TheMemoryScanAgreesWithTheDiskScan)
{
    InMemory(TypeData());
    std::set<uint64_t> indexes;
    // The cache is allowed here, yet no file may appear: only a register on disk gets one.
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 100, true), 6);
    EXPECT_EQ(indexes, kMaxMateIndexes);
    EXPECT_FALSE(fs::exists(CachePath())) << "data in memory are scanned again each time";
}

TEST_F(MaxMateIndexesTest, AMissingCacheIsBuiltWithEveryIndexAndThenAnswers)
{
    OnDisk(TypeData());
    std::set<uint64_t> indexes;
    // The limit of 1 must not reach the rebuild, since a cache cut to one index would give later
    // callers with a higher limit an incomplete answer.
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 1, true), 6);
    EXPECT_EQ(indexes, kMaxMateIndexes) << "a rebuild takes no limit";
    EXPECT_EQ(ScratchDir::Read(CachePath()), IdxFile(6, {777, 5000, 40000}));
    // The cache answers now, whatever the data hold.
    WriteCache(IdxFile(9, {12}));
    // The planted indexes are removed first, so that the comparison below sees only what the cache
    // delivers. Its 9 and 12 occur nowhere in the data as a longest mate, which proves that no
    // scan took place.
    indexes.clear();
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 1, true), 9);
    EXPECT_EQ(indexes, (std::set<uint64_t>{12}));
}

TEST_F(MaxMateIndexesTest, ACacheOfOnlyItsHeaderGivesItsMaxMateAndNoIndexes)
{
    OnDisk(TypeData());
    WriteCache(IdxFile(7, {}));
    std::set<uint64_t> indexes;
    // Eight bytes are a valid cache: the header alone, with no entry after it. The answer 7
    // differs from the 6 in the data, so the Find call below shows that an empty list does not
    // trigger a rebuild.
    EXPECT_EQ(LoadMaxMateIndexes(m_reg, indexes), 7);
    EXPECT_TRUE(indexes.empty());
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 10, true), 7);
    EXPECT_TRUE(indexes.empty());
}

TEST_F(MaxMateIndexesTest, ACacheOfWholeChunksIsReadWhole)
{
    // Counts that are exact multiples leave no short last chunk to mark the end, while the third
    // count leaves a chunk of one entry.
    for (const size_t count : {kMaxMateIndexChunk, 2 * kMaxMateIndexChunk, 2 * kMaxMateIndexChunk + 1}) {
        SCOPED_TRACE(count);
        std::vector<uint64_t> stored;
        // Stored indexes must stay below the position count of 40,960 or the cache is refused. The
        // largest is 1 + 6 * kMaxMateIndexChunk, so this pattern holds for chunks of up to 6826
        // entries.
        for (size_t i = 0; i < count; ++i)
            stored.push_back(1 + 3 * i);
        WriteCache(IdxFile(4, stored));
        std::set<uint64_t> indexes;
        EXPECT_EQ(LoadMaxMateIndexes(m_reg, indexes), 4);
        EXPECT_EQ(indexes, std::set<uint64_t>(stored.begin(), stored.end()));
    }
}

struct BadCache {
    const char* name;
    std::string bytes;
};

class BadCacheTest : public MaxMateIndexesTest, public testing::WithParamInterface<BadCache> {};

TEST_P(BadCacheTest, IsIgnoredAndRebuilt)
{
    OnDisk(TypeData());
    WriteCache(GetParam().bytes);
    std::set<uint64_t> indexes;
    // A refused cache must also leave the set untouched. In several cases a good index, 12,
    // precedes the bad part, so entries may not be handed over before the whole file has been
    // checked.
    EXPECT_EQ(LoadMaxMateIndexes(m_reg, indexes), kNoMaxMateCache);
    EXPECT_TRUE(indexes.empty());
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 10, true), 6);
    EXPECT_EQ(indexes, kMaxMateIndexes);
    // The rebuild replaces the bad file, so the next call finds a usable cache.
    EXPECT_EQ(ScratchDir::Read(CachePath()), IdxFile(6, {777, 5000, 40000}));
}

// The loaded max mate comes back as its low 16 bits, so both -1 and 0x1FFFF would turn into
// 0xFFFF, the answer for no cache. An index is valid only below the position count, which makes
// 40960 itself the first bad one. Five bytes are too few for the 8-byte header.
const BadCache kBadCaches[] = {
    {"ThreeBytesTooMany", IdxFile(9, {12, 13}, 3)},
    {"ShortHeader", std::string(5, '\1')},
    {"IndexAtThePositionCount", IdxFile(9, {12, kPositions})},
    {"IndexAboveThePositionCount", IdxFile(9, {UINT64_MAX})},
    // Its max mate would read as "no cache" after its indexes were added.
    {"MaxMateOfTheNoCacheAnswer", IdxFile(-1, {12})},
    {"MaxMateWithTheNoCacheLowBits", IdxFile(0x1FFFF, {12, 13})},
};
INSTANTIATE_TEST_SUITE_P(MaxMateIndexes, BadCacheTest, testing::ValuesIn(kBadCaches),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MaxMateIndexesTest, ACacheOlderThanTheDataFileIsRebuilt)
{
    OnDisk(TypeData());
    WriteCache(IdxFile(9, {12}));
    const fs::path data = GetPrecalcFileName(m_reg, PrecalcFileKind::Plain, false, false);
    // The time is set explicitly because both files were written moments apart, perhaps within one
    // tick of the file system's clock. The cache itself is well formed, so age is the sole reason
    // to drop its 9.
    fs::last_write_time(data, fs::last_write_time(CachePath()) + std::chrono::hours(1));
    std::set<uint64_t> indexes;
    EXPECT_EQ(FindMaxMateIndexes(m_reg, indexes, 10, true), 6);
    EXPECT_EQ(indexes, kMaxMateIndexes);
}

TEST_F(MaxMateIndexesTest, SaveWritesTheHeaderAndTheIndexesAscendingAcrossChunks)
{
    std::set<uint64_t> indexes;
    // Inserted from 10000 down to 2, but the set iterates upwards, which is the order the file
    // must have. All values lie below 40,960, so the load at the end accepts them.
    for (uint64_t i = 5000; i > 0; --i)
        indexes.insert(i * 2);
    ASSERT_TRUE(SaveMaxMateIndexes(m_reg, -2, indexes));
    const std::vector<uint64_t> sorted(indexes.begin(), indexes.end());
    EXPECT_EQ(ScratchDir::Read(CachePath()), IdxFile(-2, sorted));
    std::set<uint64_t> read;
    // The 64-bit header keeps -2 as it is, whereas the load returns only the low 16 bits: 0xFFFE,
    // one below the value for no cache.
    EXPECT_EQ(LoadMaxMateIndexes(m_reg, read), 0xFFFE);
    EXPECT_EQ(read, indexes);
}

TEST_F(MaxMateIndexesTest, SaveFailsWithoutTheFolderAndLeavesNoFile)
{
    // This removes the folder only while it is empty, so nothing may be saved before it.
    fs::remove(m_scratch.File("MaxMateIndexesCache"));
    EXPECT_FALSE(SaveMaxMateIndexes(m_reg, 3, {1, 2}));
    EXPECT_FALSE(fs::exists(CachePath()));
}

// Type QQ (no mappings below six men): swapping the queens' squares gives another index of the
// same position.
TEST(MaxMateDuplicates, TwoEqualLettersGiveEachPositionOnce)
{
    TGlobalRegister reg(KeyOfName("QQ"));
    // Both are preconditions: the repeated letter is what creates duplicates, and the digit
    // arithmetic below works only on an index without mappings.
    ASSERT_TRUE(reg.HasRepeatedPieceLetter());
    ASSERT_FALSE(reg.UsesMappings());
    const uint64_t n = reg.GetPositionCount();
    std::vector<uint8_t> data(n, 1);
    std::set<uint64_t> expected;
    for (const char* position : {"Ka1 Qc3 Qd5 kh8", "Kb1 Qa8 Qh2 ke5", "Kc2 Qf3 Qg7 ka5"}) {
        const uint64_t index = PositionIndexNoPawns(reg, BoardOf(position));
        ASSERT_LT(index, n);
        const uint64_t a = index / reg.PlaceValue(0) % 64;
        const uint64_t b = index / reg.PlaceValue(1) % 64;
        // Takes both square digits out of the index and puts them back exchanged. With a = 10 and
        // b = 20 the index moves by 10 * (PlaceValue(0) - PlaceValue(1)).
        const uint64_t swapped =
            index - a * reg.PlaceValue(0) - b * reg.PlaceValue(1) + b * reg.PlaceValue(0) + a * reg.PlaceValue(1);
        ASSERT_NE(swapped, index);
        data[index] = data[swapped] = 8;
        // Six entries hold 8, but only the smaller index of each pair may be reported.
        expected.insert(std::min(index, swapped));
    }
    HeapBuffer buffer = AllocateHeapBuffer(n);
    std::memcpy(buffer.get(), data.data(), n);
    reg.AttachData(std::move(buffer), n);

    std::set<uint64_t> indexes;
    EXPECT_EQ(FindMaxMateIndexes(reg, indexes, 100, false), 8);
    EXPECT_EQ(indexes, expected);
    std::set<std::string> squares;
    for (const uint64_t index : indexes) {
        TChessboard board(false);
        ASSERT_TRUE(IndexToPositionNoPawns(reg, index, board));
        // Insertion fails for a board already seen, so two reported indexes cannot show the same
        // position.
        EXPECT_TRUE(squares.insert(std::string(reinterpret_cast<const char*>(board.squares), 64)).second);
    }
}

// The browse over the type Q held in memory; its longest mates are kMaxMateIndexes.
class MaxMateBrowseTest : public MaxMateIndexesTest {
protected:
    // Decodes the index independently of the browse, to give the 64 squares a step is expected to
    // show.
    std::string SquaresOf(uint64_t index) const
    {
        TChessboard board(false);
        IndexToPositionNoPawns(m_reg, index, board);
        return std::string(reinterpret_cast<const char*>(board.squares), 64);
    }
    static std::string Squares(const TChessboard& board)
    {
        return std::string(reinterpret_cast<const char*>(board.squares), 64);
    }
    MaxMateBrowseState m_state;
    TChessboard m_board{false};
};

TEST_F(MaxMateBrowseTest, ForwardShowsEachLongestMateThenAnswersZero)
{
    InMemory(TypeData());
    for (const uint64_t index : kMaxMateIndexes) {
        EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 6);
        EXPECT_EQ(Squares(m_board), SquaresOf(index));
    }
    // The ordinal counts from one, so it equals the number of positions when the last is shown.
    EXPECT_EQ(m_state.m_llOrdinal, 3);
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 0);
}

TEST_F(MaxMateBrowseTest, BackwardRightAfterTheFirstStepAnswersMinusOneAndChangesNothing)
{
    InMemory(TypeData());
    ASSERT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 6);
    // The iterator, ordinal and board are all compared, because a refused step must not move any
    // of them.
    const auto current = m_state.m_itCurrent;
    const std::string shown = Squares(m_board);
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, false), -1);
    EXPECT_EQ(m_state.m_itCurrent, current);
    EXPECT_EQ(m_state.m_llOrdinal, 1);
    EXPECT_EQ(Squares(m_board), shown);
}

TEST_F(MaxMateBrowseTest, BackwardShowsThePreviousPositionAndForwardGoesOnFromIt)
{
    InMemory(TypeData());
    StepMaxMatePosition(m_state, m_reg, m_board, true);
    StepMaxMatePosition(m_state, m_reg, m_board, true);
    StepMaxMatePosition(m_state, m_reg, m_board, true);
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 0);
    // Answering 0 leaves the browse on the third position, so one step back lands on the second,
    // index 5000, and not on 40000 again.
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, false), 6);
    EXPECT_EQ(Squares(m_board), SquaresOf(5000));
    EXPECT_EQ(m_state.m_llOrdinal, 2);
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 6);
    EXPECT_EQ(Squares(m_board), SquaresOf(40000));
}

TEST_F(MaxMateBrowseTest, AnUnknownEntryCountsAsAMateInOne)
{
    // The cache lists an entry the data hold as unknown.
    OnDisk(TypeData());
    WriteCache(IdxFile(6, {4096, 5000}));
    // The step reports the entry found in the data, not the 6 of the cache header: index 4096
    // holds 255 and yields 1, index 5000 holds 6.
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 1);
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 6);
}

TEST_F(MaxMateBrowseTest, ATypeWithoutPositionsGivesNothingToShow)
{
    InMemory(std::vector<uint8_t>(kPositions, 0));
    // With nothing to show, the two directions still give their own end answers, even though no
    // step has succeeded before.
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, true), 0);
    EXPECT_EQ(StepMaxMatePosition(m_state, m_reg, m_board, false), -1);
}

}  // namespace
