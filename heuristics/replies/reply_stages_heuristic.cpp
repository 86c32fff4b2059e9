// The stages of single heuristics in the reply scoring: blocked figures with the king-march
// terms, lose no figures, the sea snake, the king band, the sweeping rook and the main diagonal.

#include <cassert>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/position/tracked_figures_boxed_in.h"
#include "heuristics/replies/figure_tracking.h"
#include "heuristics/replies/reply_king_tests.h"
#include "heuristics/replies/reply_stages.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// The result is 0 for a reply that does not promote, which BlockedFigureTerm treats like a queen.
uint8_t PromotionKind(const TMove& m) { return m.flags & KIND_MASK; }

// The king band's take-back: a white capture on the to-square that takes the king's gain back.
bool CanWhiteUndoBandGain(const TReplyCall& call, TReplyInHand& r, const uint8_t* attackers, uint8_t n)
{
    TChessboard& child = *r.child;
    const Square to = r.reply.to;
    for (uint8_t i = 0; i < n; ++i) {
        // Marked entries are pinned attackers and are not tried as takers.
        if (attackers[i] >= ReachMarkPinned)
            continue;
        assert(child.halfMovesLeft >= 1 && child.halfMovesLeft < kNodeStackSize);
        TChessboard& copy = NextNodeSlot(child);
        const Square from = attackers[i];
        // A pawn capture on the last rank needs a promotion kind to be a complete move; only the
        // queen is tried.
        const uint8_t kind = child.squares[from] == WHITE_PAWN && RankOf(to) == 7 ? KIND_QUEEN : 0;
        TMove take = MakeMove(from, to, kind, 0);
        // The gain is undone when, after the capture, the black king again needs at least as many
        // steps as in the node. One such capture is enough, and a move that was not made does not
        // count.
        if (MakeWhiteMove(copy, take) == kMoveMade && CountBlackKingStepsToCentre(copy) >= call.stepsBefore)
            return true;
    }
    return false;
}

}  // namespace

int BlockedFigureTerm(uint8_t u, uint8_t promotionKind)
{
    // For u = 1 the terms are -2, -1 and 0, for u = 2 they are -4, -2 and -1; the halving drops
    // the remainder, so a minor promotion with u = 1 earns nothing.
    switch (promotionKind) {
    case KIND_ROOK: return -u;
    case KIND_BISHOP:
    case KIND_KNIGHT: return -(u / 2);
    default: return -(2 * u);
    }
}

void ScoreBlockedFigures(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    // After a FindForcedMate narrowing the bit survives only in entrySet. The stage then still
    // runs, except in the verified forms, which go by the node's own set.
    const bool own = (node.heuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
    const bool saved =
        !call.verified && (node.heuristics & SH_FINDFORCEDMATE) && (call.entrySet & SH_DONTLETFIGUREUNBLOCK);
    if (!own && !saved)
        return;
    // Make-move follows the figure only with the bit in the node's own set.
    if (!own)
        for (uint8_t& s : child.blockedFigures)
            if (s == from) {
                // Only the child's list moves on. The IsTrackedFigureSquare tests below ask the
                // node, where the figure is still listed on its from-square.
                s = to;
                break;
            }
    // The blocked-figure term.
    int t = BlockedFigureTerm(CheckBlockedFigureMobility(node, from, to), PromotionKind(r.reply));
    // Early in the line the listed officers count too.
    if (node.taskHalfMoves - node.halfMovesLeft < 9)
        t -= CheckListedFigureMobility(node, from, to);
    // The reply unblocks a figure.
    if (call.verified ? DoesMoveUnblockFigure(child, to) : TrackMovedFigureAndTestUnblock(child, to))
        t += 1;
    // A tracked figure reaching a safe square.
    if (IsTrackedFigureSquare(node, from) && MovedBlackFigureHasSafeSquare(child, r.reply)) {
        // These steps add to the mobility terms: an unpromoted reply with u = 2, no listed-officer
        // term and no unblocking that captures on an unattacked safe square ends at -4 - 2 - 1 =
        // -7.
        t -= 2;
        if (r.captured != 0 && !IsSquareAttackedByWhite(child, FileOf(to), RankOf(to)))
            t -= 1;
    }
    // Keep the term.
    r.trackedValue = static_cast<int8_t>(t);
    // The white king's march.
    if ((node.stateFlags & SF_KEYFIELDPIECE) && !call.reduced) {
        // No route for the white king is the good case for Black. It can meet the pawn term below
        // in one reply, which then nets -4 + 2 = -2.
        if (FindWhiteKingRouteToBlackKing(child) == kNoSquare)
            r.coarse -= 4;
        if (HasBlackPawnLostDefence(child, 3))
            r.coarse += 2;
        // Any one of the three cases gives the 6, and several together give no more: a king move
        // under SH_KEYFIELD, a tracked figure's move, or a pawn move starting within three king
        // steps of the king.
        if (((node.heuristics & SH_KEYFIELD) && r.mover == BLACK_KING) || IsTrackedFigureSquare(node, from) ||
            (IsBlackPawnCode(r.mover) && KingDistance(from, node.BlackKingSquare()) <= 3))
            r.fine -= 6;
    }
    // The term is added outside the march block, so it counts in reduced mode too.
    r.coarse += static_cast<int16_t>(r.trackedValue);
}

void ScoreLoseNoFigures(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    // Both bits have to be set; either heuristic alone leaves the reply unscored here.
    const uint32_t both = SH_DONTLOSEANYFIGURES | SH_ASSERTBLACKKINGSURROUNDED;
    if ((node.heuristics & both) != both)
        return;
    const Square to = r.reply.to;
    if (r.mover != BLACK_KING) {
        // The inner test adds to the outer one, so attacking a white piece near the black king
        // lowers fine by 4 in all.
        if (DoesBlackPieceAttackWhiteFigure(child, to)) {
            r.fine -= 2;
            if (DoesBlackPieceAttackWhitePieceNearBlackKing(child, to))
                r.fine -= 2;
        }
    } else {
        // The minimal form counts the node's flights here instead of using the pass value. With 2
        // before, 3 after lowers fine by 2, 2 after by 1, and 1 after leaves it alone.
        const uint8_t before = call.minimal ? LiftedBlackKingFlights(node) : pass.blackKingFlights;
        const uint8_t after = LiftedBlackKingFlights(child);
        if (after > before)
            r.fine -= 2;
        else if (after == before)
            r.fine -= 1;
    }
    // The distance is taken from the king's square in the child, so a capture by the king itself
    // has distance 0 and always qualifies.
    if (r.captured != 0 && KingDistance(to, child.BlackKingSquare()) <= 2)
        r.coarse -= 2;
}

void ScoreSeaSnake(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    if (!(node.heuristics & SH_SEASNAKE))
        return;
    const uint8_t* snake = node.analysisData->m_aucSeaSnakeSquares;
    // The terms below are independent and add up: a shuttle between s1 and s2 that also gives
    // check lowers coarse by 10 + 12 = 22.
    const Square s1 = snake[0], s2 = snake[1], s3 = snake[2];
    const Square from = r.reply.from, to = r.reply.to;
    // A check on the white king.
    if (IsCheckCode(child.whiteKingCheck))
        r.coarse -= 12;
    // The shuttle, unless the white king stands on S3.
    if (node.WhiteKingSquare() != s3 && (from == s1 || from == s2) && (to == s1 || to == s2))
        r.coarse -= 10;
    // A step down out of the white king's region.
    const Square king = node.WhiteKingSquare();
    // The piece must stand beside the white king, undefended by Black in the node, and move
    // straight down one rank, which is a difference of 8.
    if (KingDistance(from, king) == 1 && from - to == 8 && !IsSquareAttackedByBlack(node, FileOf(from), RankOf(from))) {
        KingRegionCache::TEntryPtr entry;
        if (KingRegionCache* cache = RegionCacheOf(node.problem)) {
            // The look-up may use the node's slots: the child is kept aside.
            const TChessboard kept = child;
            entry = cache->Find(node, s1, s2);
            child = kept;
        }
        // Without a cache or an entry the step simply goes unscored.
        if (entry) {
            const auto* table = reinterpret_cast<const int8_t*>(entry->Bytes());
            // The bytes are read as signed, so zero and negative entries both fail. The step
            // counts when the from-square's entry is positive and the to-square is either away
            // from the king or has no positive entry.
            if (table[from] > 0 && (KingDistance(to, king) != 1 || table[to] <= 0))
                r.coarse -= 20;
        }
    }
    // An officer captured.
    if (r.captured != 0 && IsOfficer(r.captured))
        r.coarse -= 20;
}

void ScoreKingBand(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    // An early return leaves r.kingBand as it came in; the stage writes it only when it runs to
    // the end.
    if (!(node.heuristics & SH_DONTLETKINGOUTOFBAND_TWO) || call.reduced || child.whiteQueenCount != 0 ||
        child.whiteRookCount != 0 || (node.stateFlags & SF_WRONGROOKPAWN))
        return;
    // The black king's steps to the centre.
    const int after = CountBlackKingStepsToCentreEmpty(child);
    // Going from 6 steps to 4 is a gain of 2, or 4 in a long task. A loss is negative and raises
    // coarse by the same rule, and the take-back test never looks at it.
    int gain = call.stepsBefore - after;
    // A piece's gain that White can take back.
    if (gain > 0 && r.mover != BLACK_KING) {
        const int tf = FileOf(r.reply.to), tr = RankOf(r.reply.to);
        uint8_t attackers[kMaxReachEntries];
        const uint8_t n = ListWhiteAttackers(child, tf, tr, attackers);
        bool plainAttacker = false;
        // One unmarked attacker is enough to make the defenders worth listing; if all are pinned,
        // the gain stands.
        for (uint8_t i = 0; i < n; ++i)
            plainAttacker = plainAttacker || attackers[i] < ReachMarkPinned;
        if (plainAttacker) {
            uint8_t defenders[kMaxReachEntries];
            const uint8_t m = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(child, tf, tr, defenders);
            int plain = 0;
            Square first = kNoSquare;
            for (uint8_t i = 0; i < m; ++i)
                if (defenders[i] < ReachMarkPinned) {
                    if (plain++ == 0)
                        first = defenders[i];
                }
            // The trial captures run only where Black cannot simply recapture: no unmarked
            // defender, or the king alone against two or more listed attackers. A single knight as
            // defender already keeps the gain.
            const bool test = plain == 0 || (plain == 1 && first == node.BlackKingSquare() && n >= 2);
            if (test && CanWhiteUndoBandGain(call, r, attackers, n))
                gain = 0;
        }
    }
    // Score the gain, twice in a long task.
    r.coarse -= static_cast<int16_t>(gain);
    if (node.stateFlags & SF_LONGTASKMARGIN)
        r.coarse -= static_cast<int16_t>(gain);
    // Whether the band counts.
    r.kingBand = !(gain == 0 && call.stepsBefore == 6 && after == 6);
}

void ScoreSweepingWhiteRook(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    if (!(node.heuristics & SH_SWEEPINGWHITEROOK))
        return;
    const Square from = r.reply.from, to = r.reply.to;
    if (r.mover == BLACK_PAWN) {
        // Pawn replies that check or capture get no term from this stage.
        if (IsCheckCode(child.whiteKingCheck) || r.captured != 0)
            return;
        // Pawn moves are put back in the order: a double step (16 squares) by 7, any other step
        // short of promotion by 5.
        if (from - to == 16) {
            r.coarse += 7;
        } else if (RankOf(to) != 0) {
            r.coarse += 5;
        } else {
            // A promotion a white rook can take at once, undefended.
            uint8_t reaching[kMaxReachEntries];
            const uint8_t n = CollectWhitePiecesReaching(child, FileOf(to), RankOf(to), reaching);
            bool rook = false;
            // The mark bits have to be masked off before the entry can index the board. A pinned
            // rook therefore counts here as well.
            for (uint8_t i = 0; i < n; ++i)
                rook = rook || node.squares[reaching[i] & ReachSquareMask] == WHITE_ROOK;
            uint8_t found = 0;
            if (rook && !FindBlackPieceReachingMarkPinned(child, FileOf(to), RankOf(to), &found)) {
                r.coarse += 5;
            } else {
                // A promotion that no rook can take, or that Black defends, moves forward by 1,
                // and by 2 for a queen.
                r.coarse -= 1;
                if (PromotionKind(r.reply) == KIND_QUEEN)
                    r.coarse -= 1;
            }
        }
        return;
    }
    if (r.mover == BLACK_KING)
        return;
    const Square king = node.BlackKingSquare();
    // The path is read in the node, before the reply, so a piece moving away from its king along
    // the line still blocks it there and gets no penalty.
    if ((FileOf(to) == FileOf(king) || RankOf(to) == RankOf(king)) && IsPathBetweenEmpty(node, to, king))
        r.coarse += 3;
}

void ScoreMainDiagonal(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    // Square 0 as anchor ends the stage just like the invalid value.
    if (pass.diagonalAnchor == kNoSquare || pass.diagonalAnchor == 0)
        return;
    if (r.captured != 0)
        r.coarse -= static_cast<int16_t>(HeavyAdjustedWeight(node, r.captured));
    const Square to = r.reply.to;
    // Equal file and rank distances mean a shared diagonal in either direction. With the king on
    // d4, a reply to f6 (2 and 2) gets nothing and one to f5 (2 and 1) gets the 20. King moves are
    // measured from the king's old square.
    if (std::abs(FileOf(to) - node.blackKingFile) != std::abs(RankOf(to) - node.blackKingRank))
        r.coarse -= 20;
}
