#include "solve/precalc_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/precalc_file_name.h"
#include "globreg/register_loader.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"

namespace {

constexpr uint64_t kKqkPositions = 40960;
// The longest mate of king and queen against king with White to move.
constexpr uint16_t kKqkLongestMate = 10;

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

TEST_F(PrecalcGenerationTest, KqkIsGeneratedExactAndPackedAlike)
{
    // A stale packed file of the type is replaced.
    std::filesystem::create_directory(m_scratch.File("Precalc"));
    m_scratch.Write("Precalc/Q.precalc.packed.lzw", "stale");

    const TPrecalcGenerateResult generated = GeneratePrecalculatedData("Q");
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_EQ(generated.positions, kKqkPositions);
    EXPECT_EQ(generated.longestMate, kKqkLongestMate);
    EXPECT_EQ(generated.faults, 0u);
    EXPECT_GE(generated.passes, 2u);
    const std::string data = ScratchDir::Read(m_scratch.File("Precalc/Q.precalc"));
    ASSERT_EQ(data.size(), kKqkPositions);
    EXPECT_EQ(data[0], '\0');

    // The stored mates agree with the exact search.
    TPrecalcCheckRequest sample;
    sample.sample = 300;
    const TPrecalcCheckResult checked = CheckPrecalculatedData("Q", sample);
    ASSERT_TRUE(checked.ok) << checked.error;
    EXPECT_EQ(checked.checked, 300u);
    EXPECT_TRUE(checked.mismatches.empty()) << testing::PrintToString(checked.mismatches);

    // The packed version answers as the plain file does, at every index.
    TGlobalRegisterManager manager;
    manager.SetMemoryQuota(uint64_t(1) << 30);
    TGlobalRegister packed(KeyOfName("Q"));
    ASSERT_TRUE(CreatePackedBuffer(manager, packed, m_scratch.File("Precalc/Q.precalc.packed.lzw"), false, true));
    ASSERT_TRUE(packed.IsRandomAccessPacked());
    for (uint64_t index = 0; index < kKqkPositions; ++index)
        ASSERT_EQ(packed.IsMateAtIndex(index), HalfMovesOfStoredMate(static_cast<uint8_t>(data[index]), 1)) << index;
}

TEST_F(PrecalcGenerationTest, TypeWithoutMatesNeedsOnePass)
{
    // A lone bishop never mates: the first pass finds nothing to repair.
    const TPrecalcGenerateResult generated = GeneratePrecalculatedData("B");
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_EQ(generated.passes, 1u);
    EXPECT_EQ(generated.longestMate, 0);
    EXPECT_TRUE(std::filesystem::exists(m_scratch.File("Precalc/B.precalc.packed.lzw")));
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
