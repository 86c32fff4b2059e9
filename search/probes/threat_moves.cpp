/*
 * Turns each collector kind into a compile-time rule set and runs the shared scan with it: a
 * mate-in-one threat is the standard test, a mate-in-two threat the test for the captures the scan
 * singles out. The square-cover probe stands apart from the collectors. It walks Black's replies
 * and asks of each resulting child whether a black piece now reaches the key square, so it
 * overwrites the slots below the node.
 */
#include "search/probes/threat_moves.h"

#include <cassert>

#include "board/attack_moves.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/null_move_threats.h"
#include "search/probes/safe_checks.h"
#include "search/probes/threat_scan.h"

namespace {

constexpr ThreatScanRules RulesOf(ThreatCollectorKind kind)
{
    // Append includes everything WithForcing keeps, so both set the single-reply rule; battery
    // captures and skipping listed moves belong to Append alone.
    const bool forcing = kind == ThreatCollectorKind::WithForcing || kind == ThreatCollectorKind::Append;
    const bool append = kind == ThreatCollectorKind::Append;
    return {
        .keepChecks = kind != ThreatCollectorKind::Plain,
        .singleReply = forcing,
        .battery = append ? BatteryRule::ByPiece : BatteryRule::None,
        .boxedIn = BoxedInRule::Never,
        .stopAtFirst = false,
        .skipListed = append,
    };
}

}  // namespace

template <ThreatCollectorKind Kind>
uint8_t CollectThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    return ScanThreatMoves<ThreatensMateInOne, ThreatensMateInTwo, RulesOf(Kind)>(node, count, list);
}

// The template body is defined in this source file, so a kind used elsewhere must be instantiated
// here.
template uint8_t CollectThreatMoves<ThreatCollectorKind::Plain>(TChessboard&, uint8_t, TMove*);
template uint8_t CollectThreatMoves<ThreatCollectorKind::Checks>(TChessboard&, uint8_t, TMove*);
template uint8_t CollectThreatMoves<ThreatCollectorKind::WithForcing>(TChessboard&, uint8_t, TMove*);
template uint8_t CollectThreatMoves<ThreatCollectorKind::Append>(TChessboard&, uint8_t, TMove*);

bool CanBlackReplyCoverSquare(TChessboard& node, Square key, Square stop)
{
    assert(!node.IsWhiteToMove());
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    const int keyFile = FileOf(key), keyRank = RankOf(key);
    bool covered = false;
    bool replied = false;
    const ReplyWalk walk = WalkBlackReplies(
        node, replied,
        [&](TChessboard& child, const TMove& move) {
            uint8_t found = 0;
            covered = FindBlackPieceReaching(child, keyFile, keyRank, &found);
            // The moved piece's next move, White passing in between; no pass without a half-move.
            if (!covered && child.halfMovesLeft >= 1) {
                // The list starts empty for each reply, and one attacking move from the moved
                // piece's new square is enough.
                TMove attacking[kMaxMoves];
                covered = CollectBlackMovesAttackingSquareFrom(MakePassChild(child), move.to, key, attacking) != 0;
            }
            return !covered;
        },
        [stop](const TMove& move) { return move.to == stop ? ReplyScreen::Stop : ReplyScreen::Make; });
    // A stop leaves the answer false, because an earlier covering reply would already have ended
    // the walk.
    return walk == ReplyWalk::Refuted || covered;
}
