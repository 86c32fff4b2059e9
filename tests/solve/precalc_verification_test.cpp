/*
 * Checks the verification of precalculated mate data at three levels: a single index, a whole run
 * over one data file, and a walk over the material types. The single-index tests plant a stored
 * value in a register in memory, run the worker body and compare the counters, the entry and the
 * log line with the mate recomputed from the position. The whole runs and the walk read files from
 * a scratch folder through the global register manager, so registers are unloaded and the startup
 * directory is put back around them. Entries are set in moves, while IsMateAtIndex and the log use
 * half-moves: a mate in n reads as 2n - 1, and 0 means no mate.
 */
#include "solve/precalc_verification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/position_index.h"
#include "globreg/precalc_file_name.h"
#include "packing/heap_buffer.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/recording_prompt.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

// Size in bytes of a complete Q data file, with one byte for each position index. One byte less
// already counts as the wrong size.
constexpr uint64_t kKqkPositions = 40960;

bool Contains(const std::vector<std::string>& shown, const std::string& part)
{
    for (const std::string& text : shown)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// Counts texts, not occurrences: a text that holds the part twice still adds 1.
size_t CountContaining(const std::vector<std::string>& shown, const std::string& part)
{
    size_t n = 0;
    for (const std::string& text : shown)
        n += text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The worker body on one slot board, with a KQK register whose data are in memory.
class VerifyPrecalculatedPositionTest : public testing::Test {
protected:
    // Zeroed data make every index start as "no mate", so a test sets only the entries that matter
    // to it.
    VerifyPrecalculatedPositionTest()
    {
        const uint64_t n = m_reg.GetPositionCount();
        m_reg.AttachData(AllocateZeroedHeapBuffer(n), n);
    }
    uint64_t IndexOf(const char* position) { return PositionIndexNoPawns(m_reg, BoardOf(position)); }
    VerificationContext Context(bool quiet = true)
    {
        // The values go in by position, so a change in the order of the context's members must be
        // repeated here. The file is only borrowed: m_update keeps ownership and closes it.
        return VerificationContext{m_processed, m_slot.Problem(), m_reg, m_manager, false, m_noBits, false, 0,
            m_decision, quiet, m_reg.TypeName(), m_log, m_logLock, m_faults, m_fixable, m_fixed, m_update.get(), false,
            m_lastReported, m_progressLock, m_reg.GetPositionCount()};
    }
    void Verify(uint64_t index, bool quiet = true)
    {
        // The context is built anew for each call and so picks up the current m_update, while the
        // counters live in the fixture and add up over several calls in one test.
        VerificationContext context = Context(quiet);
        VerifyPrecalculatedPosition(context, index, m_slot.Node());
    }
    // Without a fault there may be no log file at all; that case reads as an empty log.
    std::string Log() { return std::filesystem::exists(m_log) ? ScratchDir::Read(m_log.string()) : std::string(); }

    // Must stay declared before m_log, whose initializer asks it for the folder path.
    ScratchDir m_scratch;
    TGlobalRegister m_reg{KeyOfName("Q")};
    TGlobalRegisterManager m_manager;
    TestPosition m_slot{"Ka1 Qd4 kh8", {.halfMoves = 13, .task = 13, .problem = true}};
    std::atomic<uint64_t> m_processed{0}, m_faults{0}, m_fixable{0}, m_fixed{0}, m_lastReported{0};
    std::atomic<int8_t> m_decision{kFixYes};
    std::vector<bool> m_noBits;
    std::filesystem::path m_log = std::filesystem::path(m_scratch.Path()) / "PrecalcFailuresQ.txt";
    std::mutex m_logLock, m_progressLock;
    // Declared last and so destroyed first: the file is closed before the scratch folder object
    // goes. Null means that the test has no data file to repair.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_update{nullptr, &std::fclose};
};

TEST_F(VerifyPrecalculatedPositionTest, LongerStoredMateIsRepairedToTheRecomputedOne)
{
    // Qb8 mates at once (f = 1); stored as a mate in 3 (c = 5).
    const uint64_t index = IndexOf("Kg6 Qb1 kh8");
    m_reg.SetMateByIndex(index, 3);
    // Mode "rb+" lets a single byte be overwritten in place; a "w" mode would empty the file on
    // opening.
    m_update.reset(std::fopen(m_scratch.Write("update", std::string(kKqkPositions, '\3')).c_str(), "rb+"));
    Verify(index);
    EXPECT_EQ(m_reg.IsMateAtIndex(index), 1);
    EXPECT_EQ(m_faults, 1u);
    EXPECT_EQ(m_fixable, 1u);
    EXPECT_EQ(m_fixed, 1u);
    // Closing flushes the stdio buffer. Read earlier, the file could still show the old '\3'.
    m_update.reset();
    EXPECT_EQ(ScratchDir::Read(m_scratch.File("update"))[index], '\1');
    // The log names the position as the index gives it: the type's symmetry may turn the board.
    const std::string log = Log();
    EXPECT_EQ(log.rfind(std::to_string(index) + ",", 0), 0u) << log;
    // The last two fields are the stored and the recomputed half-moves: 2 * 3 - 1 = 5 against 1.
    EXPECT_EQ(log.substr(log.size() - 5), ",5,1\n") << log;
}

TEST_F(VerifyPrecalculatedPositionTest, StoredMateWithoutRecomputedOneIsLoggedNotRepaired)
{
    // Every successor is stored as "no mate" and White has no mate at once: f = 0 < c = 3.
    const uint64_t index = IndexOf("Ke1 Qd1 ke8");
    // A mate in 2 reads back as 3 half-moves. The index swaps the d and e files of this position,
    // so the log shows Kd1, Qe1 and kd8.
    m_reg.SetMateByIndex(index, 2);
    Verify(index);
    EXPECT_EQ(m_reg.IsMateAtIndex(index), 3);
    EXPECT_EQ(m_faults, 1u);
    // The decision is kFixYes here, so it is the lack of a recomputed mate, not a refusal, that
    // leaves the entry alone.
    EXPECT_EQ(m_fixable, 0u);
    // Mirrored into the king's corner of the board.
    EXPECT_EQ(Log(), std::to_string(index) + ",3k4/8/8/8/8/8/8/3KQ3,3,0\n");
}

TEST_F(VerifyPrecalculatedPositionTest, ConsistentIllegalAndTouchingIndexesAreNotFaults)
{
    struct Case {
        const char* name;
        uint64_t index;
    };
    const Case cases[] = {
        {"NoMateStoredAsNone", IndexOf("Ke1 Qd1 ke8")},
        {"KingsTouch", IndexOf("Kb1 Qh5 kc2")},
        {"BlackKingInCheck", IndexOf("Ka1 Qd4 kd8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two positions that cannot occur with White to move get a mate in 3, a value that
        // would show up as a fault if they were compared. The legal one keeps its 0, which agrees
        // with successors that are all 0.
        if (std::string(c.name) != "NoMateStoredAsNone")
            m_reg.SetMateByIndex(c.index, 3);
        Verify(c.index);
    }
    EXPECT_EQ(m_faults, 0u);
    EXPECT_EQ(Log(), "");
    // Skipped indexes count as processed too, so that progress can reach the total.
    EXPECT_EQ(m_processed, 3u);
}

TEST_F(VerifyPrecalculatedPositionTest, AsksOnceAtTheFirstFaultStoredAsNoMate)
{
    RecordingPrompt prompt(platform::PromptAnswer::No);
    // The question needs both kFixAsk and a run that is not quiet; the fixture's defaults are
    // kFixYes and quiet.
    m_decision = kFixAsk;
    const uint64_t first = IndexOf("Kg6 Qb1 kh8");
    const uint64_t second = IndexOf("Kg6 Qc1 kh8");
    Verify(first, false);
    Verify(second, false);
    EXPECT_EQ(CountContaining(prompt.shown, "Error encountered. Try fix?"), 1u);
    // The answer replaces kFixAsk in the shared decision, which is why the second fault brings no
    // question.
    EXPECT_EQ(m_decision, kFixNo);
    EXPECT_EQ(m_faults, 2u);
    // Fixable counts the faults that have a value to write, even when the user declines the
    // repair.
    EXPECT_EQ(m_fixable, 2u);
    EXPECT_EQ(m_fixed, 0u);
}

TEST_F(VerifyPrecalculatedPositionTest, ThrowsBreakLoopOnStop)
{
    m_slot.Problem().m_ctl.StopAll();
    EXPECT_THROW(Verify(IndexOf("Kg6 Qb1 kh8")), std::runtime_error);
}

TEST_F(VerifyPrecalculatedPositionTest, MateTooLongForOneByteIsNotFixable)
{
    // Every successor stored as a mate in 254 moves: Qd1 and any other move mate in 255, which
    // one-byte data cannot hold (255 is the unknown entry).
    const uint64_t n = m_reg.GetPositionCount();
    for (uint64_t i = 0; i < n; ++i)
        m_reg.SetMateByIndex(i, 254);
    const uint64_t index = IndexOf("Ke1 Qd1 ke8");
    // The loop also set this index to 254. Back at 0 it differs from the recomputed mate in 255
    // and becomes a fault.
    m_reg.SetMateByIndex(index, 0);
    Verify(index);
    EXPECT_EQ(m_faults, 1u);
    EXPECT_EQ(m_fixable, 0u);
    EXPECT_EQ(m_reg.IsMateAtIndex(index), 0);
    // Half-moves are not bound to one byte in the log: 2 * 255 - 1 = 509.
    EXPECT_NE(Log().find(",0,509\n"), std::string::npos) << Log();
}

TEST_F(VerifyPrecalculatedPositionTest, SummaryRegisterIsNeverRepaired)
{
    const uint64_t n = m_reg.GetPositionCount();
    // Summary data pack four positions into a byte, hence n / 4 bytes. This buffer takes the place
    // of the one attached by the constructor.
    m_reg.AttachData(AllocateZeroedHeapBuffer(n / 4), n / 4);
    m_reg.SetSummaryMode(true);
    const uint64_t index = IndexOf("Kg6 Qb1 kh8");
    Verify(index);
    EXPECT_EQ(m_faults, 1u);
    EXPECT_EQ(m_fixable, 0u);
    // Every byte is compared, since a full-size write at this index would land in the wrong place.
    // ASSERT stops at the first difference instead of printing thousands.
    for (uint64_t i = 0; i < n / 4; ++i)
        ASSERT_EQ(m_reg.Data()[i], 0) << i;
}

// Whole runs on data files in a scratch folder.
class VerifyPrecalculatedDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousStartup = PrecalcStartupDirectory();
        SetPrecalcStartupDirectory(m_scratch.Path());
        std::filesystem::create_directory(m_scratch.File("Precalc"));
        m_options = {UseDataPackedForRandomAccess, GlobalRegisterForceDiskAccess, MaxMemRatioForTempReg};
        m_language = LanguageId;
        LanguageId = 1;
        // Registers loaded by an earlier test would otherwise be used in place of the files in
        // this scratch folder.
        GlobalRegisterManager().UnloadAll(false);
    }
    void TearDown() override
    {
        LanguageId = m_language;
        // Registers must be dropped while their scratch files still exist; m_scratch is destroyed
        // only after TearDown.
        GlobalRegisterManager().UnloadAll(false);
        SetPrecalcStartupDirectory(m_previousStartup);
    }
    TPrecalcVerifyRequest Request(bool quiet)
    {
        TPrecalcVerifyRequest request;
        request.board = &m_board.Node();
        request.quiet = quiet;
        // By default a run leaves the data file as it is; a test that wants repairs sets kFixYes
        // itself.
        request.fixDecision = kFixNo;
        request.logDirectory = m_scratch.Path();
        return request;
    }
    // The indexes follow the order in which SetUp saved the three options. This only compares:
    // putting them back is expected of the run, also when it ends early.
    void ExpectOptionsRestored()
    {
        EXPECT_EQ(UseDataPackedForRandomAccess, m_options[0]);
        EXPECT_EQ(GlobalRegisterForceDiskAccess, m_options[1]);
        EXPECT_EQ(MaxMemRatioForTempReg, m_options[2]);
    }

    ScratchDir m_scratch;
    std::filesystem::path m_previousStartup;
    std::array<uint8_t, 3> m_options{};
    int32_t m_language = 0;
    TestPosition m_board{"Ka1 Qd4 kh8", {.halfMoves = 13, .task = 13}};
};

// A data file with unknown flag bits gives no information; one of the wrong size is named and
// still verified where it reaches, as the loader uses it.
TEST_F(VerifyPrecalculatedDataTest, DamagedDataFileIsNamed)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool noData;
    };
    // The second file has the full size, so its first byte is the only thing wrong with it.
    const Case cases[] = {
        {"WrongSize", std::string(kKqkPositions - 1, '\0'), false},
        {"UnknownFlagBits", std::string(1, '\x40') + std::string(kKqkPositions - 1, '\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scratch.Write("Precalc/Q.precalc", c.bytes);
        RecordingPrompt prompt(platform::PromptAnswer::Cancel);
        const TPrecalcVerifyResult result = VerifyPrecalculatedData(Request(false));
        EXPECT_EQ(result.noData, c.noData);
        EXPECT_EQ(result.checked, !c.noData);
        EXPECT_TRUE(Contains(prompt.shown, "seems")) << testing::PrintToString(prompt.shown);
        EXPECT_EQ(Contains(prompt.shown, "No information about positions of this type"), c.noData);
        ExpectOptionsRestored();
        // Both cases use the same path, so the register must go before the next file can be read.
        GlobalRegisterManager().UnloadAll(false);
    }
}

TEST_F(VerifyPrecalculatedDataTest, RefusedWhileASolveRunsOrARegisterIsUsed)
{
    m_scratch.Write("Precalc/Q.precalc", std::string(kKqkPositions, '\0'));
    TPrecalcVerifyRequest request = Request(true);
    request.solveRunning = true;
    EXPECT_TRUE(VerifyPrecalculatedData(request).refused);

    TGlobalRegisterUse used(GlobalRegisterManager(),
        GetGlobalSubregisterUnchecked(GlobalRegisterManager(), m_board.Node()));
    // Without a loaded register in use, the refusal below would prove nothing.
    ASSERT_NE(used.Get(), nullptr);
    request.solveRunning = false;
    const TPrecalcVerifyResult result = VerifyPrecalculatedData(request);
    EXPECT_TRUE(result.refused);
    EXPECT_FALSE(result.checked);
    // A refused run must not unload a register that someone still holds.
    EXPECT_TRUE(used.Get()->IsLoaded());
}

TEST_F(VerifyPrecalculatedDataTest, SecondPassWithItsLogPresentChecksNothing)
{
    m_scratch.Write("Precalc/Q.precalc", std::string(kKqkPositions, '\0'));
    // The first log turns the run into a second pass, and the log of that second pass then stops
    // it before anything is checked.
    m_scratch.Write("PrecalcFailuresQ.txt", "12,8/8/8/8/8/8/8/8,0,1\n");
    m_scratch.Write("PrecalcFailuresQ_pass2.txt", "12,8/8/8/8/8/8/8/8,0,1\n");
    RecordingPrompt prompt(platform::PromptAnswer::Yes);
    const TPrecalcVerifyResult result = VerifyPrecalculatedData(Request(false));
    EXPECT_FALSE(result.checked);
    EXPECT_EQ(result.message,
        "Istnieje plik 2-giego passu PrecalcFailuresQ_pass2.txt\n\n Zmerge'uj go ręcznie z plikiem 1-szego passu "
        "PrecalcFailuresQ.txt");
    ExpectOptionsRestored();
}

TEST_F(VerifyPrecalculatedDataTest, SecondPassChecksTheLoggedIndexesAndThoseStoredAsNone)
{
    // Everything stored as a mate in 1 but two indexes: a logged one (a mate at once, stored as
    // a mate in 3) and one stored as 0. Indexes stored as a mate in 1 and not logged are skipped.
    std::string data(kKqkPositions, '\1');
    // The index depends on the type alone, so a register without data is enough to compute it.
    const uint64_t logged = PositionIndexNoPawns(TGlobalRegister(KeyOfName("Q")), BoardOf("Kg6 Qb1 kh8"));
    const uint64_t none = PositionIndexNoPawns(TGlobalRegister(KeyOfName("Q")), BoardOf("Kg6 Qc1 kh8"));
    // Index 0 departs from the fill value as well. The first byte of the file also carries flag
    // bits, and the total of 2 faults shows that this entry adds none.
    data[0] = 0;
    data[logged] = 3;
    data[none] = 0;
    m_scratch.Write("Precalc/Q.precalc", data);
    // A line without a number and one with an index beyond 40960 must both be passed over. The "x"
    // in the good line shows that its position text is not needed.
    m_scratch.Write("PrecalcFailuresQ.txt", "junk line\n99999999,x,0,0\n" + std::to_string(logged) + ",x,5,1\n");
    RecordingPrompt prompt(platform::PromptAnswer::Yes);
    TPrecalcVerifyRequest request = Request(false);
    request.fixDecision = kFixYes;
    const TPrecalcVerifyResult result = VerifyPrecalculatedData(request);
    ASSERT_TRUE(result.checked) << result.message;
    EXPECT_EQ(result.faults, 2u);
    EXPECT_EQ(result.fixed, 2u);
    // Read from disk after the run: the repairs must reach the file and not just the register in
    // memory.
    const std::string file = ScratchDir::Read(m_scratch.File("Precalc/Q.precalc"));
    EXPECT_EQ(file[logged], '\1');
    EXPECT_EQ(file[none], '\1');
    const std::string pass2 = ScratchDir::Read(m_scratch.File("PrecalcFailuresQ_pass2.txt"));
    EXPECT_NE(pass2.find(std::to_string(logged) + ","), std::string::npos);
    EXPECT_EQ(result.status, "Complete (2 fault(s) found, 2 fixable, 2 fixed)");
    ExpectOptionsRestored();
}

TEST(VerifyAllPrecalculatedData, ListsMissingTypesButNotExemptOnes)
{
    ScratchDir scratch;
    const std::filesystem::path previous = PrecalcStartupDirectory();
    SetPrecalcStartupDirectory(scratch.Path());
    std::filesystem::create_directory(scratch.File("Precalc"));
    scratch.Write("Precalc/Q.precalc", std::string(kKqkPositions, '\0'));
    // A cut copy of R's data is no data.
    scratch.Write("Precalc/R.precalc", std::string(100, '\0'));
    GlobalRegisterManager().UnloadAll(false);
    TPrecalcWalkRequest request;
    request.askAfterGroups = false;
    const TPrecalcWalkResult walk = VerifyAllPrecalculatedData(request);
    // The global state is put back before the first ASSERT, which would leave the test at once on
    // failure.
    GlobalRegisterManager().UnloadAll(false);
    SetPrecalcStartupDirectory(previous);

    // The groups run by number of men, those without pawns first: entry 0 has three men, entry 1
    // four, and entry 5 starts the groups with pawns.
    ASSERT_EQ(walk.missing.size(), 10u);
    EXPECT_EQ(walk.missing[0].men, 3);
    EXPECT_FALSE(walk.missing[0].pawns);
    // Q has data, R only a cut file; B and N are never listed.
    EXPECT_EQ(walk.missing[0].names, (std::vector<std::string>{"R"}));
    EXPECT_EQ(walk.missing[5].names, (std::vector<std::string>{"P"}));
    const std::vector<std::string>& four = walk.missing[1].names;
    // QR has no file here and must be listed, while NN and Bq are exempt and must not be.
    EXPECT_NE(std::find(four.begin(), four.end(), "QR"), four.end());
    EXPECT_EQ(std::find(four.begin(), four.end(), "NN"), four.end());
    EXPECT_EQ(std::find(four.begin(), four.end(), "Bq"), four.end());
}

}  // namespace
