#pragma once
// A reply in hand for the late scoring stages, on a node whose kept white officer squares may be
// switched on (the white-queen stages read them).

#include <initializer_list>
#include <vector>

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

// A Black-to-move node with `halfMoves` left, in a task of `task` half-moves (0: as long), under
// a problem of its own; the lines below it are played by hand.
inline PositionOptions BlackToMove(uint16_t halfMoves, uint16_t task = 0)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    if (task != 0)
        o.task = task;
    o.problem = true;
    o.keepOfficers = false;
    return o;
}

// A reply list from move texts.
inline std::vector<TMove> Replies(std::initializer_list<const char*> texts)
{
    std::vector<TMove> list;
    for (const char* t : texts)
        list.push_back(MoveFromText(t));
    return list;
}
