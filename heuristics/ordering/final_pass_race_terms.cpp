// The king-walk, black-pawn race, breakthrough, census and rook-stop terms of the final pass.
#include "heuristics/ordering/final_pass_move.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "heuristics/ordering/black_king_routes.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/black_pawn_census.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/pawn_catch.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/preliminary_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/square_safety_tests.h"
#include "heuristics/position/threat_position_tests.h"

namespace {

// Every square strictly between two squares of one line is empty, `skip1` and `skip2` counting as
// empty. Squares on no common line answer false.
bool IsLineClearBetween(const TChessboard& b, Square a, Square z, Square skip1, Square skip2)
{
    // When `a` equals `z`, both differences are 0, the loop below has no step to take, and the
    // answer is true.
    const int df = FileOf(z) - FileOf(a);
    const int dr = RankOf(z) - RankOf(a);
    // This guard also keeps the loop finite: off a common rank, file or diagonal, the walk would
    // pass `z` without meeting it and run off the board.
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return false;
    const int sf = (df > 0) - (df < 0);
    const int sr = (dr > 0) - (dr < 0);
    // The walk starts one step past `a` and stops on reaching `z`, so what stands on the two end
    // squares has no influence.
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(z) || r != RankOf(z); f += sf, r += sr) {
        const Square s = MakeSquare(f, r);
        if (s != skip1 && s != skip2 && b.squares[s] != 0)
            return false;
    }
    return true;
}

// B.1: a check that guards the running pawn's promotion square.
void RewardPromotionSquareCheck(TFinalPassMove& m, Square p)
{
    // Rewards are subtractions here. The term first drops checks Black can answer by taking the
    // checker, then gives one fine point for the check, and a larger coarse reward if the checker
    // also bears on the square where the pawn would promote.
    TChessboard& child = m.child;
    const Square king = child.BlackKingSquare();
    Square c = child.blackKingCheck;
    // A double check carries no square of its own, so one checker is looked up. Values of 64 and
    // above name no square and must not be used as a board index.
    if (c == kDoubleCheck)
        c = GetCheckerOfBlackKing(child);
    if (c < 64) {
        // An unguarded checker next to the king can be taken by the king, and the search after it
        // looks for another black piece that can take. Either one cancels the whole reward.
        if (KingDistance(c, king) <= 1 && !IsSquareAttackedByWhite(child, c))
            return;
        uint8_t reaching[kMaxReachEntries];
        if (FindBlackPieceReaching(child, FileOf(c), RankOf(c), reaching))
            return;
    }
    m.fine -= 1;
    if (c >= 64)
        return;
    // Black pawns move towards rank 0, so the promotion square is rank 0 on the pawn's file.
    const Square g = MakeSquare(FileOf(p), 0);
    const PieceCode code = child.squares[c];
    const int df = std::abs(FileOf(c) - FileOf(g));
    const int dr = std::abs(RankOf(c) - RankOf(g));
    // The knight test uses the product of the distances: 1 * 2 = 2 holds only for a knight's jump.
    // The rook and bishop tests are geometric only; blockers are examined afterwards.
    const bool bears = ((code & KIND_ROOK) && (RankOf(c) == 0 || FileOf(c) == FileOf(p))) ||
        ((code & KIND_BISHOP) && df == dr) || (code == WHITE_KNIGHT && df * dr == 2);
    if (!bears)
        return;
    // The line is examined in the position before the move, looking through both the running pawn
    // and the black king, as either may leave the line. A knight, or a checker already on `g`,
    // needs no open line.
    if (code != WHITE_KNIGHT && c != g && !IsLineClearBetween(m.node, c, g, p, m.node.BlackKingSquare()))
        return;
    m.coarse -= BlackOfficers(child) == 0 ? 4 : 2;
}

// B.2 and B.3: White's capture threats against the running pawn.
void ApplyCaptureThreats(TFinalPassMove& m, Square p)
{
    // Weighs what the black pawn on `p` can do next: capture towards either side or step forward.
    // The first case that holds sets `a`, so the cases are not summed, and a higher `a` counts
    // against White's move.
    TChessboard& child = m.child;
    const int pf = FileOf(p);
    const int pr = RankOf(p);
    // On rank 0 there is no square in front, and `p - 8` would be negative. A pinned push ends the
    // whole term, captures included.
    if (pr == 0 || IsBlackMovePinned(child, p, static_cast<Square>(p - 8)))
        return;
    int a = 0;
    // A capture counts only if a white piece stands on the target square, the pawn is not pinned
    // against going there, and the target's file from that square down to rank 0 is not attacked
    // by White.
    const auto threat = [&](int file) {
        if (file < 0 || file > 7)
            return false;
        const Square s = MakeSquare(file, pr - 1);
        return IsWhitePiece(child.squares[s]) && !IsBlackMovePinned(child, p, s) &&
            AreWhitePiecesBelowMobile(child, file, pr - 1) &&
            !IsRectangleAttackedByWhite(child, file, 0, file, pr - 1, p);
    };
    // Rank 0 has been excluded, so `pr < 2` means rank 1. A capture towards the lower file gives 4
    // there and 3 higher up; a capture towards the other side, or a push, gives 3 and 2.
    if (threat(pf - 1))
        a = pr < 2 ? 4 : 3;
    else if (threat(pf + 1))
        a = pr <= 1 ? 3 : 2;
    else if (child.squares[p - 8] == 0 && !HasRectangleSquareHeldByWhite(child, pf, 0, pf, pr - 1, p) &&
        AreWhitePiecesBelowMobile(child, pf, pr - 1))
        a = pr <= 1 ? 3 : 2;
    // On rank 1 each of the three cases gives at least 3, so `a >= 3` here just means that one of
    // them held. This weighs the pawn's threat against White's own queen promotion.
    if (a >= 3 && !IsCheckCode(child.blackKingCheck) && pr == 1 && m.move.Promotion() == KIND_QUEEN &&
        CanWhitePawnPromoteUnchallenged(m.node)) {
        // The result is read as a signed byte, because a negative answer would otherwise look like
        // a large positive one. With a capture worth 4, the extra 3 makes 7.
        if (static_cast<int8_t>(AssessBlackPromotionOnFile(m.node, MakeSquare(pf, 0), static_cast<uint8_t>(pr))) >= 1)
            a += 3;
        m.fine += 2;
    }
    // On ranks 1 and 2 the threat goes into the coarse score. Farther back it weighs less: `a` = 3
    // becomes 6 fine points.
    if (pr < 3)
        m.coarse += a;
    else
        m.fine += 2 * a;
}

// B.5: whether White holds the pawn on the second rank after the move. True asks for the restart.
bool ApplySecondRankHold(TFinalPassMove& m, Square p)
{
    TChessboard& child = m.child;
    TFinalPassFacts& facts = m.facts;
    const int pf = FileOf(p);
    const Square front = static_cast<Square>(p - 8);
    uint8_t pieces[kMaxReachEntries + 1];
    const PieceCode pawn = child.squares[p];
    // The pawn is lifted off the board so that white pieces behind it on the file are seen to
    // reach the promotion square. It must be put back before any later test, as `child` is shared
    // with the other terms.
    child.squares[p] = 0;
    const uint8_t n = CollectWhitePiecesAndKingReaching(child, pf, 0, pieces);
    child.squares[p] = pawn;
    int e = 1;
    if (child.squares[front] == 0 && !IsBlackMovePinned(child, p, front)) {
        if (n >= 2 ||
            (n == 1 && (pieces[0] & ReachSquareMask) == child.WhiteKingSquare() &&
                IsSquareAttackedByBlackIgnoring(child, pf, 0, p)))
            e = 0;
        else if (n != 0 && DoesBlockLeaveBlackWithoutMoves(child, pf, 1, pieces, n)) {
            // With no white piece to step in front of the pawn there is no block to try.
            e = 0;
            // The flag lives in the shared facts and is set before returning, so the restart is
            // requested at most once; a later call goes on to the scoring below. Points already
            // added to `m` are not taken back here.
            if (!facts.m_bRestartDone) {
                facts.m_bRestartDone = true;
                return true;
            }
        }
    }
    const int held = facts.m_bRunningPawnHeld ? 1 : 0;
    // Only a difference between the stored answer and `e` changes the score: equal values give 0,
    // otherwise it moves by one coarse point and, under the condition below, by six fine points as
    // well.
    m.coarse += held - e;
    if (BlackOfficers(child) == 0 && (WhiteOfficers(m.node) >= 2 || facts.m_ucFreestWhitePawn != kNoSquare))
        m.fine += 6 * (held - e);
    if (!facts.m_bRunningPawnHeld || facts.m_bRunningPawnAttacked)
        return false;
    // Covers the squares after `p` on rank 1 and all of rank 2. Another black pawn there cancels
    // the bonus below, since winning this one would not settle the matter.
    for (int s = p + 1; s < 24; ++s)
        if (IsBlackPawnCode(child.squares[s]))
            return false;
    // The bonus needs a pawn that White attacks and Black cannot support in time: the king is at
    // least three steps away, and no piece guards the pawn now or can do so next move.
    if (IsSquareAttackedByWhite(child, p) && KingDistance(p, child.BlackKingSquare()) >= 3 &&
        !IsSquareAttackedByBlackPiece(child, p) && !CanBlackAttackSquareNextMove(child, pf, 1))
        m.coarse -= 2;
    return false;
}

// B.7: the black king's routes to the black pawns, before and after the move.
void ApplyBlackKingRouteTerms(TFinalPassMove& m)
{
    // Compares the route answer after the move with the one stored in the facts. Only a change is
    // scored, and its size depends on which king is nearer to the pawn that matters.
    const TFinalPassFacts& facts = m.facts;
    if (m.ctx.m_bRookPawnPattern) {
        // If the move advances the freest white pawn, its new rank is used. With `v` = 5 the left
        // side is 3, so a black king on rank 5 or higher ends the term, while one on rank 4 does
        // not.
        const int v = m.move.from == facts.m_ucFreestWhitePawn ? RankOf(m.move.to) : facts.m_ucFreestRank;
        if (8 - v < m.node.blackKingRank - 1)
            return;
    }
    uint8_t path[64];
    // The call also fills `path`, which the white king test below reads, so it has to come first.
    bool f = RateBlackKingPawnRoutesWithPath(m.child, facts.m_lstBlackPawnUnion, path) != 0;
    // A capture by the white king may have cost Black the route. The answer is set back to true if
    // the black king cannot approach the square just vacated, or if the kings are more than two
    // apart and the king's step passes the spoiling test.
    if (!f && facts.m_bBlackPawnsHold && m.mover == WHITE_KING && m.captured != 0)
        f = !CanBlackKingApproachSquare(m.child, m.move.from) ||
            (KingDistance(m.child.WhiteKingSquare(), m.child.BlackKingSquare()) > 2 &&
                DoesWhiteKingStepSpoilBlackRoute(m.child, facts.m_lstBlackPawnUnion, path));
    // The result is 1 if the answer turned true with this move, -1 if it turned false.
    const int diff = (f ? 1 : 0) - (facts.m_bBlackPawnsHold ? 1 : 0);
    if (diff == 0)
        return;
    Square pawn = facts.m_ucRunningPawn;
    // Without a running pawn, the black pawn on the lowest rank stands in. The board is checked
    // because a listed pawn may have just been captured.
    if (pawn == kNoSquare)
        for (int i = 0; i < facts.m_lstBlackPawnUnion.count; ++i) {
            const Square s = facts.m_lstBlackPawnUnion.squares[i] & ReachSquareMask;
            if (IsBlackPawnCode(m.child.squares[s]) && (pawn == kNoSquare || RankOf(s) < RankOf(pawn)))
                pawn = s;
        }
    if (pawn == kNoSquare)
        return;
    // As `diff` is not 0, this picks the position in which the route answer was false: the one
    // before the move if it turned true, the one after if it turned false.
    const TChessboard& pos = f ? m.node : m.child;
    // The longer side counts double: a king 2 files and 3 ranks away weighs 2 + 2 * 3 = 8.
    const auto weigh = [pawn](Square k) {
        const int df = std::abs(FileOf(k) - FileOf(pawn));
        const int dr = std::abs(RankOf(k) - RankOf(pawn));
        return std::min(df, dr) + 2 * std::max(df, dr);
    };
    const int y = weigh(pos.WhiteKingSquare());
    const int z = weigh(pos.BlackKingSquare());
    if (y >= z)
        m.coarse -= 8 * diff;
    else if (facts.m_ucRookStopSquare != 0 && pos.whiteKingRank < pos.blackKingRank)
        m.fine -= diff;
    else if (y < z - 3)
        m.fine -= (m.captured != 0 && KingDistance(m.move.to, m.node.BlackKingSquare()) == 2 ? 20 : 4) * diff;
    else
        m.fine -= 20 * diff;
}

}  // namespace

bool CanBlackPawnCaptureFromAbove(const TChessboard& b, Square square)
{
    const int f = FileOf(square);
    const int r = RankOf(square);
    // The capturing pawn would stand on rank `r + 1`. No black pawn can be on rank 7, and for a
    // square on rank 7 the lookup would leave the board.
    if (r >= 6)
        return false;
    for (const int pf : {f - 1, f + 1}) {
        if (pf < 0 || pf > 7)
            continue;
        const Square s = MakeSquare(pf, r + 1);
        // Only the pawn and its pin are tested, not whether `square` holds anything to capture, so
        // the answer also serves for squares White might step onto.
        if (IsBlackPawnCode(b.squares[s]) && !IsBlackMovePinned(b, s, square))
            return true;
    }
    return false;
}

void ApplyKingWalkTerms(TFinalPassMove& m)
{
    // Scores a white king move by how much nearer it brings the king to the waypoints that the two
    // maps hold for each target. With two or more targets, the ones listed as reachable count
    // half.
    const TFinalPassFacts& facts = m.facts;
    const int targets = facts.m_lstWalkTargetsA.count + facts.m_lstWalkTargetsB.count;
    // Without targets the mode has nothing to walk to.
    if (m.mover != WHITE_KING || targets == 0)
        return;
    const bool wide = targets >= 2;
    const Square to = m.move.to;
    if (m.captured != 0) {
        m.coarse -= wide && facts.m_lstReachableTargets.Contains(to) ? 1 : 6;
        return;
    }
    const Square before = m.node.WhiteKingSquare();
    const Square after = m.child.WhiteKingSquare();
    // Sets `o` to the distance after the move and `x` to the distance before it. Only a remaining
    // distance of exactly 2 is refined by the blocked-path count, which starts from 2.
    const auto steps = [&](Square w, int& o, int& x) {
        o = KingDistance(after, w);
        x = KingDistance(before, w);
        if (o == 2) {
            uint8_t counter = 2;
            CountBlockedTwoStepKingPath(m.node, counter, FileOf(after), RankOf(after), FileOf(w), RankOf(w));
            o = counter;
        }
    };
    int sumCoarse = 0;
    int sumFine = 0;
    bool met = false;
    for (const TSquareList* list : {&facts.m_lstWalkTargetsB, &facts.m_lstWalkTargetsA})
        for (int i = 0; i < list->count; ++i) {
            const Square s = list->squares[i] & ReachSquareMask;
            const bool near = wide && facts.m_lstReachableTargets.Contains(s);
            int o = 0;
            int x = 0;
            // Landing on the waypoint gives a fixed reward; otherwise each step nearer gives 2
            // coarse points, so going from distance 4 to 3 adds -2. For a near target these
            // amounts are halved.
            if (const Square w = facts.m_aWalkMap[s]; w != kNoSquare) {
                met = true;
                if (w == to) {
                    sumCoarse -= near ? 2 : 4;
                } else {
                    steps(w, o, x);
                    sumCoarse += near ? o - x : 2 * (o - x);
                }
            }
            // Detour waypoints weigh half as much as walk waypoints. Half of a single coarse point
            // cannot be held in an integer, so near targets use 2 fine points instead.
            if (const Square w = facts.m_aDetourMap[s]; w != kNoSquare) {
                met = true;
                if (w == to) {
                    sumCoarse -= near ? 1 : 2;
                } else {
                    steps(w, o, x);
                    if (near)
                        sumFine += 2 * (o - x);
                    else
                        sumCoarse += o - x;
                }
            }
        }
    m.coarse += sumCoarse;
    m.fine += sumFine;
    if (!met)
        return;
    if (IsBlackOfficerNextToSquare(m.node, FileOf(after), RankOf(after)) == 1 &&
        IsBlackOfficerNextToSquare(m.node, FileOf(before), RankOf(before)) == kNoAnswer) {
        m.coarse -= 1;
        // One coarse point is weighed as four fine ones. If the walk was a net loss, say coarse 1
        // and fine -2 giving 2, both sums are withdrawn and only the reward for approaching the
        // officer remains.
        if (4 * sumCoarse + sumFine >= 1) {
            m.coarse -= sumCoarse;
            m.fine -= sumFine;
        }
    }
}

bool ApplyBlackPawnRaceTerms(TFinalPassMove& m)
{
    // Returns true only when the second-rank test asks for a restart; the stopped-pawn and
    // king-route terms are then not applied in this call.
    const TFinalPassFacts& facts = m.facts;
    const Square p = facts.m_ucRunningPawn;
    if (p == kNoSquare) {
        if (facts.m_lstPromoting.count != 0 || facts.m_lstStopped.count != 0)
            ApplyBlackKingRouteTerms(m);
        return false;
    }
    TChessboard& child = m.child;
    bool race = true;
    // A check with flight class 0 replaces the race terms with the check reward, and capturing the
    // running pawn leaves no race to score. The king-route terms at the end still run in both
    // cases.
    if (IsCheckCode(child.blackKingCheck) && m.ctx.m_cFlightClass == 0) {
        if (facts.m_bNoOfficerReachesFile && RankOf(p) == 1)
            RewardPromotionSquareCheck(m, p);
        race = false;
    } else if (m.move.to == p) {
        race = false;
    }
    if (race) {
        ApplyCaptureThreats(m, p);
        const Square front = static_cast<Square>(p - 8);
        // Rewards a white king that stands on or beside the square in front of the pawn while
        // Black does not attack that square. A white piece the pawn could capture diagonally
        // cancels it, since the pawn could then leave its file.
        if (facts.m_bNoOfficerReachesFile && KingDistance(child.WhiteKingSquare(), front) <= 1 &&
            !IsSquareAttackedByBlack(child, front)) {
            bool below = false;
            for (const int f : {FileOf(p) - 1, FileOf(p) + 1})
                if (f >= 0 && f <= 7 && IsWhitePiece(m.node.squares[MakeSquare(f, RankOf(p) - 1)]))
                    below = true;
            if (!below)
                m.coarse -= 3;
        }
        if (RankOf(p) == 1 && ApplySecondRankHold(m, p))
            return true;
        for (int i = 0; i < facts.m_lstStopped.count; ++i) {
            const Square s = facts.m_lstStopped.squares[i] & ReachSquareMask;
            // A king that moves nearer gives a negative `d`, which is a gain. For contested
            // squares the division rounds towards zero, so a change of 1 counts nothing and a
            // change of 2 counts 1.
            const int d = TaxicabDistance(child.WhiteKingSquare(), s) - TaxicabDistance(m.node.WhiteKingSquare(), s);
            const bool contested = s < 48 && child.blackPawnCount != 0 && CanBlackPawnCaptureFromAbove(child, s);
            m.fine += contested ? d / 2 : d;
        }
    }
    ApplyBlackKingRouteTerms(m);
    return false;
}

void ApplyBreakthroughTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    TChessboard& child = m.child;
    // A running pawn on ranks 0 to 2 is already covered by the race terms, and with no half-moves
    // left there is no depth for trying replies.
    if ((facts.m_ucRunningPawn != kNoSquare && facts.m_ucRunningPawn < 24) || child.halfMovesLeft == 0)
        return;
    const uint8_t q = FindBlackPawnMoveBelowRegion(child);
    if (q == kNoSquare || q >= 64 ||
        (facts.m_ucRunningPawn != kNoSquare && facts.m_bNoOfficerReachesFile && RankOf(q) >= facts.m_ucRunningRank))
        return;
    TMove replies[kMaxMoves];
    const uint8_t n = GenerateBlackPieceMoves(child, q, replies);
    for (uint8_t i = 0; i < n; ++i) {
        TMove& reply = replies[i];
        const uint8_t promotion = reply.Promotion();
        // Only straight advances are tried, and of the promotions only the queen, so one advance
        // is not judged again for each promotion piece.
        if (FileOf(reply.to) != FileOf(reply.from) || (promotion != 0 && promotion != KIND_QUEEN))
            continue;
        // Each reply is played into the slot that follows `child`, overwriting the previous one,
        // so `grand` is valid only within this pass of the loop.
        TChessboard& grand = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(grand, reply);
        if (made == kMoveRefused)
            continue;
        // The first reply that succeeds sets the penalty and ends the search, so penalties never
        // add up: 8 for a refuted move, 3 for a promotion White cannot reach, 2 for an advance
        // with no white officer reaching the file below.
        if (made == kMoveRefuted) {
            m.coarse += 8;
            return;
        }
        if (promotion != 0) {
            if (!CanWhiteReachSquare(grand, FileOf(reply.to), RankOf(reply.to))) {
                m.coarse += 3;
                return;
            }
        } else if (!CanWhiteOfficerReachFileBelow(grand, reply.to)) {
            m.coarse += 2;
            return;
        }
    }
}

void ApplyPawnCensusTerms(TFinalPassMove& m)
{
    if (m.ctx.m_cFlightClass == 0)
        return;
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    const TFinalPassFacts& facts = m.facts;
    if (child.blackPawnCount == 0) {
        m.coarse -= 4;
        return;
    }
    TBlackPawnCensus after;
    int attackers = CountAttackedBlackPawns(child, after);
    const TBlackPawnCensus& before = facts.m_census;
    const Square to = m.move.to;
    const Square officer = FindFirstWhiteOfficer(node);
    // After a king move, king and officer may together stop a pawn that the plain census misses.
    // One such pawn is credited at most, the counts are kept from going below 0, and the king's
    // reach is not allowed to look worse than before.
    if (m.mover == WHITE_KING && officer < 64) {
        for (int i = 0; i < facts.m_lstPawnStop.count; ++i) {
            const Square s = facts.m_lstPawnStop.squares[i] & ReachSquareMask;
            if (facts.m_aPawnStopMap[s] == 0 || KingDistance(s, child.WhiteKingSquare()) > 1 ||
                !CanWhitePieceCatchPawn(child, s, officer, 2))
                continue;
            attackers = std::max(attackers - 1, 0);
            after.attacked = static_cast<uint8_t>(std::max(after.attacked - 1, 0));
            after.won = static_cast<uint8_t>(std::max(after.won - 1, 0));
            after.kingReach = std::max(after.kingReach, before.kingReach);
            after.kingReachAny = std::max(after.kingReachAny, before.kingReachAny);
            break;
        }
    }
    const int d = child.blackPawnCount - node.blackPawnCount;
    int a = facts.m_ucCensusAttackers;
    int w = before.won;
    // The old counts are capped so that they match the caps of 3 and 2 on the new ones once
    // captured pawns are allowed for: with `d` = -1, `a` is held to 4 and `w` to 3.
    if (d + a >= 4)
        a = 3 - d;
    if (d + w >= 3)
        w = 2 - d;
    const int w2 = std::min<int>(after.won, 2);
    const int a2 = std::min(attackers, 3);
    const auto anyBelow = [to](const TSquareList& list) {
        for (int i = 0; i < list.count; ++i)
            if (RankOf(list.squares[i] & ReachSquareMask) < RankOf(to))
                return true;
        return false;
    };
    const bool onList = facts.m_lstPromoting.Contains(to) || facts.m_lstStopped.Contains(to);
    // `d` is -1 when a pawn was taken and 0 otherwise, so capturing an officer earns nothing from
    // these three branches except the open-file bonus.
    if (m.captured != 0 && (onList || RankOf(to) <= 1)) {
        m.coarse += 4 * d;
        if (!IsCheckCode(child.blackKingCheck) && IsFileEmptyBelow(node, to) && !IsFileBelowAttackedByWhite(node, to))
            m.coarse -= anyBelow(facts.m_lstBlackPawnUnion) ? 1 : 2;
    } else if (node.WhiteKingSquare() + 8 == to && (anyBelow(facts.m_lstStopped) || anyBelow(facts.m_lstPromoting))) {
        m.fine += 6 * d;
    } else {
        m.coarse += 3 * d;
    }
    // The weights cancel for a pawn that was already counted: taking the only attacked and won
    // pawn gives 5 + 3 - 8 = 0, so its capture is paid for by the coarse term alone.
    m.fine += 5 * w + 3 * a + 8 * d - 5 * w2 - 3 * a2;
    const int reach = KingDistance(to, node.WhiteKingSquare());
    if (m.captured == 0 || reach != before.kingReach)
        m.fine += 2 * (after.kingReach - before.kingReach);
    if (m.captured == 0 || reach != before.kingReachAny)
        m.fine += after.kingReachAny - before.kingReachAny;
    if (facts.m_ucRookStopSquare == 0) {
        m.fine += 8 * (before.lost - after.lost) + 2 * (before.wonLow - after.wonLow) +
            (before.attackedLow - after.attackedLow);
        // The 11 equals the three weights above, 8 + 2 + 1, and so offsets the drop in those
        // counts when the captured pawn was included once in each.
        if (IsBlackPawnCode(m.captured) && to < 24 && facts.m_lstBlackPawnUnion.Contains(to))
            m.fine -= 11;
    }
    const bool catches = (WhiteOfficers(node) == 1 && child.blackPawnCount >= 2 &&
                             CanWhiteCatchTwoBlackPawns(child, facts.m_lstPawnStop)) ||
        (facts.m_bRookVersusPawns && IsBlackPawnCode(m.captured));
    // Gives 4 against the move if the rook-versus-pawns state holds and nothing is caught, 4 in
    // its favour if two pawns can be caught without that state, and 0 when both agree.
    m.coarse += 4 * ((facts.m_bRookVersusPawns ? 1 : 0) - (catches ? 1 : 0));
}

void ApplyRookStopTerms(TFinalPassMove& m)
{
    const Square r = m.facts.m_ucRookStopSquare;
    // Zero means that no stop square is set, so square 0 itself can never serve as one.
    if (r == 0)
        return;
    const TChessboard& node = m.node;
    const TChessboard& child = m.child;
    const int rf = FileOf(r);
    const int wf = node.whiteKingFile, wr = node.whiteKingRank;
    const int wf2 = child.whiteKingFile, wr2 = child.whiteKingRank;
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const Square from = m.move.from;
    const Square to = m.move.to;
    const bool kingMove = node.squares[from] == WHITE_KING;
    const bool rookMove = node.squares[from] == WHITE_ROOK;
    const bool rookBefore = node.squares[r] == WHITE_ROOK;
    const bool rookAfter = child.squares[r] == WHITE_ROOK;
    const bool besideFile = std::abs(bf - rf) == 1;
    // A king move to file `file`, on rank `rank` (any rank when negative).
    const auto kingTo = [&](int file, int rank) {
        return kingMove && FileOf(to) == file && (rank < 0 || RankOf(to) == rank);
    };
    int& coarse = m.coarse;
    // Quiet moves, by the white king's rank.
    if (m.captured == 0) {
        if (wr == 2) {
            if (wr2 == 1) {
                if (br == 3 || br == 4)
                    coarse += 5;
            } else if (wf == rf) {
                if (bf == rf) {
                    // Placing the rook on the stop square is good only if Black has no pawn move
                    // to spare and must give way with the king; otherwise it costs a point.
                    if (br == 4 && rookMove && to == r)
                        coarse += HasBlackPawnMove(m.child) ? 1 : -5;
                    if (br == 5 && kingTo(rf, 3) && rookAfter)
                        coarse -= 5;
                } else if ((br == 4 || br == 5) && besideFile && rookAfter && kingTo(bf, -1) && RankOf(to) <= 2) {
                    coarse -= 5;
                }
            } else if (wf2 == rf && besideFile && !rookAfter) {
                // A rank difference of 2 leaves exactly one rank between the kings, as with the
                // white king on rank 2 and the black one on rank 4, and earns the larger reward.
                coarse -= wr2 == br - 2 ? 12 : 5;
            }
        } else if (wr == 3 && wf == rf) {
            if (rookAfter) {
                if (br == 5 && std::abs(bf - rf) <= 1 && wf2 == bf) {
                    coarse -= 5;
                    // Staying on rank 3 keeps the full 5. Leaving it reduces the reward to 3, and
                    // stepping straight down turns it into a penalty: -5 + 2 + 4 = 1.
                    if (wr2 != 3) {
                        coarse += 2;
                        if (node.WhiteKingSquare() == child.WhiteKingSquare() + 8)
                            coarse += 4;
                    }
                } else if (br == 6 || br == 7) {
                    if ((bf == rf && kingTo(bf, br - 2)) || (besideFile && kingTo(bf, -1)))
                        coarse -= 5;
                }
            } else if (br == 5 && besideFile && wf2 == rf) {
                coarse -= 5;
            }
        } else if (wr == 4 && br == 7) {
            if (rookAfter && wf == rf) {
                if ((bf == rf && kingTo(bf, br - 2)) || (besideFile && kingTo(bf, -1)))
                    coarse -= 5;
            } else if (wr2 == 3 && wf2 != rf) {
                coarse -= 5;
            }
        }
    }
    // Every move.
    if (std::abs(bf - rf) <= 1 && (wf2 == rf || wf2 == bf) && wr2 >= 2) {
        if (wr == wr2 + 1) {
            coarse += 1;
        } else if (br < wr + 3 || (wr <= 3 && wf == rf)) {
            if (!(rookBefore && bf != rf))
                coarse -= 2;
            if (wf2 == rf && bf == rf) {
                coarse -= 2;
                // With both kings on the rook's file, this takes back most of the two rewards
                // above: -2 - 2 + 3 = -1 for a rook move that neither leaves nor reaches the stop
                // square.
                if (wr2 == br - 2 && rookMove && from != r && to != r)
                    coarse += 3;
            }
        }
    }
    if (bf == rf) {
        if (m.captured == 0 && from == r && rookBefore)
            coarse += 2;
    } else if (wf == bf && rookMove && to == r && wr > br - 3) {
        coarse -= 3;
    }
    // The king's file against the black king's.
    if (br < wr2 + 4 || (wr2 <= 3 && wf2 == rf)) {
        // Each file between the kings counts against White. For a distance of 2, a quiet move gets
        // 8, a capture 4, and a capture above a white pawn on the same file 2.
        const int d = std::abs(wf2 - bf);
        if (m.captured == 0)
            m.fine += 4 * d;
        else if (RankOf(to) >= 2 && HasWhitePawnBelow(node, FileOf(to), RankOf(to)))
            m.fine += d;
        else
            m.fine += 2 * d;
    }
}
