// The sections of the move verdict that keep the black king in its band along the edge, and the
// one that keeps a white piece on the black king's diagonals.

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/king_lines.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_king_confinement.h"
#include "heuristics/position/capture_exchange_tests.h"
#include "heuristics/position/king_neighbourhood_counts.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/small_board_tests.h"
#include "heuristics/position/white_promotion_tests.h"
#include "heuristics/verdicts/blocked_officers.h"
#include "heuristics/verdicts/check_defence.h"
#include "heuristics/verdicts/check_probes.h"
#include "heuristics/verdicts/king_surroundings_counts.h"
#include "heuristics/verdicts/line_history_tests.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/pawn_race_checks.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "problems/chess_problem.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "threads/thread_analysis_data.h"

namespace {

// c3, c6, f3, f6.
bool IsCentreRingSquare(int file, int rank) { return (file == 2 || file == 5) && (rank == 2 || rank == 5); }

bool ReplyWasKingMove(const TChessboard& n) { return n.squares[n.lastMove.to] == BLACK_KING; }

// White's pieces less Black's, each measured against the start position (kings cancel out).
int OfficerSwing(const TChessboard& n)
{
    const TChessProblem* p = n.problem;
    const int startWhite = p ? p->m_byWhitePieces : 0, startBlack = p ? p->m_byBlackPieces : 0;
    return (WhiteOfficers(n) - startWhite) - (BlackOfficers(n) - startBlack);
}

// The black piece White's last move took: what stood in the grandparent on the parent's target.
PieceCode CapturedByWhiteLast(const TChessboard& n)
{
    const TChessboard* parent = VerdictParent(n);
    const TChessboard* grand = VerdictGrandparent(n);
    if (!parent || !grand)
        return 0;
    const PieceCode c = grand->squares[parent->lastMove.to];
    return IsBlackPiece(c) ? c : 0;
}

// The capture rule of a king step: White's last move took nothing; or it took a pawn that stood
// there two moves earlier too; or Black's previous reply, more than two half-moves in, took
// something. An absent ancestor makes its test false.
bool CaptureHistoryAllowsJudging(const TChessboard& n)
{
    const PieceCode captured = CapturedByWhiteLast(n);
    if (captured == 0)
        return true;
    if (IsBlackPawnCode(captured)) {
        const TChessboard* ggg = AncestorOf(n, 4);
        if (ggg && IsBlackPawnCode(ggg->squares[n.parent->lastMove.to]))
            return true;
    }
    if (n.taskHalfMoves - n.halfMovesLeft > 2) {
        const TChessboard* grand = AncestorOf(n, 2);
        const TChessboard* greatGrand = AncestorOf(n, 3);
        if (grand && greatGrand && IsWhitePiece(greatGrand->squares[grand->lastMove.to]))
            return true;
    }
    return false;
}

int8_t Decide(bool accepted) { return accepted ? kSectionAccepts : kVerdictHopeless; }

// The strict judgement of a king step: a mate in one, else a short probe chosen by White's means.
int8_t JudgeKingStep(TChessboard& node)
{
    if (IsMateInOne(node))
        return kSectionAccepts;
    if (node.whiteQueenCount > 0 || HasSafeSeventhRankPromotion(node)) {
        if (BlackOfficers(node) == 0)
            return Decide(ShortProbe(node, 5, ProbeMateWithinFivePlies));
        return Decide(ShortProbe(node, 3, ProbeMateWithinThreePliesByCheck));
    }
    return Decide(ShortProbe(node, 3, ProbeTemporaryRegisterAndStore));
}

// The interposition rule: Black answered a check by putting an unprotected piece next to the
// king where nothing of White's (with the checker lifted) can take it. True passes the section.
bool IsSafeInterposition(TChessboard& node)
{
    const TChessboard* parent = VerdictParent(node);
    if (!parent || !IsCheckCode(parent->blackKingCheck) || parent->blackKingCheck == kDoubleCheck)
        return false;
    const Square checker = parent->blackKingCheck;
    const Square target = node.lastMove.to;
    if (ReplyWasKingMove(node) || target == checker ||
        IsSquareAttackedByBlackExceptKing(node, FileOf(target), RankOf(target)))
        return false;
    if (KingDistance(target, node.BlackKingSquare()) > 1)
        return true;
    TLiftedPiece lifted{};
    LiftPieceScoped(lifted, node, checker);
    uint8_t entry;
    const bool reached = FindWhitePieceOrKingReachingMarkPinned(node, FileOf(target), RankOf(target), &entry);
    if (lifted.code != 0)
        PutPiece(node, checker, lifted.code);
    return !reached;
}

// The release: marks the reply for make-move and sets the line's release mark.
int8_t Release(TVerdictCall& call, TThreadAnalysisData& data)
{
    call.MarkReply(MOVE_BLACK_MARK);
    // Signed: a long delay must not wrap below zero.
    const int mark = static_cast<int>(call.node.halfMovesLeft) - 2 * static_cast<int>(data.m_usDeferCheckMoves);
    data.m_usDeferCheckLevel = static_cast<uint16_t>(std::max(1, mark));
    return kSectionPasses;
}

// The released line: objection once fewer half-moves are left than the mark.
int8_t JudgeReleasedLine(const TChessboard& node, const TThreadAnalysisData& data)
{
    return node.halfMovesLeft < data.m_usDeferCheckLevel ? kVerdictHopeless : kSectionPasses;
}

// White's most advanced pawn has reached rank index 7 - D.
bool HasPawnNearRelease(const TChessboard& node, int delay)
{
    if (node.whitePawnCount == 0)
        return false;
    const uint8_t pawn = FindMostAdvancedWhitePawn(node);
    return pawn < 64 && RankOf(pawn) >= 7 - delay;
}

bool IsSweepingRookDone(const TChessboard& node)
{
    return (node.heuristics & SH_SWEEPINGWHITEROOK) && !HasBlackFigureBesidesNewPromotion(node) &&
        WhiteOfficers(node) > 0;
}

// The loose band.
class TLooseBand {
public:
    TLooseBand(TVerdictCall& call, TThreadAnalysisData& data) : m_call(call), m_node(call.node), m_data(data) {}

    int8_t Run()
    {
        const uint8_t edge = m_node.BlackKingEdgeDistance();
        // On the edge without the sweeping rook or a key rook.
        if (edge == 0 && !(m_node.heuristics & SH_SWEEPINGWHITEROOK) && m_data.m_bKeyFigureIsRook == 0)
            return kSectionPasses;
        // The sweeping rook is done.
        if (IsSweepingRookDone(m_node))
            return kSectionPasses;
        // The relaxation by captures or a promoting pawn.
        if (!m_data.m_bBandSubbandOnly) {
            if (const int limit = m_data.m_ucBandRelaxCaptures; limit != 0) {
                int u = BlackOfficers(m_node);
                const Square to = m_node.lastMove.to;
                if (m_node.lastMove.Promotion() != 0 && IsSquareAttackedByWhite(m_node, to) &&
                    !IsSquareAttackedByBlack(m_node, to))
                    --u;
                const TChessProblem* p = m_node.problem;
                const int startWhite = p ? p->m_byWhitePieces : 0, startBlack = p ? p->m_byBlackPieces : 0;
                if (limit <= WhiteOfficers(m_node) - startWhite + startBlack - u)
                    return kSectionPasses;
            }
            if (m_data.m_bBandRelaxOnPawn && WillWhitePawnPromote(m_node))
                return kSectionPasses;
        }
        // No black officers one line in, unless an inner flight needs the band test.
        if (BlackOfficers(m_node) == 0 && WhiteOfficers(m_node) > 0 && OfficerSwing(m_node) > 0 && edge == 1 &&
            !InnerFlightNeedsBandTest())
            return kSectionPasses;
        // The band test.
        return BandTest();
    }

private:
    // The inner flight: the first inner square next to the king that White does not attack sends the reply on
    // to the band test unless White has the time and means to take the inner flights.
    bool InnerFlightNeedsBandTest()
    {
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = m_node.blackKingFile + df, r = m_node.blackKingRank + dr;
                if ((!df && !dr) || f < 1 || f > 6 || r < 1 || r > 6)
                    continue;
                const Square s = MakeSquare(f, r);
                if (IsBlackPiece(m_node.squares[s]) || IsSquareAttackedByWhite(m_node, s))
                    continue;
                return m_node.halfMovesLeft < 7 || WhiteOfficers(m_node) < 2 || !CanWhiteTakeInnerFlights(m_node);
            }
        return false;
    }

    // The king on b2, b7, g2 or g7 may stay there when White's force near it is enough.
    bool InnerCornerAllowed()
    {
        if (m_data.m_bBandInclCorner)
            return true;
        if (m_node.whiteQueenCount == 0) {
            const TChessboard* grand = VerdictGrandparent(m_node);
            return grand && grand->BlackKingEdgeDistance() == 0;
        }
        if (m_node.whiteQueenCount + m_node.whiteRookCount <= 2)
            return false;
        const uint8_t heavy = CountWhiteHeavyPiecesNearBlackKing(m_node);
        return heavy > 2 || (heavy == 2 && CountWhiteMinorPiecesNearBlackKing(m_node) > 1);
    }

    int8_t BandTest()
    {
        const int kf = m_node.blackKingFile, kr = m_node.blackKingRank;
        m_inner = false;
        bool out = false;
        bool keyRule = m_node.BlackKingEdgeDistance() == 0;
        if (!keyRule) {
            const PieceCode captured = CapturedByWhiteLast(m_node);
            if (captured != 0 && !IsBlackPawnCode(captured))
                keyRule = true;
            else if ((m_data.m_bBandInclCorner || !(m_node.stateFlags & SF_LONGTASKMARGIN)) && (kf == 1 || kf == 6) &&
                (kr == 1 || kr == 6)) {
                m_inner = true;
                keyRule = InnerCornerAllowed();
            }
        }
        if (keyRule) {
            const int8_t k = KeyRookRule(out);
            if (k != kSectionPasses || !out)
                return k;
        } else {
            out = true;
        }
        // Q: a lone black queen that White attacks.
        if (m_node.blackQueenCount == 1 &&
            m_node.blackRookCount + m_node.blackBishopCount + m_node.blackKnightCount <= 1 &&
            m_node.whiteQueenCount + m_node.whiteRookCount > 0) {
            const Square queen = FirstSquareOf(m_node, BLACK_QUEEN);
            if (queen != kNoSquare)
                return IsSquareAttackedByWhite(m_node, queen) ? kSectionPasses : OutVerdict();
        }
        return OutVerdict();
    }

    // K: the key rook's line and the sweeping rook's root lines. Sets `out`, or passes.
    int8_t KeyRookRule(bool& out)
    {
        const int kf = m_node.blackKingFile, kr = m_node.blackKingRank;
        const bool kingOnEdge = m_node.BlackKingEdgeDistance() == 0;
        const bool nothingTaken = CapturedByWhiteLast(m_node) == 0;
        const TChessboard* root = m_data.m_pRootNode;
        const uint8_t key = m_data.m_ucKeyWhiteFigureSquare;
        assert(key < 64 || key == kNoSquare);
        if (root && (root->heuristics & SH_KEYWHITEFIGURE) && m_data.m_bKeyFigureIsRook != 0 && key < 64 &&
            m_node.taskHalfMoves / 2 < m_node.halfMovesLeft && nothingTaken) {
            const bool onKeyFile = kf == FileOf(key) && IsEdgeLine(kf);
            const bool onKeyRank = kr == RankOf(key) && IsEdgeLine(kr);
            if (!onKeyFile && !onKeyRank) {
                TMove check;
                out = !(kingOnEdge && FindCheckForcingRetreat(m_node, &check) != 0);
            }
        }
        if (!out && (m_node.heuristics & SH_SWEEPINGWHITEROOK) && root && root->BlackKingEdgeDistance() == 0 &&
            kingOnEdge && !(kf == root->blackKingFile && IsEdgeLine(kf))) {
            if (kr == root->blackKingRank && IsEdgeLine(kr))
                return kSectionPasses;
            if (nothingTaken)
                out = true;
        }
        return kSectionPasses;
    }

    // The king is out of the band.
    int8_t OutVerdict()
    {
        // A king already out judges the released line.
        if (m_node.stateFlags & SF_BLACKKINGOUTOFBAND)
            return JudgeReleasedLine(m_node, m_data);
        const int delay = m_data.m_usDeferCheckMoves, limit = m_data.m_ucBandRelaxCaptures;
        if (delay == 0 || limit == 0 || m_data.m_bBandSubbandOnly) {
            // Two white officers.
            if (WhiteOfficers(m_node) >= 2) {
                const bool straightToProbe =
                    !m_inner && CountBlackKingFlightsUpToTwo(m_node) == 2 && !CanWhiteDiscoverCheck(m_node);
                if (!straightToProbe && IsMateInOneOrForcedByCheck(m_node))
                    return kSectionAccepts;
            }
            // Heavy pieces near a king with few flights: a short probe.
            const int near = KingsDistance(m_node) == 2 ? 1 : 0;
            if (near + m_node.whiteQueenCount + m_node.whiteRookCount > 2 && CountBlackKingFlightsUpToTwo(m_node) < 2)
                return Decide(ShortProbe(m_node, 5, ProbeTemporaryRegisterDeep));
            return kVerdictHopeless;
        }
        // No release: hopeless.
        const bool release =
            !m_data.m_bSkipDeferCheck || BlackOfficers(m_node) > 0 || HasPawnNearRelease(m_node, delay);
        if (!release)
            return kVerdictHopeless;
        // The release.
        return Release(m_call, m_data);
    }

    TVerdictCall& m_call;
    TChessboard& m_node;
    TThreadAnalysisData& m_data;
    bool m_inner = false;
};

// The strict band, a king step.
int8_t StrictBandKingStep(TChessboard& node, const TThreadAnalysisData& data)
{
    // Back on the root's king square.
    if (data.m_bKingBandExceptions && IsLastMoveOnRootBlackKingSquare(node))
        return kSectionPasses;
    // The capture history and the sweeping rook allow judging.
    const bool judged = (!(node.heuristics & SH_SWEEPINGWHITEROOK) || data.m_ucQuickerMateNesting == 0 ||
        node.blackKingRank == 0 || node.whiteQueenCount == 0 || node.BlackKingEdgeDistance() > 1);
    if (!CaptureHistoryAllowsJudging(node) || !judged)
        return kSectionPasses;
    // The king left an eighth-rank square above a white pawn that only the king guarded.
    const Square from = node.lastMove.from;
    if (RankOf(from) == 7 && node.squares[from - 8] == WHITE_PAWN &&
        !IsSquareAttackedByBlackExceptKing(node, FileOf(from), RankOf(from))) {
        if (IsSquareAttackedByWhite(node, from))
            return kSectionPasses;
        if (BlackOfficers(node) < 2 && CanWhiteAttackSquareNextMove(node, FileOf(from), RankOf(from)))
            return kSectionPasses;
    }
    // The material gate.
    const uint8_t* gate = data.m_aucMaterialSums;
    if (static_cast<int8_t>(gate[0]) >= 1 && node.blackQueenCount + node.blackRookCount == 0 &&
        node.blackBishopCount + node.blackKnightCount <= 1 && node.whiteQueenCount + node.whiteRookCount >= gate[1] &&
        node.whiteBishopCount + node.whiteKnightCount >= gate[2]) {
        if (node.BlackKingEdgeDistance() == 0)
            return kSectionPasses;
        return Decide(IsMateInOne(node));
    }
    // Judge the king step.
    return JudgeKingStep(node);
}

// The strict band, another reply under ALMOST_STRICT.
int8_t StrictBandOtherReply(TChessboard& node, const TThreadAnalysisData& data)
{
    const TChessboard* root = data.m_pRootNode;
    if (!data.m_bKingBandExceptions || (root && node.BlackKingSquare() == root->BlackKingSquare()))
        return kSectionPasses;
    // White handles the black pawn's push.
    if (CanWhiteHandleBlackPawnPush(node))
        return kSectionPasses;
    // A blocked figure moved and can be won.
    if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
        const uint8_t* listed =
            std::find(std::begin(node.blockedFigures), std::end(node.blockedFigures), node.lastMove.to);
        if (listed != std::end(node.blockedFigures) && CanLastMovedPieceBeWon(node))
            return kSectionPasses;
    }
    // A safe interposition.
    if (IsSafeInterposition(node))
        return kSectionPasses;
    // A mate in one.
    if (IsMateInOne(node))
        return kSectionAccepts;
    // A quicker mate with Black's officers blocked.
    const TChessboard* parent = VerdictParent(node);
    if (parent && AreBlackOfficersBlockedOrAbsent(*parent) && LookForQuickerMateDepth13(node))
        return kSectionAccepts;
    // A promotion that lets White win material.
    if (node.lastMove.Promotion() != 0 && CanWhiteWinMaterialIn3Plies(node))
        return kSectionPasses;
    return kVerdictHopeless;
}

// The loose second band.
int8_t LooseBandTwo(TVerdictCall& call, TThreadAnalysisData& data)
{
    TChessboard& node = call.node;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const TChessboard* parent = VerdictParent(node);
    // Near the edge, or after a queen promotion.
    if (node.BlackKingEdgeDistance() <= 1 || (parent && parent->lastMove.Promotion() == KIND_QUEEN))
        return kSectionPasses;
    // The relaxation by captures.
    if (const int limit = data.m_ucBandRelaxCaptures; limit != 0) {
        int s = OfficerSwing(node);
        if (s == limit - 1) {
            const int blackOfficers = BlackOfficers(node);
            uint8_t q = kNoSquare;
            if (blackOfficers == 1)
                q = FindNextBlackOfficer(node, kNoSquare);
            else if (node.lastMove.Promotion() != 0)
                q = node.lastMove.to;
            if (q < 64) {
                if (!IsSquareAttackedByWhite(node, q)) {
                    if (blackOfficers == 1 && node.whiteQueenCount == 1 &&
                        CanWhiteQueenReachSquareSafelyForVerdict(node, FileOf(q), RankOf(q)))
                        ++s;
                } else if (!IsSquareAttackedByBlack(node, q)) {
                    ++s;
                }
            }
            if (s < limit && CanWhitePromoteSafely(node))
                ++s;
        }
        if (s >= limit)
            return kSectionPasses;
    }
    // A promoting pawn.
    if (data.m_bBandRelaxOnPawn && WillWhitePawnPromote(node))
        return kSectionPasses;
    // No black officers, the king on the centre ring.
    if (BlackOfficers(node) == 0 && WhiteOfficers(node) > 0 && IsCentreRingSquare(kf, kr))
        return kSectionPasses;
    // A king already out judges the released line.
    if (node.stateFlags & SF_BLACKKINGOUTOFBAND)
        return JudgeReleasedLine(node, data);
    // The corner band, the king on the centre ring.
    if (data.m_bBandInclCorner && IsCentreRingSquare(kf, kr))
        return kSectionPasses;
    // Without the long-task margin, by White's heavy pieces.
    if (!(node.stateFlags & SF_LONGTASKMARGIN)) {
        if (node.whiteQueenCount > 0) {
            if (node.whiteQueenCount + node.whiteRookCount >= 3) {
                const uint8_t heavy = CountWhiteHeavyPiecesNearBlackKing(node);
                if (heavy >= 3 || (heavy == 2 && CountWhiteMinorPiecesNearBlackKing(node) >= 2))
                    return kSectionPasses;
            }
        } else {
            const TChessboard* grand = VerdictGrandparent(node);
            if (IsCentreRingSquare(kf, kr) && grand && grand->BlackKingEdgeDistance() <= 1)
                return kSectionPasses;
        }
    }
    // A moved piece that can be won.
    if (!ReplyWasKingMove(node) && CanLastMovedPieceBeWon(node))
        return kSectionPasses;
    // No free square two from the king.
    if (CountFreeSquaresTwoFromBlackKingViaFlight(node) == 0)
        return kSectionPasses;
    // A mate in one.
    if (IsMateInOne(node))
        return kSectionAccepts;
    // Heavy and minor pieces with a balanced list: a short probe.
    if (node.whiteQueenCount + node.whiteRookCount >= 2 && node.whiteBishopCount + node.whiteKnightCount > 0 &&
        data.m_ucBlockedBalance == 0 && ShortProbe(node, 5, ProbeTemporaryRegisterDeep))
        return kSectionAccepts;
    // No deferral: hopeless.
    const int delay = data.m_usDeferCheckMoves;
    if (delay == 0 || data.m_ucBandRelaxCaptures == 0)
        return kVerdictHopeless;
    // No release near: hopeless.
    if (data.m_bSkipDeferCheck && BlackOfficers(node) == 0 && !HasPawnNearRelease(node, delay))
        return kVerdictHopeless;
    // The release.
    return Release(call, data);
}

}  // namespace

int8_t VerdictDontLetKingOutOfBand(TVerdictCall& call)
{
    TChessboard& node = call.node;
    if (!node.analysisData)
        return kSectionPasses;
    TThreadAnalysisData& data = *node.analysisData;
    const bool loose = !data.m_bKingBandStrict || (node.stateFlags & SF_BANDRESET) ||
        ((node.heuristics & SH_FINDFORCEDMATE) && data.m_bFfmCustom);
    if (loose)
        return TLooseBand(call, data).Run();
    if (ReplyWasKingMove(node))
        return StrictBandKingStep(node, data);
    return StrictBandOtherReply(node, data);
}

int8_t VerdictDontLetKingOutOfBandTwo(TVerdictCall& call)
{
    TChessboard& node = call.node;
    if (!node.analysisData)
        return kSectionPasses;
    TThreadAnalysisData& data = *node.analysisData;
    // A finished sweeping rook passes.
    if (IsSweepingRookDone(node))
        return kSectionPasses;
    if (!data.m_bKingBandUnlessOnBand)
        return LooseBandTwo(call, data);
    if (ReplyWasKingMove(node)) {
        // K1 to K5.
        if (IsEdgeSquare(node.lastMove.to) || IsLastMoveOnRootBlackKingSquare(node) ||
            !CaptureHistoryAllowsJudging(node))
            return kSectionPasses;
        return JudgeKingStep(node);
    }
    // O1 to O4.
    const TChessboard* root = data.m_pRootNode;
    if (node.BlackKingEdgeDistance() == 0 || (root && node.BlackKingSquare() == root->BlackKingSquare()))
        return kSectionPasses;
    if (IsSafeInterposition(node) || IsLastMovedPieceEnPrise(node))
        return kSectionPasses;
    return Decide(IsMateInOne(node));
}

int8_t VerdictDontLeaveMainDiagonal(TVerdictCall& call)
{
    TChessboard& node = call.node;
    // Only under the band.
    if (!node.analysisData || !(node.heuristics & SH_DONTLETKINGOUTOFBAND))
        return kSectionPasses;
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t rootSquare = data.m_ucDiagonalPieceSquare;
    assert(rootSquare < 64 || rootSquare == kNoSquare);
    if (rootSquare >= 64 || !data.m_bKingBandStrict)
        return kSectionPasses;
    // Where the diagonal piece stands now.
    const uint8_t s = TraceSquareFromRoot(node, rootSquare);
    const Square king = node.BlackKingSquare();
    const Square t = node.lastMove.to;
    // Off the king's diagonal.
    if (s < 64 && !IsSameDiagonal(s, king)) {
        const bool winnable = CanWhitePawnCaptureOn(node, FileOf(t), RankOf(t)) ||
            (IsSquareAttackedByWhite(node, t) && !IsSquareAttackedByBlack(node, t));
        if (!winnable)
            return Decide(IsMateInOneOrForcedByCheck(node));
    }
    // A bishop taken on the diagonal.
    const TChessboard* parent = VerdictParent(node);
    if (parent && parent->squares[t] == WHITE_BISHOP && (t == king || IsSameDiagonal(t, king))) {
        if (!IsSquareAttackedByWhite(node, t))
            return kVerdictHopeless;
        if (t == s)
            return kSectionPasses;
        return Decide(ShortProbe(node, 3, ProbeTemporaryRegister));
    }
    // Passes.
    return kSectionPasses;
}
