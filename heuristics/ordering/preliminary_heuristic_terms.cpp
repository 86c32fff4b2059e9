/*
 * Adjusts the running score of one candidate white move, term by term, once the base score is
 * known. `d` and `tempo` are references into the visit, so a change is seen by the terms after it
 * and stays there when the pass ends. The order matters: terms add, scale, floor or overwrite `d`,
 * and integer division drops remainders, so swapping two of them can change the result. Low values
 * are the favourable end, as a move chosen by a positive sort indication is keyed 0. Besides
 * scoring, the pass can remake the child board and can mark the node and the problem.
 */
#include "heuristics/ordering/preliminary_visit.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_sets.h"
#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/check_analyses.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/ordering/black_piece_steps.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/king_line_tests.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/officer_win_tests.h"
#include "heuristics/ordering/preliminary_keys.h"
#include "heuristics/ordering/preliminary_tests.h"
#include "heuristics/ordering/tracked_figure_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_king_ring_counts.h"
#include "heuristics/position/blocked_figure_ordering_tests.h"
#include "heuristics/position/counter_attack_tests.h"
#include "heuristics/position/material_at_risk.h"
#include "heuristics/position/promotion_tests.h"
#include "threads/thread_analysis_data.h"

namespace preliminary_visit {

namespace {

bool IsSafeIn(const TChessboard& p, Square s) { return IsSafeSquare(p, s); }

bool IsOnTrackedList(const TChessboard& node, Square square)
{
    for (const uint8_t s : node.blockedFigures)
        if (s == square)
            return true;
    return false;
}

// The tracked figure on `square` is the one of the root board and has not moved along the line.
bool IsUnmovedTrackedFigure(const TChessboard& node, Square square)
{
    const TChessboard* root = node.analysisData ? node.analysisData->m_pRootNode : nullptr;
    if (!IsOnTrackedList(node, square) || !root || root->squares[square] != node.squares[square])
        return false;
    // Equal codes do not prove that the figure stayed, since another piece of the same kind may
    // have come to the square. A last move ending there, on the node or on a board between it and
    // the root, settles it.
    for (const TChessboard* p = &node; p && p != root && p->parent; p = p->parent)
        if (p->lastMove.to == square)
            return false;
    return true;
}

}  // namespace

// The terms of the moving piece, the captured piece, checks, the king march and the node's
// heuristics.
void TVisit::HeuristicTerms()
{
    TChessboard& node = m_rNode;
    TThreadAnalysisData* data = node.analysisData;
    TCandidateAnalysis& rec = m_rRec;
    const Square from = m_rMove.from, to = m_rMove.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    const uint8_t cls = m_Pm.m_ucCaptureClass;
    int16_t& d = m_d;
    int16_t& tempo = m_Pm.m_shTempo;
    const bool blackInCheckAfter = IsCheckCode(Child().blackKingCheck);
    // King march.
    if (m_rCtx.m_bKingMarch) {
        if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
            const uint8_t checker = GetCheckerOfBlackKing(Child());
            // `to + 8` is the square straight above, so the checking piece stands in the way of
            // that black pawn. The rank test also keeps `to + 8` on the board. A d of 8 becomes 6.
            if (checker < 64 && to == checker && toRank < 6 && node.squares[to + 8] != 0 &&
                IsBlackPawnCode(node.squares[to + 8]) && IsSafeIn(Child(), to) &&
                IsSquareNextToBlockedFigure(node, static_cast<uint8_t>(to + 8)))
                d = Wrap(3 * d / 4);
        }
        if (m_rCtx.m_ucKingRouteStep == kNoSquare) {
            // The two halvings are independent: a remembered march move that also meets the
            // capture test goes from 12 to 6 to 3.
            if (m_rMove.Equals(m_rCtx.m_KingMarchMove))
                d = Wrap(d / 2);
            if (cls != 0 && rec.m_ucEscapingCapturesOfMoved == 0 &&
                FindWhiteKingRouteToBlackKing(Child()) != kNoSquare) {
                // The zero has effects further down: the first group of capture terms needs a
                // tempo of at least 1, and the tempo term adds its 8 for non-zero values alone.
                tempo = 0;
                d = Wrap(d / 2);
            }
        }
    }
    // White in check with an unanswerable check.
    if (IsWhiteInCheck(node) && rec.m_bUnanswerableCheck)
        d = Wrap(d + d / 2 + 1);
    // Captures.
    if (Captures()) {
        // A captured pawn (class 1) counts as mobile without a test; for officers the size of the
        // reduction below depends on the answer.
        const bool m = cls >= 2 ? CanBlackPieceMoveQuick(node, toFile, toRank) : true;
        bool quietReplyTerm = cls != 1;
        if (tempo >= 1) {
            const uint8_t r = IsBlackPieceBuried(node, to);
            m_Pm.m_ucBuried = r;
            if (r == 0) {
                // A catch of class 3 takes d from 7 to 4 if the piece could move, but to 6 if it
                // could not. Class 4 counts as 3 here, and the floor is 0.
                d = Wrap(std::max<int>(m ? d - std::min<int>(cls, 3) : d - 1, 0));
                if (cls >= 2 && KingDistance(to, node.BlackKingSquare()) <= 1 &&
                    CanBlackPieceMove(node, toFile, toRank) && CountBlackNonPawnsNearKing(node) < 2) {
                    // cls is at least 2 here, so the division is defined and a bigger catch cuts d
                    // more.
                    d = Wrap(d / cls);
                    // Square 40 opens the sixth rank, so the capturing pawn is at most two steps
                    // from promotion. Its path is tested on the child board, where the captured
                    // piece is gone.
                    if (MoverIs(WHITE_PAWN) && to >= 40 && !IsPawnPathAttackedByBlack(Child(), toFile, toRank))
                        d = Wrap(d / 2);
                }
                // Black's last officer falls. Squares from 16 up lie on the third rank or higher,
                // so the quarter is withheld while the first black pawn is one step from
                // promotion.
                if (cls >= 2 && m_rCtx.m_ucBlackOfficers == 1 &&
                    (node.blackPawnCount == 0 || m_rCtx.m_ucFirstBlackPawnSquare >= 16))
                    d = Wrap(d / 4);
            } else if (r >= 2) {
                // A result of 1 falls between the two branches and leaves d as it is.
                d = Wrap(d + 1);
            }
        }
        // Quiet-reply term.
        if (quietReplyTerm && rec.m_ucOfficerCaptures == 0 && (node.heuristics & SH_DONTLETFIGUREUNBLOCK) && data &&
            !data->m_bRelaxedUnblock && m && IsBlackPieceBuried(node, to) == 0) {
            // The one exception to the quiet-reply term: a queen that takes an unmoved tracked
            // figure without check while the black figures are blocked keeps its score.
            const bool keep = MoverIs(WHITE_QUEEN) && !blackInCheckAfter && IsUnmovedTrackedFigure(node, to) &&
                AreBlackFiguresBlockedExceptRookAtKing(node);
            if (!keep) {
                if (blackInCheckAfter) {
                    // A check overwrites d even when it was 0, so this can also raise the score.
                    d = 1;
                } else if (d >= 3 &&
                    (IsWhiteInCheck(node) || (rec.m_ucEscapingPromotions == 0 && !rec.m_bCheckingReply))) {
                    // When White was in check, d becomes 2 without a further test; otherwise a
                    // safe capturing check leaves d as it was.
                    if (IsWhiteInCheck(node)) {
                        d = 2;
                    } else {
                        if (!HasSafeCapturingCheck(node, to))
                            d = 2;
                        // The move is made again on the child slot, which the capture test used.
                        if (node.halfMovesLeft >= 2) {
                            TMove again = m_rMove;
                            TChessboard& child = NextNodeSlot(node);
                            if (MakeWhiteMove(child, again) != kMoveRefused) {
                                // The record and the visit's own child must both follow the remade
                                // board, since later terms read them. If the move is refused, both
                                // stay as they were.
                                rec.m_pChild = &child;
                                m_Child = child;
                            }
                        }
                    }
                }
            }
        }
    }
    // Mover terms.
    if (m_rCtx.m_bKingWalk && MoverIs(WHITE_KING)) {
        d = Wrap(d - 1);
    } else if (MoverIs(WHITE_PAWN) && FileOf(from) != toFile && (node.heuristics & SH_KEYFIELD) && data) {
        // The stored byte is read as signed, so values from 128 up become negative and mean that
        // there is no key field; they must not be used as an index.
        const int8_t keyField = static_cast<int8_t>(data->m_ucKeyFieldSquare);
        if (keyField >= 0 && node.squares[keyField] == BLACK_KING)
            d = Wrap(std::max(d - 6, 0));
    }
    // Material loss.
    if (rec.m_bSecondRisk) {
        // With d 8 and a mover worth 5, the result is (8 + 25) / 4 = 8 if material is lost and 8 /
        // 4 = 2 if not.
        d = Wrap(rec.m_bLosesMaterial ? (d + 5 * m_Pm.m_ucMoverValue) / 4 : d / 4);
    } else if (rec.m_bLosesMaterial) {
        if (d != 1 || (m_rCtx.m_ucWhiteOfficers <= 3 && cls <= 1)) {
            const uint8_t h = FindEnPriseLoneWhiteHeavyPiece(Child());
            const uint8_t l = PreliminaryLossClass(h);
            const uint8_t c = m_rMove.Promotion() ? 4 : PreliminaryCaptureClass(node, m_Pm.m_ucMover);
            // The loss counts when the catch ranks below what is at stake. Say a piece of value 3
            // takes a pawn (class 1) and leaves a piece of value 5 en prise: the loss class is 3,
            // so d grows by 4 * 5 = 20. A counted forcing move is excused if a knight alone hits
            // its edge square.
            if (cls < std::max(l, c) && (!m_Pm.m_bCountedForcing || !IsEdgeSquareHitOnlyByKnight(Child(), to))) {
                const int v = m_rMove.Promotion() ? 9 : m_Pm.m_ucMoverValue;
                d = Wrap(d + 4 * std::max<int>(h, v));
            }
        }
        // The pressure has to fall by more than 6 for d to double; a fall of exactly 6 is let
        // through.
        if (!Captures() && rec.m_shLeastPressureAfterCapture < m_rCtx.m_shPressureScore - 6)
            d = Wrap(2 * (d % 32768));
    }
    // Black recapture.
    if (m_rCtx.m_bBlackRecapture && !IsBlackLinePieceBehindSquare(node, m_rMove, node.lastMove.to))
        d = Wrap(d + 16);
    // Promotions.
    bool promotionDone = false;
    if (const uint8_t p = m_rMove.Promotion(); p != 0) {
        if (IsSafeIn(Child(), to) && (blackInCheckAfter || HasCheckingMoveFrom(Child(), to))) {
            // From 24, a rook gives 18, a queen 8 and a minor piece 21.
            d = Wrap(p == KIND_ROOK ? 3 * d / 4 : p == KIND_QUEEN ? d / 3 : 7 * d / 8);
            // An underpromotion scaled to 8 or more is spared the extra 1 below; a rook promotion
            // at 8 is scaled to 6 and then ends at 7.
            promotionDone = d >= 8;
        }
        if (!promotionDone && p != KIND_QUEEN)
            d = Wrap(d + 1);
    }
    // Key figure.
    if (from == m_rCtx.m_ucKeyFigureSquare)
        d = KeyFigureTerm(d, m_rCtx.m_bKeySquareAttacked, rec.m_ucEscapingCapturesOfMoved);
    // King and one-colour terms.
    const TChessboard* parent = node.parent;
    if (!MoverIs(WHITE_KING)) {
        if ((node.colourMode & CM_ONECOLOUR_MASK) != 0 && !Captures())
            d = Wrap(d + 10);
    } else if (d >= 2 && parent && parent->lastMove.to == from && parent->lastMove.from < 64 &&
        KingDistance(to, parent->lastMove.from) == 1) {
        // White's king turns a corner: a1-b1 followed by b1-b2 ends next to a1 and gains 1, while
        // b1-c1 ends two squares from a1 and does not.
        d = Wrap(std::max(d - 1, 1));
    }
    // Forcing discovered or double checks.
    if ((m_rMove.flags & kForcingMark) && rec.m_bDiscoveredCheck) {
        if (MoverIs(WHITE_KNIGHT)) {
            // A knight landing far from the king pays for it: distance 4 or 5 adds 1, distance 6
            // or 7 adds 2.
            const int k = KingDistance(to, Child().BlackKingSquare());
            if (k >= 4)
                d = Wrap(d + (k - 2) / 2);
        }
        if (MoverIs(WHITE_BISHOP) && parent && parent->parent && parent->lastMove.to < 64) {
            // White's previous move: the parent's last move; it checked from `from` and captured nothing.
            const TChessboard& before = *parent;
            const TChessboard* prior = before.parent;
            if (before.lastMove.to == from && prior && prior->squares[from] == 0) {
                // The king's square comes from the board right after the bishop's earlier check,
                // not from the present one. The test asks whether the bishop still stands on a
                // diagonal through the square where the king was then.
                const int kf = before.blackKingFile, kr = before.blackKingRank;
                const bool onDiagonal = std::abs(toFile - kf) == std::abs(toRank - kr);
                if (IsCheckCode(before.blackKingCheck) && (onDiagonal || Captures())) {
                    // A capture takes off both points whatever the distance; a quiet move needs
                    // the old diagonal for the first and distance 3 from the present king for the
                    // second.
                    int nd = d - 1;
                    if (KingDistance(to, node.BlackKingSquare()) >= 3 || Captures())
                        nd -= 1;
                    d = Wrap(std::max(nd, 0));
                }
            }
        }
    }
    // Queen terms.
    if (data && data->m_cQueenTargetSquare >= 0 && MoverIs(WHITE_QUEEN)) {
        const Square q = static_cast<Square>(data->m_cQueenTargetSquare);
        bool lineTerm = true;
        if (rec.m_bGivesCheck) {
            if (node.BlackKingEdgeDistance() == 0 && rec.m_ucEscapingKingReplies != 0) {
                const int kf = Child().blackKingFile, kr = Child().blackKingRank;
                // A queen on the king's file or rank quadruples d if that line is an inner one; on
                // the outer files and ranks d stays.
                if ((toFile == kf && kf >= 1 && kf <= 6) || (toRank == kr && kr >= 1 && kr <= 6))
                    d = Wrap(4 * (d % 16384));
            }
        } else {
            // This can take d below zero; the floor at the end of the queen terms brings it back
            // to 1.
            if (to == q && FindBlackPiecePinnedBy(Child(), to) != 0)
                d = Wrap(d - 5);
            // At least 3 is added, so 2 becomes 5, while 5 doubles to 10.
            if (HasBlackUnanswerableCheck(Child()))
                d = Wrap(d + std::max<int>(d, 3));
        }
        if (lineTerm &&
            (toFile == FileOf(q) || toRank == RankOf(q) ||
                std::abs(toFile - FileOf(q)) == std::abs(toRank - RankOf(q)))) {
            d = Wrap(d - 1);
            // Together with the 1 just taken off, a checking queen on the target square ends 1
            // higher, one at distance 4 or more from the king 2 lower, and a closer one 3 lower.
            if (rec.m_bGivesCheck)
                d = Wrap(to == q ? d + 2 : KingDistance(to, node.BlackKingSquare()) >= 4 ? d - 1 : d - 2);
        }
        // Leaving the target square for one farther from the king costs 1, but taking an officer
        // on the way excuses it.
        if (from == q && (!Captures() || IsBlackPawnCode(m_Pm.m_ucCaptured)) &&
            KingDistance(q, node.BlackKingSquare()) < KingDistance(to, node.BlackKingSquare()) &&
            !CanDiagonalMoverReachCrossSquare(node, to, q))
            d = Wrap(d + 1);
        d = Wrap(std::max<int>(d, 1));
    }
    // Tempo term.
    if (tempo != 0) {
        // The edge mate noted with the base score is spared the 8 that other non-zero tempo values
        // cost, negative ones included.
        if (!m_Pm.m_bEdgeMate)
            d = Wrap(d + 8);
    } else if (node.whitePawnCount == 0 && node.whiteRookCount == 1 && !rec.m_bGivesCheck &&
        !m_rCtx.m_bPassRepetitionFlag && rec.m_ucEscapingPawnReplies != 0 && m_rCtx.m_ucBlackOfficers > 0 &&
        m_rCtx.m_ucWhiteOfficers == 1 && node.problem && node.problem->GetStartBoard() &&
        node.problem->GetStartBoard()->whiteRookCount > 0) {
        // This branch leaves d alone and changes state instead. `n - k` is the number of black
        // officers that are not blocked: two are enough, one needs the test on the captured piece
        // as well.
        const int n = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
        const int k = CountBlockedBlackQueens(node) + CountBlockedBlackRooks(node) + CountBlockedBlackBishops(node) +
            CountBlockedBlackKnights(node);
        if (n - k >= 2 || (n - k == 1 && m_Pm.m_ucCaptured < 0x84)) {
            node.stateFlags |= kStateRepetitionMark;
            // The switch belongs to the problem, not to the node, so it outlasts the scoring of
            // this move. Relaxed order will do for a lone flag that publishes no other data.
            node.problem->m_bQuickModeOff.store(1, std::memory_order_relaxed);
        }
    }
    // Knight checks on the edge.
    if (MoverIs(WHITE_KNIGHT) && d >= 2 && (toFile == 0 || toFile == 7 || toRank == 0 || toRank == 7) &&
        rec.m_bGivesCheck && !rec.m_bDiscoveredCheck)
        d = Wrap(d + 1);
    // Lone rook against pawns.
    if (node.whitePawnCount == 0 && node.blackPawnCount > 0 && rec.m_ucEscapingPawnReplies != 0 &&
        node.whiteRookCount == 1 && m_rCtx.m_ucWhiteOfficers == 1 && MoverIs(WHITE_ROOK) &&
        toRank >= m_rCtx.m_ucFirstBlackPawnRank && to != m_rCtx.m_ucFirstBlackPawnSquare)
        d = Wrap(d + 4);
    // Undefended arrival.
    if (m_rCtx.m_bUndefendedArrival)
        d = (to == node.lastMove.to && parent && from == parent->lastMove.to) ? 1 : Wrap(d + 1);
    // Pinned figures.
    if (m_rCtx.m_PinnedFigures.count != 0 && rec.m_ucPinnedFigures < m_rCtx.m_PinnedFigures.count)
        d = Wrap(std::max(d - (m_rCtx.m_PinnedFigures.count - rec.m_ucPinnedFigures), 0));
    // Queen check.
    if (m_Pm.m_bQueenCheck && d >= 1)
        d = Wrap(d - 1);
    // Capture terms.
    if (Captures()) {
        bool pawnRule = IsBlackPawnCode(m_Pm.m_ucCaptured);
        if ((node.stateFlags & SF_LONGTASKMARGIN) && node.BlackKingEdgeDistance() != 0 && !pawnRule &&
            m_rCtx.m_ucWhiteOfficers == 1 && !IsSquareAttackedByBlack(node, toFile, toRank) &&
            !(node.whitePawnCount >= 2 && CountWhitePawnsInWideKingBox(node) >= 2)) {
            // The king is lifted off the board while its flights are counted, so that it does not
            // shield the squares behind it from white lines. It has to be put back before anything
            // else reads the node.
            const Square king = node.BlackKingSquare();
            node.squares[king] = 0;
            const uint8_t flights = CountBlackKingFlights(node);
            node.squares[king] = BLACK_KING;
            // Square 32 opens the fifth rank: with three or more flights, d drops to 0 if no white
            // pawn has come that far or if none can promote.
            if (flights >= 3 && (FindMostAdvancedWhitePawn(node) < 32 || !HasPromotingWhitePawn(node)))
                d = 0;
        }
        if (pawnRule) {
            if (m_rCtx.m_bLoneBishop && IsFileBelowOpenAndUnguarded(node, to))
                d = Wrap(d / 4);
            // The quarter is taken off by subtraction, so 8 becomes 6 but 3 stays 3.
            if (node.blackKingRank >= 6 && !rec.m_bLosesMaterial && std::abs(toFile - node.blackKingFile) <= 1 &&
                toRank >= 5)
                d = Wrap(d - d / 4);
        }
        // The same black piece is looked at on two boards: on the parent board it could not step
        // next to the king from its old square, but from `to` it now can. Taking it halves d if
        // the capturing piece is safe there.
        if (cls >= 2 && (node.heuristics & SH_DONTLETFIGUREUNBLOCK) && IsOnTrackedList(node, to) &&
            to == node.lastMove.to && parent && node.lastMove.from < 64 &&
            CanBlackPieceStepNextToKing(node, toFile, toRank) &&
            !CanBlackPieceStepNextToKing(*parent, FileOf(node.lastMove.from), RankOf(node.lastMove.from)) &&
            IsSafeIn(Child(), to))
            d = Wrap(d / 2);
    }
    // Unblocking.
    if (rec.m_bUnblocking)
        d = Wrap(4 * (d % 16384));
    // Recorded positions: a pawn recaptured on the square of White's previous move.
    if (node.problem && !node.problem->m_setBoardPlies.empty() && parent && IsBlackPawnCode(m_Pm.m_ucCaptured) &&
        to == parent->lastMove.to && (MoverIs(WHITE_PAWN) || !IsSquareAttackedByBlackPiece(Child(), to)))
        d = Wrap(d / 4);
    // Promoted figures.
    if (data && data->m_bPromotedFigureMode && rec.m_ucEscapingCapturesOfMoved == 0) {
        // The second case is an officer on a square where a black pawn arrived, that is, a
        // promoted one.
        const bool figureCapture = Captures() &&
            (IsBlockedFigureOnTargetList(node, to) ||
                (!IsBlackPawnCode(m_Pm.m_ucCaptured) && (node.heuristics & SH_DONTLETPROMOTEDFIGUREMOVE) &&
                    DidBlackPawnArriveOnSquare(node, to)));
        if (figureCapture) {
            // Low scores lose a fixed amount, higher ones a fraction: with check 3 becomes 1 and 9
            // becomes 6, without check 4 becomes 3 and 8 becomes 6.
            if (rec.m_bGivesCheck)
                d = Wrap(d < 4 ? std::max(d - 2, 0) : 2 * d / 3);
            else
                d = Wrap(d < 5 ? std::max(d - 1, 0) : 3 * d / 4);
        } else if (!Captures() && MoverIs(WHITE_QUEEN) && rec.m_bGivesCheck && IsUndefendedTargetFigureNear(node, to)) {
            d = Wrap(d < 5 ? std::max(d - 1, 0) : 3 * d / 4);
        }
    }
    // Two rooks.
    if ((node.heuristics & SH_DONTLETKINGOUTOFBAND_TWO) && node.whiteRookCount == 2 && node.whiteQueenCount == 0 &&
        node.whiteBishopCount + node.whiteKnightCount < 2 && MoverIs(WHITE_ROOK)) {
        const uint8_t a = IsSquareOffBlackKingAlongEdge(node, from);
        const uint8_t b = IsSquareFarOffBlackKingAlongEdge(Child(), to);
        // A 255 from either test drops the whole term; other non-zero values all count as 1 in the
        // sum below.
        if (a != 255 && b != 255) {
            auto shareLine = [](const TChessboard& p) {
                Square r[2];
                int n = 0;
                for (Square s = 0; s < 64 && n < 2; ++s)
                    if (p.squares[s] == WHITE_ROOK)
                        r[n++] = s;
                return n == 2 && (FileOf(r[0]) == FileOf(r[1]) || RankOf(r[0]) == RankOf(r[1])) ? 1 : 0;
            };
            // Gains and losses cancel: going from a zero `a` to a non-zero `b` gives +1, rooks
            // that no longer share a line give -1, and d then stays as it was.
            const int c = (b != 0 ? 1 : 0) - (a != 0 ? 1 : 0) + shareLine(Child()) - shareLine(node);
            if (c > 0)
                d = Wrap(d / 2);
            else if (c < 0)
                d = Wrap(2 * (d % 32768));
        }
    }
    // Sweeping rook.
    if ((node.heuristics & SH_SWEEPINGWHITEROOK) && MoverIs(WHITE_ROOK))
        SweepingRookTerms();
    // Mark 0x4000.
    if (node.stateFlags & kStateBlackImmobile) {
        if (m_rMove.Promotion() != 0 && m_rMove.Promotion() != KIND_QUEEN)
            d = Wrap(d / 2);
        if (MoverIs(WHITE_ROOK)) {
            // A neighbouring file with a blocked black pawn is wanted, the lower file first. -1
            // stands for none and fails the board test below.
            int besideFile = -1;
            if (toFile == 0)
                besideFile = IsBlackPawnBlockedOnFile(node, 1) ? 1 : -1;
            else if (IsBlackPawnBlockedOnFile(node, toFile - 1))
                besideFile = toFile - 1;
            else if (toFile != 7 && IsBlackPawnBlockedOnFile(node, toFile + 1))
                besideFile = toFile + 1;
            if (IsOnBoard(besideFile, 0) && IsBlackPawnBlockedOnFile(node, besideFile)) {
                uint8_t between = 0;
                const uint8_t t = FindPawnBelowOnFile(node, toFile, toRank, between);
                // The halvings pile up: with t 1 and `between` 0, d goes from 32 to 16, 8, 4 and
                // 2; with t 3 it stops at 8.
                d = Wrap(d / 2);
                if (t != 0) {
                    d = Wrap(d / 2 + (between ? 1 : 0));
                    if (t < 3)
                        d = Wrap(d / 2);
                    if (t == 1)
                        d = Wrap(d / 2);
                }
                // Below rank index 6 the rank above is at most index 6, the highest on which a
                // black pawn can stand.
                if (node.blackPawnCount > 0 && toRank < 6) {
                    const int kf = node.blackKingFile, kr = node.blackKingRank;
                    // Tells whether a black pawn one rank above the rook on a neighbouring file is
                    // tied to its king by a line, so that it cannot take on `to`.
                    auto cannotTake = [&](int pf, int pr, bool left) {
                        const int df = pf - kf, dr = pr - kr;
                        if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
                            return false;
                        // Nothing can stand beyond an edge-file pawn along a rank or diagonal, so
                        // a line through it needs the king on the same file.
                        if ((left && pf == 0) || (!left && pf == 7))
                            if (!(node.BlackKingEdgeDistance() == 0 && kf == pf))
                                return false;
                        // The left pawn takes one file up and one rank down. With df == -dr it
                        // moves along the line to its king and so stays on it; for the right pawn
                        // that is df == dr.
                        if (left ? df == -dr : df == dr)
                            return false;
                        return IsLineOpenToBlackKing(node, pf, pr);
                    };
                    for (int side2 = 0; side2 < 2; ++side2) {
                        const bool left = side2 == 0;
                        const int pf = toFile + (left ? -1 : 1), pr = toRank + 1;
                        if (!IsOnBoard(pf, pr) || !IsBlackPawnCode(node.squares[MakeSquare(pf, pr)]) ||
                            cannotTake(pf, pr, left))
                            continue;
                        d = Wrap(d + 1);
                        // Once on `to`, the pawn would attack both squares diagonally below, so a
                        // white piece on either costs another 1.
                        if (toRank > 0) {
                            const int lf = toFile - 1, rf = toFile + 1;
                            if ((IsOnBoard(lf, toRank - 1) && IsWhitePiece(node.squares[MakeSquare(lf, toRank - 1)])) ||
                                (IsOnBoard(rf, toRank - 1) && IsWhitePiece(node.squares[MakeSquare(rf, toRank - 1)])))
                                d = Wrap(d + 1);
                        }
                        // One pawn that can take is enough; a second one on the other side adds
                        // nothing.
                        break;
                    }
                }
            }
        }
    }
    // Long diagonal.
    if (const Square t = m_rCtx.m_ucLongDiagonalTarget; t != kNoSquare) {
        if (to == t) {
            d = Wrap(d / 2);
        } else {
            const int z = CountEmptySquaresOnKingwardLine(Child(), t);
            LongDiagonalRook rook = LongDiagonalRook::None;
            // The neighbouring file towards the king is the king's side. With the king on the
            // target's own file the sign is 0, no neighbouring file can match, and both count as
            // the other side.
            if (MoverIs(WHITE_ROOK) && std::abs(toFile - FileOf(t)) == 1)
                rook = toFile == FileOf(t) + Sign(node.blackKingFile - FileOf(t)) ? LongDiagonalRook::KingSide
                                                                                  : LongDiagonalRook::OtherSide;
            d = LongDiagonalTerm(d, z, m_rCtx.m_ucLongDiagonalEmpty, rook);
        }
    }
}

}  // namespace preliminary_visit
