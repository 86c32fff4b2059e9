// The late stages of the reply scoring: White's freest pawn and promotion, the band next to the
// black king, the sole black officer and the material swing, and the terms that judge the
// child from White's side.

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/moves.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/counter_attack_tests.h"
#include "heuristics/position/king_escape_tests.h"
#include "heuristics/position/material_reply_tests.h"
#include "heuristics/position/short_threat_tests.h"
#include "heuristics/replies/ffm_candidate_dispatch.h"
#include "heuristics/replies/losable_white_pieces.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "heuristics/replies/reply_stages.h"
#include "heuristics/setup/square_safety.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// The weight with a minor piece counted 3 when `raised` holds.
int RaisedWeight(uint8_t code, bool raised)
{
    const int w = PieceWeight(code);
    return w == 2 && raised ? 3 : w;
}

// Reached once the pawn has gone from its square in child. White's last pawn is worth most.
// Otherwise only a pawn one step from promotion counts, and not when the capturing piece came from
// the promotion square straight ahead and White attacks it where it now stands.
void ScoreCapturedFreestPawn(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const Square p = pass.freestPawn;
    if (node.whitePawnCount == 1)
        r.coarse -= 10;
    else if (RankOf(p) == 6 && !(r.reply.from == p + 8 && IsSquareAttackedByWhite(*r.child, FileOf(p), 6)))
        r.coarse -= 5;
}

// Adds up in d how the reply changes Black's hold on the pawn and on the square before it; a
// negative d is a gain for Black. Losses are charged at once, while gains must first pass the test
// of the moved piece's square.
void ScoreControlOfFreestPawn(const TPassValues& pass, TReplyInHand& r)
{
    TChessboard& child = *r.child;
    const Square p = pass.freestPawn, from = r.reply.from, to = r.reply.to;
    const int pf = FileOf(p), front = RankOf(p) + 1;
    // A king or knight coming nearer the square in front of the pawn.
    int d = 0;
    if (r.mover == BLACK_KING || r.mover == BLACK_KNIGHT)
        d = std::max(std::abs(FileOf(to) - pf), std::abs(RankOf(to) - front)) -
            std::max(std::abs(FileOf(from) - pf), std::abs(RankOf(from) - front));
    // The attack bits on the pawn and in front of it, before and after.
    const int a1 = IsSquareAttackedByBlack(child, pf, RankOf(p));
    int f1;
    {
        // With the pawn lifted, a black line piece bearing on it from behind also reaches the
        // square in front. The scope ends before the attackers are listed, so that test sees the
        // pawn again.
        const ScopedEmptySquare lifted(child, p);
        f1 = IsSquareAttackedByBlack(child, pf, front);
    }
    // The square in front counts double: starting to attack it gives -8, while giving up an attack
    // on the pawn itself gives +4.
    d += 4 * (2 * (pass.frontAttacked - f1) + (pass.pawnAttacked - a1));
    // A gain needs the piece safe on its square.
    if (d >= 0) {
        r.fine += static_cast<int16_t>(d);
        return;
    }
    const int tf = FileOf(to), tr = RankOf(to);
    uint8_t entries[kMaxReachEntries];
    const uint8_t n = ListWhiteAttackers(child, tf, tr, entries);
    uint8_t found = 0;
    // The gain stands if White does not attack the square, or if the sole attacker is the adjacent
    // white king and another black piece guards it, since a king cannot take a guarded piece.
    if (n == 0 ||
        (n == 1 && KingDistance(to, child.WhiteKingSquare()) == 1 &&
            FindBlackPieceOrKingReachingMarkPinned(child, tf, tr, &found)))
        r.fine += static_cast<int16_t>(d);
}

}  // namespace

// The kNoSquare test must come first, because the square is used as a board index right after it.
void ScoreFreestWhitePawn(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    if (!(call.node->stateFlags & SF_FEWBLACKNEIGHBOURS) || pass.freestPawn == kNoSquare)
        return;
    if (r.child->squares[pass.freestPawn] != WHITE_PAWN)
        ScoreCapturedFreestPawn(call, pass, r);
    else
        ScoreControlOfFreestPawn(pass, r);
}

// Rewards a reply after which White can no longer promote from the seventh rank, though it could
// before. The steps mirror the queen promotion in ScoreApproachAndPromotion, so the two are best
// changed together. With one white officer, no white queen and none of the flags set, coarse drops
// by 4 + 2 + 1 + 1 = 8.
void ScoreWhitePromotionRetest(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    if (!pass.whitePromotion || CanWhitePromoteFromSeventh(*r.child))
        return;
    int c = r.coarse - 4;
    if ((node.stateFlags & SF_LONGTASKMARGIN) || call.whiteOfficers <= 1)
        c -= 2;
    if (node.halfMovesLeft >= 19)
        r.fine -= 2;
    if (node.heuristics & (SH_DONTLETPROMOTEDFIGUREMOVE | SH_DONTLETPROMOTEDQUEENMOVE)) {
        c -= 1;
        if (call.whiteOfficers <= 2)
            c -= 2;
    }
    if (node.heuristics & SH_SAVEQUEENROOK)
        c -= 7;
    c -= 1;
    if (r.child->whiteQueenCount == 0)
        c -= 1;
    r.coarse = static_cast<int16_t>(c);
}

// Looks at the square the reply vacates, which must touch the black king in child. When both band
// flags are set, only the first one's rule applies.
void ScoreBandNextToBlackKing(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const uint32_t set = node.heuristics;
    const Square s = r.reply.from;
    if (!(set & (SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO)) ||
        KingDistance(s, r.child->BlackKingSquare()) != 1)
        return;
    const int edgeClass =
        static_cast<int>((node.stateFlags & SF_BLACKKINGEDGEDISTANCE) >> SF_BLACKKINGEDGEDISTANCE_SHIFT);
    const int e = std::min(EdgeDistance(FileOf(s)), EdgeDistance(RankOf(s)));
    if (set & SH_DONTLETKINGOUTOFBAND) {
        if (edgeClass == 0 && e == 1)
            r.coarse -= 1;
    } else if (edgeClass == 1 && e == 2) {
        r.coarse -= 1;
    }
}

// Joins two estimates without counting both in full. A swing of 2 with a best of 4 gives 4. A
// swing of -3 gives 5 with a best of 5, which outweighs it, but -1 with a best of 2. A best of 0
// leaves the swing alone.
int SwingWithSliders(int swing, int best)
{
    if (best <= 0)
        return swing;
    if (swing >= 0)
        return std::max(swing, best);
    return best > -swing ? best : swing + best;
}

// Two separate paths: with soleOfficerClass 2 only the officer is scored and each case returns, so
// the material swing below never runs for it.
void ScoreSoleOfficerAndMaterialSwing(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const bool promotionFound = call.setup.promotingPawn != kNoSquare;
    uint8_t list[kMaxReachEntries];
    uint8_t found = 0;
    if (call.setup.soleOfficerClass == 2) {
        // The sole black officer made safe.
        const Square officer = call.setup.soleOfficer;
        // The officer may be the piece that moved, so its square in child is worked out first.
        const Square s = r.reply.from == officer ? r.reply.to : officer;
        const int f = FileOf(s), rk = RankOf(s);
        const int w1 = RaisedWeight(node.squares[officer], HasNoHeavyPieces(child) && !promotionFound);
        const uint8_t n = CollectWhitePiecesReachingWithXRay(child, f, rk, list);
        if (n == 0) {
            // The white king is tested apart from the collected pieces: the officer earns its
            // weight if that king is not adjacent, or if another black piece or the king covers
            // the square.
            if (KingDistance(s, child.WhiteKingSquare()) > 1 ||
                FindBlackPieceOrKingReachingMarkPinned(child, f, rk, &found))
                r.coarse -= static_cast<int16_t>(w1);
            return;
        }
        const uint8_t c = CheapestPieceSquare(node, n, list);
        uint8_t defenders[kMaxReachEntries];
        if (c == kNoSquare || node.squares[c] == WHITE_PAWN ||
            CollectBlackPiecesAndKingReaching(child, f, rk, defenders) == 0)
            return;
        // An officer that is attacked but defended earns the smaller of the two weights, so a 5
        // attacked by a 3 earns 3. A pawn as cheapest attacker, or no defender, has already ended
        // the scoring.
        const int w2 = RaisedWeight(node.squares[c], HasNoHeavyPieces(child));
        r.coarse -= static_cast<int16_t>(std::min(w1, w2));
        return;
    }
    if (node.halfMovesLeft <= 33 || call.minimal)
        return;
    // The material swing, and the white line pieces the reply uncovers.
    const int sw = EstimateMaterialSwing(child, call.threatenedCount, call.threatenedSquares, call.threatenedFlags,
        promotionFound);
    r.coarse += static_cast<int16_t>(sw);
    if (sw >= 5)
        return;
    uint8_t squares[kMaxMoves];
    uint8_t work[kMaxMoves];
    const uint8_t m = ListWhiteSlidersOpenedByLastMove(child, squares, work);
    const bool inCheck = IsCheckCode(child.whiteKingCheck);
    const Square wk = child.WhiteKingSquare();
    int best = 0;
    // Out of check, a square Black also attacks counts 2 less. In check, only squares beside the
    // white king count, and only if Black does not reach them once the king's own square is
    // vacated.
    for (int i = 0; i < m; ++i) {
        const Square t = squares[i];
        const int w = PromotionAdjustedWeight(call, child.squares[t]);
        if (!inCheck)
            best = std::max(best, IsSquareAttackedByBlack(child, FileOf(t), RankOf(t)) ? w - 2 : w);
        else if (KingDistance(t, wk) <= 1 &&
            !FindBlackPieceOrKingReachingMarkPinnedVacated(child, FileOf(t), RankOf(t), &found, wk))
            best = std::max(best, w);
    }
    // sw is already in coarse, so only the difference is added: with sw -3 and best 5 this adds 8,
    // for a net 5.
    r.coarse += static_cast<int16_t>(SwingWithSliders(sw, best) - sw);
}

// Works through independent terms on child, where White is to move. Reduced calls skip them all.
void ScoreLateTerms(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    if (call.reduced)
        return;
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const bool forcedMate = node.heuristics & SH_FINDFORCEDMATE;
    // Forced mate.
    if (forcedMate) {
        if (!WhiteHasCheckingMoveFast(child))
            r.coarse -= 1;
        // The probes are nested, each asked only when the one before finds nothing. A mate in one
        // counts heavily against the reply; having neither a mate, nor a threat of one, nor a
        // candidate move favours it.
        if (node.halfMovesLeft > 15) {
            if (IsMateInOne(child)) {
                r.coarse += 6;
            } else if (!HasMoveThreateningMateInOne(child)) {
                const uint8_t repeated = IsRepeatedInLine(child, 8);
                TMove candidates[kMaxMoves];
                if (FindFfmCandidatesDispatch(child, candidates, repeated) == 0)
                    r.coarse -= 3;
            }
        }
    }
    // A white piece next to the white king that can be won.
    if (GetLosableWhitePieceValue(child) != 0) {
        // The second probe only grades a loss the first has found: 0 earns 2 fine points, 1 earns
        // 1 coarse point and a higher value 2.
        const uint8_t k = GetLosableWhitePieceValueByLinePiece(child);
        if (k == 0)
            r.fine -= 2;
        else
            r.coarse -= static_cast<int16_t>(k == 1 ? 1 : 2);
    }
    // No safe white check.
    if (node.halfMovesLeft > 19 && forcedMate && node.analysisData->FfmType < 3 && r.mover != BLACK_KING &&
        !HasWhiteSafeCheckNoRepetition(child) &&
        !CanWhiteOccupySquareSafely(child, FileOf(r.reply.to), RankOf(r.reply.to)))
        r.fine -= 14;
    // One of the material-winning replies.
    const TMove* winning = pass.materialWinning;
    // A match is rewarded once, and an empty list matches nothing.
    if (std::any_of(winning, winning + pass.materialWinningCount, [&](const TMove& m) { return m.Equals(r.reply); }))
        r.coarse -= 5;
}
