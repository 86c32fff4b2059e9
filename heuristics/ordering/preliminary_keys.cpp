/*
 * Turns one candidate white move into its one-byte preliminary key. A visit first looks for a
 * special case that fixes the key outright. Failing that, it builds a base score from the reply
 * counts in the candidate record, lets the heuristic terms change it and ends with the late
 * adjustments. The steps share the running score `m_d`, the record and the per-move state `m_Pm`,
 * and later steps read what earlier ones wrote, so their order is fixed. The free functions hold
 * the small scales that turn pieces, losses and scores into classes and keys.
 */
#include "heuristics/ordering/preliminary_keys.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_sets.h"
#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/preliminary_indications.h"
#include "heuristics/ordering/preliminary_visit.h"
#include "heuristics/position/line_piece_tests.h"
#include "heuristics/setup/square_safety.h"
#include "problems/chess_problem.h"
#include "search/probes/black_move_probe.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

using preliminary_visit::KindOf;
using preliminary_visit::TVisit;
using preliminary_visit::Wrap;

uint8_t PreliminaryCaptureClass(const TChessboard& node, PieceCode captured)
{
    switch (KindOf(captured)) {
    case KIND_PAWN: return 1;
    case KIND_BISHOP:
    case KIND_KNIGHT:
        // With no queen or rook left on either side, a minor piece ranks as high as a rook does.
        return node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount == 0 ? 3 : 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    case KIND_KING: return 5;
    default: return 0;
    }
}

uint8_t PreliminaryLossClass(uint8_t h)
{
    // The loss classes of the material-loss term, by the en-prise value 0..9.
    constexpr uint8_t kLossClass[10] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4};
    // Value 5 gives class 3 and value 9 gives class 4, on the same scale as the capture classes,
    // so the two can be compared directly.
    return h < 10 ? kLossClass[h] : 4;
}

int16_t ScaleBySeventhRankPawn(int16_t d, bool attacked, bool stopped, int whiteOfficers)
{
    // Attacked wins over stopped when both hold. With at most one white officer, d 2 becomes 32 or
    // 12; with more officers, 8 or 4.
    if (attacked)
        return Wrap(d * (whiteOfficers <= 1 ? 16 : 4));
    if (stopped)
        return Wrap(d * (whiteOfficers <= 1 ? 6 : 2));
    return d;
}

uint8_t PreliminaryKeyOfScore(int score)
{
    // The cap is for scores from 0 up; a negative score keeps its low byte instead, so -1 becomes
    // 255.
    if (score >= 0 && score > kPreliminaryHighest)
        return kPreliminaryHighest;
    return static_cast<uint8_t>(score & 0xFF);
}

int16_t KeyFigureTerm(int16_t d, bool keySquareAttacked, uint8_t capturesOfMoved)
{
    // From d 6: with the key square not attacked the result is 10, or 28 if captures of the moved
    // piece escape; with it attacked and no such captures it is 2.
    if (!keySquareAttacked)
        return Wrap(d + 4 + (capturesOfMoved != 0 ? 18 : 0));
    if (capturesOfMoved == 0)
        return Wrap(std::max(d - 4, 0));
    return d;
}

int16_t LongDiagonalTerm(int16_t d, int z, int c, LongDiagonalRook rook)
{
    // With c 3, z 5 gives 246 and z 1 gives 1, whatever d was. At equal counts a move that is no
    // neighbouring rook move adds 9, up to 244, which stays below the results for a larger z.
    if (z > c)
        return Wrap(z - c + 244);
    if (z < c)
        return Wrap(z);
    if (rook == LongDiagonalRook::KingSide)
        return 8;
    if (rook == LongDiagonalRook::OtherSide)
        return d;
    return Wrap(std::min(d + 9, 244));
}

namespace preliminary_visit {

namespace {

// Sets the forcing mark (unless the register proved the mate) and counts the move.
void MarkForcing(TMove& move, const TCandidateAnalysis& rec, uint8_t& forcingMoves)
{
    if (!rec.m_bRegisterMate)
        move.flags |= kForcingMark;
    ++forcingMoves;
}

}  // namespace

bool IsSafeSquare(const TChessboard& p, Square s)
{
    const int f = FileOf(s), r = RankOf(s);
    // The black king is tested apart from the other pieces because it cannot take a defended
    // piece: next to it, a square is unsafe if White does not attack it.
    if (KingDistance(s, p.BlackKingSquare()) < 2 && !IsSquareAttackedByWhite(p, f, r))
        return false;
    uint8_t out[2];
    return !FindBlackPieceReaching(p, f, r, out);
}

// The special keys (sort indications, preferred moves, repetition, stalemate).
TVisit::Flow TVisit::SpecialKeys()
{
    const bool bias = m_rCtx.m_bBias;
    // Sort indications.
    if (bias && m_rCtx.m_bSortIndications && m_rRec.m_pChild) {
        if (const TSortIndication* e =
                FindMatchingSortIndication(m_rNode, Child(), m_rMove, m_rCtx.m_shIndicationDepth)) {
            m_rCtx.m_bIndicationKey = true;
            if (e->negation) {
                SetKey(kPreliminaryRefused);
            } else {
                SetKey(0);
                // A keyed move skips BaseScore, where forcing marks are otherwise set, so the mark
                // has to be set here.
                if (m_d <= 1)
                    MarkForcing(m_rMove, m_rRec, m_rForcing);
            }
            return Flow::Keyed;
        }
    }
    // Preferred moves.
    if (bias && (m_rNode.stateFlags & kStateSignBit) && m_rNode.problem) {
        const TChessProblem& p = *m_rNode.problem;
        const uint8_t target = p.m_arrPreferredTargets[m_rMove.from];
        const uint8_t king = p.m_byPreferredKingSquare;
        // A preferred king square of 255 matches wherever the black king stands.
        if (p.m_arrPreferredPieces[m_rMove.from] == m_Pm.m_ucMover && target < 64 && target == m_rMove.to &&
            (king == 255 || king == m_rNode.BlackKingSquare())) {
            m_rCtx.m_bIndicationKey = true;
            SetKey(0);
            if (m_d <= 1)
                MarkForcing(m_rMove, m_rRec, m_rForcing);
            return Flow::Keyed;
        }
    }
    // Repetition.
    if (m_rCtx.m_bPassRepetitionFlag && m_rRec.m_bRepetition) {
        SetKey(kPreliminaryRepeats);
        return Flow::Keyed;
    }
    // Reply squares, the in-check increment, stalemate.
    if (m_d >= 1) {
        if (!m_rRec.m_bRefuted && !m_rRec.m_bReplyCondemned)
            m_rCtx.m_ReplySquares.Add(m_rMove.from);
        if (IsWhiteInCheck(m_rNode) && !MoverIs(WHITE_KING)) {
            uint8_t f = 0, r = 0;
            GetCheckerOfWhiteKing(m_rNode, f, r);
            // A move that answers the check without moving the king or taking the checker puts a
            // piece in between, and that costs 1.
            if (m_rMove.to != MakeSquare(f, r))
                m_d = Wrap(m_d + 1);
        }
    } else if (m_rRec.m_ucLegalReplies == 0 && m_rRec.m_pChild && !IsCheckCode(Child().blackKingCheck)) {
        // No legal reply and no check is stalemate. It gets the key of a repetition, except in
        // one-colour modes 1 and 2 when the heuristic flag allows it.
        const uint8_t mode = m_rNode.colourMode & CM_ONECOLOUR_MASK;
        if (!(m_rNode.heuristics & SH_ONECOLORPLAYPOSSIBLE) || (mode != 1 && mode != 2)) {
            SetKey(kPreliminaryRepeats);
            return Flow::Keyed;
        }
    }
    return Flow::Go;
}

// The forcing marks and the base score.
TVisit::Flow TVisit::BaseScore()
{
    TChessboard& node = m_rNode;
    // Forcing marks.
    bool goOn = m_d <= 1;
    // The move is counted here from d 2 up; for d 0 or 1 MarkForcing counts it just below, so it
    // is not counted twice.
    if (m_rRec.m_bManyAnswersCheck) {
        m_rMove.flags |= kForcingMark;
        m_Pm.m_bCountedForcing = true;
        if (m_d >= 2)
            ++m_rForcing;
    }
    if (goOn) {
        m_Pm.m_bCountedForcing = true;
        MarkForcing(m_rMove, m_rRec, m_rForcing);
        if (m_rRec.m_bGivesCheck && MoverIs(WHITE_QUEEN) &&
            (m_d == 0 || HasWhitePieceSafeCheckAfterBlackMove(Child(), m_rMove.to, m_rRec.m_LastEscape)))
            m_Pm.m_bQueenCheck = true;
        // A score of 0 skips both the formula and the heuristic terms; Run goes straight on to the
        // late adjustments. The move is remembered if the record says that it mates.
        if (m_d == 0) {
            if (m_rRec.m_bMates) {
                m_rCtx.m_RememberedMove = m_rMove;
                m_rCtx.m_bRemembered = true;
            }
            return Flow::Late;
        }
        m_Pm.m_bSingleReply = true;
        const TThreadAnalysisData* data = node.analysisData;
        if ((node.heuristics & SH_FINDFORCEDMATE) && data && data->FfmType < 4 && !IsTaskRoot(node) &&
            node.whiteRookCount >= 2)
            m_Pm.m_ucBlackMoveProbe = ProbeAfterBlackMove(Child(), m_rRec.m_LastEscape);
    }
    // Rook-sweep mates.
    m_d = Wrap(m_d + m_rRec.m_ucRookSweepMates);
    // Single reply.
    if (m_d == 1 && m_rRec.m_ucOfficerCaptures != 0 && !(node.stateFlags & kStateManyPieces) &&
        node.whiteQueenCount + node.whiteRookCount <= 1 && m_rCtx.m_ucWhiteOfficers < m_rCtx.m_ucBlackOfficers + 2)
        m_d = m_rMove.Promotion() ? 2 : 3;
    // Seventh-rank multipliers.
    if (m_rCtx.m_ucSeventhRankPawn != kNoSquare)
        m_d = ScaleBySeventhRankPawn(m_d, m_rRec.m_bSeventhPawnAttacked, m_rRec.m_bSeventhPawnStopped,
            m_rCtx.m_ucWhiteOfficers);
    // First-rank rook wins.
    if (const int s = m_rRec.m_ucFirstRankRookWins; s > 0)
        m_d = m_d < s ? 0 : Wrap(m_d - s);
    // Tempo value.
    int p = m_rRec.m_ucEscapingPawnReplies;
    const int e = m_rRec.m_ucEscapingPromotions, safe = m_rRec.m_ucSafePromotions;
    int a = m_d - p;
    // Escaping promotions that are not safe come off the tempo one by one but enter p as a
    // quarter, rounded up. With d 10, p 2, e 4 and safe 0: a = 8 - 4 = 4 and p = 2 + 7 / 4 = 3.
    if (e != 0) {
        a += safe - e;
        p += (e - safe + 3) / 4;
    }
    // King-reply cap.
    const int k = m_rRec.m_ucEscapingKingReplies;
    if (!(node.heuristics & SH_SWEEPINGWHITEROOK) && a > k && m_rRec.m_ucRiskCount == 0 &&
        (node.whitePawnCount > 0 || node.whiteRookCount != 1 || m_rCtx.m_ucWhiteOfficers != 1)) {
        // What a has above the king replies moves over to p, which ends at 3 at most. With a 4, k
        // 2 and p 3: x is 2, a becomes 2, and p stays 3 because 3 + 2 reaches 4.
        const int x = static_cast<uint8_t>(a - k);
        a -= x;
        p = p + x >= 4 ? 3 : p + x;
    }
    // The adjusted p replaces the count in the record and a becomes the tempo; the heuristic terms
    // read both, so they must be stored before any return below.
    m_rRec.m_ucEscapingPawnReplies = static_cast<uint8_t>(p);
    m_Pm.m_shTempo = Wrap(a);
    // Main formula.
    if (node.stateFlags & kStateBlackImmobile) {
        m_d = Wrap((m_d % 16384) * 4);
        return Flow::Go;
    }
    const int t = m_rRec.m_ucKingRepliesToEdge, r = m_rRec.m_ucPawnRepliesFreeingFigure;
    // Black's sole counted reply takes a king from the interior to the edge, where no flight is
    // left. d keeps its value, and the flag later cancels the tempo surcharge.
    if (p == 0 && t == 1 && a == 1 && node.BlackKingEdgeDistance() != 0 &&
        MaxBlackKingFlightsAfterReply(Child()) == 0) {
        m_Pm.m_bEdgeMate = true;
        return Flow::Go;
    }
    const int whiteWeighted = 9 * node.whiteQueenCount + 5 * node.whiteRookCount +
        3 * (node.whiteBishopCount + node.whiteKnightCount) + node.whitePawnCount;
    const int blackWeighted = 9 * node.blackQueenCount + 5 * node.blackRookCount +
        3 * (node.blackBishopCount + node.blackKnightCount) + node.blackPawnCount;
    // The material test asks for about twice Black's weight: 27 against 14 passes, since 28 >= 28.
    const bool strong = (m_rRec.m_bGivesCheck && Captures()) || m_rCtx.m_nKingBoxSum >= 8 ||
        m_rCtx.m_ucLiftedKingFlights == 0 || (whiteWeighted + 1 >= 2 * blackWeighted && m_rCtx.m_ucWhiteOfficers >= 5);
    if (strong) {
        m_d = Wrap(4 * a + 4 * r + p - t);
    } else {
        // Up to y 4 this equals the strong formula, as 4y + 3t + p = 4a + 4r + p - t. Beyond that
        // each further y adds 1 instead of 4: with y 6 and t and p 0, the result is 18 instead of
        // 24.
        const int y = a + r - t;
        m_d = Wrap(3 * std::min(y, 4) + y + 3 * t + p);
        if (MoverIs(WHITE_QUEEN) && !Captures() && !m_rRec.m_bGivesCheck)
            QueenFence();
    }
    return Flow::Go;
}

// Tells whether a white piece on `s`, which Black must not be able to take, bars the file or rank
// beside the king. With the king on e8 and the piece on d1, the walk goes up the d-file and
// succeeds on d7 if d2 to d6 are empty.
bool TVisit::FencesKing(TChessboard& p, Square s)
{
    const int kf = p.blackKingFile, kr = p.blackKingRank;
    const int f = FileOf(s), r = RankOf(s);
    uint8_t out[2];
    if ((KingDistance(s, p.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(p, f, r)) ||
        FindBlackPieceReaching(p, f, r, out))
        return false;
    // The walk along the line from S towards the king's rank (file) reaches a square next to the
    // king or the square one step beyond it.
    auto walk = [&](int lineF, int lineR, int fileStep, int rankStep, int goalF, int goalR) {
        for (int wf = lineF, wr = lineR; IsOnBoard(wf, wr); wf += fileStep, wr += rankStep) {
            // The goal is tested before occupancy, so the square that ends the walk may hold a
            // piece.
            if (KingDistance(wf, wr, kf, kr) == 1 || (wf == goalF && wr == goalR))
                return true;
            // The start square holds the piece itself and must not count as a block.
            if (wf != lineF || wr != lineR)
                if (p.squares[MakeSquare(wf, wr)] != 0)
                    return false;
        }
        return false;
    };
    if (std::abs(f - kf) == 1 && r != kr) {
        const int step = Sign(kr - r);
        const int beyond = IsOnBoard(f, kr + step) ? kr + step : kr;
        if (walk(f, r, 0, step, f, beyond))
            return true;
    }
    if (std::abs(r - kr) == 1 && f != kf) {
        const int step = Sign(kf - f);
        const int beyond = IsOnBoard(kf + step, r) ? kf + step : kf;
        if (walk(f, r, step, 0, beyond, r))
            return true;
    }
    return false;
}

void TVisit::QueenFence()
{
    TChessboard& node = m_rNode;
    const Square from = m_rMove.from;
    if (KingDistance(from, node.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(node, FileOf(from), RankOf(from)))
        return;
    if (!FencesKing(node, from))
        return;
    // With no pinned piece, or with the fence still standing after the move, d stays as it is.
    const Square q = FindBlackPiecePinnedBy(Child(), m_rMove.to);
    if (q == 0 || q >= 64 || FencesKing(Child(), m_rMove.to))
        return;
    // The fence was given up for a pin. That is accepted if the pinned piece's square has become
    // safe for White to occupy through this move; otherwise d grows by a third, 9 to 12.
    if (!CanWhiteOccupySquareSafely(Child(), FileOf(q), RankOf(q)) ||
        CanWhiteOccupySquareSafely(node, FileOf(q), RankOf(q)))
        m_d = Wrap(4 * m_d / 3);
}

PreliminaryVisit TVisit::Run(uint16_t answer)
{
    m_d = Wrap(answer);
    // A special key is final, so the visit ends without the late adjustments. Flow::Late leaves
    // out the heuristic terms alone.
    Flow flow = SpecialKeys();
    if (flow == Flow::Keyed)
        return PreliminaryVisit::Next;
    flow = BaseScore();
    if (flow == Flow::Go)
        HeuristicTerms();
    return LateAdjustments();
}

void TVisit::Key(int s)
{
    int o = s + (m_rRec.m_bCheckingReply ? 1 : 0);
    // The halving comes before the bias and the tablebase factor: s 9 with a checking reply is 10,
    // a safe promotion makes it 5, and bias makes it 6.
    if (m_rRec.m_bUnstoppablePromotion || (m_rMove.Promotion() != 0 && IsSafeSquare(Child(), m_rMove.to)))
        o /= 2;
    o += m_rCtx.m_bBias ? 1 : 0;
    // The tablebase key travels with the move, whatever the sorts did to the list.
    if (m_rCtx.m_bTablebaseScoresValid) {
        const uint8_t t = m_rCtx.TablebaseScoreOf(m_rMove);
        // The factor is 0 for t below 3, 1 for t 3 to 6 and 2 for t 7, so a low tablebase score
        // brings the key down to 0.
        if (t != kNoTablebaseScore)
            o *= (t + 1) >> 2;
    }
    SetKey(PreliminaryKeyOfScore(Wrap(o)));
}

}  // namespace preliminary_visit

PreliminaryVisit ScorePreliminaryMove(TChessboard& node, TOrderingContext& ctx, TMove& move, uint16_t d,
    uint8_t& forcingMoves)
{
    TVisit visit(node, ctx, move, forcingMoves);
    const PreliminaryVisit result = visit.Run(d);
    // The single defences are dropped after the visit has used the candidate, so that the next
    // move does not start with them.
    ctx.m_Candidate.m_pSingleDefences.reset();
    return result;
}
