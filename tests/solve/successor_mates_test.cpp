#include "solve/successor_mates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/position_index.h"
#include "packing/heap_buffer.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

constexpr uint16_t kHalfMoves = 13;

// A register of a plain type with one-byte data in memory, "no mate" everywhere.
std::unique_ptr<TGlobalRegister> RegisterWithData(const char* name, uint8_t fill = 0)
{
    auto reg = std::make_unique<TGlobalRegister>(KeyOfName(name));
    const uint64_t n = reg->GetPositionCount();
    HeapBuffer data = AllocateZeroedHeapBuffer(n);
    std::memset(data.get(), fill, n);
    reg->AttachData(std::move(data), n);
    return reg;
}

TestPosition WhiteToMove(const PositionText& text)
{
    return TestPosition(text, {.halfMoves = kHalfMoves, .task = kHalfMoves});
}

// The positions after White's move from-to and each Black reply, by their index in `reg`, in
// reply order; the reply moves in `replies` when asked.
std::vector<uint64_t> ReplyIndexes(TChessboard& board, const char* from, const char* to, const TGlobalRegister& reg,
    std::vector<TMove>* replies = nullptr)
{
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(board, moves);
    std::vector<uint64_t> indexes;
    for (int i = 0; i < n; ++i) {
        if (moves[i].from != Sq(from) || moves[i].to != Sq(to))
            continue;
        TChessboard& child = NextNodeSlot(board);
        EXPECT_NE(MakeWhiteMoveForRegister(child, moves[i]), kMoveRefused);
        TMove answers[kMaxSideMoves];
        const int m = GenerateAllBlackMoves(child, answers);
        for (int j = 0; j < m; ++j) {
            TChessboard& position = NextNodeSlot(child);
            TMove reply = answers[j];
            if (MakeBlackMoveForRegister(position, reply, false) == kMoveRefused)
                continue;
            indexes.push_back(
                reg.HasPawns() ? PositionIndexWithPawns(reg, position) : PositionIndexNoPawns(reg, position));
            if (replies)
                replies->push_back(answers[j]);
        }
    }
    EXPECT_FALSE(indexes.empty()) << from << to;
    return indexes;
}

TEST(MateLengthFromSuccessors, MateAtOnceGivesOne)
{
    TestPosition position = WhiteToMove("Kg6 Qa1 kh8");
    auto reg = RegisterWithData("Q");
    TGlobalRegisterManager manager;
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 1);
}

TEST(MateLengthFromSuccessors, NoMateWhenEveryMoveAllowsAReplyIntoNoMate)
{
    TestPosition position = WhiteToMove("Ke1 Qd1 ke8");
    auto reg = RegisterWithData("Q");
    TGlobalRegisterManager manager;
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 0);
}

TEST(MateLengthFromSuccessors, LongestReplyDecidesAndShortestMoveWins)
{
    TestPosition position = WhiteToMove("Ke1 Qd1 ke8");
    auto reg = RegisterWithData("Q");
    // Qd4: one reply into a mate in 2 (3 half-moves), the others into mates in 3 (5): 7.
    const std::vector<uint64_t> replies = ReplyIndexes(position.Node(), "d1", "d4", *reg);
    ASSERT_GE(replies.size(), 2u);
    for (size_t i = 0; i < replies.size(); ++i)
        reg->SetMateByIndex(replies[i], i == 0 ? 2 : 3);
    TGlobalRegisterManager manager;
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 7);
    // Qd2 with every reply into a mate in 2 is shorter: 5.
    for (const uint64_t index : ReplyIndexes(position.Node(), "d1", "d2", *reg))
        reg->SetMateByIndex(index, 2);
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 5);
}

TEST(MateLengthFromSuccessors, CastlingIsNotTried)
{
    // The position's own root lets White castle; the data stand for positions without castling.
    TestPosition position = WhiteToMove("Ke1 Rh1 ka8");
    auto reg = RegisterWithData("R");
    for (const uint64_t index : ReplyIndexes(position.Node(), "e1", "g1", *reg))
        reg->SetMateByIndex(index, 1);
    TGlobalRegisterManager manager;
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 0);
}

TEST(MateLengthFromSuccessors, UnknownStoredValueIsMissingData)
{
    // Every reply leads into an unknown value: KQK leaves the question open, so the data set is
    // incomplete and the position is named.
    TestPosition position = WhiteToMove("Ke1 Qd1 ke8");
    auto reg = RegisterWithData("Q", kUnknownStoredValue);
    TGlobalRegisterManager manager;
    try {
        MateLengthFromSuccessors(position.Node(), *reg, manager);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Register not found or loaded for position ", 0), 0u) << e.what();
    }
}

TEST(MateLengthFromSuccessors, MissingTypeSettledByMaterial)
{
    // After Bxb2 the type is B, which has no data: a lone bishop cannot mate (0), so the capture
    // does not mate, and neither does anything else.
    TestPosition position = WhiteToMove("Ke1 Bc1 ke8 nb2");
    auto reg = RegisterWithData("Bn");
    TGlobalRegisterManager manager;
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 0);
}

TEST(EnPassantMateLength, DoubleStepTakesTheShorterEnPassantValue)
{
    // Ka2 lets Black answer d7-d5 beside the pawn on e5. The position after it is stored as a
    // mate in 6, but exd6 leads into data of type P that mate in 1 whatever Black does: 3
    // half-moves. Every other reply is stored as a mate in 4 (7): Ka2 mates in 9 half-moves.
    TestPosition position = WhiteToMove("Ka1 Pe5 kh8 pd7");
    auto reg = RegisterWithData("Pp");
    std::vector<TMove> replies;
    const std::vector<uint64_t> indexes = ReplyIndexes(position.Node(), "a1", "a2", *reg, &replies);
    bool doubleStep = false;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const bool step = replies[i].from == Sq("d7") && replies[i].to == Sq("d5");
        doubleStep = doubleStep || step;
        reg->SetMateByIndex(indexes[i], step ? 6 : 4);
    }
    ASSERT_TRUE(doubleStep);
    TGlobalRegisterManager manager;
    manager.SetMemoryQuota(uint64_t(1) << 30);
    manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister& loaded, bool, bool) {
        if (loaded.TypeName() != "P")
            return false;
        const uint64_t n = loaded.GetPositionCount();
        HeapBuffer data = AllocateHeapBuffer(n);
        std::memset(data.get(), 1, n);
        loaded.AttachData(std::move(data), n);
        return true;
    });
    EXPECT_EQ(MateLengthFromSuccessors(position.Node(), *reg, manager), 9);
}

TEST(MissingRegisterText, KeepsPercentSignsAsText)
{
    EXPECT_EQ(MissingRegisterText("8/8/%s%n/8"), "Register not found or loaded for position 8/8/%s%n/8 !");
}

}  // namespace
