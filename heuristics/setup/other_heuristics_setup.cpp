#include "heuristics/setup/other_heuristics_setup.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/pawn_material_tests.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/board_patterns.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "heuristics/setup/ffm_setup_probes.h"
#include "heuristics/setup/forced_safe_mode.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/relaxation_tests.h"
#include "heuristics/setup/sea_snake_detection.h"
#include "problems/chess_problem.h"
#include "search/probes/queen_check_probe.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kPromoted = SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE;

bool Has(const TChessboard& node, uint32_t bits) { return (node.heuristics & bits) != 0; }
void Rekey(TChessboard& node) { node.heuristicsKey = ComputeHeuristicsKey(node); }

// The promoted-piece bit the trials take first.
uint32_t PromotedBit(const TChessboard& node)
{
    return Has(node, SH_DONTLETPROMOTEDFIGUREMOVE) ? SH_DONTLETPROMOTEDFIGUREMOVE : SH_DONTLETPROMOTEDQUEENMOVE;
}

bool IsBlackKingInCorner(const TChessboard& node)
{
    return (node.blackKingFile == 0 || node.blackKingFile == 7) && (node.blackKingRank == 0 || node.blackKingRank == 7);
}

Square FindFirst(const TChessboard& node, PieceCode code)
{
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == code)
            return static_cast<Square>(s);
    return kNoSquare;
}

// The queen form of step 15.
bool QueenFormApplies(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.whiteQueens != 1 || c.whiteRooks != 0 || c.whiteMaterial >= 22)
        return false;
    const int blocked = CountBlockedBlackQueens(node) + CountBlockedBlackRooks(node) + CountBlockedBlackBishops(node) +
        CountBlockedBlackKnights(node);
    if (c.whiteOfficers >= 4 && blocked >= c.blackOfficers)
        return false;
    if (IsBlackKingInCorner(node) && c.whiteBishops + c.whiteKnights > 0) {
        if (node.blackKingRank != 0 || c.whiteKnights != 0 || c.whiteBishops != 1)
            return false;
        const Square bishop = FindFirst(node, WHITE_BISHOP);
        if (bishop != kNoSquare && SquareColour(bishop) == SquareColour(node.BlackKingSquare()) && c.flights == 0)
            return false;
    }
    if (node.IsWhiteToMove() && CanWhitePromoteSafely(node))
        return false;
    const uint8_t queen = TakeOffWhiteQueen(node);
    if (queen == kNoSquare)
        return false;
    int flights;
    {
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        flights = CountBlackKingFlights(node);
    }
    PutPiece(node, queen, WHITE_QUEEN);
    return !(c.whiteOfficers > 1 && flights < c.whiteOfficers && CountWhitePawnsBelowBlackKing(node) >= 3);
}

}  // namespace

void SeaSnakeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    TSeaSnakeRecord snake = {{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, 0};
    DetectSeaSnake(node, snake, data.m_SeaSnakeRegion);
    if (snake.squares[0] == kNoSquare)
        return;
    node.heuristics |= SH_SEASNAKE;
    for (int k = 0; k < 4; ++k)
        data.m_aucSeaSnakeSquares[k] = snake.squares[k];
    data.m_ucSeaSnakeExtra = snake.pieceCode;
    Rekey(node);
}

void FindForcedMateStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    const TSetupCounts& c = run.counts;
    data.m_bFfmCustom = 0;
    const int16_t wm = static_cast<int16_t>(c.whiteMaterial), bm = static_cast<int16_t>(c.blackMaterial);
    const uint8_t flights = static_cast<uint8_t>(c.flights);
    if (node.halfMovesLeft >= 11 && data.m_ucMovableBlackMen != 0 && CanBlackOfficerAvoidMateInThree(node) >= 1) {
        if (WantsFfmWithOtherHeuristics(node, wm, bm, flights)) {
            data.FfmWithOtherHeuristics = 1;
            data.m_ucFfmRelaxCount = 0;
            if (wm <= bm / 2) {
                if (c.whiteHeavy == 0 && c.kingDistance == 2 && wm / 2 + 2 * wm < bm && flights == 0)
                    data.m_ucFfmRelaxCount = 3;
                else if (c.whiteOfficers == 1 && CountBlackPiecesAroundKing(node) >= 2 &&
                    CountBlackPiecesWithinTwoOfBlackKing(node) >= 4)
                    data.m_ucFfmRelaxCount = 1;
            } else if (wm + wm / 2 <= bm && c.whiteOfficers <= 2 && c.kingDistance == 2) {
                data.m_ucFfmRelaxCount = 2;
            }
            data.FfmType = 3;
            data.m_ucFfmBaseType = 3;
            node.heuristics |= SH_FINDFORCEDMATE;
        } else if (const uint16_t code = ChooseFfmParameters(node, wm, bm, flights); code != 0) {
            const bool skip = node.halfMovesLeft > 23 && data.m_bFigureUnblockDynamic == 1 &&
                HasNearlyStuckBlackHeavyPiece(node) && ProbeFfmShortMate(node, 5, true);
            if (!skip) {
                ApplyFfmChoice(node, code);
                node.heuristics |= SH_FINDFORCEDMATE;
            }
        }
    }
    data.m_bFfmPreliminaryPass = 0;
    if (Has(node, SH_FINDFORCEDMATE) && data.FfmWithOtherHeuristics == -1 && node.halfMovesLeft >= 61 &&
        c.edgeClass <= 1)
        data.m_bFfmPreliminaryPass = 1;
    Rekey(node);
}

void SaveQueenRookStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    bool save = QueenFormApplies(run);
    if (!save && c.whiteQueens == 0 && c.whiteRooks == 1 && c.whiteBishops + c.whiteKnights <= 1 &&
        BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) &&
        CountMovableWhitePawnsOnSeventhRank(node) <= 1 && c.blackMaterial >= 18 &&
        CountAdvancedBlackPawns(node, 0) >= 6)
        save = true;
    if (save) {
        node.heuristics |= SH_SAVEQUEENROOK;
        Rekey(node);
    }
}

void PromotedPiecesStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.blackPawns == 0 || !CanLeadingBlackPawnPromoteInTime(node))
        return;
    if (c.whiteOfficers > 1 || (c.whiteQueens > 0 && c.whiteMaterial >= c.blackMaterial))
        node.heuristics |= SH_DONTLETPROMOTEDQUEENMOVE;
    else if (c.whiteOfficers == 1 || c.blackQueens > 0 || c.blackRooks > 0)
        node.heuristics |= SH_DONTLETPROMOTEDFIGUREMOVE;
    else
        node.heuristics |= SH_DONTLETPROMOTEDQUEENMOVE;
    Rekey(node);
}

void BlackKingRecedeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.whiteHeavy == 0 && c.blackQueens == 0 && c.blackRooks == 0 && !HasPromotingWhitePawn(node) &&
        c.kingDistance == 2 && c.edgeClass != 0 && CountWhitePawnsInKingBox(node) <= 3 && !run.few) {
        node.heuristics |= SH_DONTRECEDEBLACKKING;
        Rekey(node);
    }
}

// The queen-check probe asks about White's moves, so it runs only with White to move.
void QueenChecksStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TThreadAnalysisData& data = *node.analysisData;
    if (node.blackQueenCount > data.m_aucBlockedBlackCounts[0])
        node.heuristics |= SH_DONTLETBLACKQUEENCHECKTWICE;
    if (node.blackQueenCount > 0 && Has(node, SH_DONTLETBLACKQUEENCHECKTWICE) && node.IsWhiteToMove() &&
        AssessBlackQueenChecks(node) == 0)
        node.heuristics &= ~SH_DONTLETBLACKQUEENCHECKTWICE;
    Rekey(node);
}

void SingleQueenKingsNearStep(TSetupRun& run)
{
    if (run.singleQueen) {
        run.node.heuristics &= ~SH_AREKINGSNEAR;
        Rekey(run.node);
    }
}

void PruneTrackedStep(TSetupRun& run)
{
    if (Has(run.node, SH_DONTLETFIGUREUNBLOCK))
        PruneTrackedFigures(run.node, kAllTrackedFigures, &run.cache);
}

void SeaSnakeConsequencesStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    if (!Has(node, SH_SEASNAKE) && !run.seaSnakeFound)
        return;
    if (Has(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && run.counts.edgeClass == 0)
        data.m_bKingBandStrict = 0;
    node.heuristics &= ~SH_FINDFORCEDMATE;
    const bool held = Has(node, SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO) ||
        (Has(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && data.m_bKingBandExceptions);
    if (held && !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank)) {
        node.heuristics &= ~(SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO);
        node.heuristics |= SH_DONTLETKINGOUTOFBAND;
        data.m_bKingBandStrict = 1;
        data.m_bKingBandExceptions = 0;
    }
    Rekey(node);
}

void ExclusionStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (Has(node, SH_DONTLOSEANYFIGURES))
        node.heuristics &= ~SH_SAVEQUEENROOK;
    if ((node.heuristics & kPromoted) == kPromoted)
        node.heuristics &= ~SH_DONTLETPROMOTEDQUEENMOVE;
    Rekey(node);
}

void PromotedPieceTrialStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    while (Has(node, kPromoted)) {
        const uint32_t extra = run.counts.blackOfficers > 0 ? (node.heuristics & SH_DONTLETKINGOUTOFBAND) : 0;
        const uint8_t result = TrialHeuristicSetTwoStep(node, PromotedBit(node), extra, &run.cache);
        if (result == 0) {
            node.heuristics &= ~kPromoted;
            Rekey(node);
            break;
        }
        if (result != kTrialBothFail)
            break;
        if (!(Has(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && run.counts.edgeClass == 0))
            break;
        data.m_bKingBandStrict = 0;
        data.m_bKingBandExceptions = 0;
        Rekey(node);
    }
}

// A lone knight guards no promoted figure; many advanced black pawns against a queen, or a
// promotion of White's own, call for the queen checks instead.
void PromotedPieceQueenChecksStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (Has(node, SH_DONTLETPROMOTEDFIGUREMOVE) && c.whiteOfficers == 1 && c.whiteKnights == 1 && c.whitePawns == 0) {
        node.heuristics &= ~SH_DONTLETPROMOTEDFIGUREMOVE;
        node.heuristics |= SH_DONTLETPROMOTEDQUEENMOVE;
    }
    if (Has(node, SH_DONTLETPROMOTEDQUEENMOVE) && CountAdvancedBlackPawns(node, 0) >= 5 &&
        (c.whiteQueens > 0 || WillWhitePawnPromote(node))) {
        node.heuristics &= ~SH_DONTLETPROMOTEDQUEENMOVE;
        node.heuristics |= SH_DONTLETBLACKQUEENCHECKTWICE;
    }
    Rekey(node);
}

void MainDiagonalExclusionStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t diagonal = data.m_ucDiagonalPieceSquare, key = data.m_ucKeyWhiteFigureSquare;
    if (Has(node, SH_DONTLEAVEMAINDIAGONAL) && diagonal < 64 && Has(node, SH_KEYWHITEFIGURE) && key < 64 &&
        std::abs(FileOf(key) - FileOf(diagonal)) == std::abs(RankOf(key) - RankOf(diagonal)))
        node.heuristics &= ~SH_KEYWHITEFIGURE;
    if (Has(node, SH_SINGLEQUEENMATE))
        node.heuristics &= ~(SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS);
    Rekey(node);
}

void SweepingRookStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (!IsSweepingWhiteRookPosition(node))
        return;
    node.heuristics |= SH_SWEEPINGWHITEROOK;
    const uint8_t key = node.analysisData->m_ucKeyWhiteFigureSquare;
    if (Has(node, SH_KEYWHITEFIGURE) && key < 64 && node.squares[key] == WHITE_ROOK &&
        (node.whiteRookCount == 1 || RankOf(key) == 0)) {
        if (IsRookSweepUnfinished(node))
            node.heuristics &= ~SH_KEYWHITEFIGURE;
        else
            node.heuristics &= ~SH_SWEEPINGWHITEROOK;
    }
    Rekey(node);
}

// The second byte of the safe-mode decision asks for the sea-snake rules: they apply when the
// snake was found on request.
void SafeModeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (!node.problem || node.problem->m_bQuickModeOff)
        return;
    const bool bandBefore = Has(node, SH_DONTLETKINGOUTOFBAND);
    ShouldForceSafeMode(node, run.seaSnakeFound ? 1 : 0, &run.cache);
    if (!bandBefore && Has(node, SH_DONTLETKINGOUTOFBAND) && Has(node, kPromoted) &&
        !TrialHeuristicSet(node, PromotedBit(node) | SH_DONTLETKINGOUTOFBAND, &run.cache, 0))
        node.heuristics &= ~kPromoted;
    Rekey(node);
}

void TrackedListMarkersStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    if (!Has(node, SH_DONTLETFIGUREUNBLOCK))
        return;
    if (CountBlackPawnsOnTrackedSquares(node) != 0)
        data.m_bTrackedBlackPawn = 1;
    data.m_bTrackedAtRoot = 1;
    data.m_usTrackedListPly = node.halfMovesLeft;
    Rekey(node);
}
