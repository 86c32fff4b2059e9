#pragma once
// A reply made on a Black-to-move node's child slot, in hand for a scoring stage.

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "heuristics/replies/reply_stages.h"
#include "support/notation.h"
#include "support/test_position.h"

inline PositionOptions BlackToMove(uint16_t halfMoves = 20, bool keepOfficers = false)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.keepOfficers = keepOfficers;
    return o;
}

// A reply made on the node's child slot, in hand for a stage, with the call's values of a first
// pass outside the reduced mode.
struct ReplyFixture {
    ReplyFixture(const char* position, const char* move, uint16_t halfMoves = 20, bool keepOfficers = false)
        : pos(position, BlackToMove(halfMoves, keepOfficers))
    {
        TChessboard& node = pos.Node();
        call.node = &node;
        TChessboard& child = NextNodeSlot(node);
        const TMove reply = MoveFromText(move);
        TMove made = reply;
        EXPECT_EQ(MakeBlackMove(child, made, false), kMoveMade) << move;
        r = TReplyInHand{0, reply, node.squares[reply.from], static_cast<uint8_t>(node.squares[reply.to] & KIND_MASK),
            &child, 0, 0, false, false, 0};
    }
    TestPosition pos;
    TReplyCall call;
    TPassValues pass;
    TReplyInHand r;
};

