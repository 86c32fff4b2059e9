#pragma once
// A reply in hand on the node's child slot for the scoring stages of the reply lists.

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "heuristics/replies/reply_stages.h"
#include "support/notation.h"
#include "support/test_position.h"

// The reply `move` made on the node's child slot and put in hand, with both scores at 0.
inline TReplyInHand MakeReplyInHand(TChessboard& node, const char* move)
{
    TChessboard& child = NextNodeSlot(node);
    const TMove reply = MoveFromText(move);
    TMove made = reply;
    EXPECT_EQ(MakeBlackMove(child, made, false), kMoveMade) << move;
    return TReplyInHand{0, reply, node.squares[reply.from], static_cast<uint8_t>(node.squares[reply.to] & KIND_MASK),
        &child, 0, 0, false, false, 0};
}

// A reply in hand on the node's child slot, with the call's values read from the node: no pawn
// lists, no promoting pawn, a first pass outside the reduced mode unless the half-moves say so.
struct StageFixture {
    StageFixture(const char* position, const char* move, uint16_t halfMoves = 20, uint32_t stateFlags = 0,
        uint32_t heuristics = 0)
        : pos(position, Options(halfMoves))
    {
        TChessboard& node = pos.Node();
        node.stateFlags = (node.stateFlags & ~SF_LOWER_HALF) | stateFlags;
        node.heuristics = heuristics;
        call.node = &node;
        call.minimal = halfMoves <= 7;
        call.reduced = halfMoves <= 13;
        call.whiteOfficers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
        call.blackOfficers = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
        r = MakeReplyInHand(node, move);
    }
    static PositionOptions Options(uint16_t halfMoves)
    {
        PositionOptions o;
        o.halfMoves = halfMoves;
        o.keepOfficers = false;
        o.problem = true;
        return o;
    }
    TestPosition pos;
    TReplyCall call;
    TPassValues pass;
    TReplyInHand r;
};
