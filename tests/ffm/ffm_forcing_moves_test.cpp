#include "ffm/ffm_forcing_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "support/test_position.h"

namespace {

PositionOptions WhiteToMove(uint16_t halfMoves) { return {.halfMoves = halfMoves, .task = 11, .problem = true}; }

TMove Move(const char* from, const char* to, uint8_t flags)
{
    const auto square = [](const char* s) { return static_cast<Square>((s[1] - '1') * 8 + (s[0] - 'a')); };
    return TMove{square(from), square(to), flags, 0};
}

}  // namespace

// b8=Q mates: Black has no reply left, so every reply test passes.
TEST(GenerateFfmForcingMoves, SeventhRankPushPromotesWithFlags12)
{
    using TGenerator = uint8_t (*)(TChessboard&, uint8_t, TMove*);
    for (const TGenerator generate : {GenerateFfmForcingMoves3, GenerateFfmForcingMoves4, GenerateFfmForcingMoves5,
             GenerateFfmForcingMoves6, GenerateFfmForcingMoves7, GenerateFfmForcingMoves8, GenerateFfmForcingMoves9}) {
        TestPosition p("Kg6 Pb7 kh8", WhiteToMove(5));
        const TChessboard before = p.Node();
        TMove list[kMaxMoves];
        ASSERT_EQ(generate(p.Node(), 0, list), 1);
        EXPECT_TRUE(list[0].Equals(Move("b7", "b8", 12)));
        EXPECT_EQ(list[0].flags, 12);
        EXPECT_EQ(std::memcmp(before.squares, p.Node().squares, 64), 0);
    }
}

TEST(GenerateFfmForcingMoves, NothingWithThreeHalfMovesLeft)
{
    TestPosition p("Kg6 Pb7 kh8", WhiteToMove(3));
    TMove list[kMaxMoves];
    EXPECT_EQ(GenerateFfmForcingMoves3(p.Node(), 0, list), 0);
}

// An entry present on entry with the same squares and low five flag bits is not appended again;
// the count is kept.
TEST(GenerateFfmForcingMoves, SkipsEntriesPresentOnEntry)
{
    TestPosition p("Kg6 Pb7 kh8", WhiteToMove(5));
    TMove list[kMaxMoves] = {Move("a1", "a2", 0), Move("b7", "b8", 12 | 0x20)};
    EXPECT_EQ(GenerateFfmForcingMoves3(p.Node(), 2, list), 2);
    TMove other[kMaxMoves] = {Move("b7", "b8", 0)};
    EXPECT_EQ(GenerateFfmForcingMoves3(p.Node(), 1, other), 2);
}

// A sixth-rank capture whose captured piece guards the promotion square (tested with the piece
// still there) is not a candidate; the capture of a knight, which does not guard it, is.
TEST(GenerateFfmForcingMoves, SixthRankCaptureOfTheGuardIsNoCandidate)
{
    for (const bool rook : {true, false}) {
        SCOPED_TRACE(rook);
        // After bxc7 Black has no move left (h6 blocked, g7, g8 and h7 covered).
        TestPosition p(rook ? "Kf7 Bd3 Ph5 Pb6 kh8 rc7 ph6" : "Kf7 Bd3 Ph5 Pb6 kh8 nc7 ph6", WhiteToMove(7));
        TMove list[kMaxMoves];
        const uint8_t count = GenerateFfmForcingMoves3(p.Node(), 0, list);
        bool listed = false;
        for (uint8_t i = 0; i < count; ++i)
            listed |= list[i].Equals(Move("b6", "c7", 0));
        EXPECT_EQ(listed, !rook);
    }
}

namespace {

bool Listed(const TMove* list, uint8_t count, const TMove& move)
{
    return std::any_of(list, list + count, [&](const TMove& m) { return m.Equals(move); });
}

}  // namespace

// A pawn pinned on a diagonal keeps its capture of the pinner, which stays on the line; after it
// Black is stalemated, so it passes. Both capture directions, each with the pin running the other way.
TEST(GenerateFfmForcingMoves, PinnedPawnTakesItsPinner)
{
    struct Case {
        const char* name;
        const char* pieces;
        TMove capture;
    };
    const Case cases[] = {
        {"TowardsTheHFile", "Kb3 Rg1 Nf6 Pe6 kh8 bf7", Move("e6", "f7", 0)},
        {"TowardsTheAFile", "Kg3 Rb1 Nc6 Pd6 ka8 bc7", Move("d6", "c7", 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, WhiteToMove(7));
        TMove list[kMaxMoves];
        ASSERT_EQ(GenerateFfmForcingMoves3(p.Node(), 0, list), 1);
        EXPECT_TRUE(list[0].Equals(c.capture));
    }
}

// b8=Q is answered by Rxb8, after which White cannot win (MakeBlackMove answers 255): the push is
// rejected, while bxa8=Q mates and is kept.
TEST(GenerateFfmForcingMoves, ReplyThatRefutesAtOnceRejectsTheCandidate)
{
    TestPosition p("Kg6 Pb7 kh8 ra8", WhiteToMove(7));
    TChessboard& child = NextNodeSlot(p.Node());
    TMove push = Move("b7", "b8", 12);
    ASSERT_EQ(MakeWhiteMove(child, push), kMoveMade);
    TChessboard& reply = NextNodeSlot(child);
    TMove capture = Move("a8", "b8", 0);
    ASSERT_EQ(MakeBlackMove(reply, capture, false), kMoveRefuted);
    using TGenerator = uint8_t (*)(TChessboard&, uint8_t, TMove*);
    for (const TGenerator generate : {GenerateFfmForcingMoves3, GenerateFfmForcingMoves4, GenerateFfmForcingMoves5}) {
        TMove list[kMaxMoves];
        const uint8_t count = generate(p.Node(), 0, list);
        EXPECT_FALSE(Listed(list, count, Move("b7", "b8", 12)));
        EXPECT_TRUE(Listed(list, count, Move("b7", "a8", 12)));
    }
}
