#pragma once
// A reply in hand for the late scoring stages, on a node whose kept white officer squares may be
// switched on (the white-queen stages read them).

#include "heuristics/replies/reply_stages.h"
#include "support/reply_stage_fixture.h"
#include "support/test_position.h"

// The call's values stay at their defaults: a first pass outside the reduced mode, no officers
// counted, no pawn lists.
struct LateStageFixture {
    LateStageFixture(const char* position, const char* move, uint16_t halfMoves = 20, bool keepOfficers = false)
        : pos(position, Options(halfMoves, keepOfficers))
    {
        call.node = &pos.Node();
        r = MakeReplyInHand(pos.Node(), move);
    }
    static PositionOptions Options(uint16_t halfMoves, bool keepOfficers)
    {
        PositionOptions o;
        o.halfMoves = halfMoves;
        o.keepOfficers = keepOfficers;
        return o;
    }
    TestPosition pos;
    TReplyCall call;
    TPassValues pass;
    TReplyInHand r;
};
