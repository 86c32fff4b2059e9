// The root threat stage of the forced-mate root generators.

#include <cassert>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "ffm/ffm_threat_sources.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/single_reply_checks.h"
#include "search/probes/threat_scan.h"
#include "solve/null_move_threats.h"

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
    TMove replies[kMaxSideMoves];
    const int generated = GenerateAllBlackMoves(node, replies);
    const uint8_t checker = node.blackKingCheck;
    const bool inCheck = IsCheckCode(checker);
    const Square king = node.BlackKingSquare();
    int escapes = 0;
    for (int i = 0; i < generated; ++i) {
        TMove move = replies[i];
        TChessboard& reply = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(reply, move);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        // An interposition that allows a mate in one is no escape.
        if (inCheck && replies[i].to != checker && replies[i].from != king && IsMateInOne(reply))
            continue;
        if (WhiteWinsQuickly(node, reply))
            continue;
        if (++escapes == 2)
            return false;
    }
    return escapes == 1;
}

uint8_t AddRootThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    assert(node.IsWhiteToMove());
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return count;
    const uint8_t given = count;
    TMove moves[kMaxSideMoves];
    const int generated = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < generated; ++i) {
        if (IsMoveListed(list, given, moves[i]))
            continue;
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const bool threat = HasSingleBlackEscapeProbedTwice(child) && ThreatensMateInThree(child);
        if (threat || PassesSqueezeRule(child, moves[i].to, CapturedByMove(node, moves[i])))
            count = AppendToMoveList(list, count, moves[i]);
    }
    return count;
}
