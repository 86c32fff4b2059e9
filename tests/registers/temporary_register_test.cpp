/*
 * Checks the rules by which the temporary register stores, merges, repairs and looks up mate and
 * no-mate counts. Most tests insert into the small table of a RegisterFixture and read the item
 * back through ValueOf or a lookup. The same incoherent item is repaired, reported or left alone
 * depending on m_bQuickModeOff, the coherency option and the insert method used. Further tests
 * cover a stand-alone sub-register, a failed allocation and a register whose table was never
 * sized.
 */
#include "registers/temporary_register.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/gui_notify.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_test_support.h"

namespace {

const TSquares kA = Position("6k1/8/6K1/8/8/8/8/R7");
const TSquares kB = Position("k7/8/1K6/8/8/8/8/7Q");
// Computed from kA at start-up, so it has to stay below it: globals of one source file are
// initialised in the order they are written.
const uint32_t kHashA = PositionHash(kA.data());

// A problem's temporary register with a small table.
struct RegisterFixture {
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    // Needed before any insert, because a register without a sized table stores nothing.
    RegisterFixture() { reg.SetHashTableSize(64, false); }

    TRegisterItemValue ValueOf(const TSquares& squares) const
    {
        // Starts from 65535 in both counts, so a lookup that fails to fill them can't pass for an
        // unset count of 0.
        TRegisterItemValue value{0xFFFF, 0xFFFF};
        EXPECT_TRUE(reg.FindEntry(squares.data(), PositionHash(squares.data()), value));
        return value;
    }
};

}  // namespace

TEST(TTemporaryChessboardRegister, TableLookupsAnswerByBothCounts)
{
    struct Case {
        const char* name;
        uint16_t mate, noMate;  // the stored item, built by inserts
        char lookup;            // M LookupMateEntry, N LookupNoMateEntry, W LookupEntryWithBounds,
                                // B LookupMateEntryBounded, E LookupEntry
        uint16_t p, b;
        uint8_t answer;
    };
    // A stored mate in 5 answers a question for 5 but says nothing for 4, while a no-mate count of
    // 6 also covers 4. For W the second number is an upper bound: mate 7 is reported within 7 but
    // not within 6. For B it is a lower limit: asked with 9 and 5, mate 7 counts as a mate and
    // mate 3 is answered as no mate.
    const Case cases[] = {
        {"MateIn5AnswersFor5", 5, 0, 'M', 5, 0, kRegisterMate},
        {"MateIn5KnowsNothingFor4", 5, 0, 'M', 4, 0, kRegisterUnknown},
        {"NoMateIn6AnswersFor6", 0, 6, 'M', 6, 0, kRegisterNoMate},
        {"NoMateIn6KnowsNothingFor7", 0, 6, 'M', 7, 0, kRegisterUnknown},
        {"NoMateEntryIgnoresMates", 5, 0, 'N', 5, 0, kRegisterUnknown},
        {"NoMateEntryFor4Of6", 0, 6, 'N', 4, 0, kRegisterNoMate},
        {"Mate7WithinBound7", 7, 0, 'W', 5, 7, kRegisterMateWithinBound},
        {"Mate7BeyondBound6", 7, 0, 'W', 5, 6, kRegisterUnknown},
        {"Mate5WithBoundsIsAMate", 5, 0, 'W', 5, 9, kRegisterMate},
        {"NoMateBeforeBounds", 7, 5, 'W', 5, 9, kRegisterNoMate},
        {"BoundedNoMate", 0, 6, 'B', 5, 3, kRegisterNoMate},
        {"BoundedLongMate", 7, 0, 'B', 9, 5, kRegisterMate},
        {"BoundedShortMateIsNoAnswer", 3, 0, 'B', 9, 5, kRegisterNoMate},
        {"EntryOfEqualMateIs2", 5, 0, 'E', 5, 0, kRegisterMateWithinBound},
        {"EntryOfShorterMateIs1", 5, 0, 'E', 7, 0, kRegisterMate},
        {"EntryOfNoMate", 0, 6, 'E', 5, 0, kRegisterNoMate},
        {"EntryOfLongerMate", 7, 0, 'E', 5, 0, kRegisterUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterFixture f;
        // A zero in the table means no insert for that side, which leaves that count unset.
        if (c.mate)
            f.reg.Insert(c.mate, kA.data(), true);
        if (c.noMate)
            f.reg.Insert(c.noMate, kA.data(), false);
        uint8_t answer = 0;
        uint32_t hash = 0;
        uint16_t mateCount = 0;
        switch (c.lookup) {
        case 'M': answer = f.reg.LookupMateEntry(c.p, kA.data(), kHashA); break;
        case 'N': answer = f.reg.LookupNoMateEntry(c.p, kA.data(), kHashA); break;
        case 'W': answer = f.reg.LookupEntryWithBounds(c.p, c.b, kA.data(), kHashA); break;
        case 'B': answer = f.reg.LookupMateEntryBounded(c.p, c.b, kA.data(), kHashA); break;
        case 'E':
            // This lookup computes the hash itself and hands it back, unlike the others, which are
            // given it.
            answer = f.reg.LookupEntry(c.p, kA.data(), &hash, &mateCount);
            EXPECT_EQ(hash, kHashA);
            // The count is checked only for the two mate answers; the other cases make no claim
            // about it.
            if (answer == kRegisterMate || answer == kRegisterMateWithinBound) {
                EXPECT_EQ(mateCount, c.mate);
            }
            break;
        }
        EXPECT_EQ(answer, c.answer);
        // kB is never inserted, so an answer for it would mean the lookup matched an item of
        // another position.
        EXPECT_EQ(f.reg.LookupMateEntry(c.p, kB.data(), PositionHash(kB.data())), kRegisterUnknown);
    }
}

// Each count moves in one direction: mates 5, 3, 7 leave 3 and absences 4, 2 leave 4. Five inserts
// for two positions make two items.
TEST(TTemporaryChessboardRegister, InsertKeepsTheShortestMateAndTheLongestAbsence)
{
    RegisterFixture f;
    f.reg.Insert(5, kA.data(), true);
    f.reg.Insert(3, kA.data(), true);
    f.reg.Insert(7, kA.data(), true);
    EXPECT_EQ(f.ValueOf(kA).MovesMate, 3);
    f.reg.Insert(4, kB.data(), false);
    f.reg.Insert(2, kB.data(), false);
    EXPECT_EQ(f.ValueOf(kB).MovesNoMate, 4);
    EXPECT_EQ(f.reg.GetTableCount(), 2);
}

// With the flag clear a count of 3 is dropped, while 4 is stored.
TEST(TTemporaryChessboardRegister, ShortEntriesAreDroppedWhileTheFlagIsClear)
{
    RegisterFixture f;
    f.reg.SetShortEntriesAllowed(false);
    f.reg.Insert(3, kA.data(), true);
    EXPECT_EQ(f.reg.GetTableCount(), 0);
    f.reg.Insert(4, kA.data(), false);
    EXPECT_EQ(f.reg.GetTableCount(), 1);
}

// An item is incoherent once its no-mate count reaches its mate count. The mate is kept and the
// other count falls to two below it, 5 giving 3, or to 0 where that would be negative, as for a
// mate in 1.
TEST(TTemporaryChessboardRegister, QuickModeRepairsAnIncoherentItem)
{
    struct Case {
        uint16_t mate, noMate;
        uint16_t repairedNoMate;
    };
    for (const Case c : {Case{5, 7, 3}, Case{1, 7, 0}, Case{5, 5, 3}}) {
        SCOPED_TRACE(c.mate);
        RegisterFixture f;
        f.problem.m_bQuickModeOff = 0;
        f.reg.Insert(c.mate, kA.data(), true);
        f.reg.Insert(c.noMate, kA.data(), false);
        EXPECT_EQ(f.ValueOf(kA).MovesMate, c.mate);
        EXPECT_EQ(f.ValueOf(kA).MovesNoMate, c.repairedNoMate);
    }
}

namespace {

// Records the notes; a lookup from another thread inside Notify shows whether the inserting
// thread still held the table lock.
class NoteWindow : public platform::IMainWindowNotify {
public:
    explicit NoteWindow(TAggregatedTemporaryChessboardRegister& reg) : m_reg(reg) {}
    void RequestRepaint() override {}
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        captions.push_back(caption);
        texts.push_back(text);
        // The reader refers to this local, so it must be joined before Notify returns.
        std::atomic<bool> done{false};
        auto reader = platform::StartOwnThread([&] {
            m_reg.LookupMateEntry(5, kA.data(), kHashA);
            done = true;
        });
        // Waits at most 200 × 10 ms, about two seconds, and goes on as soon as the lookup is
        // through.
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read before the join; afterwards the reader has finished in any case and the value would
        // prove nothing.
        lookupWhileNotifying = done;
        reader->Join();
    }
    std::vector<std::string> captions, texts;
    bool lookupWhileNotifying = false;

private:
    TAggregatedTemporaryChessboardRegister& m_reg;
};

}  // namespace

// In this mode the contradiction is shown rather than repaired, and the note goes out after the
// table lock is released, so other threads can still look up meanwhile.
TEST(TTemporaryChessboardRegister, ExhaustiveModeReportsAnIncoherentItemOnceWithoutHoldingTheLock)
{
    RegisterFixture f;
    f.problem.m_bQuickModeOff = 1;
    NoteWindow window(f.reg);
    WindowScope scope(&window);
    DebugCapture log;
    f.reg.Insert(5, kA.data(), true);
    f.reg.Insert(7, kA.data(), false);
    EXPECT_EQ(f.ValueOf(kA).MovesMate, 5);
    EXPECT_EQ(f.ValueOf(kA).MovesNoMate, 7);  // left as it is
    ASSERT_EQ(window.texts.size(), 1u);
    EXPECT_EQ(window.captions[0], "Error");
    // nMoves and bThereIsMate are the arguments of the insert that caused the contradiction; the
    // second line shows the item after it.
    EXPECT_EQ(window.texts[0], "6k1/8/6K1/8/8/8/8/R7\n\nnMoves=7, bThereIsMate=0\nMovesMate=5, MovesNoMate=7");
    EXPECT_TRUE(window.lookupWhileNotifying);
    EXPECT_TRUE(log.Contains("MovesMate=5, MovesNoMate=7"));
    // Once per solve: the next incoherence is not reported until the register is cleared.
    f.reg.Insert(9, kA.data(), false);
    EXPECT_EQ(window.texts.size(), 1u);
    // Clearing arms the report again, so the next contradiction, mate 3 against no mate in 5,
    // gives a second note.
    f.reg.Clear(1);
    f.reg.Insert(3, kB.data(), true);
    f.reg.Insert(5, kB.data(), false);
    EXPECT_EQ(window.texts.size(), 2u);
}

TEST(TTemporaryChessboardRegister, ExhaustiveModeWithoutTheCheckLeavesTheItemSilently)
{
    RegisterFixture f;
    f.problem.m_bQuickModeOff = 1;
    // Switches off the report but does not bring the repair back: the item keeps mate 5 beside no
    // mate in 7.
    OptionScope<uint8_t> noCheck(CheckTempRegCoherency, 0);
    NoteWindow window(f.reg);
    WindowScope scope(&window);
    f.reg.Insert(5, kA.data(), true);
    f.reg.Insert(7, kA.data(), false);
    EXPECT_EQ(f.ValueOf(kA).MovesNoMate, 7);
    EXPECT_TRUE(window.texts.empty());
}

// InsertLoaded repairs even in the mode where Insert leaves the item alone, so 5 and 7 become 5
// and 3.
TEST(TTemporaryChessboardRegister, LoadedItemsAreAlwaysRepaired)
{
    RegisterFixture f;
    f.problem.m_bQuickModeOff = 1;
    f.reg.InsertLoaded(5, kA.data(), true);
    f.reg.InsertLoaded(7, kA.data(), false);
    EXPECT_EQ(f.ValueOf(kA).MovesNoMate, 3);
}

// Sub-registers keep the larger count on both sides, so mates 5, 3, 7 leave 7 where the own table
// would keep 3. The outcome tells a new item from an insert that changed nothing.
TEST(TTemporaryChessboardRegister, SubregisterInsertKeepsTheLargerCounts)
{
    TTemporaryChessboardRegister<1> sub;
    sub.ResizeTable(16, false);
    EXPECT_EQ(sub.InsertSubregister(5, kA.data(), true), TRegisterInsertOutcome::Added);
    EXPECT_EQ(sub.InsertSubregister(3, kA.data(), true), TRegisterInsertOutcome::Unchanged);
    sub.InsertSubregister(7, kA.data(), true);
    sub.InsertSubregister(9, kA.data(), false);
    sub.InsertSubregister(5, kA.data(), false);
    TRegisterItemValue value{};
    ASSERT_TRUE(sub.FindEntry(kA.data(), kHashA, value));
    EXPECT_EQ(value.MovesMate, 7);
    EXPECT_EQ(value.MovesNoMate, 9);  // no coherence rule
    EXPECT_EQ(sub.GetTableCount(), 1);
}

// An insert that runs out of memory must not throw or leave a partial item; it logs the failure
// and then tries to evict.
TEST(TTemporaryChessboardRegister, AFailedInsertStoresNothingLogsAndEvicts)
{
    ScratchDir scratch(kWorkingFolder);
    OptionScope<uint8_t> log(RegisterInfoLog, 1);
    RegisterFixture f;
    f.reg.SetCapacity(8);  // full after the eight items: the eviction has to find room
    // Fill one slot with eight keys, so the next key of that slot needs a conversion. Mates of
    // more than 255 half-moves are beyond the reach of the eviction that follows the failure.
    f.reg.SetHashTableSize(1, false);
    for (uint32_t n = 0; n < 8; ++n)
        f.reg.Insert(301, NumberedPosition(n).data(), true);
    {
        // The block limits the failure to this insert, since reading the log below needs
        // allocations of its own.
        FailAllocations fail(1);
        f.reg.Insert(301, NumberedPosition(8).data(), true);
    }
    // Still eight: the ninth item was not stored and the eviction removed none. The next line
    // walks the table, so the counter and the real content are compared separately.
    EXPECT_EQ(f.reg.GetTableCount(), 8);
    EXPECT_EQ(f.reg.Table().CountItems(), 8u);
    const std::string text = ReadFile("registerInfo.log");
    EXPECT_NE(text.find("Exception caught in method TChessboardRegister::Insert, msg params: 0, 0\n"),
        std::string::npos);
    EXPECT_NE(text.find("EmptySomeDataWhenRegisterFull started, msg params: 0, 0\n"), std::string::npos);
    EXPECT_NE(text.find("!!!! EmptySomeDataWhenRegisterFull failed., msg params: 0, 0\n"), std::string::npos);
}

// Uses a bare TChessProblem because RegisterFixture would size the table. The insert is dropped
// and the lookup answers unknown instead of touching a missing table.
TEST(TTemporaryChessboardRegister, NothingIsStoredBeforeTheTableIsSized)
{
    TChessProblem problem;
    problem.m_regTemporary.Insert(5, kA.data(), true);
    EXPECT_EQ(problem.m_regTemporary.GetTableCount(), 0);
    EXPECT_EQ(problem.m_regTemporary.LookupMateEntry(5, kA.data(), kHashA), kRegisterUnknown);
}
