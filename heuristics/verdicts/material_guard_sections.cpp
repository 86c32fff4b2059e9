// The sections that guard White's king and material: a black queen checking a second time in a
// row (SH_DONTLETBLACKQUEENCHECKTWICE) and a white figure lost to the reply (SH_DONTLOSEANYFIGURES).

#include "board/king_flights.h"
#include "board/reach.h"
#include "heuristics/position/capture_exchange_tests.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_register_probes.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "problems/chess_problem.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Pawn options of SH_DONTLOSEANYFIGURES.
constexpr uint8_t kLoseOfficersOnly = 0;
constexpr uint8_t kLosePawnsBeforePromotion = 2;
constexpr Square kFirstPawnBeforePromotionSquare = 40;  // a6

// The first black bishop, rook, queen or knight from a1; 64 when there is none.
int FindFirstBlackOfficer(const TChessboard& node)
{
    for (int s = 0; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]))
            return s;
    return 64;
}

// The short quicker-mate search. 1 mate, 0 nothing found or no search, -1 decide nothing.
int QuickerMateAfterLoss(TChessboard& node, PieceCode captured)
{
    const int blackOfficers = BlackOfficers(node);
    if (captured == WHITE_PAWN) {
        if (node.whiteRookCount + node.whiteQueenCount == 0)
            return 0;
        if (blackOfficers == 0)
            return -1;
        return LookForQuickerMateDepth11WithKingBand(node) ? 1 : 0;
    }
    if (blackOfficers >= 2)
        return 0;
    if (blackOfficers == 1) {
        const int officer = FindFirstBlackOfficer(node);
        if (officer >= 64 ||
            !CanWhiteReachSquare(node, FileOf(static_cast<Square>(officer)), RankOf(static_cast<Square>(officer))))
            return 0;
    }
    return LookForQuickerMateDepth9WithKingBand(node) ? 1 : 0;
}

}  // namespace

int8_t VerdictDontLetBlackQueenCheckTwice(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const Square from = node.lastMove.from, to = node.lastMove.to;
    // The frame's gate has seen White in check.
    if (node.squares[to] != BLACK_QUEEN)
        return kSectionPasses;
    // The queen checked from the square it has just left (or White was in double check).
    const TChessboard* g = VerdictGrandparent(node);
    const TChessboard* h = g ? g->parent : nullptr;
    if (!h || (g->whiteKingCheck != kDoubleCheck && g->whiteKingCheck != from))
        return kSectionPasses;
    // A one-square step onto the edge is not judged.
    if (IsEdgeSquare(to) && KingDistance(from, to) < 2)
        return kSectionPasses;
    // A third check.
    if (node.whiteQueenCount >= 2 || KingsDistance(node) <= 2) {
        const TChessboard* i = h->parent;
        if (!i || !i->parent || !IsCheckCode(i->whiteKingCheck))
            return kSectionPasses;
    }
    // The corner pattern, or a capture of the checker.
    if (IsCornerQueenPawnPattern(node) && !IsBlackQueenCheckingRepeatedly(node))
        return kSectionPasses;
    if (CanWhiteCaptureLastMovedPiece(node))
        return kSectionPasses;
    // A single queen is hopeless.
    if (node.whiteQueenCount <= 1)
        return kVerdictHopeless;
    uint8_t taker = 0;
    return FindWhitePieceReaching(node, FileOf(to), RankOf(to), &taker) ? kSectionPasses : kVerdictHopeless;
}

int8_t VerdictDontLoseAnyFigures(TVerdictCall& call)
{
    TChessboard& node = call.node;
    // Black has just taken a white officer (the White-move screen set the bit).
    if (node.stateFlags & SF_OFFICERLOST)
        return BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) ? kVerdictHopeless : kSectionPasses;
    const TChessboard* parent = VerdictParent(node);
    if (!parent || !node.analysisData)
        return kSectionPasses;
    const TThreadAnalysisData& data = *node.analysisData;
    const Square to = node.lastMove.to;
    // A white piece was taken.
    const PieceCode c = parent->squares[to];
    if (!IsWhitePiece(c))
        return kSectionPasses;
    // More officers lost than tolerated.
    const uint8_t option = data.m_ucLoseNoFiguresMode;
    if (option == kLoseOfficersOnly) {
        const int startPieces = node.problem ? node.problem->m_byWhitePieces : 0;
        const int officers = static_cast<int8_t>(WhiteOfficers(node));
        if (officers >= startPieces - data.m_bLoseNoFiguresAux - 1)
            return kSectionPasses;
    }
    // A pawn.
    if (c == WHITE_PAWN) {
        if (option == kLoseOfficersOnly)
            return kSectionPasses;
        if (option == kLosePawnsBeforePromotion && to < kFirstPawnBeforePromotionSquare)
            return kSectionPasses;
    }
    // Black takes back where White has just taken a black officer.
    if (parent->parent && IsBlackOfficer(parent->parent->squares[to]))
        return kSectionPasses;
    // A mate after the loss.
    if (IsMateInOne(node))
        return kSectionAccepts;
    const int mate = QuickerMateAfterLoss(node, c);
    if (mate > 0)
        return kSectionAccepts;
    if (mate < 0)
        return kSectionPasses;
    // A king without flights and White's material.
    const int officers = WhiteOfficers(node);
    if (!BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) && officers >= 1 &&
        (node.whiteQueenCount + node.whiteRookCount != 0 || node.whiteKnightCount + node.whiteBishopCount >= 2 ||
            node.whitePawnCount >= 2)) {
        call.MarkReply(kReplyMarkTolerated);
        return kSectionPasses;
    }
    if (CountBlackKingFlightsLifted(node) > 1 || officers <= 1 || !HasWhiteSafeCheckNoRepetition(node))
        return kVerdictHopeless;
    call.MarkReply(kReplyMarkTolerated);
    return kSectionPasses;
}
