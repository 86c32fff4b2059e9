// The king, knight and pawn terms of the final pass and the tail every mover gets.
#include "heuristics/ordering/final_pass_move.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/final_pass_terms.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/pawn_race_tests.h"
#include "heuristics/ordering/preliminary_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/pawn_rectangle.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/square_safety_tests.h"
#include "search/probes/material_gain.h"
#include "search/probes/promotion_races.h"
#include "threads/thread_analysis_data.h"

namespace {

// The list of reaching pieces goes into a scratch buffer and is dropped, because the callers here
// need a yes or no.
bool BlackPieceReaches(const TChessboard& b, Square s)
{
    uint8_t out[kMaxReachEntries];
    return FindBlackPieceReaching(b, FileOf(s), RankOf(s), out);
}
// Two king steps from the black king, or covered by White: a square the black king cannot simply take.
bool IsSafeFromBlackKing(TChessboard& b, Square s)
{
    // At distance 0 or 1 the square passes when White covers it, since a king may not step onto an
    // attacked square. Other black pieces are not considered, so callers test for them separately.
    return KingDistance(s, b.BlackKingSquare()) >= 2 || IsSquareAttackedByWhite(b, s);
}
bool IsOnLineWith(Square a, Square b)
{
    // Pure geometry that ignores blockers: differences 2 and 2 make a diagonal, while 1 and 2 are
    // a knight's jump and fail. Equal squares are refused.
    const int df = std::abs(FileOf(a) - FileOf(b));
    const int dr = std::abs(RankOf(a) - RankOf(b));
    return a != b && (df == 0 || dr == 0 || df == dr);
}
// Every square strictly between two squares of one line is empty.
bool IsLineEmptyBetween(const TChessboard& b, Square a, Square z)
{
    // Precondition: both squares share a file, rank or diagonal. The loop ends when file and rank
    // match the target together, so from (0,0) to (1,2) it would step past the target and run off
    // the board. From (0,0) to (3,3) it tests (1,1) and (2,2); neighbouring or equal squares test
    // nothing and give true.
    const int sf = Sign(FileOf(z) - FileOf(a));
    const int sr = Sign(RankOf(z) - RankOf(a));
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(z) || r != RankOf(z); f += sf, r += sr)
        if (b.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// D.1, escape from a rook check: a square from which the checking rook could check again counts
// when White cannot keep the rook off it.
bool IsRecheckSquare(TChessboard& child, Square checker, Square s)
{
    // The child already has the king on its new square, so the two corners passed in share a file
    // or rank with both the checker and the king. That satisfies the straight-line need of
    // IsLineEmptyBetween.
    const Square king = child.WhiteKingSquare();
    if (s == checker || s == king || IsBlackPiece(child.squares[s]) || !IsLineEmptyBetween(child, checker, s) ||
        !IsLineEmptyBetween(child, s, king))
        return false;
    uint8_t white[kMaxReachEntries];
    uint8_t black[kMaxReachEntries];
    const int n = ListWhiteAttackers(child, FileOf(s), RankOf(s), white);
    const int m = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(child, FileOf(s), RankOf(s), black);
    // The square counts when White does not attack it, or when Black outnumbers White there by at
    // least two: one white attacker against three black gives 3 - 1 > 1.
    if (n == 0 || m - 1 > n)
        return true;
    // A king cannot capture on a defended square, so when it is the sole guard a smaller black
    // surplus is enough: one white against two black counts here, though it failed the test above.
    const bool kingOnly = n == 1 && (white[0] & ReachSquareMask) == king;
    if (kingOnly && m > n)
        return true;
    // What remains is the stalemate case: the black king on the edge, no black pawns, no black
    // officers but rooks, and one white attacker with the white king next to the square.
    if (!(child.BlackKingEdgeDistance() == 0 && n == 1 && KingDistance(king, s) == 1 && child.blackPawnCount == 0 &&
            BlackOfficers(child) == child.blackRookCount))
        return false;
    // The white king takes the square with the rook off the board: does the black king still move?
    TChessboard probe = child;
    // The probe is a local copy, so the child stays untouched. The king's place is held both on
    // the board and in the file and rank fields, and both must change together.
    probe.squares[checker] = 0;
    probe.squares[king] = 0;
    probe.squares[s] = WHITE_KING;
    probe.whiteKingFile = static_cast<uint8_t>(FileOf(s));
    probe.whiteKingRank = static_cast<uint8_t>(RankOf(s));
    // The kept officer squares would still name the removed rook, so the flag is cleared to mark
    // them as stale.
    probe.officerSquaresKept = 0;
    // Without a flight the black king would be left with no square after the capture, so White
    // cannot simply take the rook and the recheck counts.
    return !BlackKingHasFlight(probe, probe.blackKingFile, probe.blackKingRank);
}

// Subtracting from a term improves a move here, as the promotion terms show. The function acts on
// a single check by a rook when Black has no queen, bishop or knight, and otherwise leaves both
// terms alone.
void ApplyRookCheckEscape(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    const TChessboard& node = m.node;
    if (facts.m_ucCheckerCode != BLACK_ROOK || node.whiteKingCheck == kDoubleCheck || node.blackQueenCount != 0 ||
        node.blackBishopCount != 0 || node.blackKnightCount != 0)
        return;
    const Square checker = MakeSquare(facts.m_ucCheckerFile, facts.m_ucCheckerRank);
    const Square to = m.move.to;
    if (to == checker) {
        m.fine -= 1;
        return;
    }
    // After a king move, a check to Black has been discovered from another piece. That outweighs
    // any recheck count, so the corner test is skipped.
    if (IsCheckCode(m.child.blackKingCheck)) {
        m.coarse -= 1;
        return;
    }
    // The rook can check again from the two corners of the rectangle it forms with the king. With
    // the rook on e8 and the king going to d2, these are e2 and d8. No usable corner gives -3
    // fine, two give +1, and exactly one changes nothing.
    const Square s1 = MakeSquare(FileOf(checker), RankOf(to));
    const Square s2 = MakeSquare(FileOf(to), RankOf(checker));
    const int counted =
        (IsRecheckSquare(m.child, checker, s1) ? 1 : 0) + (IsRecheckSquare(m.child, checker, s2) ? 1 : 0);
    if (counted == 0)
        m.fine -= 3;
    else if (counted == 2)
        m.fine += 1;
}

void ApplyPawnEndingKingTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    const int file = FileOf(m.move.to);
    const int rank = RankOf(m.move.to);
    const auto high = [](uint8_t key) { return static_cast<int8_t>(key) >> 4; };
    // The key packs two numbers: the high four bits feed the coarse term and the low four the fine
    // term. Going from 0x34 to 0x25 gives coarse 2 - 3 = -1 and fine 5 - 4 = +1.
    const uint8_t d = MinKingDistanceKeyToList(file, rank, facts.m_lstLooseBlackPawns);
    const uint8_t key1 = facts.m_ucLooseBlackKey;
    m.coarse += high(d) - high(key1);
    m.fine += (d & 15) - (key1 & 15);
    // The white pawns are left out when the move lowers the high part and that part stood exactly
    // one below the black king's, for example from 3 to 2 against 4.
    if (high(d) < high(key1) && high(key1) + 1 == high(facts.m_ucLooseBlackKingKey))
        return;
    // These keys are compared as whole bytes, so the high part decides first and the low part
    // breaks ties. A larger key costs 1 and a smaller one gains 1.
    const uint8_t far = MaxKingDistanceKeyToList(file, rank, facts.m_lstLooseWhitePawns);
    if (far > facts.m_ucLooseWhiteKey)
        m.fine += 1;
    else if (far < facts.m_ucLooseWhiteKey)
        m.fine -= 1;
}

// Measures how the move changes the king's distance to the black king, then picks by position
// whether that change goes into the coarse or the fine term. A count of black pieces around the
// target adds a last fine adjustment.
void ApplyKingApproachTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    const Square running = facts.m_ucRunningPawn;
    // The test against kNoSquare must come first, because it keeps that value from being used as
    // an index into the stop map.
    const bool runningFree = running == kNoSquare || facts.m_aPawnStopMap[running] == 0;
    if ((running != kNoSquare && facts.m_bNoOfficerReachesFile && facts.m_aPawnStopMap[running] == 0) ||
        facts.m_ucKingWalkMode == 1 || m.ctx.m_bRookPawnPattern)
        return;
    const Square to = m.move.to;
    const Square bk = node.BlackKingSquare();
    int l = KingDistance(to, bk);
    int pm = TaxicabDistance(to, bk);
    const int D = facts.m_ucKingDistance;
    const int P = facts.m_ucKingPathLength;
    // A free capture counts as a diagonal step towards the black king.
    if (m.value != 0 && m.risk == 0) {
        bool excepted = false;
        // Unless White is in check, a white piece found reaching the square in the node cancels
        // the diagonal-step credit.
        if (!IsCheckCode(node.whiteKingCheck)) {
            uint8_t out[kMaxReachEntries];
            excepted = FindWhitePieceReaching(node, FileOf(to), RankOf(to), out);
        }
        // For a capture worth at most 2, the credit also lapses when no listed black pawn is left,
        // or when the lowest one stands below the target. Reading the child drops a pawn just
        // captured. A capture on rank 5 with a pawn left on rank 2 is excepted.
        if (!excepted && m.value <= 2 && facts.m_lstBlackPawnUnion.count != 0) {
            Square lowest = kNoSquare;
            for (int i = 0; i < facts.m_lstBlackPawnUnion.count; ++i) {
                const Square s = facts.m_lstBlackPawnUnion.squares[i] & ReachSquareMask;
                if (IsBlackPawnCode(child.squares[s]) && (lowest == kNoSquare || RankOf(s) < RankOf(lowest)))
                    lowest = s;
            }
            excepted = lowest == kNoSquare || RankOf(lowest) < RankOf(to);
        }
        if (!excepted) {
            // One less in king distance and two less in taxicab distance is exactly a diagonal
            // step: closing becomes -1 - 1 = -2, and the default formula below gives -2 - 2 = -4.
            l = D - 1;
            pm = P - 2;
        }
    }
    // The approach and the closing terms.
    int o = 0;
    int a = 0;
    // The division truncates, so a straight step nearer, with both distances down by one, gives -1
    // - 0 = -1, while a diagonal one gives -2.
    const int closing = l - (P - pm) / 2 - D;
    const int whiteOfficers = WhiteOfficers(node);
    // Exactly one white officer, or two with no queen or rook among them. A king with pawns alone
    // does not qualify.
    const bool fewOfficers =
        whiteOfficers == 1 || (whiteOfficers == 2 && node.whiteQueenCount + node.whiteRookCount == 0);
    // The first matching branch wins, so the order matters: an earlier case puts the gain into the
    // fine term even if a later one would have made it coarse.
    if (facts.m_ucCheckerCode >= BLACK_ROOK) {
        a = closing;
    } else if (runningFree &&
        (facts.m_bBlackKingCrowdSmall || m.ctx.m_cFlightClass != 0 || (facts.m_lstStopped.count != 0 && fewOfficers) ||
            ((node.heuristics & SH_DONTLETKINGOUTOFBAND) && BlackOfficers(node) > 0 &&
                CountAdvancedBlackPawns(node, 1) >= 3))) {
        a = closing;
    } else if (facts.m_bWinningPawn ||
        (BlackOfficers(node) >= 2 && node.whiteQueenCount > 0 && node.whitePawnCount > 0)) {
        o = closing;
    } else if (node.stateFlags & SF_SMALLATTACKFORCE) {
        // Still a fine term, but on a larger scale: a diagonal step nearer gives -5 - 5 = -10, a
        // straight one -5 - 2 = -7 after truncation.
        a = 5 * (l - D) + 5 * (pm - P) / 2;
    } else {
        o = pm + 2 * (l - D) - P;
    }
    // A long task keeps the king near a crowd of black pawns it cannot get round.
    const bool held = node.halfMovesLeft >= 23 && static_cast<int8_t>(a + 4 * o) < -8 &&
        CountBlackPawnsNearSquare(child, child.WhiteKingSquare()) >= 3 &&
        WhiteKingApproachDistance(child) > KingDistance(child.WhiteKingSquare(), child.BlackKingSquare()) + 1;
    // A held move loses both approach terms but still gets the crowd term. The threshold is
    // strict: o = -2 with a = 0 gives -8 and is not held, while o = -3 gives -12 and may be.
    if (!held) {
        m.coarse += o;
        m.fine += a;
    }
    // The crowd is counted in the node, before the move. Fewer black pieces around the target than
    // around the king now cost 1, and more gain 1.
    const uint8_t crowd = CountBlackPiecesAroundSquare(node, FileOf(to), RankOf(to));
    if (crowd < facts.m_ucWhiteKingCrowd)
        m.fine += 1;
    else if (crowd > facts.m_ucWhiteKingCrowd)
        m.fine -= 1;
}

// A pawn promoting from the seventh rank, better still as a queen after which Black loses.
void ApplyPromotionTerms(TFinalPassMove& m)
{
    // The terms add up: -3 for an underpromotion, -8 for a queen, -9 when the probe also finds
    // every reply losing. The depth test comes first, so the probe is not run with fewer than 6
    // half-moves left.
    m.coarse -= 3;
    if (m.move.Promotion() == KIND_QUEEN) {
        m.coarse -= 5;
        if (m.node.halfMovesLeft >= 6 && AreAllBlackRepliesLosing(m.child, 5))
            m.coarse -= 1;
    }
}

// The two white rooks stand on one file or one rank.
bool AreWhiteRooksAligned(const TChessboard& b)
{
    Square rooks[2] = {kNoSquare, kNoSquare};
    // The stored squares are used only while the flag says they are kept; otherwise the board is
    // scanned. With fewer than two rooks a slot fails the range test below and the answer is
    // false.
    if (b.officerSquaresKept) {
        rooks[0] = b.whiteRookSquares[0];
        rooks[1] = b.whiteRookSquares[1];
    } else {
        int n = 0;
        for (int s = 0; s < 64 && n < 2; ++s)
            if (b.squares[s] == WHITE_ROOK)
                rooks[n++] = static_cast<Square>(s);
    }
    if (rooks[0] >= 64 || rooks[1] >= 64)
        return false;
    return FileOf(rooks[0]) == FileOf(rooks[1]) || RankOf(rooks[0]) == RankOf(rooks[1]);
}

// E.3: the move lands on the pawn-pair files below both black pawns.
bool IsBelowBlackPawnPair(const TChessboard& b, int h, int file, int rank)
{
    // The file after h is read too, so h must be at most 6; the caller checks this.
    if (file != h && file != h + 1)
        return false;
    return IsBlackPawnInRectangle(b, h, rank, h) && IsBlackPawnInRectangle(b, h + 1, rank, h + 1);
}

// E.4: the freest pawn on the seventh rank.
void ApplySeventhRankFreestTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    const Square fp = facts.m_ucFreestWhitePawn;
    if (fp == kNoSquare || RankOf(fp) != 6)
        return;
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    // The pawn stands on the seventh rank, so adding 8 stays on the board.
    const Square promo = static_cast<Square>(fp + 8);
    const Square from = m.move.from;
    const Square to = m.move.to;
    const bool check = IsCheckCode(child.blackKingCheck);
    if (facts.m_bPromotionSquareReachable) {
        const int covered = facts.m_bPromotionSquareCovered ? 1 : 0;
        const PieceCode lifted = child.squares[fp];
        // The pawn is lifted so that it does not hide attackers behind it on the file. Both attack
        // tests need it gone, and it must be put back before anything else reads the child.
        child.squares[fp] = 0;
        // This scores the change in cover: newly covered gives -1, cover lost gives +1, and an
        // unchanged state gives 0.
        if (IsSquareAttackedByWhite(child, promo))
            m.coarse -= 1 - covered;
        else
            m.coarse += covered;
        const bool promoAttacked = IsSquareAttackedByBlack(child, promo);
        child.squares[fp] = lifted;
        if (!facts.m_bFreestAttackedByBlack && from != fp && !promoAttacked) {
            // The first black piece the reachability search met on the promotion square.
            uint8_t reaching[kMaxReachEntries + 1];
            const PieceCode pawn = node.squares[fp];
            // The node needs the same lift for its search, and the pawn is restored at once
            // because the node is shared by all the moves of the pass.
            node.squares[fp] = 0;
            const uint8_t n = CollectBlackPiecesAndKingReaching(node, FileOf(promo), RankOf(promo), reaching);
            node.squares[fp] = pawn;
            const Square first = n != 0 ? static_cast<Square>(reaching[0] & ReachSquareMask) : kNoSquare;
            if (to == first || IsSquareAttackedByWhite(child, to))
                m.coarse -= 2;
        }
    }
    // The piece blocking the promotion square moves away. Doing so with check is worth one more,
    // as Black must answer the check before dealing with the pawn.
    if (facts.m_bFreestBlocked && from == promo) {
        if (facts.m_bPromotionSquareReachable)
            m.coarse -= check ? 1 : 0;
        else
            m.coarse -= check ? 2 : 1;
        // Material left hanging is outweighed by at least 5: a risk of 3 against a value of 1
        // subtracts 5, and 9 against 0 subtracts 9.
        if (check && m.risk > m.value)
            m.coarse -= std::max(5, m.risk - m.value);
    }
}

// White's only pawn, the freest, attacked by Black and not covered: moves that cover it or take it
// out of Black's reach.
void ApplyLonePawnTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    const Square pawn = facts.m_ucFreestWhitePawn;
    if (m.node.whitePawnCount != 1 || !facts.m_bBlackKingCrowdSmall || pawn == kNoSquare ||
        !facts.m_bFreestAttackedByBlack || facts.m_bFreestAttackedByWhite)
        return;
    const bool mover = m.move.from == pawn;
    // The tests follow the pawn to its new square if it is the mover. Both rewards can apply: a
    // pawn step to a covered, unattacked square earns -7, and another move that achieves both
    // earns -4.
    const Square q = mover ? m.move.to : pawn;
    if (IsSquareAttackedByWhite(m.child, q))
        m.coarse -= 3;
    if (!IsSquareAttackedByBlack(m.child, q))
        m.coarse -= mover ? 4 : 1;
}

// E.6: the lone queen against the runaway pawn and the lone black minor piece.
void ApplyLoneQueenTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    const Square from = m.move.from;
    const Square to = m.move.to;
    const Square s = facts.m_ucRunawayFront;
    // The bound keeps the square ahead of the front square on the board, since it is read below.
    if (m.mover == WHITE_QUEEN && s != kNoSquare && s + 8 < 64) {
        const Square e = static_cast<Square>(s + 8);
        if (from == s) {
            if (to != e)
                m.coarse += 1;
        } else {
            if (facts.m_bRunawayUndefended) {
                // The square ahead must be out of reach of the black king, or covered by White,
                // and not attacked by a black piece.
                const bool eSafe = IsSafeFromBlackKing(child, e) && !IsSquareAttackedByBlackPiece(child, e);
                if (to == e) {
                    if (eSafe)
                        m.coarse -= 5;
                } else if (eSafe && child.blackKingCheck == to && IsOnLineWith(to, e) &&
                    IsLineEmptyBetween(node, to, e) && !IsSquareAttackedByBlackPiece(child, to) &&
                    IsSafeFromBlackKing(child, to) && !CanBlackSecurePiece(child, FileOf(e), RankOf(e))) {
                    m.coarse -= 4;
                }
            }
            // This adds to the reward above, so a qualifying check that also lands on the front
            // square gets -7. A move merely in line with that square is refused its 2 when a
            // single block would leave Black without moves.
            if (to == s)
                m.coarse -= 3;
            else if (to != e && IsOnLineWith(to, s) &&
                !DoesSingleBlockLeaveBlackWithoutMoves(child, FileOf(e), RankOf(e), to))
                m.coarse -= 2;
        }
    }
    // From here on the mover may be any piece, since another white move can also open an attack on
    // the minor piece.
    const Square minor = facts.m_ucLoneMinor;
    if (minor == kNoSquare || !facts.m_bLoneMinorUndefended)
        return;
    if (to == minor) {
        m.coarse -= 7;
        return;
    }
    const Square q = child.whiteQueenSquare;
    if (q >= 64 || child.squares[q] == 0)
        return;
    // The piece is read from the board instead of being taken for a queen, because the aim test
    // below also accepts a bishop or rook.
    const PieceCode onQ = child.squares[q];
    const bool check = IsCheckCode(child.blackKingCheck);
    const bool queenChecks = check && onQ == WHITE_QUEEN && DoesPieceAttackSquare(child, child.BlackKingSquare(), q) &&
        IsOnLineWith(q, minor);
    const bool aimed =
        (onQ == WHITE_BISHOP || onQ == WHITE_ROOK || onQ == WHITE_QUEEN) && IsWhiteLinePieceAimedAtBlackKing(child, q);
    // One of three threats is enough: a queen check in line with the minor piece, any check while
    // White attacks it, or a line piece aimed at the black king. The piece must also survive on
    // its square and Black must be unable to secure the minor piece.
    if ((queenChecks || (check && IsSquareAttackedByWhite(child, minor)) || aimed) && IsSafeFromBlackKing(child, q) &&
        !BlackPieceReaches(child, q) && !CanBlackSecurePiece(child, FileOf(minor), RankOf(minor)))
        m.coarse -= 5;
}

}  // namespace

void ApplyKingTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    const TChessboard& node = m.node;
    const Square to = m.move.to;
    // This case replaces all the other king terms. It scores nothing unless the black king stands
    // on a higher rank than the white king.
    if (facts.m_bLoneRookCase) {
        if (node.blackKingRank <= node.whiteKingRank)
            return;
        const int f0 = facts.m_aRookCaseFiles[0];
        const int f1 = facts.m_aRookCaseFiles[1];
        const int tf = FileOf(to);
        if (m.captured != 0 && (tf == f0 || tf == f1))
            m.coarse -= 4;
        // The span includes both files. With files 2 and 5 and the black king on file 4, a move to
        // file 3 gets -2 here and -2 below. Outside the span the cost is 3, or 1 while the black
        // king is more than two ranks above the target.
        if (tf >= std::min(f0, f1) && tf <= std::max(f0, f1))
            m.coarse -= 2;
        else
            m.coarse += node.blackKingRank - RankOf(to) > 2 ? 1 : 3;
        if (std::abs(tf - node.blackKingFile) <= 1)
            m.coarse -= 2;
        return;
    }
    ApplyRookCheckEscape(m);
    // Exactly one of the two approaches scores the move, on top of any rook-check terms.
    if (facts.m_bPawnEnding && facts.m_lstLooseBlackPawns.count != 0)
        ApplyPawnEndingKingTerms(m);
    else
        ApplyKingApproachTerms(m);
}

void ApplyKnightTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    const TChessboard& node = m.node;
    const Square king = node.BlackKingSquare();
    const Square from = m.move.from;
    const Square to = m.move.to;
    // Positive when the knight comes nearer to the black king. The factor is dropped for capturing
    // a listed promoting pawn, so that capture is not judged mainly by its distance to the king.
    int f = KingDistance(from, king) - KingDistance(to, king);
    const bool whiteHeavy = node.whiteRookCount + node.whiteQueenCount != 0;
    if (m.captured == 0 || !facts.m_lstPromoting.Contains(to))
        f *= whiteHeavy ? 8 : 7;
    const bool pawnsListed = facts.m_lstPromoting.count != 0 || facts.m_lstStopped.count != 0;
    // When other matters weigh more, the direction alone counts: two steps nearer with a white
    // rook on the board makes 16, which shrinks to 1 if Black still has a rook or queen.
    if (m.child.blackRookCount + m.child.blackQueenCount != 0 || (pawnsListed && !whiteHeavy))
        m.fine -= Sign(f);
    else
        m.fine -= f;
    if (whiteHeavy)
        return;
    const Square pawn = facts.m_ucRunningPawn;
    // The rating before the move comes from the map and the one after it from the child. A rise
    // from 2 to 3 gives 3 x (2 - 3) = -3.
    if (pawn != kNoSquare || pawnsListed)
        m.fine += 3 *
            (facts.m_aKnightStopMap[from] -
                RateWhiteKnightAgainstBlackPawns(m.child, to, pawn, facts.m_lstPromoting, facts.m_lstStopped));
    // A knight at least 4 king steps from a pawn that outruns the king is also judged by the
    // coarse term, one point for each step nearer or farther.
    if (pawn != kNoSquare && facts.m_bPawnOutrunsKing && KingDistance(from, pawn) >= 4)
        m.coarse += KingDistance(to, pawn) - KingDistance(from, pawn);
}

void ApplyPawnTerms(TFinalPassMove& m)
{
    if (m.freestPawnRewarded || m.risk != 0)
        return;
    const TFinalPassFacts& facts = m.facts;
    TChessboard& node = m.node;
    const Square from = m.move.from;
    const Square to = m.move.to;
    const int fromRank = RankOf(from);
    if (fromRank == 6) {
        ApplyPromotionTerms(m);
        return;
    }
    // Half the half-moves, rounded up, is the number of moves White still has. A pawn on rank
    // index 3 needs 4: with 6 half-moves left it has 3 and is not scored, with 7 it has 4.
    if ((node.halfMovesLeft + 1) / 2 < 7 - fromRank)
        return;
    const bool oppositeBishops = (node.stateFlags & SF_OPPOSITEBISHOPS) != 0;
    const bool out =
        IsAdvancedWhitePawnOutOfReach(m.child, static_cast<uint8_t>(FileOf(from)), fromRank, FileOf(to), RankOf(to));
    if (out) {
        int g = oppositeBishops || facts.m_bPawnOutrunsKing ? -2 : -5;
        const int v = 7 - fromRank;
        // The black king's distance to the promotion square on the target file, set against the
        // pawn's steps from its old square. With v = 3 and M = 5 a step to rank index 5 gives aa =
        // 1 - 2 = -1; with M = 4 it gives 0.
        const int M = std::max(std::abs(node.blackKingFile - FileOf(to)), 7 - node.blackKingRank);
        int aa = 6 - RankOf(to);
        if (M > v + 1) {
            aa -= 2;
        } else if (M == v + 1) {
            aa -= 1;
            if (from == facts.m_ucFreestWhitePawn && !HasFartherRunningWhitePawnOnRank(node, from))
                g -= 1;
        }
        if (!facts.m_bPawnOutrunsKing && !HasRunningWhitePawnAboveRank(node, from) &&
            IsPromotingBlackPawnOnStepFile(node, from, to))
            g -= 1;
        m.coarse += g;
        m.fine += aa;
    } else {
        m.coarse -= oppositeBishops || RankOf(to) <= 3 ? 1 : 2;
    }
    // A single step from the home rank costs 1, or 2 for a pawn out of reach, which ranks it
    // behind the double step. The file test leaves captures out.
    if (fromRank == 1 && RankOf(to) == 2 && FileOf(to) == FileOf(from))
        m.fine += (out ? 1 : 0) + 1;
    const int white = KingDistance(to, node.WhiteKingSquare());
    const int black = KingDistance(to, node.BlackKingSquare());
    if (m.ctx.m_cFlightClass != 0 && (white < black || (white == 1 && black == 1)))
        m.fine -= 6;
}

void ApplyCommonTailTerms(TFinalPassMove& m)
{
    const TFinalPassFacts& facts = m.facts;
    TChessboard& node = m.node;
    TChessboard& child = m.child;
    const Square from = m.move.from;
    const Square to = m.move.to;
    // A pawn move that leaves material hanging, when every capture there lets a pawn promote.
    if (node.squares[from] == WHITE_PAWN && m.risk != 0 && node.whitePawnCount >= 2 && !facts.m_bWinningPawn) {
        const int officers = WhiteOfficers(node);
        const bool oneMinor = officers == 1 && node.whiteBishopCount + node.whiteKnightCount == 1;
        // The cost of the hanging material is turned into a gain: a risk of 1 subtracts 3. The
        // test covers every black move to the square, so one harmless capture there cancels it.
        if ((officers == 0 || oneMinor) && DoAllBlackMovesToSquareAllowPromotion(child, to))
            m.coarse -= m.risk + 2;
    }
    // Opposite bishops: targets of the black bishop's colour are better, for pawns blocked there most.
    if (node.stateFlags & SF_OPPOSITEBISHOPS) {
        int colour = 0;
        for (Square s = 0; s < 64; ++s)
            if (node.squares[s] == BLACK_BISHOP) {
                // The first black bishop found settles the colour, so the scan can stop.
                colour = SquareColour(s);
                break;
            }
        if (SquareColour(to) != colour) {
            if (m.mover != WHITE_BISHOP)
                m.coarse -= 2;
        } else {
            m.coarse += 1;
            if (m.mover == WHITE_PAWN && m.move.Promotion() == 0 && to + 8 < 64 && node.squares[to + 8] != 0)
                m.coarse += 3;
        }
    }
    // The black pawn pair: a piece that comes onto its files below both pawns.
    if ((node.stateFlags & SF_BLACKPAWNPAIR) && node.analysisData) {
        const int h = node.analysisData->m_ucBlackPawnDuoFile;
        const int toRank = RankOf(to);
        const int fromRank = RankOf(from);
        // Searching from one rank above the target requires both pawns to stand higher than the
        // piece: rank index 3 searches from 4. The origin is tested as well, so a piece already
        // below the pair gains nothing by shuffling there.
        if (h < 7 && toRank <= 6 && IsBelowBlackPawnPair(child, h, FileOf(to), toRank == 6 ? 6 : toRank + 1) &&
            !IsBelowBlackPawnPair(child, h, FileOf(from), fromRank == 7 ? 7 : fromRank + 1))
            m.fine -= 22;
    }
    // These helpers check their own conditions and simply add to the terms, so they can be called
    // for every mover.
    ApplySeventhRankFreestTerms(m);
    ApplyLonePawnTerms(m);
    if (m.ctx.m_cLoneQueenClass != 0)
        ApplyLoneQueenTerms(m);
    // Two rooks keeping the black king in its band.
    if ((node.heuristics & SH_DONTLETKINGOUTOFBAND_TWO) && node.whiteRookCount == 2 && node.whiteQueenCount == 0 &&
        m.mover == WHITE_ROOK) {
        const uint8_t t = IsSquareOffBlackKingAlongEdge(node, from);
        const uint8_t u = IsSquareFarOffBlackKingAlongEdge(child, to);
        // Either test may have no answer, and then the rooks are not scored, since comparing that
        // value with 0 would count it as a real result.
        if (t != kNoAnswer && u != kNoAnswer) {
            // Counts what the move gains minus what it gives up. Leaving a square that answered 0
            // for one that does not, with the alignment unchanged, gives z = 1 and -4 coarse.
            // Giving up the alignment alone gives z = -1 and +4, and a gain offset by a loss
            // scores nothing.
            const int z = (t == 0 ? 1 : 0) + (AreWhiteRooksAligned(child) ? 1 : 0) - (u == 0 ? 1 : 0) -
                (AreWhiteRooksAligned(node) ? 1 : 0);
            if (z < 0)
                m.coarse += 4;
            else if (z > 0)
                m.coarse -= 4;
        }
    }
}
