/*
 * Runs the root's set-up as a fixed sequence of small functions that pass one TSetupRun along.
 * Step 3 fills run.counts, which later steps read instead of counting again. Decisions gather as
 * bits in node.heuristics, as parameters in the analysis data and as SF_ bits in run.word, which
 * becomes the answer. The steps here that change heuristic bits rekey the node afterwards, so that
 * its key fits the set. The little-material step and the empty-table step can end the run early
 * through run.finished, and the loop then skips the rest.
 */
#include "heuristics/setup/prepare_heuristics.h"

#include <array>

#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/setup_patterns.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/boxed_in_white_figures.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/setup/band_setup.h"
#include "heuristics/setup/board_patterns.h"
#include "heuristics/setup/forced_safe_mode.h"
#include "heuristics/setup/heuristic_trials.h"
#include "heuristics/setup/king_confinement.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/mobile_men.h"
#include "heuristics/setup/other_heuristics_setup.h"
#include "heuristics/setup/reduced_setup.h"
#include "heuristics/setup/safe_white_moves.h"
#include "heuristics/setup/setup_run.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "search/probes/queen_check_probe.h"
#include "threads/thread_analysis_data.h"

namespace {

// Rekeys even without a problem, so a caller that changed bits beforehand is left with a matching
// key either way. If the settings throw, the rekeying is not reached.
void ApplySettings(TChessboard& node)
{
    if (node.problem)
        ApplyHeuristicSettings(*node.problem, node);
    RecomputeKey(node);
}

// Reset of the parameters, markers and per-run sets. Parameters not named keep their values:
// the heuristics dialog and earlier set-ups wrote them.
void ResetStep(TSetupRun& run)
{
    TThreadAnalysisData& data = run.Data();
    // The analysis data points back to the root for which this set-up runs.
    data.m_pRootNode = &run.node;
    TThreadAnalysisData::ResetPerPlyTables(data);
    // The spare level and the diagonal square below start at their "none" constants because 0
    // would be a valid value.
    data.m_usSpareLevel = kNoSpareLevel;
    // Relaxed order is enough: the store publishes no other data, and the set-up runs before the
    // workers start.
    data.m_ucCancelCount.store(0, std::memory_order_relaxed);
    // Strictness starts switched on; the band decisions of the reduced set-up may lower it to 0,
    // so a value left by an earlier run must not survive.
    data.m_bKingBandStrict = 1;
    data.m_bFigureUnblockDynamic = 1;
    data.m_ucDiagonalPieceSquare = kNoSquare;
    // Step 49 compares this with 1, so -1 leaves the custom relaxation open unless a step in
    // between writes 1.
    data.FfmWithOtherHeuristics = -1;
    data.m_bKingBandExceptions = 0;
    data.m_bKingBandUnlessOnBand = 0;
    data.m_cKingNearCorner = 0;
    data.m_ucBandRelaxCaptures = 0;
    data.m_bBandRelaxOnPawn = 0;
    data.m_bBandInclCorner = 0;
    data.m_ucLoseNoFiguresMode = 0;
    // Clears the low byte and keeps the high one: 0x1234 becomes 0x1200.
    data.m_ausPlyValue[0] = static_cast<uint16_t>(data.m_ausPlyValue[0] & 0xFF00);  // the sea-snake steps
    data.m_bTrackedBlackPawn = 0;
    data.m_bTrackedAtRoot = 0;
    data.m_bFigureUnblockEff = 0;
    data.m_bReductionMarker = 0;
    data.m_bSaveQueenRookFlag = 1;
    data.m_bReducedMaterialMarker = 0;
    data.m_ucBlackPawnDuoFile = kNoCoordinate;
    data.m_bBandTrialFailed = 0;
    data.m_bQueenLostMarker = 0;
    data.m_bPromotedQueenRelaxable = 0;
    data.m_bZugzwangFallback = 0;
    data.m_bBandToSurroundedAllowed = 0;
    data.m_bSaveQueenRookPawnCase = 0;
    data.m_bRootPassFlag = 0;
    data.m_bBlackMoveMark = 0;
    data.m_ucSingleQueenMateState = kSingleQueenMateUndecided;
    // The relaxation's pass counter starts again.
    data.m_ucRelaxLogValue = 0;
    // A node may have no problem. With one, the squares and moves gathered by an earlier set-up
    // go, so they cannot mix with those of this run.
    if (TChessProblem* problem = run.node.problem) {
        problem->m_mapTrackedSquares.clear();
        problem->m_setSeaSnakeMoves.clear();
        problem->m_mapRunMoves.clear();
    }
}

// The promotion step.
void PromotionStep(TSetupRun& run) { run.promotes = WillWhitePawnPromote(run.node); }

// The counts of all later steps; the lost white queen lowers White's.
void CountStep(TSetupRun& run)
{
    TThreadAnalysisData& data = run.Data();
    const TChessboard& node = run.node;
    // These sums come from the node's own counts, so a white queen taken as lost is still in them,
    // while run.counts has it removed from the queens, heavy pieces and officers.
    data.m_aucMaterialSums[0] = static_cast<uint8_t>(node.blackQueenCount + node.blackRookCount);
    data.m_aucMaterialSums[1] = static_cast<uint8_t>(node.whiteQueenCount + node.whiteRookCount);
    data.m_aucMaterialSums[2] = static_cast<uint8_t>(node.whiteBishopCount + node.whiteKnightCount);
    data.m_ucBoxedInWhiteFigures = CountBoxedInWhiteFigures(run.node);
    run.counts = CountSetupMaterial(run.node);
    data.m_bWhiteQueenLost = run.counts.queenLost ? 1 : 0;
}

// The set starts afresh; the bits the node held on entry go.
void FreshSetStep(TSetupRun& run)
{
    // The classification runs before the assignment, so it still sees the bits held on entry.
    // Because this is an assignment, heuristic bits set by steps 1 to 3 would be lost here.
    run.node.heuristics = ClassifyReductionToGlobRegPos(run.node) ? SH_REDUCTIONTOGLOBREGPOS : 0;
    RecomputeKey(run.node);
}

// The flights were counted with the counts; the mobile black men and the wrong rook pawn.
void MobilityStep(TSetupRun& run)
{
    run.Data().m_ucMovableBlackMen = CountMovableBlackMen(run.node, 1);
    MarkWrongBishopRookPawn(run.node, run.counts.whitePieces);
}

// The material step.
void MaterialStep(TSetupRun& run)
{
    TThreadAnalysisData& data = run.Data();
    // The casts lose nothing, as material sums on a chessboard stay far below 65,536. White's
    // value still includes a queen that counts as lost.
    data.m_ausPreparationValues[kWhiteMaterialValue] = static_cast<uint16_t>(run.counts.whiteMaterial);
    data.m_ausPreparationValues[kBlackMaterialValue] = static_cast<uint16_t>(run.counts.blackMaterial);
    data.m_ausPreparationValues[kSeventhRankPawnsValue] = CountWhitePawnsOnSeventhRank(run.node);
    run.node.heuristics |= SH_3MOVESTOMATE;
    RecomputeKey(run.node);
}

// The lone-bishop step.
void LoneBishopStep(TSetupRun& run)
{
    const TChessboard& node = run.node;
    // Reads the node's counts rather than run.counts, so a white queen taken as lost still rules
    // the case out.
    if (node.whiteBishopCount == 1 &&
        node.whiteQueenCount + node.whiteRookCount + node.whiteKnightCount + node.whitePawnCount == 0)
        run.word |= SF_LONEWHITEBISHOP;
}

// At most seven men: the little-material set-up is the whole set-up.
void SmallPositionStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (run.counts.men > 7)
        return;
    // The next assignment replaces the whole word, so the bit from step 10 is saved here and put
    // back.
    const uint16_t bishop = run.word & SF_LONEWHITEBISHOP;
    run.word = static_cast<uint16_t>(PrepareHeuristicsReduced(node, 1, run.entryGlobalRegister, &run.cache) | bishop);
    // The reduced set-up may just have set SH_AREKINGSNEAR, so this has to come after it.
    if (run.singleQueen)
        node.heuristics &= ~SH_AREKINGSNEAR;
    // The queen-check probe asks about White's moves, so it runs only with White to move.
    if (node.blackQueenCount > 0 && (node.heuristics & SH_DONTLETBLACKQUEENCHECKTWICE) && node.IsWhiteToMove() &&
        AssessBlackQueenChecks(node) == 0)
        node.heuristics &= ~SH_DONTLETBLACKQUEENCHECKTWICE;
    RecomputeKey(node);
    // The reduced set-up has already applied the settings, but bits were cleared since; applying
    // them again gives the problem's settings the last word.
    ApplySettings(node);
    // Ends the loop after step 11, so steps 12 to 58 do not run for such a position.
    run.finished = true;
}

// More than seven men.
void LargePositionStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    const int whiteMen = c.whitePieces + c.whitePawnMen;
    const int blackPieces = c.pieces - c.whitePieces;
    // One thin side is enough: 14 men of which six are white take this branch too. The word the
    // reduced set-up answers is dropped; its effect remains in the node and the analysis data, and
    // the SF_ bits wanted from it are worked out again below.
    if (c.men <= 12 || whiteMen <= 6 || blackPieces <= 2 || c.whitePieces <= 2) {
        PrepareHeuristicsReduced(node, 0, run.entryGlobalRegister, &run.cache);
        run.reducedRan = true;
        // Kept in the run apart from the word, because the bit below needs a further condition: no
        // white officers, or at least two flights.
        run.few = HasFewBlackNeighbours(node);
        if (run.few && (c.whiteOfficers == 0 || c.flights >= 2))
            run.word |= SF_FEWBLACKNEIGHBOURS;
    }
    if (c.pieces >= 12)
        run.word |= SF_MANYPIECES;
    if (IsWhiteAttackForceSmall(node))
        run.word |= SF_SMALLATTACKFORCE;
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
            node.blackPawnCount ==
        0)
        run.word |= SF_BAREBLACKKING;
}

// The blocked-figure lists the analysis data holds: the tracked figures or the extra squares.
void BlockedListStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    const TThreadAnalysisData& data = run.Data();
    // If SH_DONTLETFIGUREUNBLOCK is already set, as step 12 can do, the list stays as it is. The
    // material bound uses integer division: with 20 points for White, 40 / 3 gives 13, so Black
    // needs at least 14 when White has more than two heavy pieces.
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK) && node.halfMovesLeft >= 7 &&
        (c.whiteHeavy <= 2 || c.blackMaterial > 2 * c.whiteMaterial / 3) &&
        (data.m_ucTrackedFigureCount > 0 || data.m_ucExtraBlockedCount > 0))
        ApplyBlockedFigureList(node);
}

// With no root moves the set-up ends here.
void EmptyTableStep(TSetupRun& run)
{
    if (!run.rootMoves.empty())
        return;
    // The later steps are skipped, so the settings and the key have to be brought up to date here.
    ApplySettings(run.node);
    run.finished = true;
}

// Moves under low preliminary scores, or else Black's material well ahead. A table that held
// only the score -1 is empty now: then the material decides alone.
void EarlyMovesStep(TSetupRun& run)
{
    // The table is the caller's own, so the erased group is gone for the caller as well.
    run.rootMoves.erase(-1);
    size_t count = 0;
    if (!run.rootMoves.empty()) {
        // The map is sorted by score, so its last entry holds the highest. With a highest score of
        // 50 the limit is 10, and moves scored 0 to 10 count; negative scores are passed over by
        // lower_bound(0).
        const int32_t limit = run.rootMoves.rbegin()->first / 5;
        for (auto it = run.rootMoves.lower_bound(0); it != run.rootMoves.end() && it->first <= limit; ++it)
            count += it->second.size();
    }
    const int white = run.counts.whiteMaterial, black = run.counts.blackMaterial;
    // The material test alone suffices: 18 points for Black against 12 for White pass, since 3 *
    // 12 / 2 = 18. With 13 for White the product gives 19 and the test fails.
    if (count > 0 || (black >= 15 && 3 * white / 2 <= black))
        run.word |= SF_EARLYROOTMOVES;
}

// The immobile-Black step.
void ImmobileBlackStep(TSetupRun& run)
{
    // Relies on step 5 for the mobile men and on step 3 for the officers, from which a lost white
    // queen has been taken off.
    if (run.Data().m_ucMovableBlackMen == 0 && run.counts.whiteOfficers >= 2 && run.counts.whiteHeavy > 0)
        run.word |= SF_BLACKMENIMMOBILE;
}

// The white king can march to the black king.
void KingMarchStep(TSetupRun& run)
{
    // The bit goes straight into the node's stateFlags and not into run.word. The second test runs
    // only when the first one fails.
    if (CanWhiteKingMarchToBlackKing(run.node, 1) || CanForceWhiteKingMarch(run.node, 1))
        run.node.stateFlags |= SF_KEYFIELDPIECE;
}

// The custom FindForcedMate relaxation.
void FfmRelaxationStep(TSetupRun& run)
{
    // The heuristic bit is read as the exclusions of step 39 left it, which is why this step
    // stands behind them.
    const TThreadAnalysisData& data = run.Data();
    if ((run.node.heuristics & SH_FINDFORCEDMATE) && data.FfmWithOtherHeuristics != 1 &&
        data.m_bFfmPreliminaryPass == 0)
        DecideFfmCustomRelaxation(run.node);
}

// The key; the temporary register loses its doubtful entries in safe mode and takes the
// problem's kept positions (what the solve driver's seeding does, which this layer cannot call).
void RegisterStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    // Must come first: RemoveDoubtful below is given the set together with its key.
    RecomputeKey(node);
    TChessProblem* problem = node.problem;
    if (!problem)
        return;
    TAggregatedTemporaryChessboardRegister& reg = problem->m_regTemporary;
    if (problem->m_bQuickModeOff)
        reg.RemoveDoubtful(node.heuristics, node.heuristicsKey);
    // Room is checked before each insertion, as the register may fill up during the loop. A
    // capacity of 0 skips the check.
    for (const TBoardPly& kept : problem->m_setBoardPlies) {
        const uint32_t capacity = reg.GetCapacity();
        if (capacity != 0 && reg.GetElementsIn() >= capacity) {
            reg.EmptySomeDataWhenRegisterFull(false);
            // If emptying made no room, this position is left out and the loop goes on to the next
            // one.
            if (reg.GetElementsIn() >= capacity)
                continue;
        }
        reg.Insert(kept.second, kept.first.data(), true);
    }
}

// The final step: rekey.
void FinalStep(TSetupRun& run)
{
    RecomputeKey(run.node);
    // Uses the value saved on entry, not the node's present flag.
    if (run.entryGlobalRegister)
        run.word |= SF_GLOBALREGISTER;
}

// The steps in their order, one entry per step number.
constexpr std::array<TSetupStep, 58> kSteps = {
    ResetStep,                     // 1
    PromotionStep,                 // 2
    CountStep,                     // 3
    FreshSetStep,                  // 4
    MobilityStep,                  // 5
    MainDiagonalStep,              // 6
    SeaSnakeStep,                  // 7
    SingleQueenMateStep,           // 8
    MaterialStep,                  // 9
    LoneBishopStep,                // 10
    SmallPositionStep,             // 11
    LargePositionStep,             // 12
    BlockedListStep,               // 13
    FindForcedMateStep,            // 14
    SaveQueenRookStep,             // 15
    PromotedPiecesStep,            // 16
    BlackKingRecedeStep,           // 17
    QueenChecksStep,               // 18
    BandStep,                      // 19
    FiguresStep,                   // 20
    SurroundCandidatesStep,        // 21
    SurroundWithoutBandStep,       // 22
    KeyFigureStep,                 // 23
    KeyRookOnEdgeStep,             // 24
    CrowdedEdgeKingStep,           // 25
    SurroundWithoutFlightsStep,    // 26
    KeyFigureListStep,             // 27
    EmptyTableStep,                // 28
    EarlyMovesStep,                // 29
    SingleQueenKingsNearStep,      // 30
    DoubleCheckSurroundStep,       // 31
    BandTwoStep,                   // 32
    QueenRelaxationStep,           // 33
    StrictnessStep,                // 34
    SurroundManyOfficersStep,      // 35
    SeaSnakeOnRequestStep,         // 36
    PruneTrackedStep,              // 37
    SeaSnakeConsequencesStep,      // 38
    ExclusionStep,                 // 39
    PromotedPieceTrialStep,        // 40
    ZugzwangStep,                  // 41
    MarkersStep,                   // 42
    PromotedPieceQueenChecksStep,  // 43
    MainDiagonalExclusionStep,     // 44
    ImmobileBlackStep,             // 45
    SurroundNextToRookStep,        // 46
    KingMarchStep,                 // 47
    SweepingRookStep,              // 48
    FfmRelaxationStep,             // 49
    SafeModeStep,                  // 50
    StrictBandTwoStep,             // 51
    KingNearCornerStep,            // 52
    RegisterStep,                  // 53
    BishopPawnCaseStep,            // 54
    TrackedListMarkersStep,        // 55
    ForcedExchangeStep,            // 56
    AllFiguresBlockedStep,         // 57
    FinalStep,                     // 58
};

}  // namespace

uint16_t PrepareHeuristics(TChessboard& node, TRootMoveTable& rootMoves)
{
    TSetupRun run{node, rootMoves};
    // Read before the first step, since steps may write stateFlags, and reduced to 0 or 1.
    run.entryGlobalRegister = (node.stateFlags & SF_GLOBALREGISTER) ? 1 : 0;
    for (TSetupStep step : kSteps) {
        step(run);
        // Tested after each step, so the step that sets the flag still completes its own work.
        if (run.finished)
            break;
    }
    return run.word;
}
