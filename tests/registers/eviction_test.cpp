/*
 * Checks how large a register may grow on a given machine and what the temporary register gives up
 * when it has to make room. The limit tests fake the physical memory, then build a new register
 * and read the limits it reports. The eviction tests put a problem's register under a fake clock,
 * fill the main table and the sub-registers with numbered positions, and call the removal
 * functions directly. What went is read back from counters and lookups, and in some tests from
 * registerInfo.log in a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/memory.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_test_support.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// Together these two values select one sub-register. Lookups with 0, 0 name a pair that no test
// here fills, so their answers come from the main table.
constexpr uint32_t kSet = 0x41;
constexpr int32_t kKey = 3;

// The temporary-register limit of a machine with `bytes` of memory, for the life of a scope.
class MachineScope {
public:
    // The members are initialized in declaration order and before the body runs, so m_previous
    // holds the old limit by the time the body replaces it. ComputeTempRegisterLimitMB has to come
    // after m_memory, because it must see the faked memory.
    MachineScope(uint64_t bytes, uint8_t ratio) : m_memory(bytes), m_previous(GetTempRegisterLimitMB())
    {
        SetTempRegisterLimitMB(ComputeTempRegisterLimitMB(ratio));
    }
    // The limit is put back first; m_memory is destroyed after this body and ends the faked
    // memory.
    ~MachineScope() { SetTempRegisterLimitMB(m_previous); }

private:
    platform::ScopedPhysicalMemory m_memory;
    uint32_t m_previous;
};

// Member order matters: the fake clock is in place before the problem is built and outlives it,
// and reg can only bind once problem exists.
struct Fixture {
    platform::FakeClock clock{1000};
    platform::ScopedClock clockScope{clock};
    TChessProblem problem;
    TRegister& reg = problem.m_regTemporary;
    Fixture() { reg.SetHashTableSize(256, true); }
    // Lets the next eviction run.
    void Later() { clock.Advance(100); }
};

}  // namespace

TEST(ComputeMemoryLimits, SixteenGigabytesAtTwentyPercent)
{
    MachineScope machine(16ULL << 30, 20);
    // 16 GiB are 16384 MB; 20 % of that is 3276.8, cut to 3276.
    EXPECT_EQ(GetTempRegisterLimitMB(), 3276u);
    TChessboardRegister<bool> reg;
    // The three figures follow from each other: 3276 * 2^20 = 3435134976, 73 % of that rounded
    // down is 2507648532, and divided by 96 this gives 26121338.
    EXPECT_EQ(reg.GetMemoryLimit(), 3435134976u);
    EXPECT_EQ(reg.GetUsableMemory(), 2507648532u);
    EXPECT_EQ(reg.GetCapacity(), 26121338u);
}

TEST(ComputeMemoryLimits, TheLimitIsNeverMoreThanThePhysicalMemory)
{
    MachineScope machine(1ULL << 30, 20);
    // Overrides the 20 % share with four times the machine's memory. The scope still restores the
    // limit that was set before the test.
    SetTempRegisterLimitMB(4096);
    TChessboardRegister<bool> reg;
    EXPECT_EQ(reg.GetMemoryLimit(), 1ULL << 30);
}

TEST(ComputeMemoryLimits, LargeMachinesSaturateInsteadOfWrapping)
{
    {
        // 4 TiB at 20 %: 6.7 billion entries, which a 32-bit cut would wrap.
        MachineScope machine(4ULL << 40, 20);
        TChessboardRegister<bool> reg;
        EXPECT_EQ(reg.GetCapacity(), kMaxRegisterCapacity);
        EXPECT_LT(reg.GetCapacity(), static_cast<uint32_t>(INT32_MAX));
    }
    {
        MachineScope machine(1ULL << 62, 100);
        // 2^62 bytes are 2^42 MB, too many for the 32-bit limit, so it stops at this value instead
        // of keeping the low bits.
        EXPECT_EQ(GetTempRegisterLimitMB(), 0xFFFFFFFEu);
        TChessboardRegister<bool> reg;
        // The shift needs 64 bits, as the result is just under 2^52. That is below the 2^62 bytes
        // of memory, so the cap at physical memory does not come into play.
        EXPECT_EQ(reg.GetMemoryLimit(), uint64_t{0xFFFFFFFEu} << 20);
        EXPECT_EQ(reg.GetCapacity(), kMaxRegisterCapacity);
    }
}

TEST(TAggregatedTemporaryChessboardRegister, RemoveNMoversKeepsSubregisterNoMatesTwoHalfMovesLonger)
{
    // The pairs in the comments below are the half-move counts stored for mate and for no mate.
    // With argument 5 the main table loses entries whose counts are both at most 5, while in a
    // sub-register the no-mate count may be at most 3.
    Fixture f;
    const TSquares own[] = {NumberedPosition(1), NumberedPosition(2), NumberedPosition(3)};
    f.reg.Insert(5, own[0].data(), true);                                             // (5, 0): removed
    f.reg.Insert(5, own[1].data(), false);                                            // (0, 5): removed
    f.reg.Insert(7, own[2].data(), false);                                            // (0, 7): kept
    f.reg.InsertIntoSubregister(3, NumberedPosition(4).data(), kSet, kKey);           // (0, 3): removed
    f.reg.InsertIntoSubregister(5, NumberedPosition(5).data(), kSet, kKey);           // (0, 5): kept
    f.reg.InsertIntoSubregisterEx(5, NumberedPosition(6).data(), kSet, kKey, false);  // (5, 0): removed
    // Two entries go from the main table and two from the sub-register, and the result is the sum
    // of both.
    EXPECT_EQ(f.reg.RemoveNMovers(5), 4u);
    EXPECT_EQ(f.reg.GetTableCount(), 1);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 1);
    EXPECT_EQ(f.reg.Lookup(7, own[2].data(), 0, 0), TRegister::kNoMate);
    // The position is known only to the sub-register, so the answer is kDoubtful and not kNoMate.
    EXPECT_EQ(f.reg.Lookup(5, NumberedPosition(5).data(), kSet, kKey), TRegister::kDoubtful);
}

TEST(TAggregatedTemporaryChessboardRegister, ASubregisterProtectedTwiceSurvivesTwoRemovals)
{
    Fixture f;
    f.reg.InsertIntoSubregister(9, NumberedPosition(1).data(), kSet, kKey);
    f.reg.InsertIntoSubregister(9, NumberedPosition(2).data(), kSet, kKey);
    f.reg.ProtectSubproblem(kSet, kKey);
    f.reg.ProtectSubproblem(kSet, kKey);
    // A removal that meets a protection uses up one count and removes nothing. Two protections
    // therefore cover two calls, and the third call takes both entries.
    EXPECT_EQ(f.reg.RemoveDoubtful(kSet, kKey), 0u);
    EXPECT_EQ(f.reg.RemoveDoubtful(kSet, kKey), 0u);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 2);
    EXPECT_EQ(f.reg.RemoveDoubtful(kSet, kKey), 2u);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 0);
    EXPECT_EQ(f.reg.Subregisters().size(), 1u);  // emptied, still there
    EXPECT_EQ(f.reg.Subregisters().begin()->second->GetTableCount(), 0);
}

TEST(TAggregatedTemporaryChessboardRegister, RemoveAllDoubtfulSparesProtectedAndUnlistedSubregisters)
{
    Fixture f;
    f.reg.InsertIntoSubregister(9, NumberedPosition(1).data(), 1, 0);  // listed with count 0
    f.reg.InsertIntoSubregister(9, NumberedPosition(2).data(), 2, 0);  // protected
    f.reg.InsertIntoSubregister(9, NumberedPosition(3).data(), 3, 0);  // never listed
    // Removes entry 1 and leaves the pair listed with count 0. The next line has to insert again,
    // or RemoveAllDoubtful would find nothing to remove there.
    f.reg.RemoveDoubtful(1, 0);
    f.reg.InsertIntoSubregister(9, NumberedPosition(4).data(), 1, 0);
    f.reg.ProtectSubproblem(2, 0);
    EXPECT_EQ(f.reg.RemoveAllDoubtful(), 1u);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 2);
    // Unlike RemoveDoubtful on a single pair, RemoveAllDoubtful leaves the protection count as it
    // was.
    EXPECT_EQ(f.reg.ProtectCount(2, 0), 1);
}

TEST(EmptySomeDataWhenRegisterFull, ASecondEvictionWithin16MsRemovesNothingButLogsItsStart)
{
    ScratchDir scratch(kWorkingFolder);
    OptionScope<uint8_t> log(RegisterInfoLog, 1);
    Fixture f;
    f.reg.SetCapacity(10);
    for (uint32_t n = 0; n < 10; ++n)
        f.reg.Insert(5, NumberedPosition(n).data(), true);
    // The first eviction runs at once, at clock time 1000, and starts the waiting time that the
    // next call runs into.
    f.reg.EmptySomeDataWhenRegisterFull(false);
    EXPECT_EQ(f.reg.GetTableCount(), 0);
    for (uint32_t n = 0; n < 10; ++n)
        f.reg.Insert(5, NumberedPosition(n).data(), true);
    f.clock.Advance(16);
    f.reg.EmptySomeDataWhenRegisterFull(false);
    EXPECT_EQ(f.reg.GetTableCount(), 10);
    const std::string text = ReadFile("registerInfo.log");
    const std::string started = "EmptySomeDataWhenRegisterFull started, msg params: 0, 0\n";
    // With one start line both searches give the same position, and with none both give npos, so
    // only a repeated line makes them differ.
    EXPECT_NE(text.rfind(started), text.find(started));  // two start lines
    // Now 17 ms have passed since the first eviction but only 1 ms since the refused call. That
    // this eviction runs shows that a refused call does not restart the wait.
    f.clock.Advance(1);
    f.reg.EmptySomeDataWhenRegisterFull(false);
    EXPECT_EQ(f.reg.GetTableCount(), 0);
}

// The walk that evicts the last pair of half-move counts (255 and 254) logs a failure, also when
// that pair made the room; a walk that has room before it logs none.
TEST(EmptySomeDataWhenRegisterFull, EvictingTheLastPairLogsAFailure)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        bool failed;
        int32_t kept;
    };
    // 253 is within reach of a pair before the last, 254 goes only with the last pair, and 301
    // lies above both of its counts, so those eight entries stay.
    const Case cases[] = {
        {"RoomBeforeTheLastPair", 253, false, 0},
        {"RoomFromTheLastPair", 254, true, 0},
        {"NoRoomAtAll", 301, true, 8},
    };
    const std::string failed = "!!!! EmptySomeDataWhenRegisterFull failed., msg params: 0, 0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch(kWorkingFolder);
        OptionScope<uint8_t> log(RegisterInfoLog, 1);
        Fixture f;
        f.reg.SetCapacity(8);
        for (uint32_t n = 0; n < 8; ++n)
            f.reg.Insert(c.halfMoves, NumberedPosition(n).data(), true);
        f.Later();
        f.reg.EmptySomeDataWhenRegisterFull(false);
        EXPECT_EQ(f.reg.GetTableCount(), c.kept);
        const std::string text = ReadFile("registerInfo.log");
        EXPECT_EQ(text.find(failed) != std::string::npos, c.failed);
        // The completion line is expected in all three cases, so it says nothing about success;
        // only the failure line tells them apart.
        EXPECT_NE(text.find("EmptySomeDataWhenRegisterFull complete, msg params: 0, 0\n"), std::string::npos);
    }
}

TEST(EmptySomeDataWhenRegisterFull, WithCheckFullAQuarterFreeIsEnough)
{
    struct Case {
        uint32_t capacity;
        int32_t removedItems;
    };
    // 12 items: capacity 16 leaves exactly a quarter free (15: 3 of 15, the quarter rounded
    // down); 14 leaves less; 8 counts as nothing free.
    for (const Case c : {Case{16, 0}, Case{15, 0}, Case{14, 12}, Case{8, 12}}) {
        SCOPED_TRACE(c.capacity);
        Fixture f;
        f.reg.SetCapacity(c.capacity);
        for (uint32_t n = 0; n < 12; ++n)
            f.reg.Insert(5, NumberedPosition(n).data(), true);
        f.Later();
        f.reg.EmptySomeDataWhenRegisterFull(true);
        // The entries share the length 5, which the first pair covers, so an eviction takes all 12
        // or does not happen.
        EXPECT_EQ(12 - f.reg.GetTableCount(), c.removedItems);
    }
}

TEST(EmptySomeDataWhenRegisterFull, EvictsDoubtfulFirstThenFewHalfMovesFirst)
{
    Fixture f;
    f.reg.SetCapacity(100000);
    f.reg.Insert(3, NumberedPosition(1).data(), true);
    f.reg.Insert(5, NumberedPosition(2).data(), true);
    f.reg.Insert(7, NumberedPosition(3).data(), true);
    f.reg.Insert(301, NumberedPosition(4).data(), true);
    // At 301 half-moves this entry is beyond the walk's largest pair, so only the removal of
    // doubtful entries can take it. That removal skips unlisted sub-registers, hence the
    // RemoveDoubtful call and the second insert.
    f.reg.InsertIntoSubregister(301, NumberedPosition(5).data(), kSet, kKey);
    f.reg.RemoveDoubtful(kSet, kKey);  // listed with count 0 now
    f.reg.InsertIntoSubregister(301, NumberedPosition(6).data(), kSet, kKey);
    f.Later();
    // With false there is no test for a free quarter first, so the eviction runs although the
    // register is almost empty.
    f.reg.EmptySomeDataWhenRegisterFull(false);
    // Nearly all of the capacity is free at once, so the walk stops after the first pair.
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 0);
    EXPECT_EQ(f.reg.Lookup(3, NumberedPosition(1).data(), 0, 0), TRegister::kUnknown);
    EXPECT_EQ(f.reg.Lookup(5, NumberedPosition(2).data(), 0, 0), TRegister::kUnknown);
    EXPECT_EQ(f.reg.Lookup(7, NumberedPosition(3).data(), 0, 0), TRegister::kMate);
    EXPECT_EQ(f.reg.Lookup(301, NumberedPosition(4).data(), 0, 0), TRegister::kMate);
}

TEST(EmptySomeDataWhenRegisterFull, FreeingLittleWithShortEntriesStopsStoringThemEverywhere)
{
    Fixture f;
    // A third of 30 is 10. The walk can free the nine entries of length 3 but not the twenty of
    // length 301, and nine is too few.
    f.reg.SetCapacity(30);
    f.reg.InsertIntoSubregister(9, NumberedPosition(100).data(), kSet, kKey);
    for (uint32_t n = 0; n < 9; ++n)
        f.reg.Insert(3, NumberedPosition(n).data(), true);  // 9 < 30 / 3
    for (uint32_t n = 10; n < 30; ++n)
        f.reg.Insert(301, NumberedPosition(n).data(), true);
    f.Later();
    f.reg.EmptySomeDataWhenRegisterFull(false);
    EXPECT_FALSE(f.reg.ShortEntriesAllowed());
    // The ban has to reach existing sub-registers too, not just the main table.
    EXPECT_FALSE(f.reg.Subregisters().begin()->second->ShortEntriesAllowed());
    f.reg.Insert(3, NumberedPosition(0).data(), true);
    EXPECT_EQ(f.reg.Lookup(3, NumberedPosition(0).data(), 0, 0), TRegister::kUnknown);
    // The ban outlasts the eviction: the insert above was dropped, and Clear(1) lifts it.
    f.reg.Clear(1);
    EXPECT_TRUE(f.reg.ShortEntriesAllowed());
}

TEST(WriteRegisterInfoLog, WritesTwoLinesPerEventOnlyWhenTheOptionIsOn)
{
    ScratchDir scratch(kWorkingFolder);
    Fixture f;
    f.reg.InsertIntoSubregister(9, NumberedPosition(1).data(), kSet, kKey);
    // No sub-register has this pair, so the doubtful count stays 1 throughout. The set is logged
    // as a signed number: 0x80000001 appears as -2147483647.
    f.reg.RemoveDoubtful(0x80000001u, -2);
    EXPECT_FALSE(std::filesystem::exists("registerInfo.log"));
    OptionScope<uint8_t> log(RegisterInfoLog, 1);
    f.reg.RemoveDoubtful(0x80000001u, -2);
    // Comparing the whole file also shows that the call made with the option off left no lines
    // behind.
    EXPECT_EQ(ReadFile("registerInfo.log"),
        "RemoveDoubtful start., msg params: -2147483647, -2\n"
        "\t\t\tElementsIn= 0, DoubtfulElementsIn=1\n"
        "RemoveDoubtful complete., msg params: -2147483647, -2\n"
        "\t\t\tElementsIn= 0, DoubtfulElementsIn=1\n");
}
