/*
 * Exercises a mate length lookup that reduces a position with a rook and pawns to a smaller one
 * and reads the answer from a register in memory. Replaceable loaders stand in for the file: one
 * fills a register with a single value, one returns null and one throws. The register, its loader
 * and its failure state outlive a single test, so the fixture resets them around each one. A test
 * sets its loader and stored value first, then measures, then checks the result and often the
 * number of loader calls.
 */
#include "heuristics/ordering/pawn_ending_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "board/make_move.h"
#include "globreg/global_register.h"
#include "packing/heap_buffer.h"
#include "platform/thread.h"
#include "support/test_position.h"

namespace {

// The reduced position of the tests: White's king and pawn against the bare black king.
constexpr const char* kRookAndPawnEnding = "Kc2 Ra1 Pe4 kg6 pa6 pb5";

// Atomic because the two-thread test reaches the loader from worker threads.
std::atomic<int> LoaderCalls{0};
std::atomic<int> StoredLength{0};  // the one-byte entry every position of the register holds
// Zero lets the loader build the type it was asked for; another value forces a register of that
// type instead. The test thread sets it before measuring, since it is read at load time.
uint64_t RegisterKey = 0;

// A register of the reduced position's type in memory, every entry `StoredLength`.
std::unique_ptr<TGlobalRegister> LoadStoredRegister(uint64_t key)
{
    ++LoaderCalls;
    // Keeps the load open long enough for a second thread to arrive while it is still running; an
    // unguarded load would then be counted twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto reg = std::make_unique<TGlobalRegister>(RegisterKey != 0 ? RegisterKey : key);
    const uint64_t count = reg->GetPositionCount();
    HeapBuffer data = AllocateHeapBuffer(count);
    // With the same byte in every entry, the expected length does not depend on which index a
    // position maps to.
    std::memset(data.get(), StoredLength.load(), count);
    reg->AttachData(std::move(data), count);
    return reg;
}

std::unique_ptr<TGlobalRegister> LoadNothing(uint64_t)
{
    ++LoaderCalls;
    return nullptr;
}

std::unique_ptr<TGlobalRegister> LoadThrowing(uint64_t)
{
    ++LoaderCalls;
    throw std::runtime_error("damaged");
}

class GetNoMovePrecalcMateLengthTest : public testing::Test {
protected:
    // `StoredLength` is not reset here, so a test that uses LoadStoredRegister has to set it
    // before measuring.
    void SetUp() override
    {
        ResetNoMoveRegister();
        LoaderCalls = 0;
        RegisterKey = 0;
        // Every type is covered by the global register: an empty one is enough here.
        GlobalRegisterManager().SetLoader([](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) { return true; });
    }
    // The loader is cleared here as well as the register, because TheFileLoaderFindsNoFileHere
    // installs none of its own and must not inherit a fake from an earlier test.
    void TearDown() override
    {
        SetNoMoveRegisterLoader(nullptr);
        ResetNoMoveRegister();
        EXPECT_TRUE(GlobalRegisterManager().UnloadAll());
        GlobalRegisterManager().SetLoader(nullptr);
    }

    // Black to move with the task's root above, as after a White king or pawn move.
    static uint16_t Measure(TestPosition& position)
    {
        TChessboard& node = position.Node();
        const TChessboard before = node;
        const uint16_t length = GetNoMovePrecalcMateLength(node);
        // The whole node is compared byte by byte, so a changed counter, key or flag fails the
        // test just as a moved piece does.
        EXPECT_EQ(std::memcmp(&node, &before, sizeof node), 0);
        return length;
    }
};

// The king on f7 covers g7 and g8 and the pawn on g6 covers h7, so the king on h8 has no square.
// The answer 1 comes without a loader call.
TEST_F(GetNoMovePrecalcMateLengthTest, NoBlackReplyAfterTheLiftingAnswersOne)
{
    SetNoMoveRegisterLoader(LoadNothing);
    // Without the rook and the a7 pawn the black king is stalemated.
    TestPosition position("Kf7 Ra1 Pg6 kh8 pa7", {.halfMoves = 8});
    EXPECT_EQ(Measure(position), 1);
    EXPECT_EQ(LoaderCalls.load(), 0);
}

TEST_F(GetNoMovePrecalcMateLengthTest, TypeWithoutGlobalRegisterAnswersZero)
{
    GlobalRegisterManager().SetLoader(nullptr);
    SetNoMoveRegisterLoader(LoadNothing);
    TestPosition position(kRookAndPawnEnding, {.halfMoves = 8});
    EXPECT_EQ(Measure(position), 0);
    // The clear flag in the next node slot shows that no global register covered the reply, which
    // is why the no-move loader is not reached.
    EXPECT_EQ(NextNodeSlot(position.Node()).stateFlags & SF_GLOBALREGISTER, 0u);
    EXPECT_EQ(LoaderCalls.load(), 0);
}

TEST_F(GetNoMovePrecalcMateLengthTest, AbsentFileIsTriedOnce)
{
    SetNoMoveRegisterLoader(LoadNothing);
    TestPosition position(kRookAndPawnEnding, {.halfMoves = 8});
    EXPECT_EQ(Measure(position), 0);
    EXPECT_TRUE(HasNoMoveRegisterLoadFailed());
    // The second call must answer from the remembered failure: the loader count stays at 1.
    EXPECT_EQ(Measure(position), 0);
    EXPECT_EQ(LoaderCalls.load(), 1);
}

// The exception must not leave the lookup; it ends as the same answer 0 and failure state as a
// null register.
TEST_F(GetNoMovePrecalcMateLengthTest, LoaderExceptionIsAFailedLoad)
{
    SetNoMoveRegisterLoader(LoadThrowing);
    TestPosition position(kRookAndPawnEnding, {.halfMoves = 8});
    EXPECT_EQ(Measure(position), 0);
    EXPECT_TRUE(HasNoMoveRegisterLoadFailed());
}

TEST_F(GetNoMovePrecalcMateLengthTest, TheFileLoaderFindsNoFileHere)
{
    TestPosition position(kRookAndPawnEnding, {.halfMoves = 8});
    EXPECT_EQ(Measure(position), 0);
    EXPECT_TRUE(HasNoMoveRegisterLoadFailed());
}

TEST_F(GetNoMovePrecalcMateLengthTest, StoredLengths)
{
    // A stored 3 means 2 * 3 - 1 = 5 half-moves, which fits into the 8 left. A stored 6 means 11,
    // which does not fit, so the answer is 0. The undetermined 255 yields 1, not 0.
    const struct {
        const char* name;
        int stored;  // one-byte entry v: 2v - 1 half-moves, 0 no mate, 255 undetermined
        uint16_t halfMoves;
        uint16_t expected;
    } cases[] = {
        {"LongestOverTheReplies", 3, 8, 5},
        {"NoMateGivesZero", 0, 8, 0},
        {"LongerThanTheHalfMovesLeftGivesZero", 6, 8, 0},
        {"UndeterminedLeavesTheAnswer", 255, 8, 1},
    };
    SetNoMoveRegisterLoader(LoadStoredRegister);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the register loaded for the previous row would answer again, and the
        // new stored value would never be read.
        ResetNoMoveRegister();
        StoredLength = c.stored;
        TestPosition position(kRookAndPawnEnding, {.halfMoves = c.halfMoves});
        EXPECT_EQ(Measure(position), c.expected);
    }
}

TEST_F(GetNoMovePrecalcMateLengthTest, ChildOfAnotherTypeAnswersZero)
{
    StoredLength = 3;
    TestPosition other("Kc2 Pe4 Pf4 kg6", {.halfMoves = 8});
    // The register is built for a king and two pawns against a king, while the replies have one
    // white pawn. The load itself succeeds, so the answer is 0 but no failure is recorded.
    RegisterKey = PieceCountKey(other.Node());
    SetNoMoveRegisterLoader(LoadStoredRegister);
    TestPosition position(kRookAndPawnEnding, {.halfMoves = 8});
    EXPECT_EQ(Measure(position), 0);
    EXPECT_FALSE(HasNoMoveRegisterLoadFailed());
}

TEST_F(GetNoMovePrecalcMateLengthTest, TwoThreadsLoadOnce)
{
    StoredLength = 3;
    SetNoMoveRegisterLoader(LoadStoredRegister);
    TestPosition first(kRookAndPawnEnding, {.halfMoves = 8});
    TestPosition second(kRookAndPawnEnding, {.halfMoves = 8});
    // The global register of the replies' type is loaded beforehand: the threads race for the
    // no-move register only.
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* covering = GetGlobalSubregister(manager, BoardOf("Kc2 Pe4 kg5"));
    ASSERT_NE(covering, nullptr);
    manager.StampAccess(covering, false);
    // Each thread writes its own element, and the elements are read only after both joins, so the
    // results need no lock.
    uint16_t lengths[2] = {0, 0};
    auto a = platform::StartOwnThread([&] { lengths[0] = GetNoMovePrecalcMateLength(first.Node()); });
    auto b = platform::StartOwnThread([&] { lengths[1] = GetNoMovePrecalcMateLength(second.Node()); });
    a->Join();
    b->Join();
    // One call with two answers of 5 shows that the later thread got the finished register; giving
    // up during the load would have left it without that length.
    EXPECT_EQ(LoaderCalls.load(), 1);
    EXPECT_EQ(lengths[0], 5);
    EXPECT_EQ(lengths[1], 5);
}

}  // namespace
