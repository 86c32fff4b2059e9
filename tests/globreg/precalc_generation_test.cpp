#include "solve/precalc_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_loader.h"
#include "platform/atomic_file.h"
#include "problems/program_options.h"
#include "support/refused_writes.h"
#include "support/scratch_dir.h"

namespace {

class PrecalcGenerationTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousStartup = PrecalcStartupDirectory();
        SetPrecalcStartupDirectory(m_scratch.Path());
        m_options = {UseDataPackedForRandomAccess, GlobalRegisterForceDiskAccess};
        GlobalRegisterManager().UnloadAll(false);
    }
    void TearDown() override
    {
        GlobalRegisterManager().UnloadAll(false);
        UseDataPackedForRandomAccess = m_options[0];
        GlobalRegisterForceDiskAccess = m_options[1];
        SetPrecalcStartupDirectory(m_previousStartup);
    }

    ScratchDir m_scratch;
    std::filesystem::path m_previousStartup;
    std::array<uint8_t, 2> m_options{};
};

// A generated type and the longest mate of its data, in moves.
struct GeneratedType {
    const char* name;
    uint64_t positions;
    uint16_t longestMate;
};

class SmallTypeGeneration : public PrecalcGenerationTest, public testing::WithParamInterface<GeneratedType> {};

TEST_P(SmallTypeGeneration, IsExactVerifiedAndPackedAlike)
{
    const GeneratedType& type = GetParam();
    const std::string file = std::string("Precalc/") + type.name + ".precalc";
    // A stale packed file of the type is replaced.
    std::filesystem::create_directory(m_scratch.File("Precalc"));
    m_scratch.Write(file + ".packed.lzw", "stale");

    const TPrecalcGenerateResult generated = GeneratePrecalculatedData(type.name);
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_EQ(generated.positions, type.positions);
    EXPECT_EQ(generated.longestMate, type.longestMate);
    const std::string data = ScratchDir::Read(m_scratch.File(file));
    ASSERT_EQ(data.size(), type.positions);
    EXPECT_EQ(data[0], '\0');

    // Every value is what an ordinary verification pass recomputes from its successors.
    const TPrecalcVerifySummary verified = VerifyPrecalculatedType(type.name);
    ASSERT_TRUE(verified.ok) << verified.error;
    EXPECT_EQ(verified.faults, 0u) << verified.status;
    EXPECT_EQ(verified.longestMate, type.longestMate);

    // The stored mates agree with the exact search.
    TPrecalcCheckRequest sample;
    sample.sample = 40;
    const TPrecalcCheckResult checked = CheckPrecalculatedData(type.name, sample);
    ASSERT_TRUE(checked.ok) << checked.error;
    EXPECT_EQ(checked.checked, 40u);
    EXPECT_TRUE(checked.mismatches.empty()) << testing::PrintToString(checked.mismatches);

    // The packed version answers as the plain file does, at every index.
    TGlobalRegisterManager manager;
    manager.SetMemoryQuota(uint64_t(1) << 30);
    TGlobalRegister packed(KeyOfName(type.name));
    ASSERT_TRUE(CreatePackedBuffer(manager, packed, m_scratch.File(file + ".packed.lzw"), false, true));
    ASSERT_TRUE(packed.IsRandomAccessPacked());
    for (uint64_t index = 0; index < type.positions; ++index)
        ASSERT_EQ(packed.IsMateAtIndex(index), HalfMovesOfStoredMate(static_cast<uint8_t>(data[index]), 1)) << index;
}

// King and queen, king and rook against the king: the longest mates are 10 and 16 moves.
constexpr GeneratedType kSmallTypes[] = {{"Q", 40960, 10}, {"R", 40960, 16}};
INSTANTIATE_TEST_SUITE_P(Generation, SmallTypeGeneration, testing::ValuesIn(kSmallTypes),
    [](const testing::TestParamInfo<GeneratedType>& param) { return std::string(param.param.name); });

// Whole four-men types under the sanitizers take minutes: the "long" set (ctest -L long). Each
// generates the types it needs first and must find the known longest mate.
struct LongGeneratedType {
    const char* name;
    std::vector<std::string> needed;
    uint64_t positions;
    uint16_t longestMate;
};

class LongRunPrecalcGeneration : public PrecalcGenerationTest, public testing::WithParamInterface<LongGeneratedType> {};

TEST_P(LongRunPrecalcGeneration, FindsTheKnownLongestMate)
{
    const LongGeneratedType& type = GetParam();
    for (const std::string& needed : type.needed)
        ASSERT_TRUE(GeneratePrecalculatedData(needed).ok) << needed;
    const TPrecalcGenerateResult generated = GeneratePrecalculatedData(type.name);
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_EQ(generated.positions, type.positions);
    EXPECT_EQ(generated.longestMate, type.longestMate);
    TPrecalcCheckRequest sample;
    sample.sample = 40;
    const TPrecalcCheckResult checked = CheckPrecalculatedData(type.name, sample);
    ASSERT_TRUE(checked.ok) << checked.error;
    EXPECT_TRUE(checked.mismatches.empty()) << testing::PrintToString(checked.mismatches);
}

const LongGeneratedType kLongTypes[] = {
    {"P", {"Q", "R"}, 98304, 28},
    {"BN", {}, 2621440, 33},
    {"Rn", {"R"}, 2621440, 40},
    {"Qr", {"Q", "R"}, 2621440, 35},
};
INSTANTIATE_TEST_SUITE_P(LongRunGeneration, LongRunPrecalcGeneration, testing::ValuesIn(kLongTypes),
    [](const testing::TestParamInfo<LongGeneratedType>& param) { return std::string(param.param.name); });

TEST_F(PrecalcGenerationTest, LoneBishopNeverMates)
{
    const TPrecalcGenerateResult generated = GeneratePrecalculatedData("B");
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_EQ(generated.longestMate, 0);
    EXPECT_TRUE(std::filesystem::exists(m_scratch.File("Precalc/B.precalc.packed.lzw")));
}

// A type has data with a whole plain file (one byte for each of its positions) or a packed file;
// a cut plain file (an interrupted copy) is no data.
TEST_F(PrecalcGenerationTest, MissingTypesAreThoseWithoutAWholeDataFile)
{
    const std::vector<std::string>& all = ThreeAndFourMenTypes();
    ASSERT_EQ(all.size(), 33u);
    EXPECT_EQ(MissingPrecalcTypes(all), all);
    std::filesystem::create_directory(m_scratch.File("Precalc"));
    m_scratch.Write("Precalc/Q.precalc", std::string(40960, '\0'));
    m_scratch.Write("Precalc/R.precalc", std::string(40959, '\0'));
    m_scratch.Write("Precalc/P.precalc", "");
    m_scratch.Write("Precalc/Pq_.precalc.packed.lzw", "");
    const std::vector<std::string> missing = MissingPrecalcTypes(all);
    EXPECT_EQ(missing.size(), 31u);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "Q"), 0);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "Pq"), 0);
    EXPECT_EQ(missing.front(), "R");
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "P"), 1);
}

TEST_F(PrecalcGenerationTest, EveryTypeOfTheListComesAfterTheTypesItLeadsInto)
{
    const std::vector<std::string>& all = ThreeAndFourMenTypes();
    auto place = [&](const std::string& name) { return std::find(all.begin(), all.end(), name) - all.begin(); };
    const std::string order = "QRBNPqrbnp";
    for (const std::string& type : all) {
        // A man fewer, or a pawn promoted to a queen or a rook: the types with data it leads into.
        std::vector<std::string> next;
        for (size_t i = 0; i < type.size(); ++i) {
            next.push_back(type.substr(0, i) + type.substr(i + 1));
            if (type[i] == 'P' || type[i] == 'p')
                for (const char kind : std::string(type[i] == 'P' ? "QR" : "qr"))
                    next.push_back(type.substr(0, i) + kind + type.substr(i + 1));
        }
        for (std::string name : next) {
            std::sort(name.begin(), name.end(), [&](char a, char b) { return order.find(a) < order.find(b); });
            if (place(name) < static_cast<long>(all.size())) {
                EXPECT_LT(place(name), place(type)) << name << " before " << type;
            }
        }
    }
}

TEST_F(PrecalcGenerationTest, CheckNamesAnIndexWherePackedAndPlainDiffer)
{
    ASSERT_TRUE(GeneratePrecalculatedData("Q").ok);
    const std::string file = m_scratch.File("Precalc/Q.precalc");
    const std::string good = ScratchDir::Read(file);
    ASSERT_EQ(good.size(), 40960u);
    TPrecalcCheckRequest sample;
    sample.sample = 1;
    // The first element after the flags, one in the middle of a block, the last of the data.
    for (const size_t index : {size_t(1), size_t(20000), good.size() - 1}) {
        std::string changed = good;
        changed[index] = static_cast<char>(good[index] == 5 ? 6 : 5);
        m_scratch.Write("Precalc/Q.precalc", changed);
        const TPrecalcCheckResult checked = CheckPrecalculatedData("Q", sample);
        ASSERT_TRUE(checked.ok) << checked.error;
        EXPECT_TRUE(checked.packedCompared);
        ASSERT_FALSE(checked.mismatches.empty()) << index;
        EXPECT_EQ(checked.mismatches[0].rfind(std::to_string(index) + " packed: ", 0), 0u) << checked.mismatches[0];
        EXPECT_NE(checked.mismatches[0].find(", plain: " + std::to_string(changed[index])), std::string::npos)
            << checked.mismatches[0];
    }
    m_scratch.Write("Precalc/Q.precalc", good);
    const TPrecalcCheckResult checked = CheckPrecalculatedData("Q", sample);
    ASSERT_TRUE(checked.ok) << checked.error;
    EXPECT_TRUE(checked.mismatches.empty()) << testing::PrintToString(checked.mismatches);
}

// Fails the writes of every commit after the first.
int g_nCommits = 0;
void RefuseLaterCommits(std::FILE* file)
{
    if (++g_nCommits > 1)
        RefuseWrites(file);
}

// A packed file that cannot be replaced (a full disk after the plain file was written) goes, so
// that the new plain file is read rather than the old packed data.
TEST_F(PrecalcGenerationTest, PackedFileThatCannotBeReplacedGoes)
{
    std::filesystem::create_directory(m_scratch.File("Precalc"));
    m_scratch.Write("Precalc/R.precalc.packed.lzw", "old packed data");
    g_nCommits = 0;
    const platform::AtomicFileCommitHook previous = platform::InstallAtomicFileCommitHook(&RefuseLaterCommits);
    const TPrecalcGenerateResult generated = GeneratePrecalculatedData("R");
    platform::InstallAtomicFileCommitHook(previous);
    EXPECT_FALSE(generated.ok);
    EXPECT_NE(generated.error.find("R.precalc.packed.lzw"), std::string::npos) << generated.error;
    EXPECT_EQ(ScratchDir::Read(m_scratch.File("Precalc/R.precalc")).size(), 40960u);
    EXPECT_FALSE(std::filesystem::exists(m_scratch.File("Precalc/R.precalc.packed.lzw")));
}

TEST_F(PrecalcGenerationTest, RefusesNamesItCannotGenerate)
{
    for (const char* name : {"", "QRBN", "K", "Qx"})
        EXPECT_FALSE(GeneratePrecalculatedData(name).ok) << name;
}

TEST_F(PrecalcGenerationTest, SuccessorTypeWithoutDataStopsTheRunNamingThePosition)
{
    // KRKr: a capture of the rook leads into R, which has no data and whose material leaves the
    // question open.
    const TPrecalcGenerateResult generated = GeneratePrecalculatedData("Rr");
    EXPECT_FALSE(generated.ok);
    EXPECT_EQ(generated.error.rfind("Register not found or loaded for position ", 0), 0u) << generated.error;
}

}  // namespace
