// The SH_ASSERTBLACKKINGSURROUNDED section: the black king must stay boxed in. A reply after
// which the king has more escapes than allowed is objected to unless one of White's resources
// excuses it: material won, a promotion, a queen approach or a quick mate.

#include "heuristics/verdicts/surrounded_king_section.h"

#include "board/attacks.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_king_confinement.h"
#include "heuristics/position/capture_exchange_tests.h"
#include "heuristics/position/double_check_probe.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/pawn_mobility_counts.h"
#include "heuristics/position/square_move_lists.h"
#include "heuristics/position/verdict_king_escapes.h"
#include "heuristics/position/white_promotion_tests.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/setup_tests.h"
#include "heuristics/verdicts/check_probes.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/short_of_moves.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kShortFormLimit = 3;
constexpr uint8_t kAllowance = 3;
constexpr uint8_t kWideAllowance = 4;
constexpr int8_t kEscapeModeAny = -1;
constexpr uint16_t kShortProbeHorizon = 3;
constexpr uint8_t kFewFreeSquares = 3;

// The piece White's move into `node` took: what stood, in that move's parent, on its target. 0
// when the line does not reach back so far.
PieceCode CapturedBy(const TChessboard* node)
{
    return node && node->parent ? node->parent->squares[node->lastMove.to] : 0;
}

bool IsQueenCode(PieceCode c) { return (c & KIND_QUEEN) == KIND_QUEEN; }

// A white queen can reach a guarded square next to the black king: the kept queen square, or
// every white queen from a1 when the squares are not kept.
bool CanQueenApproach(TChessboard& node)
{
    if (node.whiteQueenCount == 0)
        return false;
    if (node.officerSquaresKept)
        return CanQueenReachGuardedSquareNextToBlackKing(node, node.whiteQueenSquare);
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_QUEEN && CanQueenReachGuardedSquareNextToBlackKing(node, static_cast<Square>(s)))
            return true;
    return false;
}

// The short form: the long-task margin bit is set.
int8_t ShortForm(TChessboard& node, PieceCode capturedByWhite)
{
    if (node.stateFlags & SF_BAREBLACKKING)
        return kSectionPasses;
    const int8_t mode = node.whiteQueenCount + node.whiteRookCount != 0 && WhiteOfficers(node) >= 3 ? 1 : 0;
    if (CountBlackKingEscapesForVerdict(node, kShortFormLimit, mode) <= kShortFormLimit)
        return kSectionPasses;
    if (IsOrthogonalMover(capturedByWhite) || HasDoubleCheckLeavingFewFlights(node))
        return kSectionPasses;
    return kVerdictHopeless;
}

}  // namespace

int8_t VerdictAssertBlackKingSurrounded(TVerdictCall& call)
{
    TChessboard& node = call.node;
    // Off under FindForcedMate with its verification flag.
    if (!node.analysisData || ((node.heuristics & SH_FINDFORCEDMATE) && node.analysisData->m_bFfmCustom != 0))
        return kSectionPasses;
    const PieceCode byWhite = CapturedBy(node.parent);  // by White's last move
    const int whiteOfficers = WhiteOfficers(node), blackOfficers = BlackOfficers(node);

    // The long task's short form.
    if (node.stateFlags & SF_LONGTASKMARGIN)
        return ShortForm(node, byWhite);
    // The allowance.
    uint8_t a = kAllowance;
    if (blackOfficers == 0 && whiteOfficers >= 3)
        a = static_cast<uint8_t>(kWideAllowance + (byWhite != 0) + (KingsDistance(node) <= 3));
    // The escapes; with three or more queens over the edge half only.
    uint8_t e;
    if (node.whiteQueenCount <= 2) {
        e = CountBlackKingEscapesForVerdict(node, a, kEscapeModeAny);
    } else {
        if (whiteOfficers < 5)
            ++a;
        e = CountBlackKingEscapesEdgeHalfForVerdict(node, a, kEscapeModeAny);
    }
    if (e <= a)
        return kSectionPasses;
    return JudgeBlackKingBreakout(call);
}

int8_t JudgeBlackKingBreakout(TVerdictCall& call)
{
    TChessboard& node = call.node;
    TChessboard* parent = node.parent;
    const TChessboard* grandparent = parent ? parent->parent : nullptr;
    const PieceCode byWhite = CapturedBy(parent);
    const PieceCode byWhiteBefore = grandparent ? CapturedBy(grandparent->parent) : 0;
    const PieceCode byReply = CapturedBy(&node);
    const int whiteOfficers = WhiteOfficers(node), blackOfficers = BlackOfficers(node);
    const int kings = KingsDistance(node);
    const uint16_t h = node.halfMovesLeft;
    // The last-moved piece can be won.
    if (CanLastMovedPieceBeWon(node))
        return kSectionPasses;
    // Material White has just won, or a promotion.
    const bool loneQueen = node.whiteQueenCount == 1 && whiteOfficers == 1;
    if (!(node.stateFlags & SF_MANYPIECES) && blackOfficers <= 3 && !loneQueen) {
        if (IsOrthogonalMover(byWhite))
            return kSectionPasses;
        const uint8_t kind = byWhite & KIND_MASK;
        if ((kind == KIND_BISHOP || kind == KIND_KNIGHT) && IsOfficer(byWhiteBefore))
            return kSectionPasses;
        if (HasPromotedQueenOrSafePromotionAtLastMove(node))
            return kSectionPasses;
    }
    // A recapture like for like.
    if (byReply != 0 && (h <= 1 || CanWhiteRecaptureLikeForLike(node)))
        return kSectionPasses;
    // A bare black king with few free squares two steps away.
    if (blackOfficers == 0 && node.blackPawnCount == 0 && CountFreeSquaresTwoFromBlackKing(node) <= kFewFreeSquares)
        return kSectionPasses;
    // A double check, a promotion, the white king closing in.
    if (HasDoubleCheckLeavingFewFlights(node) || HasSafeSeventhRankPromotion(node))
        return kSectionPasses;
    if (!(node.heuristics & SH_SEASNAKE) && kings == 3 && CanWhiteKingCloseInOnBlackKing(node))
        return kSectionPasses;
    // The queen approach; q stays undecided (-1) unless asked here.
    int q = -1;
    if (h != 1 && whiteOfficers >= 2) {
        if (node.whiteQueenCount > 0) {
            q = CanQueenApproach(node) ? 1 : 0;
            if (q == 1)
                return kSectionPasses;
            if (CountBlackOfficerGuardsAroundBlackKing(node) == 0) {
                const Square capture = node.officerSquaresKept ? FindSafeQueenCheckingCapture(node)
                                                               : FindSafeQueenCheckingCaptureScan(node);
                if (capture != kNoSquare)
                    return kSectionPasses;
            }
        } else {
            q = 0;
        }
    }
    // A queen with many officers.
    if (node.whiteQueenCount > 0 && whiteOfficers >= 4 && (h <= 1 || HasWhiteQueenSafeCheck(node)))
        return kSectionPasses;
    // The reply took a checking knight next to the black king that White had moved from a
    // square it did not cover.
    if (byReply == WHITE_KNIGHT && grandparent &&
        (parent->blackKingCheck == node.lastMove.to || parent->blackKingCheck == kDoubleCheck)) {
        const Square source = parent->lastMove.from;
        if (KingDistance(source, node.BlackKingSquare()) <= 1 &&
            !IsSquareAttackedByWhite(*grandparent, FileOf(source), RankOf(source)))
            return kSectionPasses;
    }
    // Three white officers.
    if (whiteOfficers >= 3) {
        if (h <= 1)
            return kSectionPasses;
        if (q < 0)
            q = CanQueenApproach(node) ? 1 : 0;
        if (q == 1)
            return kSectionPasses;
    }
    // Three heavy pieces: the short probe decides.
    if (node.whiteQueenCount + node.whiteRookCount >= 3) {
        const bool mate =
            ShortProbe(node, kShortProbeHorizon, [](TChessboard& n) { return ProbeTemporaryRegisterAndStore(n); });
        return mate ? kSectionAccepts : kVerdictHopeless;
    }
    // A queen against a king without one: only a queen White has won in the last two moves
    // while in check excuses the reply.
    if (node.whiteQueenCount == 0 || node.blackQueenCount > 0)
        return kVerdictHopeless;
    if (IsQueenCode(byWhite))
        return kSectionPasses;
    if (!grandparent || !IsCheckCode(grandparent->whiteKingCheck) || !grandparent->parent ||
        !grandparent->parent->parent)
        return kVerdictHopeless;
    return IsQueenCode(byWhiteBefore) ? kSectionPasses : kVerdictHopeless;
}
