/*
 * Gives White's moves their preliminary keys, sorts them with the best first and returns how many
 * go on. RunPreliminaryPass walks the list, refilling the one candidate record in the context for
 * each evaluated move, and repeats the walk once if scoring asks for it. FinishPreliminaryPass
 * then works on the complete keys: it removes the bias, sorts, settles ties and cuts the list or
 * hands it to the final pass. The count of discarded moves kept during the walk tells it how many
 * entries are still live.
 */
#include "heuristics/ordering/preliminary_pass.h"

#include <algorithm>
#include <cstdlib>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/line_assessment.h"
#include "heuristics/ordering/preliminary_indications.h"
#include "heuristics/ordering/preliminary_keys.h"
#include "heuristics/position/long_diagonals.h"
#include "threads/thread_analysis_data.h"

namespace {

uint8_t WhiteWasInCheckArgument(const TChessboard& node, const TOrderingContext& ctx)
{
    return IsWhiteInCheck(node) && !ctx.m_bWhiteInCheckCapture ? 1 : 0;
}

void SwapMoves(TMove* a, TMove* b) { std::swap(*a, *b); }

// The candidate record as the pass fills it before each evaluation.
void PrepareCandidate(TCandidateAnalysis& rec, const TOrderingContext& ctx, const TMove& move)
{
    // The reset must come first: the record still holds the previous move's results, and resetting
    // later would wipe the fields set here.
    rec.Reset();
    rec.m_Move = move;
    rec.m_bNearKing = ctx.m_bSafeCheck ? 1 : 0;
    rec.m_ucSeventhRankPawn = ctx.m_ucSeventhRankPawn;
    rec.m_shMaterialBalance = ctx.m_shPressureScore;
}

}  // namespace

// Keys 0 and 1 both end at 0, because a 0 is left alone rather than taken below zero. A dropped
// 255 becomes 254, so afterwards the live moves are known by their count and no longer by that
// key.
void RemovePreliminaryBias(TMove* moves, int count)
{
    for (int i = 0; i < count; ++i)
        if (moves[i].score != 0)
            --moves[i].score;
}

// Needs a sorted list. It returns the length of the run of equal keys at the head, or 0 when the
// run is shorter than 6 or its key is below 5: six 7s followed by a 9 give 6, while five 7s or ten
// 4s give 0.
int LeadingTieGroup(const TMove* moves, int live)
{
    if (live < 6 || moves[0].score < 5)
        return 0;
    int n = 1;
    while (n < live && moves[n].score == moves[0].score)
        ++n;
    return n >= 6 ? n : 0;
}

// Needs a sorted list of at least two moves. True tells the caller to end the ordering at once; a
// swap of the two moves still returns false, so the later steps run as usual.
bool ReorderQueenPair(TChessboard& node, TMove* moves, int count, int live)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Near the edge, not in a corner.
    if ((kf == 0 || kf == 7) && (kr == 0 || kr == 7))
        return false;
    if (EdgeDistance(kf) + EdgeDistance(kr) > 2)
        return false;
    // Both targets off the edge.
    const TMove& a = moves[0];
    const TMove& b = moves[1];
    auto inner = [](Square s) { return FileOf(s) >= 1 && FileOf(s) <= 6 && s >= 9 && s <= 54; };
    if (!inner(a.to) || !inner(b.to))
        return false;
    // One queen, one key.
    if (a.from != b.from || node.squares[a.from] != WHITE_QUEEN || a.score != b.score)
        return false;
    // Two live moves: a third entry no greater than the second ends the step.
    if (live == 2) {
        // A missing third entry counts as greater, so a list of just two moves goes on to the
        // comparison.
        const bool thirdGreater = count < 3 || moves[2].score > b.score;
        if (!thirdGreater)
            return true;
    }
    // Queen and bishop alone under SH_FINDFORCEDMATE.
    if (!(node.heuristics & SH_FINDFORCEDMATE) || node.whitePawnCount != 0 || node.whiteQueenCount != 1 ||
        node.whiteBishopCount != 1 || node.whiteRookCount + node.whiteKnightCount != 0)
        return false;
    // Both targets at the king's distance.
    const int d = node.BlackKingEdgeDistance() == 0 ? 2 : 1;
    // File and rank steps are added here, unlike a king distance: a diagonal neighbour is at 2.
    auto dist = [&](Square s) { return std::abs(FileOf(s) - kf) + std::abs(RankOf(s) - kr); };
    if (dist(a.to) != d || dist(b.to) != d)
        return false;
    const int cf = ClampToInnerLine(static_cast<uint8_t>(kf)), cr = ClampToInnerLine(static_cast<uint8_t>(kr));
    const int first = CountWeakSquaresOnRay(node, cf, cr, FileOf(a.to) - cf, RankOf(a.to) - cr);
    const int second = CountWeakSquaresOnRay(node, cf, cr, FileOf(b.to) - cf, RankOf(b.to) - cr);
    // The target whose ray crosses fewer weak squares goes first, and a tie keeps the order. Both
    // keys are equal, so the swap leaves the list sorted.
    if (first > second)
        SwapMoves(&moves[0], &moves[1]);
    return false;
}

int FinishPreliminaryPass(TChessboard& node, TOrderingContext& ctx, TMove* moves)
{
    const int count = ctx.m_nCount;
    // Bias removal.
    if (ctx.m_bBias && !ctx.m_bIndicationKey && count > 0)
        RemovePreliminaryBias(moves, count);
    // Live moves.
    const int live = static_cast<uint8_t>(count - ctx.m_ucDiscarded);
    // First sort.
    std::qsort(moves, static_cast<size_t>(count), sizeof(TMove), CompareMoveKeysUnsigned);
    // The remembered move, or the queen pair.
    if (live >= 2) {
        // In a sorted list a second key of 0 means the first is 0 too. The remembered move is
        // therefore only brought forward among equals for the best key, and the queen pair is not
        // tried in that case.
        if (moves[1].score == 0 && ctx.m_bRemembered) {
            for (int i = 1; i < live && moves[i].score == 0; ++i)
                if (moves[i].Equals(ctx.m_RememberedMove)) {
                    SwapMoves(&moves[0], &moves[i]);
                    break;
                }
        } else if (ReorderQueenPair(node, moves, count, live)) {
            return CutWorstWhiteMoves(node, live);
        }
    }
    // Tie re-evaluation.
    if (const int n = LeadingTieGroup(moves, live); n > 0) {
        const bool sweeping = (node.heuristics & SH_SWEEPINGWHITEROOK) != 0;
        const uint8_t quick = node.halfMovesLeft <= 41 && ctx.m_ucSeventhRankPawn == kNoSquare ? 1 : 0;
        const uint8_t pinned = ctx.m_PinnedFigures.count != 0 ? 1 : 0;
        const uint8_t inCheck = WhiteWasInCheckArgument(node, ctx);
        // The start values lie outside the byte range, so the first result replaces both.
        int lowest = 256, highest = -1;
        for (int i = 0; i < n; ++i) {
            TCandidateAnalysis& rec = ctx.m_Candidate;
            PrepareCandidate(rec, ctx, moves[i]);
            if (sweeping)
                EvaluateWhiteCandidateNoRegisterForSort(node, rec, quick, pinned, 0, inCheck);
            else
                EvaluateWhiteCandidateForSort(node, rec, quick, pinned, 0, inCheck);
            // Within the group the risk count replaces the key. These values are not on the scale
            // of the remaining keys, so only the first n entries are sorted again.
            moves[i].score = rec.m_ucRiskCount;
            rec.m_pSingleDefences.reset();
            lowest = std::min<int>(lowest, moves[i].score);
            highest = std::max<int>(highest, moves[i].score);
        }
        // When all results agree the sort is skipped, as qsort may rearrange equal entries.
        if (lowest != highest)
            std::qsort(moves, static_cast<size_t>(n), sizeof(TMove), CompareMoveKeysUnsigned);
    }
    // Keys that do not separate the moves of a nearly bare position go on to the final pass.
    const int officers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount +
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    // The share is a whole-number division: with 20 live moves, more than 14 in a row must have
    // the same key. Officers leave out kings and pawns.
    if (live > 15 && officers <= 3 && LongestRunOfEqualKeys(moves, live) > live * 7 / 10 &&
        !IsCheckingWhiteMove(node, moves[0]))
        return RunFinalPass(node, ctx, moves);
    // Early return.
    return CutWorstWhiteMoves(node, live);
}

int RunPreliminaryPass(TChessboard& node, TOrderingContext& ctx, TMove* moves, uint8_t& forcingMoves)
{
    const bool sweeping = (node.heuristics & SH_SWEEPINGWHITEROOK) != 0;
    const uint8_t pinned = ctx.m_PinnedFigures.count != 0 ? 1 : 0;
    const uint8_t inCheck = WhiteWasInCheckArgument(node, ctx);
    // Kept so that a restart can take back the forcing marks counted in the abandoned walk.
    const uint8_t forcingAtStart = forcingMoves;
    bool restarted = false;
    for (;;) {
        ctx.m_ucDiscarded = 0;
        bool restart = false;
        for (int i = 0; i < ctx.m_nCount && !restart; ++i) {
            TMove& move = moves[i];
            // Key-figure test.
            if (IsKeyFigureMoveRefused(node, ctx, move)) {
                // At the task root a refused move gets its own score and is not counted as
                // discarded, so it stays within the live count.
                if (IsTaskRoot(node)) {
                    move.score = kDroppedMoveScore;
                } else {
                    move.score = kPreliminaryDropped;
                    ++ctx.m_ucDiscarded;
                }
                continue;
            }
            // The evaluation.
            TCandidateAnalysis& rec = ctx.m_Candidate;
            PrepareCandidate(rec, ctx, move);
            const uint16_t d = sweeping
                ? EvaluateWhiteCandidateNoRegister(node, rec, ctx.m_bQuickEvaluation ? 1 : 0, pinned, 0, inCheck)
                : EvaluateWhiteCandidate(node, rec, ctx.m_bQuickEvaluation ? 1 : 0, pinned, 0, inCheck);
            if (d == kCandidateIllegal) {
                move.score = kPreliminaryDropped;
                ++ctx.m_ucDiscarded;
                // The evaluation may have left defences in the record, and this path never reaches
                // the scoring step.
                rec.m_pSingleDefences.reset();
                continue;
            }
            // A restart ends the inner loop through its condition, leaving the remaining moves
            // unvisited until the second walk.
            restart = ScorePreliminaryMove(node, ctx, move, d, forcingMoves) == PreliminaryVisit::Restart;
        }
        // One repeat is the limit, so the loop ends after the second walk whatever it answers.
        if (!restart || restarted)
            break;
        // The corner net starts the pass again: each move is marked and counted once.
        restarted = true;
        forcingMoves = forcingAtStart;
        for (int i = 0; i < ctx.m_nCount; ++i)
            moves[i].flags &= static_cast<uint8_t>(~kForcingMark);
    }
    return FinishPreliminaryPass(node, ctx, moves);
}
