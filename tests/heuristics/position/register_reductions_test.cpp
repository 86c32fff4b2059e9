#include "heuristics/position/register_reductions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "board/make_move.h"
#include "board/moves_onto.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "packing/heap_buffer.h"
#include "problems/chess_problem.h"
#include "support/filled_global_data.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Stores every position after a legal Black reply to `node` as a mate within its half-moves.
void StoreRepliesAsMates(TestPosition& p, TChessboard& node)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard& r = NextNodeSlot(node);
        if (MakeBlackMoveReplay(r, replies[i]) != kMoveRefused)
            p.Problem().m_regTemporary.Insert(r.halfMovesLeft, r.squares, true);
    }
}

}  // namespace

// Black's only reply is Ka1-b1.
TEST(AreAllBlackRepliesRegisterWins, SingleReplyKnownOrUnknown)
{
    constexpr const char* kSingleReply = "Kc3 Rh2 ka1";
    TestPosition unknown(kSingleReply, {.halfMoves = 10, .problem = true});
    EXPECT_EQ(AreAllBlackRepliesRegisterWins(unknown.Node()), kRepliesUnknown);

    TestPosition noMate(kSingleReply, {.halfMoves = 10, .problem = true});
    TChessboard* after = PlayMove(noMate.Node(), "a1b1", MoveMakers::Replay);
    ASSERT_NE(after, nullptr);
    noMate.Problem().m_regTemporary.Insert(after->halfMovesLeft, after->squares, false);
    EXPECT_EQ(AreAllBlackRepliesRegisterWins(noMate.Node()), kRepliesSomeFail);

    TestPosition mate(kSingleReply, {.halfMoves = 10, .problem = true});
    StoreRepliesAsMates(mate, mate.Node());
    EXPECT_EQ(AreAllBlackRepliesRegisterWins(mate.Node()), kRepliesAllWin);
}

// A node with no half-move left (the child of a White move at the last half-move) makes no reply.
TEST(AreAllBlackRepliesRegisterWins, NoHalfMoveLeftIsUnknown)
{
    TestPosition last("Kc3 Rh2 ka1", {.halfMoves = 0, .problem = true});
    const TChessboard before = last.Node();
    EXPECT_EQ(AreAllBlackRepliesRegisterWins(last.Node()), kRepliesUnknown);
    EXPECT_EQ(std::memcmp(&before, &last.Node(), sizeof before), 0);
}

// Black has just taken on d4. White's recaptures Rxd4 and Nxd4 lead to positions whose every
// Black reply the register holds as mate; with an eighth man nothing is tried.
TEST(CanRecaptureIntoGlobalRegisterWin, RecaptureIntoKnownWinsUpToSevenMen)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"SixMen", "Kh1 Rd1 Nf3 ka8 bd4 pa7", true},
        {"SevenMen", "Kh1 Rd1 Nf3 ka8 bd4 pa7 pb7", true},
        {"EightMen", "Kh1 Rd1 Nf3 ka8 bd4 pa7 pb7 ph7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 11, .problem = true});
        TChessboard& node = p.Node();
        node.lastMove = MoveFromText("e5d4");
        TMove moves[kMaxMoves];
        const uint8_t count = CollectWhiteMovesOnto(node, Sq("d4"), moves);
        ASSERT_GE(count, 2);
        for (uint8_t i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, moves[i]) != kMoveRefused)
                StoreRepliesAsMates(p, child);
        }
        EXPECT_EQ(CanRecaptureIntoGlobalRegisterWin(node), c.expected);
    }
    // Without the stored replies nothing is known.
    TestPosition bare("Kh1 Rd1 Nf3 ka8 bd4 pa7", {.halfMoves = 11, .problem = true});
    bare.Node().lastMove = MoveFromText("e5d4");
    EXPECT_FALSE(CanRecaptureIntoGlobalRegisterWin(bare.Node()));
}

// The pawn e4 shields the white king from the rook e8 and stays; the pawn a4, far from the black
// king g8, goes. No register holds the reduced type, so the answer is false and the register
// bit is cleared.
TEST(IsGlobalRegisterReductionHopeless, KeepsShieldingPawnRemovesFarPawn)
{
    TestPosition p("Ke1 Rh7 kg8 re8 pe4 pa4", {.halfMoves = 9});
    TChessboard& node = p.Node();
    node.stateFlags |= SF_GLOBALREGISTER;
    EXPECT_FALSE(IsGlobalRegisterReductionHopeless(node));
    EXPECT_EQ(node.squares[Sq("a4")], 0);
    EXPECT_EQ(node.squares[Sq("e4")], BLACK_PAWN);
    EXPECT_EQ(node.blackPawnCount, 1);
    EXPECT_FALSE(node.stateFlags & SF_GLOBALREGISTER);
}

TEST(IsGlobalRegisterReductionHopeless, NothingToReduce)
{
    struct Case {
        const char* name;
        const char* pieces;
    } cases[] = {
        {"WhitePawn", "Ke1 Rh7 Pb2 kg8 pa4"},
        {"NoBlackPawn", "Ke1 Rh7 kg8"},
        {"NoWhiteLinePiece", "Ke1 Nh7 kg8 pa4"},
        {"EveryPawnNearTheKing", "Ke1 Rh7 kg8 pf6 pg5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const uint8_t pawns = p.Node().blackPawnCount;
        EXPECT_FALSE(IsGlobalRegisterReductionHopeless(p.Node()));
        EXPECT_EQ(p.Node().blackPawnCount, pawns);
    }
}

TEST(CanWhiteStalemateBlack, FindsTheStalematingMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        // Black has no move already: any quiet knight move keeps it so.
        {"BlockedPawnAndCorneredKing", "Kc7 Pa6 Nh1 ka8 pa7", true},
        // The rook covers either a7 and b7 or b7 and b8, never all three.
        {"LoneRook", "Ke1 Rh2 ka8", false},
        // Black's knight is free to move: the captures and pins leave it a move.
        {"FreeKnight", "Kc7 Pa6 Rh1 ka8 pa7 ne4", false},
        // Rxe4 takes the only free man.
        {"CaptureOfTheOnlyFreeMan", "Kc7 Pa6 Re1 ka8 pa7 ne4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanWhiteStalemateBlack(p.Node()), c.expected);
    }
}

namespace {

constexpr uint8_t kStoredUnknown = 255;  // one-byte data: never generated
constexpr uint8_t kStoredNoMate = 0;
constexpr uint8_t kStoredLongMate = 100;

}  // namespace

// The reply Ka1-b1 asked of the global register (the reply builders' marked node is far from the
// end): no mate, or one longer than the half-moves left, is no win; an unknown value is no answer.
TEST(AreAllBlackRepliesRegisterWins, GlobalRegisterUnknownValueIsNoAnswer)
{
    struct Case {
        const char* name;
        uint8_t fill;
        int8_t expected;
    } cases[] = {
        {"NoMate", kStoredNoMate, kRepliesSomeFail},
        {"MateTooLong", kStoredLongMate, kRepliesSomeFail},
        {"Unknown", kStoredUnknown, kRepliesUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc3 Rh2 ka1", {.halfMoves = 10});
        TChessboard* reply = PlayMove(p.Node(), "a1b1", MoveMakers::Replay);
        ASSERT_NE(reply, nullptr);
        TChessboard marked = p.Node();
        marked.halfMovesLeft = 16;
        p.Data().m_bInBlackReplyBuilder = 1;
        p.Data().m_pBlackReplyBuilderNode = &marked;
        const FilledGlobalData data(c.fill, {reply});
        EXPECT_EQ(AreAllBlackRepliesRegisterWins(p.Node()), c.expected);
    }
}

// The far pawn a4 goes, g6 stays on the king's file. Stored no mate makes the reduction
// hopeless (White cannot stalemate Black, whose pawn g6 can move); an unknown value does not.
TEST(IsGlobalRegisterReductionHopeless, UnknownValueIsNotHopeless)
{
    struct Case {
        const char* name;
        uint8_t fill;
        bool expected;
    } cases[] = {
        {"NoMate", kStoredNoMate, true},
        {"MateTooLong", kStoredLongMate, true},
        {"Unknown", kStoredUnknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ke1 Rh7 kg8 pg6 pa4", {.halfMoves = 9});
        TChessboard reduced = p.Node();
        reduced.squares[Sq("a4")] = 0;
        --reduced.blackPawnCount;
        const FilledGlobalData data(c.fill, {&reduced});
        EXPECT_EQ(IsGlobalRegisterReductionHopeless(p.Node()), c.expected);
        EXPECT_TRUE(p.Node().stateFlags & SF_GLOBALREGISTER);
    }
}
