#include "heuristics/setup/band_setup.h"

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/king_confinement.h"
#include "heuristics/setup/material_tests.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kBands = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
constexpr uint32_t kHolds = kBands | SH_ASSERTBLACKKINGSURROUNDED;

constexpr bool IsEdgeLine(int v) { return v == 0 || v == 7; }
bool Has(const TSetupRun& run, uint32_t bits) { return (run.node.heuristics & bits) != 0; }
void Rekey(TChessboard& node) { node.heuristicsKey = ComputeHeuristicsKey(node); }

// stand-in: #44 builds the figure and surround decisions that come before the pawns' march; nothing changes.
void FiguresAndSurroundStandIn(TSetupRun& /*run*/) {}

}  // namespace

void SetKingBand(TSetupRun& run)
{
    run.node.heuristics = (run.node.heuristics | SH_DONTLETKINGOUTOFBAND) & ~SH_ASSERTBLACKKINGSURROUNDED;
    run.node.analysisData->m_bKingBandStrict = 1;
    run.bandOpen = false;
    Rekey(run.node);
}

void SurroundBlackKing(TSetupRun& run, bool bandTwoToo)
{
    const uint32_t gone = bandTwoToo ? kBands : SH_DONTLETKINGOUTOFBAND;
    run.node.heuristics = (run.node.heuristics & ~gone) | SH_ASSERTBLACKKINGSURROUNDED;
    Rekey(run.node);
}

// White's few pawns march before the lone heavy piece does anything: nothing of White may be lost,
// pawns included, and the search runs in safe mode.
static void PawnsBeforePromotion(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.kingDistance > 3 || c.whiteOfficers != 1 || c.whiteHeavy != 1 || c.whitePawns > 2 ||
        c.blackMaterial <= c.whiteMaterial)
        return;
    bool advanced = false;
    for (int s = 0; s < 64 && !advanced; ++s)
        advanced = node.squares[s] == WHITE_PAWN && ((RankOf(s) == 5 && FileOf(s) >= 1) || RankOf(s) == 6);
    if (!advanced)
        return;
    node.heuristics =
        (node.heuristics & ~(kHolds | SH_SAVEQUEENROOK | SH_DONTLETBLACKQUEENCHECKTWICE)) | SH_DONTLOSEANYFIGURES;
    node.analysisData->m_ucLoseNoFiguresMode = 2;
    run.pawnsBeforePromotion = true;
    if (node.problem)
        node.problem->m_bQuickModeOff = 1;
    Rekey(node);
}

void FiguresStep(TSetupRun& run)
{
    FiguresAndSurroundStandIn(run);
    PawnsBeforePromotion(run);
}

void SurroundWithoutBandStep(TSetupRun& run)
{
    if (!Has(run, kBands) && run.counts.flights <= 1) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        Rekey(run.node);
    }
}

// A key rook on the black king's edge line holds the king in its band better than a surround.
void KeyRookOnEdgeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const Square key = node.analysisData->m_ucKeyWhiteFigureSquare;
    if (Has(run, SH_ASSERTBLACKKINGSURROUNDED) && Has(run, SH_KEYWHITEFIGURE) && key < 64 &&
        node.squares[key] == WHITE_ROOK) {
        const bool edgeFile = FileOf(key) == node.blackKingFile && IsEdgeLine(FileOf(key));
        const bool edgeRank = RankOf(key) == node.blackKingRank && IsEdgeLine(RankOf(key));
        if (edgeFile || edgeRank)
            node.heuristics = (node.heuristics & ~SH_ASSERTBLACKKINGSURROUNDED) | SH_DONTLETKINGOUTOFBAND;
    }
    if (Has(run, SH_ASSERTBLACKKINGSURROUNDED))
        node.heuristics &= ~SH_DONTRECEDEBLACKKING;
    Rekey(node);
}

void SurroundWithoutFlightsStep(TSetupRun& run)
{
    if (run.counts.flights == 0 && run.counts.whiteHeavy < 3 && !Has(run, kBands)) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        Rekey(run.node);
    }
}

void DoubleCheckSurroundStep(TSetupRun& run)
{
    if (!Has(run, kHolds) && HasConfiningDoubleCheck(run.node)) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        Rekey(run.node);
    }
}

void SurroundManyOfficersStep(TSetupRun& run)
{
    if (!Has(run, kBands) && run.counts.flights <= 2 && !run.pawnsBeforePromotion && run.counts.whiteOfficers > 2) {
        run.node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
        Rekey(run.node);
    }
}

void StrictBandTwoStep(TSetupRun& run)
{
    if (Has(run, SH_DONTLETKINGOUTOFBAND_TWO) && IsBlackKingCaughtNextToEdge(run.node))
        run.node.analysisData->m_bKingBandUnlessOnBand = 1;
}

// Whatever held the king before, a king kept near its corner is neither banded nor lets a
// promoted queen move; only four white bishops surround it as well.
void KingNearCornerStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const int8_t limit = ComputeKeepKingNearCornerLimit(node);
    if (limit == 0)
        return;
    node.analysisData->m_cKingNearCorner = limit;
    node.heuristics = (node.heuristics | SH_KEEPKINGNEARCORNER | SH_DONTLETPROMOTEDQUEENMOVE) &
        ~(kBands | SH_DONTLETPROMOTEDFIGUREMOVE | SH_ASSERTBLACKKINGSURROUNDED);
    if (run.counts.whiteBishops >= 4)
        node.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
    Rekey(node);
}
