/*
 * Checks how GetPrecalcFileName builds a path from a register, a file kind, the details flag and
 * the choice between the start-up directory and PrecalcPath. Both places are process-wide
 * settings, so the fixture saves them, sets its own values before each test and restores the old
 * ones afterwards. Only paths are compared and no precalc data is loaded, yet a men folder present
 * on disk changes the expected answer.
 */
#include "globreg/precalc_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "globreg/custom_type.h"
#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

namespace fs = std::filesystem;

// The start-up directory and PrecalcPath of one test, put back afterwards.
class PrecalcFileNameTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousDirectory = PrecalcStartupDirectory();
        m_previousPath = PrecalcPath;
        SetPrecalcStartupDirectory(m_scratch.Path());
        PrecalcPath.clear();
    }
    void TearDown() override
    {
        SetPrecalcStartupDirectory(m_previousDirectory);
        PrecalcPath = m_previousPath;
    }
    fs::path D() const { return fs::path(m_scratch.Path()); }

    // gtest destroys the fixture after TearDown, so the start-up directory is switched back while
    // this object still exists.
    ScratchDir m_scratch;
    fs::path m_previousDirectory;
    std::string m_previousPath;
};

TEST_F(PrecalcFileNameTest, PlainTypeLivesInItsMenFolderWhenThereIsOne)
{
    const TGlobalRegister reg(KeyOfName("Qr"));
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false), D() / "Precalc" / "Qr_.precalc");
    // The folder name counts the kings too: Qr is two men plus two kings, without pawns. The same
    // register then gives a new path, so the folder is looked up on the call, not when the
    // register is built.
    fs::create_directories(D() / "Precalc" / "4pieces-pawns");
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false),
        D() / "Precalc" / "4pieces-pawns" / "Qr_.precalc");
    // A file of that name is no folder.
    const TGlobalRegister pawns(KeyOfName("Pp"));
    // Precalc already exists from create_directories above; this puts an empty file exactly where
    // the men folder of Pp would be.
    m_scratch.Write("Precalc/4pieces+pawns", "");
    EXPECT_EQ(GetPrecalcFileName(pawns, PrecalcFileKind::Plain, false, false), D() / "Precalc" / "Pp_.precalc");
}

TEST_F(PrecalcFileNameTest, KindsAndDetailsAppendTheirExtensions)
{
    const TGlobalRegister reg(KeyOfName("Qr"));
    const fs::path base = D() / "Precalc";
    struct Case {
        PrecalcFileKind kind;
        bool details;
        const char* file;
    };
    // The suffix order is fixed: .details directly follows .precalc, then come .packed and the
    // compression. No men folder exists here, so the files lie directly in Precalc.
    const Case cases[] = {
        {PrecalcFileKind::Plain, true, "Qr_.precalc.details"},
        {PrecalcFileKind::Lz4, false, "Qr_.precalc.lz4"},
        {PrecalcFileKind::PackedLzw, false, "Qr_.precalc.packed.lzw"},
        {PrecalcFileKind::PackedLz4, false, "Qr_.precalc.packed.lz4"},
        {PrecalcFileKind::PackedLzw, true, "Qr_.precalc.details.packed.lzw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrecalcFileName(reg, c.kind, c.details, false), base / c.file) << c.file;
}

TEST_F(PrecalcFileNameTest, PrecalcPathNameIsEmptyWhileTheOptionIs)
{
    const TGlobalRegister reg(KeyOfName("Qr"));
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, true), fs::path());
    // The option replaces the start-up directory together with its Precalc folder. The directory
    // is not created here, so the name does not depend on it existing.
    PrecalcPath = (D() / "elsewhere").string();
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Lz4, false, true), D() / "elsewhere" / "Qr_.precalc.lz4");
}

TEST_F(PrecalcFileNameTest, ExplicitNameOfAnotherKindNamesNoFile)
{
    TGlobalRegister reg(KeyOfName("Qr"));
    reg.SetExplicitFileName("x.precalc");
    // A mismatch still yields a non-empty path, the explicit name with _SKIPTHIS appended, so an
    // empty result is not the sign to test for.
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::PackedLzw, false, false), D() / "x.precalc_SKIPTHIS");
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false), D() / "x.precalc");
    reg.SetExplicitFileName("CustomPrecalc/P_no_move.precalc.lz4");
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Lz4, false, false), D() / "CustomPrecalc/P_no_move.precalc.lz4");
}

TEST_F(PrecalcFileNameTest, CustomTypeLivesInCustomPrecalc)
{
    const TChessboard board = BoardOf("Kh1 Qa1 Pe4 ka8 pe5 pg6 pg4");
    // Counting from a1 = 0, 28 is e4 and 36 is e5: the fixed pawns that end the name as +Pe4+p_e5.
    // The key's mask and the register must be given the same set.
    const std::set<uint8_t> fixed = {28, 36};
    const TGlobalRegister reg(CustomTypeKey(board, SquareMask(fixed), 0), board, fixed);
    // Seven men with pawns match this folder, yet the expected path passes it by: a custom type
    // stays directly in CustomPrecalc.
    fs::create_directories(D() / "CustomPrecalc" / "7pieces+pawns");
    EXPECT_EQ(GetPrecalcFileName(reg, PrecalcFileKind::Plain, false, false),
        D() / "CustomPrecalc" / "KQk_p_(g7)p_(g6)+Pe4+p_e5.precalc");
}

}  // namespace
