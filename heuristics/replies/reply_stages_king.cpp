// The black king's replies: where the king goes against the edge, the corner, a lone white
// pawn and its flights, what it leaves and meets in its neighbourhood, how it races the listed
// black pawns, and, under SH_FINDFORCEDMATE, how many safe checks White keeps.

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/checks.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/ffm_candidate_adders.h"
#include "heuristics/position/king_escape_tests.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/replies/reply_king_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "heuristics/replies/reply_stages.h"
#include "heuristics/replies/safe_white_checks.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Weight of a listed black pawn by its rank index.
constexpr int kPawnRaceWeight[8] = {0, 8, 4, 2, 2, 1, 1, 0};

// White is down to one officer, or two without a queen or rook.
bool HasSmallWhiteForce(const TChessboard& b)
{
    // Zero officers answers false here; HasAtMostSmallWhiteForce adds that case for callers that
    // want it.
    const int officers = WhiteOfficers(b);
    return officers == 1 || (officers == 2 && WhiteHeavyPieces(b) == 0);
}

// White has at most one officer, or two without a queen or rook.
bool HasAtMostSmallWhiteForce(const TChessboard& b) { return WhiteOfficers(b) == 0 || HasSmallWhiteForce(b); }

// Under SH_DONTLETKINGOUTOFBAND, Black keeps an officer and three advanced pawns.
bool HasBandPawnMass(const TChessboard& b)
{
    return (b.heuristics & SH_DONTLETKINGOUTOFBAND) && BlackOfficers(b) >= 1 && CountAdvancedBlackPawns(b, 1) >= 3;
}

// White copes with a promotion on the file from its second rank: an answer of 1 or 2.
bool WhiteCopesWithPromotion(TChessboard& child, int file)
{
    // The cast reads the answer as signed, so a byte of 128 or more turns negative and fails the
    // test.
    return static_cast<int8_t>(AssessBlackPromotionOnFile(child, MakeSquare(file, 0), 1)) >= 1;
}

// Lower scores favour the reply, so a positive edge delta is a charge against it, and this cancels
// that charge. Clearing appliedEdge makes it happen at most once per reply, however many
// neighbouring pawns ask for it. With 3 applied, the first call lowers fine by 3 and the next does
// nothing. A negative delta stays in fine.
void TakeBackEdgeDelta(TReplyInHand& r, int& appliedEdge)
{
    if (appliedEdge > 0)
        r.fine -= appliedEdge;
    appliedEdge = 0;
}

// The neighbourhood's pawn term: a black pawn on n next to the king's new square.
void ScoreNeighbourPawn(const TReplyCall& call, TReplyInHand& r, Square n, int& appliedEdge)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const TSquareList& listA = call.setup.listA;
    const int nf = FileOf(n), nr = RankOf(n);
    // The threat is judged in child, with the king already on its new square.
    const bool threat = TestBlackPawnPromotion(child, nf, nr) != kPawnStopped;
    // Folding the reduced test in here keeps reduced calls away from the promotion assessment
    // below.
    const bool secondRank = !call.reduced && nr == 1;
    if (listA.Contains(n)) {
        // No threat.
        if (!threat) {
            r.fine += WhiteHeavyPieces(child) > 0 ? 1 : 4;
            return;
        }
        // Black pawns move down the board, so n - 8 is the square in front. Comparing the pin in
        // node and in child shows whether this king move released the pawn; one pinned in both
        // positions earns nothing.
        const bool pinnedBefore = IsBlackMovePinned(node, n, n - 8);
        if (pinnedBefore && !IsBlackMovePinned(child, n, n - 8)) {
            // Unpinned by the move: the more the king stands beside the path, the better.
            const Square king = child.BlackKingSquare();
            // x stays 0 unless the king touches the square in front. It is 2 when the king touches
            // each square down to the first rank and 1 when it misses one. With the pawn on e3 and
            // the king on d2, both e2 and e1 are adjacent, so fine drops by 4. With the pawn on e4
            // and the king on d3, e1 is out of reach, so it drops by 3. A king standing on a path
            // square is at distance 0, which does not count as beside it.
            int x = 0;
            if (KingDistance(n - 8, king) == 1) {
                x = 2;
                for (int s = n - 16; s >= 0; s -= 8)
                    if (KingDistance(s, king) != 1)
                        x = 1;
            }
            r.fine -= 2 + x;
            if (secondRank && !WhiteCopesWithPromotion(child, nf)) {
                r.coarse -= 1;
                if (HasAtMostSmallWhiteForce(child)) {
                    r.coarse -= 1;
                    TakeBackEdgeDelta(r, appliedEdge);
                }
            }
        } else if (!pinnedBefore) {
            if (secondRank && !IsBlackMovePinned(child, n, n - 8) && !WhiteCopesWithPromotion(child, nf))
                r.coarse -= 1;
        }
        return;
    }
    // An unlisted pawn that threatens to promote earns the full 4 when White has no queen or rook.
    // Against a single officer, or with the band pawn mass, it earns 4 only if listA has no pawn
    // on a lower rank, since such a pawn is already further on.
    if (threat) {
        // A threat.
        if (WhiteHeavyPieces(child) == 0)
            r.fine -= 4;
        else if (WhiteOfficers(child) == 1 || HasBandPawnMass(child))
            r.fine -= listA.HasRankBelow(nr) ? 1 : 4;
        else
            r.fine -= 1;
        // An unlisted pawn earns one coarse point more here than a listed one does above: 2, or 3
        // against a small white force.
        if (secondRank && !WhiteCopesWithPromotion(child, nf)) {
            r.coarse -= 2;
            if (HasAtMostSmallWhiteForce(child)) {
                r.coarse -= 1;
                TakeBackEdgeDelta(r, appliedEdge);
            }
        }
        return;
    }
    // A stopped pawn the king now supports.
    const bool c = HasSmallWhiteForce(child) || HasBandPawnMass(child);
    if (!c || HasWhiteKingOrPawnBelow(child, nf, nr))
        return;
    const Square from = r.reply.from, to = r.reply.to;
    // The king stands directly in front of its own pawn and blocks it, which counts against a
    // reply that captures nothing.
    if (n == to + 8 && r.captured == 0) {
        r.fine += 2;
        return;
    }
    // The king already touched this pawn before moving, so its support is not new.
    if (KingDistance(n, from) <= 1)
        return;
    // White attacks the pawn and no black piece but the king covers it, so the king's arrival is
    // what holds it.
    if (IsSquareAttackedByWhite(child, nf, nr) && !IsSquareAttackedByBlackExceptKingIgnoring(child, nf, nr, from)) {
        r.coarse -= 1;
        return;
    }
    // The same question for the square in front: White controls it or blocks it with a pawn, rook
    // or minor piece, and only the king contests it.
    const Square b = n - 8;
    const PieceCode bc = child.squares[b];
    if ((IsSquareAttackedByWhite(child, FileOf(b), RankOf(b)) ||
            (IsWhitePiece(bc) && bc != WHITE_QUEEN && bc != WHITE_KING)) &&
        !IsSquareAttackedByBlackExceptKingIgnoring(child, FileOf(b), RankOf(b), from))
        r.fine -= 3;
}

// A black officer the king leaves behind, which White now wins.
void ScoreLeftOfficer(const TReplyCall& call, TReplyInHand& r, Square m)
{
    TChessboard& child = *r.child;
    const int mf = FileOf(m), mr = RankOf(m);
    uint8_t attackers[kMaxReachEntries];
    const uint8_t a = ListWhiteAttackers(child, mf, mr, attackers);
    if (a == 0)
        return;
    uint8_t defenders[kMaxReachEntries];
    const uint8_t d = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(child, mf, mr, defenders);
    // Pinned pieces are left out on both sides, and the black king counts among the defenders from
    // its new square. Two free attackers against one free defender add the officer's weight to
    // coarse; one against one adds nothing.
    if (CountUnmarkedReachers(attackers, a) > CountUnmarkedReachers(defenders, d))
        r.coarse += PromotionAdjustedWeight(call, call.node->squares[m]);
}

// Dist, Adj and Front of a pawn list against the king on k, each in 8 bits.
struct TRaceSums {
    // dist weighs the king's steps beyond adjacency, adj the pawns it touches, and front the
    // squares ahead of those pawns that it touches too.
    uint8_t dist = 0;
    uint8_t adj = 0;
    uint8_t front = 0;
};

// Sums the weights for one king square, so the caller can subtract the result before the move from
// the one after. For a single pawn on e3, weight 4, a king on b5 is three steps away and gives
// dist 8. A king on d2 gives dist 0, adj 4 and front 8, as it touches both e2 and e1.
TRaceSums RaceSums(const TSquareList& list, Square k)
{
    TRaceSums sums;
    for (int i = 0; i < list.count; ++i) {
        const Square s = list.squares[i];
        const int w = kPawnRaceWeight[RankOf(s)];
        const int distance = KingDistance(s, k);
        sums.dist = static_cast<uint8_t>(sums.dist + w * (distance - 1));
        if (distance != 1)
            continue;
        sums.adj = static_cast<uint8_t>(sums.adj + w);
        // The rank tests come before the distance tests so that s - 8 and s - 16 stay on the
        // board.
        if (s >= 8 && KingDistance(s - 8, k) == 1) {
            sums.front = static_cast<uint8_t>(sums.front + w);
            if (RankOf(s) >= 2 && KingDistance(s - 16, k) == 1)
                sums.front = static_cast<uint8_t>(sums.front + w);
        }
    }
    return sums;
}

// The neighbourhood's pawn race: the king's distance to the listed pawns, before and after.
void ScorePawnRace(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    // Both force tests read node, so a capture by this reply does not change whether the race is
    // scored.
    if (call.reduced || !(HasSmallWhiteForce(node) || HasBandPawnMass(node)))
        return;
    const TSquareList& listA = call.setup.listA;
    const TSquareList& listB = call.setup.listB;
    const Square before = r.reply.from, after = r.reply.to;
    if (listB.count != 0) {
        const TRaceSums b0 = RaceSums(listB, before), b1 = RaceSums(listB, after);
        const int dd = b1.dist - b0.dist, df = b1.front - b0.front, da = b1.adj - b0.adj;
        // Moving away raises fine; touching a pawn or its path lowers it. For a lone listB pawn on
        // e3 and a king going from c1 to d2, dd is -4, df 8 and da 4, which gives -1 - 4 - 2 = -7.
        // The divisions drop fractions, so a dd of 3 counts as nothing.
        r.fine += dd / 4 - df / 2 - da / 2;
        if (listB.count > 1 && CountListedLowSquaresNearBlackKing(*r.child, listB) > 1)
            r.coarse -= 2;
    }
    if (listA.count != 0) {
        const TRaceSums a0 = RaceSums(listA, before), a1 = RaceSums(listA, after);
        const int dd = a1.dist - a0.dist, df = a1.front - a0.front, da = a1.adj - a0.adj;
        // listA pawns weigh less than listB pawns, and least when White has no queen or rook. The
        // changes -4, 8 and 4 from the example above give -1 here and -3 in the other branch.
        if (WhiteHeavyPieces(node) == 0)
            r.fine += dd / 16 - df / 8 - da / 8;
        else
            r.fine += dd / 8 - df / 4 - da / 4;
    }
}

// The king stage's edge delta d.
int EdgeDelta(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    // cls is 0 on the edge. Away from it the scales below share 1 - cls, which falls towards the
    // centre; on it they differ: 1 or 3 in the corner with few black neighbours, 12 or 20 in a
    // long task, 4 or 8 otherwise. Subtracting e0 turns the value into a change, so e0 has to be
    // on the scale that is used.
    const int cls = child.BlackKingEdgeDistance();
    const int corner = IsCorner(child.blackKingFile, child.blackKingRank) ? 1 : 0;
    const int e0 = pass.edgeValue;
    // Few black neighbours.
    if (node.stateFlags & SF_FEWBLACKNEIGHBOURS)
        return (cls != 0 ? 1 - cls : 1 + 2 * corner) - e0;
    // With listed pawns the edge counts only for a king short of flights.
    if (call.setup.pawnListFlag) {
        if (call.minimal)
            return 0;
        const bool close = KingDistance(child.WhiteKingSquare(), child.BlackKingSquare()) <= 3;
        // A white king within three steps, backed by two officers, raises the limit to two
        // flights. A king with more flights than the limit gets no edge delta; one at or under it
        // falls through to the scales below.
        const int limit = close && WhiteOfficers(child) >= 2 ? 2 : 1;
        if (BlackKingHasMoreFlightsThan(child, static_cast<uint8_t>(limit)))
            return 0;
    }
    // A long task.
    if (node.stateFlags & SF_LONGTASKMARGIN) {
        const int c = (cls != 0 ? 1 - cls : 12 + 8 * corner) - e0;
        // An unchanged value yields no delta, but staying on the edge still favours the reply when
        // White has fewer than two queens and rooks.
        if (c == 0) {
            if (cls == 0 && node.whiteQueenCount + node.whiteRookCount < 2)
                r.coarse -= 2;
            return 0;
        }
        // q serves only for its sign, so changes smaller than 4 get no extra 8. A c of 12 becomes
        // 20, -8 becomes -16, and -1 stays -1.
        const int q = c / 4;
        int d = c + 8 * ((q > 0) - (q < 0));
        // captureWeight is set by the capture stage, which therefore has to run before this one.
        if (d > 0 && r.captureWeight >= 2)
            d = 0;
        return d;
    }
    // Otherwise.
    return (cls != 0 ? 1 - cls : 4 * (1 + corner)) - e0;
}

// Hands the thread data a list on the caller's frame, and takes it back on every exit so that no
// later reader sees the dead frame.
class THandedMoves {
public:
    THandedMoves(TThreadAnalysisData& data, TMove* moves, uint8_t count) : m_rData(data)
    {
        m_rData.m_ucHandedMoveCount = count;
        m_rData.m_pHandedMoves = moves;
    }
    ~THandedMoves()
    {
        // The reset is to an empty list, not to an earlier one, so an inner object of this class
        // would leave an outer one without its moves.
        m_rData.m_ucHandedMoveCount = 0;
        m_rData.m_pHandedMoves = nullptr;
    }
    // A copy's destructor would clear the list while the first object still relies on it.
    THandedMoves(const THandedMoves&) = delete;
    THandedMoves& operator=(const THandedMoves&) = delete;

private:
    TThreadAnalysisData& m_rData;
};

// The king stage's forced-mate checks.
void ScoreForcedMateChecks(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    TThreadAnalysisData& data = *node.analysisData;
    // Both branches below assign coarse from base, so a term added to r.coarse between here and
    // there would be lost.
    const int base = r.coarse - (CountLosableWhiteOfficersNextToBlackKing(child) >= 0x0202 ? 1 : 0);
    if (!IsCheckCode(child.whiteKingCheck)) {
        TMove checks[kMaxMoves];
        const uint8_t legal = FilterLegalWhiteMoves(child, checks, GenerateWhiteCheckingMoves(child, checks));
        // The legal checks are handed over before the filter runs. The filter works on the same
        // array and leaves its survivors at the front, which is why checks[0] can be read
        // afterwards.
        const THandedMoves handed(data, checks, legal);
        const uint8_t s = FilterSafeCheckingMoves(child, checks);
        // A single surviving check counts as none when White has no queen and the king keeps at
        // least four flights after it.
        if (s == 0 || (s == 1 && node.whiteQueenCount == 0 && CountBlackKingFlightsAfterMove(child, checks[0]) >= 4)) {
            r.coarse = static_cast<int16_t>(base - (CanWhitePawnCheckBlackKing(child) ? 1 : 3));
        } else {
            // Each surviving check counts against the reply. Without white queens and rooks, a
            // king that gained flights halves the sum, so 5 checks add 2.
            int add = s;
            if (WhiteHeavyPieces(child) == 0 && BlackKingHasMoreFlightsThan(child, pass.blackKingFlights))
                add = s / 2;
            r.coarse = static_cast<int16_t>(base + add);
            // The count shrinks to the survivors before GradeBestSafeCapture is called; its grade
            // is added after the assignment above, which would otherwise overwrite it.
            data.m_ucHandedMoveCount = s;
            r.coarse += GradeBestSafeCapture(child, call.setup.promotingPawn != kNoSquare ? 1 : 0);
        }
    } else {
        r.coarse = static_cast<int16_t>(base + CountSafeWhiteChecks(child));
    }
    TMove advances[kMaxMoves];
    if (AddPawnAdvancesThreateningPromotionCheck(child, 0, advances) != 0)
        r.coarse += 1;
}

}  // namespace

// Counts the entries that are free to act: a pinned entry drops out, and if it carries the X-ray
// mark, so do the entries lined up behind it. The order of the list therefore matters. Three
// entries, the first pinned and X-ray marked and the others unmarked, give 1: the first goes for
// its pin, the second for standing behind it, and the third ends the chain. An empty list gives 0.
int CountUnmarkedReachers(const uint8_t* entries, int count)
{
    int n = count;
    bool chain = false;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && chain) {
            if (entries[i - 1] & ReachMarkXRay)
                --n;
            else
                chain = false;
        }
        if (entries[i] & ReachMarkPinned) {
            --n;
            if (entries[i] & ReachMarkXRay)
                chain = true;
        }
    }
    return n;
}

// One sweep over the eight directions serves two squares: around the king's new square it scores
// white pieces and black pawns, around the old one the officers left behind. appliedEdge must
// already be part of r.fine, since a pawn term may take it back.
void ScoreKingNeighbourhood(const TReplyCall& call, TReplyInHand& r, int& appliedEdge)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    const bool listsEmpty = call.setup.listA.count == 0 && call.setup.listB.count == 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            const int nf = FileOf(to) + dx, nr = RankOf(to) + dy;
            // An off-board n must not skip the rest of the pass, because the square around the old
            // position may still be on the board.
            if (IsOnBoard(nf, nr)) {
                const Square n = MakeSquare(nf, nr);
                // Reading node means the king's old square still holds the king, which matches
                // neither branch below.
                const PieceCode code = node.squares[n];
                if (IsWhitePiece(code)) {
                    // An unprotected white piece the king newly touches.
                    if (KingDistance(n, from) > 1 && !IsSquareAttackedByWhite(child, nf, nr)) {
                        if ((code & KIND_MASK) == KIND_PAWN && !listsEmpty && IsPawnOrWhiteKingAhead(node, nf, nr))
                            r.fine -= 1;
                        else
                            r.coarse -= 1;
                    }
                } else if (code == BLACK_PAWN) {
                    ScoreNeighbourPawn(call, r, n, appliedEdge);
                }
            }
            const int mf = FileOf(from) + dx, mr = RankOf(from) + dy;
            // A king that captured something of weight 2 or more is not charged for officers it
            // leaves.
            if (r.captureWeight < 2 && IsOnBoard(mf, mr)) {
                const Square m = MakeSquare(mf, mr);
                if (IsBlackOfficer(node.squares[m]) && KingDistance(m, to) > 1)
                    ScoreLeftOfficer(call, r, m);
            }
        }
    }
    ScorePawnRace(call, r);
}

// Runs the king terms in a fixed order: band, flights, then either the lone pawn or the edge with
// its neighbourhood, and last the check terms. captureWeight must be set beforehand. The reply is
// counted in pass even when kingBand ends the scoring at once.
void ScoreBlackKingReply(const TReplyCall& call, TPassValues& pass, TReplyInHand& r)
{
    if (r.mover != BLACK_KING)
        return;
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const uint32_t set = node.heuristics;
    // Count the king reply.
    ++pass.kingReplies;
    if (r.kingBand)
        return;
    // The rook pawn against the king.
    if ((node.stateFlags & SF_WRONGROOKPAWN) && pass.rookPawn != kNoSquare)
        r.coarse +=
            static_cast<int8_t>(ScoreSquareAgainstBlackKing(child, FileOf(pass.rookPawn), RankOf(pass.rookPawn))) -
            pass.rookPawnScore;
    // The band edge.
    const int ef = EdgeDistance(node.blackKingFile), er = EdgeDistance(node.blackKingRank);
    // The bonus grows with the old distance from the corner: a king leaving c8 for the inner board
    // has ef 2 and er 0, so fine drops by 6.
    if (set & SH_DONTLETKINGOUTOFBAND) {
        if (child.BlackKingEdgeDistance() != 0)
            r.fine -= 4 + ef + er;
    } else if (set & SH_DONTLETKINGOUTOFBAND_TWO) {
        // This variant needs the smaller edge distance to grow. From b7 to c6 it goes from 1 to 2,
        // and fine drops by 4.
        if (std::min(ef, er) < std::min(EdgeDistance(child.blackKingFile), EdgeDistance(child.blackKingRank)))
            r.fine -= 2 + ef + er;
    }
    // Flights.
    if ((set & SH_ASSERTBLACKKINGSURROUNDED) && !call.minimal) {
        const int f = LiftedBlackKingFlights(child);
        // Gained flights always earn their bonus, so 2 before and 4 after give -4. Lost flights
        // are charged only to a reply that neither captures nor gives check.
        if (f >= pass.blackKingFlights || (r.captured == 0 && !IsCheckCode(child.whiteKingCheck)))
            r.fine += 2 * (pass.blackKingFlights - f);
    }
    if ((node.stateFlags & SF_BAREBLACKKING) && node.whitePawnCount == 1 && WhiteHeavyPieces(node) == 0) {
        // The lone white pawn.
        Square p = 0;
        // The pawn count of 1 tested above ensures the scan finds the pawn.
        while (p < 63 && node.squares[p] != WHITE_PAWN)
            ++p;
        if (r.reply.to == p) {
            r.coarse -= node.whiteBishopCount + node.whiteKnightCount <= 1 ? 3 : 1;
        } else {
            const int qf = FileOf(p), qr = RankOf(p) + 1;
            const auto distance = [&](Square s) {
                const int a = std::abs(FileOf(s) - qf), b = std::abs(RankOf(s) - qr);
                return 2 * std::max(a, b) + std::min(a, b);
            };
            // The target is the square in front of the pawn. Doubling the longer side and adding
            // the shorter separates squares that are equally many king steps away: going from
            // offsets 3 and 1 to 2 and 0 takes 7 to 4, so fine drops by 3.
            r.fine += distance(r.reply.to) - distance(r.reply.from);
        }
        if (call.reduced)
            return;
    } else {
        // The edge delta, kept for the neighbourhood terms.
        const int d = EdgeDelta(call, pass, r);
        const Square to = r.reply.to;
        const bool inner = FileOf(to) >= 1 && FileOf(to) <= 6 && RankOf(to) >= 1 && RankOf(to) <= 6;
        // applied is kept apart from d because it must hold exactly what went into fine;
        // ScoreKingNeighbourhood may subtract it again.
        int applied = d;
        if ((set & SH_ASSERTBLACKKINGSURROUNDED) && d >= 0 && inner)
            applied = 0;
        r.fine += applied;
        // The flights are those before the reply, so this answer is the same for each king reply
        // of the pass.
        const bool shortOfFlights = pass.blackKingFlights <= 1 &&
            (node.whiteQueenCount > 0 ||
                (node.whiteRookCount > 0 && node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount >= 2));
        if (!(set & SH_FINDFORCEDMATE) && !call.minimal && !shortOfFlights)
            ScoreKingNeighbourhood(call, r, applied);
        if (call.reduced)
            return;
    }
    // Save queen and rook without a safe check.
    if ((set & SH_SAVEQUEENROOK) && !HasWhiteSafeCheck(child)) {
        if (child.blackQueenCount > 0)
            r.coarse -= 2;
        else
            r.fine -= 3;
    }
    // The forced mate's checks.
    if (set & SH_FINDFORCEDMATE)
        ScoreForcedMateChecks(call, pass, r);
}
