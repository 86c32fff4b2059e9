#include "heuristics/verdicts/move_verdicts.h"

#include <cassert>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/setup_patterns.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/verdict_frame.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "threads/thread_analysis_data.h"

namespace {

bool NoGate(const TChessboard&) { return true; }

// Rows 5 and 6: Black has promoted in this line.
bool BlackHasPromoted(const TChessboard& node) { return (node.stateFlags & SF_BLACKPROMOTIONS) != 0; }

// Row 11: White's last move, the parent's, was no promotion; without a parent the row passes.
bool WhiteDidNotPromote(const TChessboard& node)
{
    const TChessboard* parent = VerdictParent(node);
    return parent && parent->lastMove.Promotion() == 0;
}

// Row 18: at least 18 half-moves left and fewer than four black pawns.
bool LongLineFewBlackPawns(const TChessboard& node) { return node.halfMovesLeft >= 18 && node.blackPawnCount < 4; }

struct TSectionRow {
    uint32_t mask;  // the section runs when any of these bits is set
    uint32_t reason;
    bool (*gate)(const TChessboard& node);
    int8_t (*run)(TVerdictCall& call);
};

// Rows 3 to 21, in the order they run; rows 14 and 15 test their gates themselves.
constexpr TSectionRow kSectionRows[] = {
    {SH_SAVEQUEENROOK, SH_SAVEQUEENROOK, NoGate, VerdictSaveQueenRook},
    {SH_DONTLETFIGUREUNBLOCK, SH_DONTLETFIGUREUNBLOCK, NoGate, VerdictDontLetFigureUnblock},
    {SH_DONTLETPROMOTEDQUEENMOVE, SH_DONTLETPROMOTEDQUEENMOVE, BlackHasPromoted, VerdictDontLetPromotedQueenMove},
    {SH_DONTLETPROMOTEDFIGUREMOVE, SH_DONTLETPROMOTEDFIGUREMOVE, BlackHasPromoted, VerdictDontLetPromotedFigureMove},
    {SH_KEYLINE, SH_KEYLINE, NoGate, VerdictKeyLine},
    {SH_KEYDIAGONAL, SH_KEYDIAGONAL, NoGate, VerdictKeyDiagonal},
    {SH_DONTLETBLACKQUEENCHECKTWICE, SH_DONTLETBLACKQUEENCHECKTWICE, IsWhiteInCheck,
        VerdictDontLetBlackQueenCheckTwice},
    {SH_DONTLOSEANYFIGURES, SH_DONTLOSEANYFIGURES, NoGate, VerdictDontLoseAnyFigures},
    {SH_AREKINGSNEAR, SH_AREKINGSNEAR, WhiteDidNotPromote, VerdictAreKingsNear},
    {SH_KEEPKINGNEARCORNER, SH_KEEPKINGNEARCORNER, NoGate, VerdictKeepKingNearCorner},
    {SH_DONTLETKINGOUTOFBAND, SH_DONTLETKINGOUTOFBAND, NoGate, VerdictDontLetKingOutOfBand},
    {SH_DONTLETKINGOUTOFBAND_TWO, SH_DONTLETKINGOUTOFBAND_TWO, NoGate, VerdictDontLetKingOutOfBandTwo},
    {SH_ASSERTBLACKKINGSURROUNDED, SH_ASSERTBLACKKINGSURROUNDED, NoGate, VerdictAssertBlackKingSurrounded},
    {SH_CAPTUREKNIGHT, SH_CAPTUREKNIGHT, NoGate, VerdictCaptureKnight},
    {SH_KEYWHITEFIGURE, SH_KEYWHITEFIGURE, NoGate, VerdictKeyWhiteFigure},
    {SH_REDUCTIONTOGLOBREGPOS | SH_ZUGZWANGTRIANGLES, kVerdictReasonSharedSection, LongLineFewBlackPawns,
        VerdictRegisterReduction},
    {SH_DONTLEAVEMAINDIAGONAL, SH_DONTLEAVEMAINDIAGONAL, NoGate, VerdictDontLeaveMainDiagonal},
    {SH_SEASNAKE, SH_SEASNAKE, NoGate, VerdictSeaSnake},
    {SH_SWEEPINGWHITEROOK, SH_SWEEPINGWHITEROOK, NoGate, VerdictSweepingWhiteRook},
};

template <bool Logged>
void StoreReason(TChessboard& node, uint32_t reason)
{
    if constexpr (Logged) {
        if (node.analysisData)
            node.analysisData->m_uiResponsibleHeuristic = reason;
    }
}

[[maybe_unused]] bool IsVerdictResult(int8_t v)
{
    return v == kVerdictNoObjection || v == kVerdictHopeless || v == kVerdictHopelessMaterial || v == kVerdictDoubtful;
}

}  // namespace

uint8_t CountBlackKingFlightsLifted(TChessboard& node)
{
    ScopedEmptySquare lifted(node, node.BlackKingSquare());
    return CountBlackKingFlights(node);
}

bool HasWhitePawnNearPromotion(const TChessboard& node)
{
    if (node.whitePawnCount == 0)
        return false;
    const int n = MovesLeft(node);
    for (int s = n >= 7 ? 0 : 56 - 8 * n; s <= 55; ++s)
        if (node.squares[s] == WHITE_PAWN)
            return true;
    return false;
}

uint8_t CountBlackMenNextToKing(const TChessboard& node) { return CountBlackKingNeighbours(node); }

template <bool Logged>
int8_t MoveHeuristicVerdict(TChessboard& node, TMove* reply)
{
    // The nesting counter, put back on every exit.
    const TVerdictNestingScope nesting(node.analysisData);
    TVerdictCall call{node, reply};
    // A deciding section: its result, and in logging mode its reason.
    auto decide = [&](int8_t result, uint32_t reason) {
        assert(IsVerdictResult(result));
        if (result != kVerdictNoObjection)
            StoreReason<Logged>(node, reason);
        return result;
    };

    // The sections in their order. Row 1, then the check test of row 2, which stores nothing.
    if (node.heuristics & SH_3MOVESTOMATE) {
        if (const int8_t v = VerdictThreeMovesToMate(call); v != kSectionPasses)
            return decide(v, SH_3MOVESTOMATE);
    }
    if (const int8_t v = VerdictCheckTest(call); v != kSectionPasses) {
        assert(v == kVerdictHopeless);
        return v;
    }
    // An empty set, or no half-move left, goes straight to the closing tests.
    if (node.heuristics != 0 && node.halfMovesLeft != 0) {
        for (const TSectionRow& row : kSectionRows) {
            // The bit is read on the node's current set: an earlier section may have changed it.
            if (!(node.heuristics & row.mask) || !row.gate(node))
                continue;
            if (const int8_t v = row.run(call); v != kSectionPasses)
                return decide(v, row.reason);
        }
    }
    // The closing material tests.
    if (node.halfMovesLeft >= 1) {
        int32_t reason = 0;
        if (const int8_t v = VerdictClosingMaterialTests(call, reason); v != kSectionPasses)
            return decide(v, static_cast<uint32_t>(reason));
    }
    // Nothing decided.
    return call.doubtful ? kVerdictDoubtful : kVerdictNoObjection;
}

template int8_t MoveHeuristicVerdict<false>(TChessboard&, TMove*);
template int8_t MoveHeuristicVerdict<true>(TChessboard&, TMove*);
