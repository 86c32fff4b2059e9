/*
 * Decides, step by step, which heuristics apply to one node and sets or clears their SH_ bits in
 * node.heuristics. The steps share one TSetupRun: the node, its piece counts, the trial cache, and
 * findings such as singleQueen and seaSnakeFound that one step leaves for another. Details that do
 * not fit in a bit, such as square lists, king-band modes and mate-search parameters, go to
 * node.analysisData. Order matters, because some steps take back what others raise:
 * SeaSnakeConsequencesStep clears SH_FINDFORCEDMATE, so it has an effect only after
 * FindForcedMateStep. Steps that change the bits call RecomputeKey afterwards, to keep the node's
 * key in line with them.
 */
#include "heuristics/setup/other_heuristics_setup.h"

#include <cstdlib>

#include <algorithm>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/single_queen_preparation.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_side_patterns.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/activity_balance.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/board_patterns.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "heuristics/setup/ffm_setup_probes.h"
#include "heuristics/setup/forced_safe_mode.h"
#include "heuristics/setup/heuristic_trials.h"
#include "heuristics/setup/key_white_figure.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/relaxation_tests.h"
#include "heuristics/setup/sea_snake_detection.h"
#include "problems/chess_problem.h"
#include "search/probes/queen_check_probe.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kPromoted = SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE;

// The promoted-piece bit the trials take first.
uint32_t PromotedBit(const TChessboard& node)
{
    // With both bits set the figure bit wins, the same preference as in ExclusionStep. With
    // neither set the answer is still the queen bit, so callers test kPromoted first.
    return HasHeuristic(node, SH_DONTLETPROMOTEDFIGUREMOVE) ? SH_DONTLETPROMOTEDFIGUREMOVE
                                                            : SH_DONTLETPROMOTEDQUEENMOVE;
}

// Once this is set, SafeModeStep returns at once and no longer asks ShouldForceSafeMode. A node
// without a problem is left as it is.
void RaiseSafeMode(TChessboard& node)
{
    if (node.problem)
        node.problem->m_bQuickModeOff = 1;
}

// The white bishop that takes on q along the black king's diagonal, when no
// capture on q lets Black go on. Answers its square, or kNoSquare.
Square FindMainDiagonalBishop(TChessboard& node, Square q)
{
    // Works by trying out every capture on q: each legal one must leave Black without a legal move
    // and not in check, that is, stalemated. One capture that fails this settles the answer as
    // kNoSquare.
    TMove captures[kMaxMoves];
    const uint8_t count = node.officerSquaresKept ? CollectWhiteCapturesOnFromOfficerList(node, captures, q)
                                                  : CollectWhiteCapturesOn(node, captures, q);
    if (count == 0)
        return kNoSquare;
    const int kf = node.blackKingFile, kr = node.blackKingRank, qf = FileOf(q), qr = RankOf(q);
    Square bishop = kNoSquare;
    for (uint8_t i = 0; i < count; ++i) {
        const Square from = captures[i].from;
        // Only the first bishop found is kept. It must share a diagonal both with q and with the
        // black king; the other captures are still played out below.
        if (bishop == kNoSquare && node.squares[from] == WHITE_BISHOP &&
            IsSameDiagonal(FileOf(from), RankOf(from), qf, qr) && IsSameDiagonal(FileOf(from), RankOf(from), kf, kr))
            bishop = from;
        TChessboard& child = NextNodeSlot(node);
        // A refused capture says nothing about q, so it is skipped and does not count against the
        // pattern.
        if (MakeWhiteMove(child, captures[i]) == kMoveRefused)
            continue;
        // A check also ends the search, so a capture that mates does not count as stalemate. The
        // limit of 1 is enough because only zero or non-zero matters.
        if (IsCheckCode(child.blackKingCheck) || CountBlackLegalMoves(child, 1) != 0)
            return kNoSquare;
    }
    // Sharing a diagonal is not enough: q has to lie between the king and the bishop, as with a
    // king on h8, q on f6 and a bishop on c3.
    if (bishop == kNoSquare || !IsSquareStrictlyWithinBox(qf, qr, kf, kr, FileOf(bishop), RankOf(bishop)))
        return kNoSquare;
    return bishop;
}

// White's moves for the sea snake on request, in the bounded list: the evasions in check, else
// each white man's moves from a1 upward.
int ListWhiteMovesBounded(TChessboard& node, TMove (&moves)[kMaxMoves])
{
    if (IsCheckCode(node.whiteKingCheck))
        return GenerateWhiteCheckEvasions(node, moves);
    // Moves are generated into a separate full-size buffer and copied over, so one man's moves
    // cannot run past the end of the list.
    int count = 0;
    TMove piece[kMaxMoves];
    for (int s = 0; s < 64 && count < kMaxMoves; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        // Takes no more than the room left. Once the list is full the loop stops, and moves of men
        // on higher squares are missing from it.
        const int n = std::min<int>(GenerateWhitePieceMoves(node, static_cast<Square>(s), piece), kMaxMoves - count);
        std::copy(piece, piece + n, moves + count);
        count += n;
    }
    return count;
}

// The queen form of step 15.
bool QueenFormApplies(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.whiteQueens != 1 || c.whiteRooks != 0 || c.whiteMaterial >= 22)
        return false;
    // Adds up the blocked black officers of all four kinds, so that it can be compared directly
    // with blackOfficers.
    const int blocked = CountBlockedBlackQueens(node) + CountBlockedBlackRooks(node) + CountBlockedBlackBishops(node) +
        CountBlockedBlackKnights(node);
    // With four or more white officers, the queen included, the form is refused when every black
    // officer is blocked.
    if (c.whiteOfficers >= 4 && blocked >= c.blackOfficers)
        return false;
    // With the black king in a corner and a white minor piece present, only one case goes on: king
    // on a1 or h1, a single bishop and no knight. Even that is refused when the bishop runs on the
    // king's square colour and the king has no flight.
    if (IsBlackKingInCorner(node) && c.whiteBishops + c.whiteKnights > 0) {
        if (node.blackKingRank != 0 || c.whiteKnights != 0 || c.whiteBishops != 1)
            return false;
        const Square bishop = FirstSquareOf(node, WHITE_BISHOP);
        if (bishop != kNoSquare && SquareColour(bishop) == SquareColour(node.BlackKingSquare()) && c.flights == 0)
            return false;
    }
    if (node.IsWhiteToMove() && CanWhitePromoteSafely(node))
        return false;
    // From here until PutPiece the node is without its queen, so no return may be added in
    // between: the caller would get back a changed board.
    const uint8_t queen = TakeOffWhiteQueen(node);
    if (queen == kNoSquare)
        return false;
    int flights;
    {
        // The king is lifted too, so that it does not shield the squares behind it from white line
        // pieces. The inner block ends the lift before the queen goes back.
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        flights = CountBlackKingFlights(node);
    }
    PutPiece(node, queen, WHITE_QUEEN);
    // The flights counted without the queen show how well the other officers hold the king. With
    // three officers, two flights and three white pawns below the king the form is refused; with
    // three flights it applies.
    return !(c.whiteOfficers > 1 && flights < c.whiteOfficers && CountWhitePawnsBelowBlackKing(node) >= 3);
}

}  // namespace

// Answers whether the snake was stored. All four squares are checked before anything is written,
// so a rejected record leaves the node and its thread data untouched.
bool StoreSeaSnake(TChessboard& node, const TSeaSnakeRecord& snake)
{
    if (snake.squares[0] == kNoSquare)
        return false;
    for (uint8_t square : snake.squares)
        if (square >= 64)
            return false;
    TThreadAnalysisData& data = *node.analysisData;
    node.heuristics |= SH_SEASNAKE;
    for (int k = 0; k < 4; ++k)
        data.m_aucSeaSnakeSquares[k] = snake.squares[k];
    data.m_ucSeaSnakeExtra = snake.pieceCode;
    RecomputeKey(node);
    return true;
}

// Looks for a black bishop or queen that alone avoids mate in one and is tied to the long diagonal
// of its cornered king. If leaving is fatal and every capture on its square is stalemate,
// SH_DONTLEAVEMAINDIAGONAL is raised together with safe mode.
void MainDiagonalStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (node.analysisData->m_ucMovableBlackMen > 3)
        return;
    TSquareList listed;
    if (ListBlackPiecesAvoidingMateInOne(node, &listed) != 1 || listed.count != 1)
        return;
    const Square q = listed.squares[0] & 0x3F;
    // Kept in the run even when the diagonal tests below fail.
    run.loneAvoidingPiece = q;
    const int qf = FileOf(q), qr = RankOf(q);
    const PieceCode piece = node.squares[q];
    // The two long diagonals are those where file equals rank, or where both add up to 7: f6 is
    // (5, 5) and f3 is (5, 2). The king must stand in a corner of that same diagonal.
    if ((qf != qr && qf + qr != 7) || (piece != BLACK_BISHOP && piece != BLACK_QUEEN) || !IsBlackKingInCorner(node) ||
        !IsSameDiagonal(qf, qr, node.blackKingFile, node.blackKingRank))
        return;
    if (FindMainDiagonalBishop(node, q) == kNoSquare)
        return;
    node.heuristics |= SH_DONTLEAVEMAINDIAGONAL;
    node.analysisData->m_ucDiagonalPieceSquare = q;
    RaiseSafeMode(node);
    RecomputeKey(node);
}

void SeaSnakeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    // Starting from kNoSquare makes StoreSeaSnake reject the record when the detection fills in
    // nothing.
    TSeaSnakeRecord snake = {{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, 0};
    DetectSeaSnake(node, snake, node.analysisData->m_SeaSnakeRegion);
    StoreSeaSnake(node, snake);
}

// Makes two separate findings: the square lists when DetectSingleQueenMate answers yes, and
// run.singleQueen, which SingleQueenKingsNearStep reads later.
void SingleQueenMateStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    const TSetupCounts& c = run.counts;
    if (DetectSingleQueenMate(node))
        BuildSingleQueenMateLists(node, data.m_aucSingleQueenMateList1, data.m_ucSingleQueenMateCount1,
            data.m_aucSingleQueenMateList2, data.m_ucSingleQueenMateCount2);
    run.singleQueen = false;
    const bool loneQueen = c.whiteOfficers == 1 && c.whiteQueens == 1;
    // Black must have pawns and no officer. White has either a queen as its only officer, or no
    // officer at all but a promotion to come, since that gives it the queen later.
    if (c.blackOfficers == 0 && c.blackPawns > 0 && (loneQueen || (c.whiteOfficers == 0 && run.promotes)))
        run.singleQueen = IsMateSquareFarFromWhiteKing(node, FindSingleQueenMateSquares(node));
    RecomputeKey(node);
}

// Tries two ways to switch the forced-mate search on: fixed type 3 alongside other heuristics, or,
// only when that is not wanted, the parameters picked by ChooseFfmParameters. Too short a task, no
// movable black man, or no black officer that avoids mate in three rules out both.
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
            // The relax count grows with Black's surplus. White 6 against Black 18 gives 3 + 12 =
            // 15 < 18, so 3 when White has no heavy piece, the kings are at distance 2 and there
            // is no flight. White 9 against Black 13 fails the half test, but 9 + 4 = 13 passes
            // the next one and gives 2, if White has at most two officers and the kings are at
            // distance 2.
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
            // The probe stands last because it searches; the cheaper tests before it decide
            // whether it runs at all. When all four hold, the chosen parameters are dropped and
            // the bit stays as it was.
            const bool skip = node.halfMovesLeft > 23 && data.m_bFigureUnblockDynamic == 1 &&
                HasNearlyStuckBlackHeavyPiece(node) && ProbeFfmShortMate(node, 5, true);
            if (!skip) {
                ApplyFfmChoice(node, code);
                node.heuristics |= SH_FINDFORCEDMATE;
            }
        }
    }
    // Reset first, so no value from an earlier set-up survives. The first branch above stores 1 in
    // FfmWithOtherHeuristics, which keeps it out of the preliminary pass.
    data.m_bFfmPreliminaryPass = 0;
    if (HasHeuristic(node, SH_FINDFORCEDMATE) && data.FfmWithOtherHeuristics == -1 && node.halfMovesLeft >= 61 &&
        c.edgeClass <= 1)
        data.m_bFfmPreliminaryPass = 1;
    RecomputeKey(node);
}

void SaveQueenRookStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    // The queen form is tried first; the rook form below is for positions without a white queen,
    // so at most one of them can apply.
    bool save = QueenFormApplies(run);
    if (!save && c.whiteQueens == 0 && c.whiteRooks == 1 && c.whiteBishops + c.whiteKnights <= 1 &&
        BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank) &&
        CountMovableWhitePawnsOnSeventhRank(node) <= 1 && c.blackMaterial >= 18 &&
        CountAdvancedBlackPawns(node, 0) >= 6)
        save = true;
    if (save) {
        node.heuristics |= SH_SAVEQUEENROOK;
        RecomputeKey(node);
    }
}

void PromotedPiecesStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.blackPawns == 0 || !CanLeadingBlackPawnPromoteInTime(node))
        return;
    // The queen bit goes to a White with several officers, or with a queen and at least Black's
    // material. Otherwise a single white officer, or a black queen or rook, selects the figure
    // bit. A White without officers facing only a knight falls through to the queen bit again.
    if (c.whiteOfficers > 1 || (c.whiteQueens > 0 && c.whiteMaterial >= c.blackMaterial))
        node.heuristics |= SH_DONTLETPROMOTEDQUEENMOVE;
    else if (c.whiteOfficers == 1 || c.blackQueens > 0 || c.blackRooks > 0)
        node.heuristics |= SH_DONTLETPROMOTEDFIGUREMOVE;
    else
        node.heuristics |= SH_DONTLETPROMOTEDQUEENMOVE;
    RecomputeKey(node);
}

void BlackKingRecedeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (c.whiteHeavy == 0 && c.blackQueens == 0 && c.blackRooks == 0 && !HasPromotingWhitePawn(node) &&
        c.kingDistance == 2 && c.edgeClass != 0 && CountWhitePawnsInKingBox(node) <= 3 && !run.few) {
        node.heuristics |= SH_DONTRECEDEBLACKKING;
        RecomputeKey(node);
    }
}

// The queen-check probe asks about White's moves, so it runs only with White to move.
void QueenChecksStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TThreadAnalysisData& data = *node.analysisData;
    // The bit needs at least one queen beyond the blocked ones: two queens with one blocked pass
    // as 2 > 1, one blocked queen alone does not.
    if (node.blackQueenCount > data.m_aucBlockedBlackCounts[0])
        node.heuristics |= SH_DONTLETBLACKQUEENCHECKTWICE;
    // A bit that was already set before this step is also put to the probe, and an answer of 0
    // removes it.
    if (node.blackQueenCount > 0 && HasHeuristic(node, SH_DONTLETBLACKQUEENCHECKTWICE) && node.IsWhiteToMove() &&
        AssessBlackQueenChecks(node) == 0)
        node.heuristics &= ~SH_DONTLETBLACKQUEENCHECKTWICE;
    RecomputeKey(node);
}

void KeyFigureListStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (!HasHeuristic(node, SH_KEYWHITEFIGURE))
        return;
    uint8_t list[kMaxBlockedFigures];
    const uint8_t n = std::min<uint8_t>(FindBlockedBlackFigures(node, list, 0), kMaxBlockedFigures);
    // The product is formed before the division: White 10 gives 20 / 3 = 6, so Black needs at
    // least 7 when White has more than two heavy pieces.
    if (n > 0 && (c.whiteHeavy <= 2 || c.blackMaterial > 2 * c.whiteMaterial / 3))
        SetBlockedFigureList(node, n, list);
}

void SingleQueenKingsNearStep(TSetupRun& run)
{
    // Depends on SingleQueenMateStep having run; that step is what sets singleQueen.
    if (run.singleQueen) {
        run.node.heuristics &= ~SH_AREKINGSNEAR;
        RecomputeKey(run.node);
    }
}

void SeaSnakeOnRequestStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (HasHeuristic(node, SH_SEASNAKE) || node.analysisData->m_bSeaSnakeSelected != 1)
        return;
    TMove moves[kMaxMoves];
    const int count = ListWhiteMovesBounded(node, moves);
    bool found = FindSeaSnakeMoves(node, count, moves);
    // The two-move search runs only when the direct one finds nothing and more than 15 half-moves
    // are left.
    if (!found && node.halfMovesLeft > 15)
        found = FindSeaSnakeMovesInTwo(node);
    // A snake found here does not set SH_SEASNAKE. Later steps therefore have to test this field
    // as well as the bit.
    run.seaSnakeFound = found;
}

void PruneTrackedStep(TSetupRun& run)
{
    if (HasHeuristic(run.node, SH_DONTLETFIGUREUNBLOCK))
        PruneTrackedFigures(run.node, kAllTrackedFigures, &run.cache);
}

void SeaSnakeConsequencesStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    if (!HasHeuristic(node, SH_SEASNAKE) && !run.seaSnakeFound)
        return;
    // Loosening the band here also makes the strict-band part of the test for held false, so the
    // replacement below can then come only from the other two bits.
    if (HasHeuristic(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && run.counts.edgeClass == 0)
        data.m_bKingBandStrict = 0;
    node.heuristics &= ~SH_FINDFORCEDMATE;
    const bool held = HasHeuristic(node, SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO) ||
        (HasHeuristic(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && data.m_bKingBandExceptions);
    // A king that is held and has no flight gets the plain band in strict form, without
    // exceptions, in place of the surrounding or two-line rules.
    if (held && !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank)) {
        node.heuristics &= ~(SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO);
        node.heuristics |= SH_DONTLETKINGOUTOFBAND;
        data.m_bKingBandStrict = 1;
        data.m_bKingBandExceptions = 0;
    }
    RecomputeKey(node);
}

void ExclusionStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (HasHeuristic(node, SH_DONTLOSEANYFIGURES))
        node.heuristics &= ~SH_SAVEQUEENROOK;
    // Both bits have to be set for this to act; the figure bit is the one that stays.
    if ((node.heuristics & kPromoted) == kPromoted)
        node.heuristics &= ~SH_DONTLETPROMOTEDQUEENMOVE;
    RecomputeKey(node);
}

void PromotedPieceTrialStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    // A result of 0 drops both promoted bits, and any result but kTrialBothFail keeps them. When
    // both trials fail, a strict king band with edge class 0 is loosened and the trial repeated;
    // with the band no longer strict, a second failure ends the loop.
    while (HasHeuristic(node, kPromoted)) {
        const uint32_t extra = run.counts.blackOfficers > 0 ? (node.heuristics & SH_DONTLETKINGOUTOFBAND) : 0;
        const uint8_t result = TrialHeuristicSetTwoStep(node, PromotedBit(node), extra, &run.cache);
        if (result == 0) {
            node.heuristics &= ~kPromoted;
            RecomputeKey(node);
            break;
        }
        if (result != kTrialBothFail)
            break;
        if (!(HasHeuristic(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict && run.counts.edgeClass == 0))
            break;
        data.m_bKingBandStrict = 0;
        data.m_bKingBandExceptions = 0;
        RecomputeKey(node);
    }
}

// A lone knight guards no promoted figure; many advanced black pawns against a queen, or a
// promotion of White's own, call for the queen checks instead.
void ZugzwangStep(TSetupRun& run)
{
    // The bit is raised only for a problem that has a list of root-move boards with something in
    // it; a null problem, a null list and an empty list all leave the node alone.
    TChessProblem* problem = run.node.problem;
    if (problem && problem->m_pRootMoveBoards && !problem->m_pRootMoveBoards->empty()) {
        run.node.heuristics |= SH_ZUGZWANG;
        RecomputeKey(run.node);
    }
}

void MarkersStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    const TSetupCounts& c = run.counts;
    if (HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK) && IsLoneQueenPawnWallPattern(node) == 0) {
        const bool strictBand = HasHeuristic(node, SH_DONTLETKINGOUTOFBAND) && data.m_bKingBandStrict;
        const bool held =
            HasHeuristic(node, SH_ASSERTBLACKKINGSURROUNDED) || (strictBand && data.m_bBandToSurroundedAllowed);
        // Superior white material is enough by itself. Otherwise White needs a second officer and
        // a king held by the surrounding rule, or by a strict band that may turn into it.
        if ((c.whiteOfficers > 1 && held) || c.whiteMaterial > c.blackMaterial)
            data.m_bBlockedFiguresFound = 1;
    }
    // The mate test runs only if White's activity is not already dominant. Both markers in this
    // step are only raised, never cleared.
    if (HasHeuristic(node, SH_DONTLETPROMOTEDQUEENMOVE) &&
        (IsWhiteActivityDominant(node) || MatesInTwoWithoutBlackRunner(node)))
        data.m_bPromotedQueenRelaxable = 1;
}

void PromotedPieceQueenChecksStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TSetupCounts& c = run.counts;
    if (HasHeuristic(node, SH_DONTLETPROMOTEDFIGUREMOVE) && c.whiteOfficers == 1 && c.whiteKnights == 1 &&
        c.whitePawns == 0) {
        node.heuristics &= ~SH_DONTLETPROMOTEDFIGUREMOVE;
        node.heuristics |= SH_DONTLETPROMOTEDQUEENMOVE;
    }
    // Five or more advanced black pawns, together with a white queen or a white promotion, trade
    // the queen bit for the rule on queen checks. If QueenChecksStep ran after this, its probe
    // could take that rule away again.
    if (HasHeuristic(node, SH_DONTLETPROMOTEDQUEENMOVE) && CountAdvancedBlackPawns(node, 0) >= 5 &&
        (c.whiteQueens > 0 || WillWhitePawnPromote(node))) {
        node.heuristics &= ~SH_DONTLETPROMOTEDQUEENMOVE;
        node.heuristics |= SH_DONTLETBLACKQUEENCHECKTWICE;
    }
    RecomputeKey(node);
}

void MainDiagonalExclusionStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t diagonal = data.m_ucDiagonalPieceSquare, key = data.m_ucKeyWhiteFigureSquare;
    // Equal file and rank distances mean a shared diagonal: c3 and f6 differ by 3 and 3. Both
    // squares are tested against 64 first, since an unset square has no file or rank to compare.
    if (HasHeuristic(node, SH_DONTLEAVEMAINDIAGONAL) && diagonal < 64 && HasHeuristic(node, SH_KEYWHITEFIGURE) &&
        key < 64 && std::abs(FileOf(key) - FileOf(diagonal)) == std::abs(RankOf(key) - RankOf(diagonal)))
        node.heuristics &= ~SH_KEYWHITEFIGURE;
    if (HasHeuristic(node, SH_SINGLEQUEENMATE))
        node.heuristics &= ~(SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS);
    RecomputeKey(node);
}

void SweepingRookStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (!IsSweepingWhiteRookPosition(node))
        return;
    node.heuristics |= SH_SWEEPINGWHITEROOK;
    const uint8_t key = node.analysisData->m_ucKeyWhiteFigureSquare;
    // Being the only rook, or standing on the first rank, ties the key rook to the sweep. Then
    // just one of the two rules survives: the sweep while it is unfinished, the key figure once it
    // is done. With any other key figure both bits stay.
    if (HasHeuristic(node, SH_KEYWHITEFIGURE) && key < 64 && node.squares[key] == WHITE_ROOK &&
        (node.whiteRookCount == 1 || RankOf(key) == 0)) {
        if (IsRookSweepUnfinished(node))
            node.heuristics &= ~SH_KEYWHITEFIGURE;
        else
            node.heuristics &= ~SH_SWEEPINGWHITEROOK;
    }
    RecomputeKey(node);
}

// The second byte of the safe-mode decision asks for the sea-snake rules: they apply when the
// snake was found on request.
void SafeModeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    if (!node.problem || node.problem->m_bQuickModeOff)
        return;
    // Remembered because ShouldForceSafeMode may raise the band bit itself. Only a newly raised
    // band calls for testing the promoted bit together with it, and if that trial fails both
    // promoted bits go.
    const bool bandBefore = HasHeuristic(node, SH_DONTLETKINGOUTOFBAND);
    ShouldForceSafeMode(node, run.seaSnakeFound ? 1 : 0, &run.cache);
    if (!bandBefore && HasHeuristic(node, SH_DONTLETKINGOUTOFBAND) && HasHeuristic(node, kPromoted) &&
        !TrialHeuristicSet(node, PromotedBit(node) | SH_DONTLETKINGOUTOFBAND, &run.cache, 0))
        node.heuristics &= ~kPromoted;
    RecomputeKey(node);
}

void BishopPawnCaseStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    // The marker is written on every call, so an old 1 is cleared. When SH_SAVEQUEENROOK is set
    // already, only the marker changes and no men are added to the blocked list.
    data.m_bSaveQueenRookPawnCase = AreBlackPawnAdvancesCoveredByBishops(node) ? 1 : 0;
    if (!data.m_bSaveQueenRookPawnCase || HasHeuristic(node, SH_SAVEQUEENROOK))
        return;
    node.heuristics |= SH_SAVEQUEENROOK;
    data.m_bSaveQueenRookFlag = 0;
    RecomputeKey(node);
    AddAllBlackFiguresAsBlocked(node);
    AddAllBlackPawnsAsBlocked(node);
}

void TrackedListMarkersStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TThreadAnalysisData& data = *node.analysisData;
    if (!HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK))
        return;
    if (CountBlackPawnsOnTrackedSquares(node) != 0)
        data.m_bTrackedBlackPawn = 1;
    data.m_bTrackedAtRoot = 1;
    // Records the ply at which the list was made, next to the mark that it belongs to the root.
    data.m_usTrackedListPly = node.halfMovesLeft;
    RecomputeKey(node);
}

void ForcedExchangeStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    TChessboard* exchange = FindForcedExchangeLine(node);
    if (!exchange)
        return;
    // The exchange lives in the thread's node slots: read what is needed of it before anything
    // else writes them, and keep nothing.
    const Square recapture = exchange->lastMove.to;
    const Square capture = exchange->parent ? exchange->parent->lastMove.to : kNoSquare;
    if (!HasHeuristic(node, SH_KEYWHITEFIGURE)) {
        DetectKeyWhiteFigure(*exchange);
        // The bit was found on the exchange's board and has to be carried over to the node. It is
        // not when the key figure stands where the capture landed.
        if (HasHeuristic(*exchange, SH_KEYWHITEFIGURE) && capture != node.analysisData->m_ucKeyWhiteFigureSquare) {
            node.heuristics |= SH_KEYWHITEFIGURE;
            RecomputeKey(node);
        }
    }
    uint8_t list[kMaxBlockedFigures];
    uint8_t n = std::min<uint8_t>(FindBlockedBlackFigures(*exchange, list, 0), kMaxBlockedFigures);
    if (n == 0)
        return;
    // The man on the recapture square arrived there with the exchange's last move, so on the
    // node's own board it is not there yet. A list of d5, e6, f7 with a recapture on e6 becomes
    // d5, f7 and n = 2.
    n = static_cast<uint8_t>(std::remove(list, list + n, recapture) - list);
    if (HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK)) {
        // A refused square (full list, listed already) leaves the others to be tried.
        for (uint8_t i = 0; i < n; ++i)
            AddBlockedFigure(node, list[i]);
    } else {
        SetBlockedFigureList(node, n, list);
    }
}

void AllFiguresBlockedStep(TSetupRun& run)
{
    TChessboard& node = run.node;
    // All tests must pass before every black figure is declared blocked: key figure and blocked
    // list present, no snake by bit or on request, more than one white officer, no useful officer
    // move, and at least two black pieces that avoid mate in one.
    if (!HasHeuristic(node, SH_KEYWHITEFIGURE) || !HasHeuristic(node, SH_DONTLETFIGUREUNBLOCK) ||
        HasHeuristic(node, SH_SEASNAKE) || run.seaSnakeFound || run.counts.whiteOfficers <= 1 ||
        HasUsefulWhiteOfficerMove(node) != 0 || CountBlackPiecesAvoidingMateInOneCapped(node) <= 1)
        return;
    AddAllBlackFiguresAsBlocked(node);
    // The list was filled without regard to single figures, so pruning has to come after it.
    PruneTrackedFigures(node, kAllTrackedFigures, &run.cache);
    RaiseSafeMode(node);
}
