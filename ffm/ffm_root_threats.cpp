// The root threat stage of the forced-mate root generators.

#include <cassert>

#include "board/make_move.h"
#include "ffm/ffm_threat_policies.h"
#include "ffm/ffm_threat_sources.h"
#include "registers/register_probes.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/single_reply_checks.h"

namespace {

// The half-moves of the quick-win probe after a black reply.
constexpr uint16_t kQuickWinHalfMoves = 5;

// White to move in `reply` (Black's reply from `position`): White wins at once, by the mate in
// one, by the deep register probe within kQuickWinHalfMoves, or by a chain of forcing checks.
bool WhiteWinsQuickly(TChessboard& position, TChessboard& reply)
{
    bool quick = false;
    if (reply.halfMovesLeft == 1) {
        quick = IsMateInOne(reply);
    } else if (reply.halfMovesLeft <= kQuickWinHalfMoves) {
        quick = ProbeTemporaryRegisterDeep(reply);
    } else {
        TChessboard& cut = NextNodeSlot(reply);
        cut.halfMovesLeft = kQuickWinHalfMoves;
        cut.parent = &position;
        quick = ProbeTemporaryRegisterDeep(cut);
    }
    return quick || IsMateByForcingChecks(reply);
}

}  // namespace

bool HasSingleBlackEscapeProbedTwice(TChessboard& node)
{
    assert(!node.IsWhiteToMove());
    // A reply needs a half-move of its own and one for White's answer.
    if (node.halfMovesLeft < 2 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    const uint8_t checker = node.blackKingCheck;
    const bool inCheck = IsCheckCode(checker);
    const Square king = node.BlackKingSquare();
    int escapes = 0;
    bool replied = false;
    const ReplyWalk walk = WalkBlackReplies(node, replied, [&](TChessboard& reply, const TMove& move) {
        // An interposition that allows a mate in one is no escape.
        if (inCheck && move.to != checker && move.from != king && IsMateInOne(reply))
            return true;
        if (WhiteWinsQuickly(node, reply))
            return true;
        return ++escapes < 2;
    });
    return walk == ReplyWalk::Done && escapes == 1;
}

uint8_t AddRootThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateWithSingleEscape, ThreatensMateWithSingleEscape, kRootThreatRules>(node, count,
        list);
}

bool ThreatensMateWithSingleEscape(TChessboard& child)
{
    return HasSingleBlackEscapeProbedTwice(child) && ThreatensMateInThree(child);
}
