/*
 * These tests drive a register that keeps entries on two levels: its own table, whose mates answer
 * whatever set and key are asked with, and sub-registers, each found by a set of heuristics and a
 * parameters key packed into one 64-bit number. Most tests build a Fixture, insert entries on one
 * or both levels and then check the lookups against the element counters, which the owner keeps
 * for both levels together. The later tests check that clearing, resizing and swapping keep
 * tables, counters and owner pointers in step.
 */
#include "registers/aggregated_temporary_register.h"

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/register_test_support.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

const TSquares kA = Position("6k1/8/6K1/8/8/8/8/R7");
const TSquares kB = Position("k7/8/1K6/8/8/8/8/7Q");
constexpr uint32_t kSet = 0x80000041;  // a heuristic set with the top bit, to test the key packing
// Negative on purpose: the parameters key is signed and lands in the upper half of the packed key,
// so most tests here also run with a packed key below zero.
constexpr int32_t kKey = -7;

// The register is reached through the problem that owns it, so reg is valid just as long as this
// fixture lives. The problem must stay declared before the reference that is bound to its member.
struct Fixture {
    TChessProblem problem;
    TRegister& reg = problem.m_regTemporary;
    Fixture() { reg.SetHashTableSize(64, true); }

    // Counts the sub-register items table by table, so that a test can compare the sum with the
    // counter the owner keeps on its own.
    int32_t SubregisterItems() const
    {
        int32_t items = 0;
        for (const auto& [key, sub] : reg.Subregisters())
            items += sub->GetTableCount();
        return items;
    }
};

}  // namespace

// The packed value is key * 2^32 + set, with the set taken as unsigned. A sign-extended 0x80000041
// would turn the first result negative. For key -1 the largest set gives -4294967296 + 4294967295
// = -1, still below key 0 with set 0, so packed keys sort by parameters key first and two pairs
// never share a number.
TEST(TAggregatedTemporaryChessboardRegister, SubproblemKeyPacksTheParametersKeyAboveTheSet)
{
    EXPECT_EQ(TRegister::SubproblemKey(0x80000041u, 0), 0x80000041LL);
    EXPECT_EQ(TRegister::SubproblemKey(5, 1), (1LL << 32) + 5);
    EXPECT_EQ(TRegister::SubproblemKey(5, -1), -(1LL << 32) + 5);
    EXPECT_LT(TRegister::SubproblemKey(0xFFFFFFFFu, -1), TRegister::SubproblemKey(0, 0));
}

// The mate in 5 for kA sits in the own table, so it also answers 7 under set 0 and key 0, but not
// 3. The entry of 9 for kB is a "no mate" under one set and key: it covers 9 and 7, says nothing
// about 11, and is invisible as soon as the set or the key differs by one.
TEST(TAggregatedTemporaryChessboardRegister, LookupAnswersFromTheOwnTableThenTheSubregister)
{
    Fixture f;
    f.reg.Insert(5, kA.data(), true);
    f.reg.InsertIntoSubregister(9, kB.data(), kSet, kKey);
    struct Case {
        const char* name;
        const TSquares* position;
        uint16_t p;
        uint32_t set;
        int32_t key;
        int8_t answer;
    };
    const Case cases[] = {
        {"OwnMateFor5", &kA, 5, kSet, kKey, TRegister::kMate},
        {"OwnMateFor7", &kA, 7, 0, 0, TRegister::kMate},
        {"OwnMateUnknownFor3", &kA, 3, kSet, kKey, TRegister::kUnknown},
        {"SubregisterDoubtfulForItsKey", &kB, 9, kSet, kKey, TRegister::kDoubtful},
        {"SubregisterDoubtfulForShorter", &kB, 7, kSet, kKey, TRegister::kDoubtful},
        {"SubregisterNotForLonger", &kB, 11, kSet, kKey, TRegister::kUnknown},
        {"OtherKeyKnowsNothing", &kB, 9, kSet, kKey + 1, TRegister::kUnknown},
        {"OtherSetKnowsNothing", &kB, 9, kSet + 1, kKey, TRegister::kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.reg.Lookup(c.p, c.position->data(), c.set, c.key), c.answer);
    }
    // The total includes the sub-register item: one own mate plus one doubtful entry.
    EXPECT_EQ(f.reg.GetElementsIn(), 2);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 1);
}

// The first number is the length asked for, the second the longest still of interest. With a mate
// in 7 stored, asking 5 with bound 7 reports it as within the bound, bound 6 leaves it out, and
// asking 7 directly is a plain mate whatever the bound.
TEST(TAggregatedTemporaryChessboardRegister, LookupWithBoundsReportsALongerMateWithinTheBound)
{
    Fixture f;
    f.reg.Insert(7, kA.data(), true);
    EXPECT_EQ(f.reg.LookupWithBounds(5, 7, kA.data(), 0, 0), TRegister::kMateWithinBound);
    EXPECT_EQ(f.reg.LookupWithBounds(5, 6, kA.data(), 0, 0), TRegister::kUnknown);
    EXPECT_EQ(f.reg.LookupWithBounds(7, 9, kA.data(), 0, 0), TRegister::kMate);
}

// Asked from 9, the mate stored in 5 gives 5, since the register still answers mate at 9, 7 and 5
// but not at 3. Asked from 3 there is no mate to start from, so the lookup's own answer comes back
// in place of a length.
TEST(TAggregatedTemporaryChessboardRegister, LookupShortestMateStepsDownWhileTheRegisterAnswersMate)
{
    Fixture f;
    f.reg.Insert(5, kA.data(), true);
    f.reg.Insert(1, kB.data(), true);
    EXPECT_EQ(f.reg.LookupShortestMate(9, kA.data(), 0, 0), 5);
    EXPECT_EQ(f.reg.LookupShortestMate(5, kA.data(), 0, 0), 5);
    EXPECT_EQ(f.reg.LookupShortestMate(9, kB.data(), 0, 0), 1);
    EXPECT_EQ(f.reg.LookupShortestMate(3, kA.data(), 0, 0), TRegister::kUnknown);
    f.reg.InsertIntoSubregister(9, Position("8/8/8/8/8/8/8/k6K").data(), 0, 0);
    // A doubtful answer at the starting length is also passed through, so callers must tell these
    // codes from a length.
    EXPECT_EQ(f.reg.LookupShortestMate(9, Position("8/8/8/8/8/8/8/k6K").data(), 0, 0), TRegister::kDoubtful);
}

// Four inserts make three items: the second only raises the count of the first from 5 to 7. The
// owner's counter must agree with the sum over the tables, or its capacity check would work with a
// wrong total.
TEST(TAggregatedTemporaryChessboardRegister, SubregisterInsertsKeepTheTotal)
{
    Fixture f;
    f.reg.InsertIntoSubregister(5, kA.data(), kSet, kKey);
    f.reg.InsertIntoSubregister(7, kA.data(), kSet, kKey);           // same item, larger count
    f.reg.InsertIntoSubregisterEx(3, kB.data(), kSet, kKey, false);  // a mate entry
    f.reg.InsertIntoSubregister(5, kA.data(), 1, 1);                 // another sub-register
    EXPECT_EQ(f.reg.Subregisters().size(), 2u);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 3);
    EXPECT_EQ(f.SubregisterItems(), 3);
    EXPECT_EQ(f.reg.Lookup(7, kA.data(), kSet, kKey), TRegister::kDoubtful);
    for (const auto& [key, sub] : f.reg.Subregisters())
        EXPECT_EQ(sub->GetOwnerRegister(), &f.reg);
}

// With the flag clear, a "no mate" of 3 half-moves is dropped, while a mate of the same length,
// marked by the last argument false, is still kept.
TEST(TAggregatedTemporaryChessboardRegister, ShortEntriesOfThreeHalfMovesAreNotStoredAsNoMate)
{
    Fixture f;
    f.reg.SetShortEntriesAllowed(false);
    f.reg.InsertIntoSubregister(3, kA.data(), kSet, kKey);
    f.reg.InsertIntoSubregisterEx(3, kB.data(), kSet, kKey, false);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 1);  // the mate entry was stored
}

TEST(TAggregatedTemporaryChessboardRegister, WithCapacityZeroSubregisterInsertsStoreNothingAndNeverEvict)
{
    ScratchDir scratch(kWorkingFolder);
    // Logging is switched on so that the missing log file at the end means something; with logging
    // off it would be absent in any case.
    OptionScope<uint8_t> log(RegisterInfoLog, 1);
    Fixture f;
    f.reg.SetCapacity(0);
    f.reg.InsertIntoSubregister(5, kA.data(), kSet, kKey);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 0);
    // Not even an empty sub-register may be left behind by a refused insert.
    EXPECT_TRUE(f.reg.Subregisters().empty());
    EXPECT_FALSE(std::filesystem::exists("registerInfo.log"));
}

// Mode 1 empties the own table but keeps its array and the sub-registers, mode 0 drops everything
// including the array, and mode -1 drops the sub-registers alone. The doubtful counter has to
// follow the sub-registers in each mode.
TEST(TAggregatedTemporaryChessboardRegister, ClearModes)
{
    struct Case {
        int8_t mode;
        bool ownKept, ownArray, subregistersKept;
    };
    for (const Case c : {Case{1, false, true, true}, Case{0, false, false, false}, Case{-1, true, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Fixture f;
        f.reg.Insert(5, kA.data(), true);
        f.reg.InsertIntoSubregister(5, kB.data(), kSet, kKey);
        f.reg.ProtectSubproblem(kSet, kKey);
        f.reg.Clear(c.mode);
        EXPECT_EQ(f.reg.GetTableCount(), c.ownKept ? 1 : 0);
        EXPECT_EQ(f.reg.Table().HasArray(), c.ownArray);
        EXPECT_EQ(f.reg.Subregisters().size(), c.subregistersKept ? 1u : 0u);
        EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), c.subregistersKept ? 1 : 0);
        EXPECT_EQ(f.reg.ProtectCount(kSet, kKey), 1);  // the protect map is not changed
    }
}

// Setting the same slot count is a no-op, while another count frees the two own items and the one
// in the sub-register. If the counter stayed at 3, the capacity of 2 set below would leave no room
// for the new inserts.
TEST(TAggregatedTemporaryChessboardRegister, ANewSlotCountTakesTheFreedItemsOffTheCounters)
{
    Fixture f;
    f.reg.Insert(5, kA.data(), true);
    f.reg.Insert(7, kB.data(), false);
    f.reg.InsertIntoSubregister(5, kB.data(), kSet, kKey);
    f.reg.SetHashTableSize(64, true);  // same count, kept
    EXPECT_EQ(f.reg.GetElementsIn(), 3);
    f.reg.SetHashTableSize(128, true);
    EXPECT_EQ(f.reg.HashTableSize(), 128u);
    EXPECT_EQ(f.reg.GetElementsIn(), 0);
    EXPECT_EQ(f.reg.GetDoubtfulElementsIn(), 0);
    EXPECT_EQ(f.reg.Lookup(5, kA.data(), 0, 0), TRegister::kUnknown);
    // Room is there again for as many inserts as the capacity allows.
    f.reg.SetCapacity(2);
    f.reg.Insert(5, kA.data(), true);
    f.reg.InsertIntoSubregister(5, kB.data(), kSet, kKey);
    EXPECT_EQ(f.reg.GetElementsIn(), 2);
    // A sub-register created after the change takes the new slot count, not the 64 of the fixture.
    EXPECT_EQ(f.reg.Subregisters().begin()->second->Table().SlotCount(), 128u);
}

TEST(TAggregatedTemporaryChessboardRegister, SwapTemporaryDataMovesTheSubregistersWithTheirOwner)
{
    Fixture a, b;
    a.reg.Insert(5, kA.data(), true);
    a.reg.InsertIntoSubregister(9, kB.data(), kSet, kKey);
    a.reg.ProtectSubproblem(kSet, kKey);
    b.reg.SwapTemporaryData(a.reg);
    EXPECT_EQ(a.reg.GetElementsIn(), 0);
    EXPECT_EQ(b.reg.GetElementsIn(), 2);
    EXPECT_EQ(b.reg.Lookup(9, kB.data(), kSet, kKey), TRegister::kDoubtful);
    EXPECT_EQ(b.reg.ProtectCount(kSet, kKey), 1);
    // The moved sub-registers must point at their new holder, because the pointer they carried
    // named the other register.
    EXPECT_EQ(b.reg.Subregisters().begin()->second->GetOwnerRegister(), &b.reg);
    EXPECT_EQ(a.reg.m_pOwner, &a.problem);  // only the data moves

    a.reg.Swap(b.reg);
    EXPECT_EQ(a.reg.Lookup(5, kA.data(), 0, 0), TRegister::kMate);
    EXPECT_EQ(a.reg.Subregisters().begin()->second->GetOwnerRegister(), &a.reg);
    EXPECT_EQ(a.reg.m_pOwner, &b.problem);  // the whole register, owner problem included
    // Swapped back before the fixtures go: b is destroyed first, and a.reg would otherwise still
    // hold a pointer to b's problem.
    a.reg.Swap(b.reg);
}
