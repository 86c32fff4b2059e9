/*
 * Readies the root for the search by trimming White's first moves, scoring them, setting the
 * heuristics and ordering the list. PreAnalyseRootMoves drives this. A position without a possible
 * mate ends it at once; otherwise a saved tablebase answer may shorten the list, the remaining
 * moves are scored, and the score maps feed both the heuristic set-up and the ordering. The stages
 * pass their results on through the node, the problem and the thread's analysis data, so their
 * sequence matters.
 */
#include "solve/root_preanalysis.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/ordering/zugzwang_moves.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/king_route_probes.h"
#include "heuristics/setup/other_heuristics_setup.h"
#include "heuristics/setup/prepare_heuristics.h"
#include "heuristics/setup/sea_snake_detection.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "solve/engine_context.h"
#include "solve/global_register_bit.h"
#include "solve/root_order.h"
#include "tablebase/saved_tablebase_data.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black has only its king, White its king and bishops all on squares of one colour (or none).
bool NoMateIsPossible(const TChessboard& node)
{
    // One black man beside the king is enough to answer false, since it can block a flight square
    // and make mate possible even against little material.
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
            node.blackPawnCount !=
        0)
        return false;
    if (node.whiteQueenCount + node.whiteRookCount + node.whiteKnightCount + node.whitePawnCount != 0)
        return false;
    // Bit 0 and bit 1 stand for the two square colours. Bishops on c1 and f1 give 1 | 2 = 3, so
    // mate stays possible; bishops on one colour give 1 or 2, and a bare king gives 0.
    int colours = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (node.squares[sq] == WHITE_BISHOP)
            colours |= 1 << SquareColour(static_cast<Square>(sq));
    return colours != 3;
}

uint8_t MaterialTotal(int q, int r, int b, int n, int p)
{
    // A full starting army gives 9 + 10 + 12 + 8 = 39. Nine queens with the other starting pieces
    // give 103, which still fits the byte.
    return static_cast<uint8_t>(9 * q + 5 * r + 3 * (b + n) + p);
}

int LichessLevelOf(const TChessboard& node)
{
    // A level of 0 or less in the problem falls back to the options, so with 0 here and 2 there
    // the answer is 2.
    const TChessProblem* problem = node.problem;
    return problem && problem->m_shLichessLevels > 0 ? problem->m_shLichessLevels : NodeOptions(node).LichessLevels;
}

// The sea-snake order: the candidates of GenerateWhiteCandidates first, every other move after them.
uint8_t SeaSnakeOrder(TChessboard& node, uint8_t count, TMove* moves, const TRootMoveTable& scores)
{
    PrepareSeaSnakeRegion(node);
    // The generator writes its candidates over `moves`, so the incoming list is set aside first
    // for the merge below.
    TMove copy[kMaxMoves];
    std::copy(moves, moves + count, copy);
    uint8_t out[2] = {0, 0};
    GenerateWhiteCandidates(node, out, moves);
    int c = out[0];
    const int candidates = c;
    // A candidate that is also in the incoming list takes the incoming entry; the others are
    // appended in their old order. Incoming A B C with candidates C D becomes C D A B. Once the
    // array is full, further moves are dropped.
    for (uint8_t i = 0; i < count; ++i) {
        const auto found = std::find_if(moves, moves + candidates, [&](const TMove& m) { return m.Equals(copy[i]); });
        if (found != moves + candidates)
            *found = copy[i];
        else if (c < kMaxMoves)
            moves[c++] = copy[i];
    }
    // Only the score field changes here, not the order. The lookup throws for a move that no group
    // holds, so the score map must cover the whole merged list.
    for (int i = 0; i < c; ++i)
        moves[i].score = static_cast<uint8_t>(GetAnswerCountFromMap(moves[i], scores));
    return static_cast<uint8_t>(c);
}

}  // namespace

int32_t GetAnswerCountFromMap(const TMove& move, const TRootMoveTable& scores)
{
    // Only the low five flag bits take part in the match, so moves that differ in the higher bits
    // count as the same. The first matching group in map order wins.
    for (const auto& [score, group] : scores)
        for (const TMove& m : group)
            if (m.from == move.from && m.to == move.to && (m.flags & 0x1F) == (move.flags & 0x1F))
                return score;
    throw MessageException("Error in GetAnswerCountFromMap!");
}

uint8_t TablebaseFilterRootMoves(const TChessboard& node, TMove* moves, uint8_t count, const TTablebaseScoreMap& scores)
{
    std::set<TTablebaseScoredMove> keep;
    // With 5 half-moves left, a win in 5 stays and a win in 7 goes, because it would come too late
    // for the task.
    for (const auto& [s, group] : scores)
        if (s == kTablebaseWinUnknownDistance || s == -32768 || (s > 0 && s <= node.halfMovesLeft))
            keep.insert(group.begin(), group.end());
    const auto kept = [&](const TMove& m) {
        return keep.count(TTablebaseScoredMove{m.from, m.to, m.Promotion(), 0}) != 0;
    };
    // An answer that names none of the list's moves removes nothing: the list must not empty.
    if (std::none_of(moves, moves + count, kept))
        return count;
    // The stable partition keeps the survivors in their former order. The dropped moves remain in
    // the array behind the new count, where callers must not read them.
    const TMove* end = std::stable_partition(moves, moves + count, kept);
    return static_cast<uint8_t>(end - moves);
}

void PrepareSeaSnakeRegion(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    // A square of 64 or more means that no snake is set. An entry already cached for this node and
    // pair also ends the call, leaving the lists and the region square set as they are.
    const Square s1 = data.m_aucSeaSnakeSquares[0];
    const Square s2 = data.m_aucSeaSnakeSquares[1];
    KingRegionCache* cache = RegionCacheOf(node.problem);
    if (s1 >= 64 || s2 >= 64 || !cache || cache->Find(node, s1, s2))
        return;
    // The lists, when the heuristic settings ask for them.
    TSquareList lists[kSeaSnakeRegionLists] = {};
    // Stays empty when the lists are not asked for, and the store at the end then empties the
    // problem's region square set too.
    TSquareList64 squares{};
    if (data.m_bSeaSnakeNoPendulumList) {
        TSeaSnakeRecord classifiedSnake{{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, kNoSquare};
        TSquareList classified[kSeaSnakeLists] = {};
        uint8_t steps = 0;
        ClassifySeaSnakeChain(node, classifiedSnake, classified, steps);
        BuildSeaSnakeLists(classified, lists, squares);
        data.m_SeaSnakeSquareList = lists[0];
    }
    // The table, file by file from a1.
    const TSeaSnakeRecord record = SeaSnakeRecordOf(node);
    // The attack test comes first, so the route probe runs only for squares Black does not attack.
    // The probe reads lists[1], which must therefore be built before this loop.
    uint8_t table[64];
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank)
            table[MakeSquare(file, rank)] = !IsSquareAttackedByBlack(node, file, rank) &&
                    ProbeWhiteKingRouteRung2(node, file, rank, record, &lists[1], nullptr)
                ? kRegionOpen
                : kRegionClosed;
    // Cache the region.
    cache->InsertOrUpdate(node, table, s1, s2, data.m_aucSeaSnakeSquares[2], RouteCache{});
    node.problem->m_RegionSquareSet = squares;
}

bool ApplyGivenRootSet(TChessboard& node)
{
    const TChessProblem* problem = node.problem;
    if (!problem || !problem->m_bRootSetGiven)
        return false;
    // The given flag decides, not the value, so a given set of 0 also replaces the node's
    // heuristics. The key is computed from the node and has to follow this assignment.
    node.heuristics = problem->m_nGivenRootSet;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
        // The root's blocked figures become the list, as the heuristic set-up makes it.
        uint8_t list[kMaxBlockedFigures];
        const uint8_t n = std::min<uint8_t>(FindBlockedBlackFigures(node, list, 0), kMaxBlockedFigures);
        SetBlockedFigureList(node, n, list);
    }
    return true;
}

// Answers 0 both when no mate is possible and when the heuristics prompt is cancelled; the latter
// also raises a stop. `solutions` stays 0 unless the call gets as far as OrderRootMoves.
uint8_t PreAnalyseRootMoves(TChessboard& node, uint8_t count, TMove* moves, uint8_t& solutions)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem* problem = node.problem;
    // The flag and the nesting counter are put back on every exit.
    struct Bracket {
        TThreadAnalysisData& data;
        uint8_t flag;
        ~Bracket()
        {
            data.m_bRootPreanalysisFlag = flag;
            --data.m_ucRootPreanalysisNesting;
        }
    } bracket{data, data.m_bRootPreanalysisFlag};
    // The bracket has already copied the old flag, so this line and the increment must stay below
    // it. Restoring the copy instead of clearing the flag keeps an outer call's value intact.
    data.m_bRootPreanalysisFlag = 1;
    ++data.m_ucRootPreanalysisNesting;
    solutions = 0;
    // Guards both the clearing here and the set-up further down. The two must agree, or a
    // snapshot's heuristics would be lost or rebuilt.
    const bool keptHeuristics = problem && problem->m_bWhiteAnalysis && problem->m_bSnapshotApplied;

    // Clear the heuristics unless kept.
    if (!keptHeuristics) {
        node.heuristics = 0;
        node.heuristicsKey = 0;
        node.colourMode = 0;
        data.m_ucTrackedFigureCount = 0;
        data.m_ucTrackedFigureAux = 0;
        data.m_ucTrackedFigureCount = FindBlockedBlackFigures(node, data.m_aucTrackedFigureSquares, 0);
    }
    // No mate possible.
    if (NoMateIsPossible(node))
        return 0;
    // The tablebase stage.
    if (LichessLevelOf(node) > 0) {
        SettleGlobalRegisterBit(node, TRegisterBitRule::TablebaseStage);
        // SolveProblem sets this for a second search after the shortened list gave no solution;
        // the filter is then skipped and every first move is searched.
        const bool cutOff = problem && problem->m_bRootTablebaseCutOff;
        if (!(node.stateFlags & SF_GLOBALREGISTER) && MenOnBoard(node) <= 7 && !cutOff)
            if (const std::optional<TTablebaseReply> reply = FindSavedTablebaseReply(node)) {
                TTablebaseScoreMap scores;
                if (TablebaseMovesByScore(&*reply, scores, node)) {
                    const uint8_t kept = TablebaseFilterRootMoves(node, moves, count, scores);
                    if (problem && kept < count)
                        problem->m_bRootTablebaseCut = 1;
                    count = kept;
                }
            }
    }
    // The order's material inputs.
    TRootOrderInputs order;
    order.whiteMaterial = MaterialTotal(node.whiteQueenCount, node.whiteRookCount, node.whiteBishopCount,
        node.whiteKnightCount, node.whitePawnCount);
    order.blackMaterial = MaterialTotal(node.blackQueenCount, node.blackRookCount, node.blackBishopCount,
        node.blackKnightCount, node.blackPawnCount);
    if (problem) {
        problem->m_byWhiteMaterialTotal = order.whiteMaterial;
        problem->m_byBlackMaterialTotal = order.blackMaterial;
    }
    // A safe promotion.
    order.safePromotion = FindSafePromotion(node);
    // The scoring inputs.
    TRootScoringInputs in;
    in.blackReach = CountBlackReachNearBlackKing(node);
    in.whiteReach = CountWhiteReachNearBlackKing(node);
    in.whiteHeavy = static_cast<uint8_t>(node.whiteRookCount + node.whiteQueenCount);
    // With a task of 7 half-moves, 7 left gives move 1 and 3 left gives (7 - 3) / 2 + 1 = 3.
    in.moveNumber = static_cast<int16_t>((node.taskHalfMoves - node.halfMovesLeft) / 2 + 1);
    // The emptiness test protects the read of the last key. If that key is 2, the indications
    // apply at moves 1 and 2 but not at move 3.
    if (problem && !problem->m_sortIndications.empty() && data.m_ucQuickerMateNesting == 0)
        in.sortIndications = problem->m_sortIndications.rbegin()->first >= in.moveNumber;
    // Score the candidates.
    TRootScoreMaps maps;
    // Runs after the tablebase filter, so removed moves cost no scoring, and before the heuristic
    // set-up, which reads maps.answers.
    ScoreRootCandidates(node, moves, count, in, maps);
    // The root position's own record.
    if (problem && (!problem->m_pRootMoveBoards || problem->m_pRootMoveBoards->empty())) {
        CandidateRecord record;
        // The empty move stands for the root position itself, with no move made.
        record.m_Move = TMove{};
        PrepareRootCandidate(node, record, in.quick);
        if (record.m_bBlockade)
            problem->RememberZugzwangCandidate(node, TMove{}, record.m_BlockadeSquares);
    }
    // Prepare the heuristics unless kept.
    if (!keptHeuristics) {
        const uint16_t word = PrepareHeuristics(node, maps.answers);
        node.stateFlags = (node.stateFlags & ~SF_LOWER_HALF) | word;
        // Comes after PrepareHeuristics so that a caller's own set has the last word over the
        // prepared one.
        ApplyGivenRootSet(node);
        if (problem && problem->m_bWhiteAnalysis) {
            const TRelaxationSteps steps = SetUpEngineContext(node, false);
            problem->m_ullProgressCount.exchange(0);
            problem->m_fProgressPercent.exchange(0.0f);
            // Three relaxation steps with the second pass on give 3 + 1 + 1 = 5 passes to count
            // towards.
            problem->m_ullProgressTotal.store(steps.steps + 1 + (data.m_bRunPass2 ? 1 : 0), std::memory_order_relaxed);
        }
    }
    // Settle the register bit.
    SettleGlobalRegisterBit(node);
    // Ask for the heuristics when wanted.
    if (problem && (problem->Options().PromptHeuristics || problem->m_bAskHeuristicsOnce)) {
        // Cleared before the callback so that the question comes once. SolveProblem keeps its own
        // copy and puts it back when it repeats the run with another thread count.
        problem->m_bAskHeuristicsOnce = 0;
        if (problem->m_pfnReport) {
            // Starting at 0 makes a callback that leaves the answer untouched count as a cancel.
            // Without a callback the analysis simply goes on.
            int answer = 0;
            const THeuristicsPromptRequest request{&node, count, moves, &answer};
            problem->m_pfnReport(problem, &request);
            if (answer != 1) {
                // A cancelled dialog stops the solve as the Stop command does.
                problem->m_ctl.m_bStopRequested.store(1, std::memory_order_relaxed);
                problem->m_ctl.StopAll();
                return 0;
            }
        }
    }
    // Zugzwang return targets.
    std::set<TMove, TMoveSetLess> targets;
    if (problem && HasZugzwangReturnWildcard(*problem)) {
        TMove found[kMaxMoves];
        const uint8_t n = CollectMovesTowardTargetPositions(node, found);
        targets.insert(found, found + n);
    }
    // Sea-snake moves.
    bool seaSnakeNow = false;
    // Fifteen half-moves are a mate in eight. The search in two runs only when the direct one
    // finds nothing.
    if (!(node.heuristics & SH_SEASNAKE) && data.m_bSeaSnakeSelected && node.halfMovesLeft >= 15 &&
        (FindSeaSnakeMoves(node, count, moves) || FindSeaSnakeMovesInTwo(node))) {
        SetNodeHeuristics(node, node.heuristics | SH_SEASNAKE);
        if (node.heuristics & SH_KEYWHITEFIGURE)
            SetNodeHeuristics(node, node.heuristics & ~SH_KEYWHITEFIGURE);
        if (node.heuristics & SH_FINDFORCEDMATE)
            SetNodeHeuristics(node, node.heuristics & ~SH_FINDFORCEDMATE);
        // The key is computed last, once the two heuristics that give way to the sea snake are out
        // of the set.
        node.heuristicsKey = ComputeHeuristicsKey(node);
        seaSnakeNow = true;
    }
    // Reached, for example, when the thread's found flag is up but fewer than 15 half-moves are
    // left, so the heuristic was not added above.
    if (!(node.heuristics & SH_SEASNAKE) && data.m_bSeaSnakeFound) {
        node.stateFlags |= SF_SAFEMODE;
        if (problem)
            problem->m_bQuickModeOff.store(!problem->Options().QuickMode || (problem->m_wFlags & PF_SAFEMODE) ? 1 : 0);
    }
    // The sea-snake order, else the standard one.
    if ((node.heuristics & SH_SEASNAKE) && !(problem && !problem->m_setSeaSnakeMoves.empty()))
        return SeaSnakeOrder(node, count, moves, maps.score);
    // This path also serves a node with the sea-snake heuristic when the problem already holds
    // sea-snake moves. The inputs only point to the local maps and targets, so they must not be
    // kept after the call.
    order.maps = &maps;
    order.zugzwangTargets = &targets;
    order.seaSnakeFoundNow = seaSnakeNow;
    order.sortIndications = in.sortIndications;
    order.moveNumber = in.moveNumber;
    // The maps die with the call; the bracket restores the flag and the counter.
    return OrderRootMoves(node, count, moves, order, solutions);
}
