// The sections that watch the moves of black pieces promoted in the current line: a promoted
// queen (SH_DONTLETPROMOTEDQUEENMOVE) or any promoted figure (SH_DONTLETPROMOTEDFIGUREMOVE). Such a
// move makes the mate doubtful unless the piece can be taken, White mates at once, or White
// keeps enough attacking chances.

#include "board/attacks.h"
#include "board/king_lines.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/black_king_confinement.h"
#include "heuristics/position/king_neighbourhood_counts.h"
#include "heuristics/position/small_board_tests.h"
#include "heuristics/position/square_move_lists.h"
#include "heuristics/position/white_promotion_tests.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/setup_tests.h"
#include "heuristics/verdicts/line_history_tests.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/quicker_mate.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kProbeHorizon = 5;
constexpr int kMostClosingOfficers = 4;

// The strict option, or SH_SWEEPINGWHITEROOK in the pass's heuristic set.
bool IsStrict(const TThreadAnalysisData& data)
{
    return data.m_bPromotedStrict != 0 || (data.m_uiRootHeuristics & SH_SWEEPINGWHITEROOK) != 0;
}

// The common first test: a piece beside its king while White has two officers is not judged.
bool IsGuardingItsKing(const TChessboard& node)
{
    return KingDistance(node.lastMove.to, node.BlackKingSquare()) <= 1 && static_cast<int8_t>(WhiteOfficers(node)) >= 2;
}

// The flight test: true when the black king has room enough (two flights, or one that White
// cannot cover by opening a line) and White's last move was no queen promotion; a king in a corner
// is not asked.
bool HasRoomToEscape(TChessboard& node, const TChessboard& parent)
{
    if (IsBlackKingInCorner(node))
        return false;
    uint8_t flights;
    {
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        flights = StoreBlackKingFlights(node);
    }
    const bool room = flights >= 2 ||
        (flights == 1 && !CanWhiteDiscoverLineToSquare(node, node.analysisData->m_aucBlackKingFlights[0]));
    return room && parent.lastMove.Promotion() != KIND_QUEEN;
}

// The short probe of horizon 5: true when it finds the mate.
bool ProbeFindsMate(TChessboard& node)
{
    if (IsCheckCode(node.whiteKingCheck))
        return ShortProbe(node, kProbeHorizon, [](TChessboard& n) { return ProbeTemporaryRegisterDeep(n); });
    return ShortProbe(node, kProbeHorizon, [](TChessboard& n) { return ProbeTemporaryRegisterDeepForVerdict(n); });
}

// The closing checks of the lenient queen procedure.
int8_t ClosingChecks(TChessboard& node)
{
    const int officers = WhiteOfficers(node);
    if (IsCheckCode(node.whiteKingCheck) || node.BlackKingEdgeDistance() != 0 || !WasQueenPromotedRecently(node) ||
        officers > kMostClosingOfficers ||
        (officers == kMostClosingOfficers && node.whiteQueenCount + node.whiteRookCount != 1) ||
        !HasWhiteQueenSafeCheck(node))
        return kVerdictHopeless;
    // Inside a short-mate probe the quicker-mate search would return at once: nothing is decided.
    if (node.analysisData->m_bShortMateProbe != 0 || LookForQuickerMateDepth11(node))
        return kSectionPasses;
    return kVerdictHopeless;
}

// The queen procedure, strict or not.
int8_t PromotedQueenMoved(TVerdictCall& call, const TChessboard& parent, bool strict)
{
    TChessboard& node = call.node;
    const TThreadAnalysisData& data = *node.analysisData;
    const Square to = node.lastMove.to;
    // The queen can be taken, unless it took a rook or queen onto a king line White cannot use.
    const PieceCode taken = parent.squares[to];
    const bool tookHeavy = IsWhitePiece(taken) && (taken & KIND_ROOK) != 0;
    const bool capturable = IsSquareAttackedByWhite(node, FileOf(to), RankOf(to)) &&
        !(tookHeavy && !IsCheckCode(parent.blackKingCheck) && IsBlackMoveToKingLineUncapturable(node));
    if (strict) {
        // A capturable queen is tolerated.
        if (capturable) {
            call.MarkReply(kReplyMarkTolerated);
            return kSectionPasses;
        }
        if (IsMateInOne(node))
            return kSectionPasses;
        if (HasRoomToEscape(node, parent))
            return kVerdictHopeless;
        return ProbeFindsMate(node) ? kSectionPasses : kVerdictHopeless;
    }
    // Few black officers.
    if (static_cast<int8_t>(BlackOfficers(node)) <= 1 && data.m_ucBlockedBalance >= 2)
        return kSectionPasses;
    if (capturable)
        return kSectionPasses;
    if (WhiteOfficers(node) < 3 && data.m_ucPromotionLevel == 0 && HasPromotedQueenOrSafePromotion(node) &&
        IsBlackKingHemmedIn(node))
        return kSectionPasses;
    if (IsMateInOne(node))
        return kSectionPasses;
    if (HasRoomToEscape(node, parent) || !ProbeFindsMate(node))
        return ClosingChecks(node);
    return kSectionPasses;
}

// The figure procedure for a promoted rook, bishop or knight.
int8_t PromotedFigureMoved(TVerdictCall& call, const TChessboard& parent, bool strict)
{
    TChessboard& node = call.node;
    const Square to = node.lastMove.to;
    // The figure can be taken, and took nothing or a pawn.
    if (IsSquareAttackedByWhite(node, FileOf(to), RankOf(to)) && (parent.squares[to] & KIND_MASK) < KIND_BISHOP) {
        if (strict)
            call.MarkReply(kReplyMarkTolerated);
        return kSectionPasses;
    }
    // A promotion still to come, or a mate.
    if (node.analysisData->m_ucPromotionLevel == 0 && HasPromotedQueenOrSafePromotion(node))
        return kSectionPasses;
    return IsMateInOne(node) ? kSectionAccepts : kVerdictHopeless;
}

}  // namespace

int8_t VerdictDontLetPromotedQueenMove(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const TChessboard* parent = VerdictParent(node);
    // The frame's gate has seen a black promotion in the line. The promotion move itself is not
    // judged; with a queen at the start the moving one must be shown to come from a pawn.
    const Square to = node.lastMove.to;
    if (!parent || !node.analysisData || node.squares[to] != BLACK_QUEEN ||
        IsBlackPawnCode(parent->squares[node.lastMove.from]))
        return kSectionPasses;
    // m_byMenCount holds the start position's black queens.
    if (node.problem && node.problem->m_byMenCount > 0 && !CameFromBlackPawnUnlessAfterQueenCapture(node, to))
        return kSectionPasses;
    if (IsGuardingItsKing(node))
        return kSectionPasses;
    return PromotedQueenMoved(call, *parent, IsStrict(*node.analysisData));
}

int8_t VerdictDontLetPromotedFigureMove(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const TChessboard* parent = VerdictParent(node);
    const Square from = node.lastMove.from, to = node.lastMove.to;
    if (!parent || !node.analysisData || parent->squares[from] == BLACK_KING ||
        IsBlackPawnCode(parent->squares[from]) || !DidPieceComeFromBlackPawn(node, to))
        return kSectionPasses;
    if (IsGuardingItsKing(node))
        return kSectionPasses;
    const bool strict = IsStrict(*node.analysisData);
    if (node.squares[to] == BLACK_QUEEN)
        return PromotedQueenMoved(call, *parent, strict);
    return PromotedFigureMoved(call, *parent, strict);
}
