#include "shell/white_analysis_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "board/heuristics_key.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/make_move_steps.h"
#include "board/pawn_ending_tests.h"
#include "board/promotion_tests.h"
#include "board/setup.h"
#include "board/setup_patterns.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/task_start_position.h"
#include "platform/run_clock.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "problems/program_options.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "shell/heuristics_prompt.h"
#include "shell/main_solve_thread.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/engine_context.h"
#include "solve/global_register_bit.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "solve/white_move_analysis.h"
#include "solve/window_analysis.h"
#include "solve/window_helpers.h"
#include "threads/thread_analysis_data.h"

using namespace shell;

std::vector<uint16_t> WhiteAnalysisDepthPlan(uint16_t n, int16_t s, bool snapshotApplied, bool thirteenAllowed)
{
    std::set<uint16_t> plan{n};
    if (n > 1)
        plan.insert(1);
    if (s > 0 && s < n)
        plan.insert(static_cast<uint16_t>(s));
    if (n >= 5) {
        plan.insert(3);
        const uint16_t limits[][2] = {{5, 7}, {7, 10}, {9, 12}, {11, 14}};
        for (const auto& [depth, least] : limits) {
            if (n < least)
                break;
            plan.insert(depth);
        }
    }
    if (n >= 16 && (!snapshotApplied || s < 1) && thirteenAllowed)
        plan.insert(13);
    return {plan.begin(), plan.end()};
}

namespace {

enum class TVerdict : uint8_t { Key0, GiveUp, Value };

bool IsBoardEdge(Square s) { return IsEdgeSquare(s); }

// The short-mate probe of the material rules on a position with White to move.
bool ShortMateProbe(TChessboard& position) { return ProbeMateWithinThreeHalfMoves(position); }

// The material rules for the position `p` after White's move and Black's reply; `captured`
// when either of the two moves captured.
TVerdict MaterialVerdict(TChessboard& p, bool captured)
{
    const int minors = p.whiteBishopCount + p.whiteKnightCount;
    // Heavy pieces or three minors: give up.
    if (p.whiteQueenCount != 0 || p.whiteRookCount != 0 || minors > 2)
        return TVerdict::GiveUp;
    // No minor piece.
    if (minors == 0) {
        if (p.whitePawnCount == 0 || AreWhitePawnsTooSlow(p))
            return TVerdict::Key0;
        return TVerdict::GiveUp;
    }
    const Square king = p.BlackKingSquare();
    const bool edge = IsBoardEdge(king);
    // Two knights.
    if (p.whiteKnightCount == 2) {
        if (p.whitePawnCount != 0 || p.blackPawnCount != 0)
            return TVerdict::GiveUp;
        const int blackMinors = p.blackBishopCount + p.blackKnightCount;
        const int officers = blackMinors + p.blackRookCount + p.blackQueenCount;
        if (officers == 0)
            return !edge || !captured ? TVerdict::Key0 : TVerdict::GiveUp;
        if (blackMinors != 0)
            return TVerdict::GiveUp;
        if (!edge)
            return TVerdict::Key0;
        if (p.blackRookCount == 0)
            return IsMateInOne(p) ? TVerdict::GiveUp : TVerdict::Key0;
        return ShortMateProbe(p) ? TVerdict::GiveUp : TVerdict::Key0;
    }
    // Two other minors: give up.
    if (minors == 2)
        return TVerdict::GiveUp;
    // One minor piece without pawns.
    if (p.whitePawnCount != 0)
        return TVerdict::GiveUp;
    if (p.whiteBishopCount == 1) {
        const int beside = CountBlackKingNeighbours(p);
        if (beside == 0)
            return TVerdict::Key0;
        if (IsCorner(king) || beside >= 2 || king == MakeSquare(1, 7) || king == MakeSquare(6, 7))
            return TVerdict::GiveUp;
        return TVerdict::Key0;
    }
    const int file = p.blackKingFile;
    if ((file == 0 || file == 7) && HasBlackPawnOnFile(p, file))
        return TVerdict::GiveUp;
    const int men = p.blackPawnCount + p.blackBishopCount + p.blackKnightCount + p.blackRookCount + p.blackQueenCount;
    if (men <= 1)
        return TVerdict::Key0;
    if (p.blackPawnCount != 0)
        return TVerdict::GiveUp;
    int score = CountBlackKingNeighbours(p);
    if (edge)
        score += 3;
    if (IsCorner(king))
        score += 2;
    const int limit = KingDistance(p.WhiteKingSquare(), king) <= 2 ? 4 : 5;
    return score < limit ? TVerdict::Key0 : TVerdict::GiveUp;
}

// One position after a White move and a Black reply: its value from the precalculated data, or
// the material rules' verdict.
TVerdict JudgeReply(TChessboard& p, bool captured, uint16_t& value)
{
    if (AreCastlingAndEnPassantImpossible(p)) {
        TGlobalRegisterManager& manager = GlobalRegisterManager();
        TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, p));
        if (use.Get()) {
            p.stateFlags |= SF_GLOBALREGISTER;
            value = use.Get()->IsMateByIndex(p);
            if (value == 0)
                return TVerdict::Key0;
            if (value != kUnknownMate)
                return TVerdict::Value;
            return TVerdict::GiveUp;
        }
        p.stateFlags &= ~SF_GLOBALREGISTER;
    }
    return MaterialVerdict(p, captured);
}

}  // namespace

bool JudgeWhiteMovesWithoutSearch(TChessboard& node, TMateLengthGroups& groups)
{
    // Only the single-queen heuristic stays while the judgement runs.
    const uint32_t savedSet = node.heuristics;
    const int32_t savedKey = node.heuristicsKey;
    node.heuristics &= SH_SINGLEQUEENMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    struct TRestore {
        TChessboard& m_rNode;
        uint32_t m_uiSet;
        int32_t m_nKey;
        ~TRestore()
        {
            m_rNode.heuristics = m_uiSet;
            m_rNode.heuristicsKey = m_nKey;
        }
    } restore{node, savedSet, savedKey};

    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    TMateLengthGroups found;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const bool whiteCaptured = node.squares[moves[i].to] != 0;
        TMove replies[kMaxSideMoves];
        const int replyCount = GenerateAllBlackMoves(child, replies);
        bool key0 = false, replied = false;
        uint16_t largest = 0;
        for (int r = 0; r < replyCount && !key0; ++r) {
            TChessboard& p = NextNodeSlot(child);
            TMove reply = replies[r];
            const bool blackCaptured = child.squares[replies[r].to] != 0;
            const uint8_t made = MakeBlackMove(p, reply, false);
            if (made == kMoveRefused)
                continue;
            replied = true;
            if (made == kMoveRefuted) {
                key0 = true;
                break;
            }
            uint16_t value = 0;
            switch (JudgeReply(p, whiteCaptured || blackCaptured, value)) {
            case TVerdict::Key0: key0 = true; break;
            case TVerdict::GiveUp: return false;
            case TVerdict::Value: largest = std::max(largest, value); break;
            }
        }
        uint16_t key = 0;
        if (key0)
            key = 0;
        else if (!replied)
            key = IsCheckCode(child.blackKingCheck) ? 1 : 0;
        else
            key = static_cast<uint16_t>(largest + 2);
        found[key].push_back(moves[i]);
    }
    groups = std::move(found);
    return true;
}

void PrepareWhiteAnalysisDepth(TChessProblem& problem, TChessboard& node, uint16_t depth, const TWhiteDepthStart& start)
{
    CheckTaskStartPosition(node, depth, false);
    // The prompt of the first depth consumed the request; each depth asks again.
    if (start.askHeuristics)
        problem.m_bAskHeuristicsOnce = 1;
    TThreadAnalysisData::ResetPerPlyTables(*node.analysisData);
    node.stateFlags = start.stateFlags;
    SettleGlobalRegisterBit(node);
    node.analysisData->m_ucRelaxLogValue = 0;
    // Only the full depth counts towards the progress display.
    if (problem.m_bWhiteAnalysisNoProgress && depth == start.largestDepth)
        problem.m_bWhiteAnalysisNoProgress = 0;
}

std::string WhiteAnalysisNoSolutionText(std::string longer, bool passWithoutHeuristicsOff)
{
    if (passWithoutHeuristicsOff)
        longer += std::string(longer.empty() ? "" : "; ") +
            " NOTE: Pass without heuristics is currently switched off (see heuristics selection dialog box)";
    return longer.empty() ? "No solution found" : "No solution found (" + longer + ")";
}

namespace {

// The first node of the line `node` belongs to: the one without a parent.
TChessboard* FirstNodeOfLine(TChessboard& node)
{
    TChessboard* first = &node;
    while (first->parent)
        first = first->parent;
    return first;
}

// The start gate and the count: no black-defence thread and no animation runs while White is analysed.
using TWhiteAnalysisCount = TAnalysisThreadGate<WhiteAnalysisThreadCount, BlackDefenceThreadCount, AnimationCount>;

// The mate length in White moves from the problem's start of a key found at `key` half-moves
// from the node with `n` left.
int MateMoves(const TChessProblem& problem, uint16_t key, uint16_t n)
{
    const int start = ((problem.m_shPlies + 1) / 2) * 2 - 1;
    return (start + key - n + 1) / 2;
}

// Plays the key on the board and hands over in the solve-and-show mode, unless the key mates
// (`keyMates`). The child is made from the searched copy `node` and hangs below the shown board;
// a window that has left the problem meanwhile finds it on the problem's own line.
void PlayKey(TChessProblem& problem, TChessboard& shown, TChessboard& node, const TMove& key, bool keyMates)
{
    TChessboard* after = AnimateMoveFrom(node, key, KeyAnimationMs(), &shown);
    if (!after) {
        SettleReport(problem, &shown, &key, nullptr, nullptr, nullptr, false);
        return;
    }
    if (MainVariantShowGoesOn(problem, after, keyMates)) {
        RestoreOriginalPlies(problem);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        AskForNextShowStep();
    }
}

}  // namespace

void WhiteMoveAnalysisThread(TChessProblem& problem, TChessboard& shown, bool allKeys)
{
    // The window paints the shown board while the search runs: the search sets up and works on
    // a copy, whose children still hang from the shown board's line.
    TChessboard node = shown;
    node.taskHalfMoves = node.halfMovesLeft;
    // The count, the number and the depth.
    TWhiteAnalysisCount counted;
    // A Stop waits until the search has been left.
    TSearchBusyMark busy(problem);
    const uint32_t number = problem.m_nNumber;
    const uint16_t n = node.halfMovesLeft;
    ReachRunMoment(problem, TRunMoment::SetUp);
    TRunSearchSpan search(problem);
    try {
        // Reset the settings and size the register.
        ResetAnalysisSettings(*node.analysisData);
        node.analysisData->m_ucRelaxLogValue = 0;
        const TSolveOptions& options = problem.Options();
        uint16_t startHalfMoves = 0;
        {
            // A discard of the problem's changes rewrites its stipulation under this lock, and the
            // window reads the run's fields under it.
            std::lock_guard guard(DisplayLock);
            startHalfMoves = problem.m_pStartBoard->halfMovesLeft;
            problem.m_shOriginalPlies = static_cast<int16_t>(n);
            problem.m_bySchedulerLevels =
                static_cast<uint8_t>(std::max<int>(0, LimitByTaskLength(node, options.SchedulerLevels)));
            PeekedThread = -1;
        }
        problem.m_regTemporary.SetHashTableSize(startHalfMoves < 15 ? 0x4000 : 0x80000, true);
        problem.m_bWhiteAnalysis = 1;
        problem.m_byRunMode = allKeys ? RM_ALLSOLUTIONS : RM_FIRSTSOLUTION;
        ForgetKeptHeuristicsChoice();
        problem.m_bQuickModeOff = (!options.QuickMode || (problem.m_wFlags & PF_SAFEMODE)) ? 1 : 0;
        problem.m_fProgressPercent.store(0.0f);
        problem.m_ullProgressCount.store(0);
        // Settle the register bit.
        SettleGlobalRegisterBit(node);
        // The heuristics snapshot; the report and the progress callback.
        problem.m_bSnapshotApplied = TryApplyHeuristicsSnapshot(problem, node) ? 1 : 0;
        problem.m_pfnReport = &HeuristicsPromptReport;
        InstallProgressCallback();
        problem.m_pfnProgress = &ReportSolutionFound;
        RecordSolutionFound(TMove{}, nullptr, number);
        // The register's shortest mate.
        const int16_t s =
            problem.m_regTemporary.LookupShortestMate(n, node.squares, node.heuristics, node.heuristicsKey);
        // Set the position up for the first stage.
        node.relaxationStage = 1;
        SetUpPosition(node, false);
        TChessboard* const lineRoot = FirstNodeOfLine(node);
        node.analysisData->m_pRootNode = lineRoot;
        const std::vector<uint16_t> plan =
            WhiteAnalysisDepthPlan(n, s, problem.m_bSnapshotApplied != 0, !(node.heuristics & SH_ZUGZWANGTRIANGLES));

        std::vector<TMove> keys;
        std::string found, longer;
        bool fromRegister = false;
        // The judgement by precalculated data and material.
        TMateLengthGroups groups;
        TGlobalRegisterManager& manager = GlobalRegisterManager();
        bool judged = false;
        if (n >= 3) {
            TGlobalRegister* reg = nullptr;
            TGlobalRegisterUse use(manager, *GetGlobalSubregisterInto(manager, node, &reg));
            judged = use.Get() && JudgeWhiteMovesWithoutSearch(node, groups);
        }
        if (judged) {
            fromRegister = true;
            uint16_t previous = 0;
            for (const auto& [key, moves] : groups) {
                if (key == 0)
                    continue;
                const std::string mate = " >> #" + std::to_string(MateMoves(problem, key, n)) + " ";
                if (!found.empty())
                    found += key == previous ? ", " : key > n ? mate : " | ";
                std::vector<uint8_t> marks;
                for (const TMove& move : moves)
                    marks.push_back(SolutionMateMark(node, move));
                found += FormatSolutionList(moves, &marks, &node);
                if (keys.empty() && key > n)
                    longer += mate + FormatSolutionList(moves, nullptr, &node);
                if (key <= n)
                    keys.insert(keys.end(), moves.begin(), moves.end());
                previous = key;
            }
        }
        // The stored result.
        if (!judged && StartButtonCornerFlag.load() && AreCastlingAndEnPassantImpossible(node)) {
            TMove stored{};
            const uint8_t r = problem.m_regSolved.LookupMate(n, node.squares, &stored);
            if (r == kSolvedYes || r == kSolvedNo) {
                fromRegister = true;
                if (r == kSolvedYes)
                    keys.push_back(stored);
            }
        }
        // The run's time on its clock: without the user's pauses and the heuristics dialog.
        const platform::RunStopwatch watch(problem.m_runClock);
        if (!fromRegister) {
            // Search.
            IsRegressionTestRunning(number);
            search.Begin();
            // The dispatcher reset the control before the thread started: a stop given since then
            // holds for this run. Only a steering request during this search may keep its answer
            // out of the register.
            problem.m_ctl.ClearSteered();
            TMove legal[kMaxSideMoves];
            const int generated = GenerateAllWhiteMoves(node, legal);
            problem.m_byProgressFactor.store(FilterLegalWhiteMoves(node, legal,
                                                 static_cast<uint8_t>(std::min(generated, 255))),
                std::memory_order_relaxed);
            problem.m_ullProgressTotal.store(32768, std::memory_order_relaxed);
            // Without a snapshot the shorter depths would show a misleading percentage.
            problem.m_bWhiteAnalysisNoProgress = problem.m_bSnapshotApplied ? 0 : 1;
            const uint32_t heuristics = node.heuristics;
            const int32_t heuristicsKey = node.heuristicsKey;
            const TWhiteDepthStart depthStart{node.stateFlags, plan.back(), problem.m_bAskHeuristicsOnce != 0};
            bool totalSet = false;
            std::set<TMove, TMoveSetLess> seen;
            uint16_t lastDepth = 0;
            for (const uint16_t d : plan) {
                if (!keys.empty() && !allKeys)
                    break;
                // Pause and stop act between depths; so does a steering request no depth serves.
                if (problem.m_ctl.WaitWhileRunPaused() || problem.m_ctl.State() > CS_PAUSE)
                    break;
                // Prepare the depth.
                PrepareWhiteAnalysisDepth(problem, node, d, depthStart);
                // From depth 8 on each relaxation step repeats a pass at every depth.
                if (d >= 8 && !totalSet) {
                    totalSet = true;
                    const uint32_t a = SetUpEngineContext(node, true).steps;
                    const uint32_t b = SetUpEngineContext(node, false).steps;
                    problem.m_ullProgressTotal.store((uint64_t{a} + 1) * (plan.size() - 1) +
                            (node.analysisData->m_bRunPass2 ? 1 : 0) + b + 1,
                        std::memory_order_relaxed);
                }
                // Analyse White's moves at the depth.
                TMoveVector atDepth;
                SolveWhiteKeysAtDepth(node, d, d != n, atDepth);
                // Reset the progress; restore the heuristics.
                if (d <= 7)
                    problem.m_ullProgressCount.store(0, std::memory_order_relaxed);
                node.heuristics = heuristics;
                node.heuristicsKey = heuristicsKey;
                // Each key found once.
                for (const TMove& key : atDepth.moves) {
                    if (!seen.insert(key).second)
                        continue;
                    if (!found.empty())
                        found += lastDepth == d ? ", " : " | ";
                    std::vector<uint8_t> mark{SolutionMateMark(node, key)};
                    found += FormatSolutionList({key}, &mark, &node);
                    lastDepth = d;
                    keys.push_back(key);
                }
            }
            search.End();
        }
        const uint64_t elapsed = watch.ElapsedMs();
        problem.m_bWhiteAnalysis = 0;
        // How the run ended, fixed now that its search has ended: every report below tells it.
        const TRunEnding ending = SettleRunEnding(problem);
        const TMove* key = keys.empty() ? nullptr : &keys.front();
        // Store, as for any run that completed, wherever it is told: not an answer a steering
        // request may have cut short.
        if (!fromRegister && MayStoreAnalysisResult(problem) && n >= 13 && AreCastlingAndEnPassantImpossible(node))
            ReportSolvedPositionsSave(problem.m_regSolved.CspdbPath(),
                problem.m_regSolved.Insert(n, node.squares, key != nullptr, key, true));
        busy.Leave();
        // The report waits while a question of leaving is open: its answer decides where it goes.
        AwaitAnswerAt(problem, TRunMoment::Report);
        node.taskHalfMoves = static_cast<uint16_t>(((problem.m_shPlies + 1) / 2) * 2 - 1);
        node.halfMovesLeft = n;
        node.analysisData->m_pRootNode = FirstNodeOfLine(shown);

        // Where the report goes is asked again before each of its steps: the window may leave
        // the problem meanwhile, and an analysis the user stopped by leaving it reports to its
        // own line alone.
        std::string threat;
        if (key && problem.m_byType == PT_DIRECTMATE && ReportPlaceOf(problem) == TReportPlace::Window)
            threat = ThreatTextAfterKey(problem, node, *key, ending);
        // A failed level worker makes the result unreliable: the error is reported instead of it.
        if (std::string failure; ending == TRunEnding::Failed && WorkerFailed(problem, failure)) {
            ReportAnalysisError(problem, failure);
            RestoreOriginalPlies(problem);
            return;
        }
        const bool completed = ending == TRunEnding::Completed;
        // The keys and the time, as a run that ended early tells them.
        const std::string keysText = (keys.empty()           ? std::string()
                                             : found.empty() ? FormatSolutionList(keys, nullptr, &node)
                                                             : found) +
            " (" + FormatSolveSeconds(elapsed) + ")";
        // The status line, and the box of no key; a run stopped by leaving keeps both for a stay.
        TChessProblem::TKeptReport kept;
        {
            const std::string text =
                keys.empty() ? longer : (found.empty() ? FormatSolutionList(keys, nullptr, &node) : found);
            if (fromRegister)
                kept.status = text + " (from register)" + threat;
            else if (!completed)
                kept.status = RunStatusText(ending, keysText + threat);
            else
                kept.status = text + " (" + FormatSolveSeconds(elapsed) + ")" + threat;
            if (!key && completed) {
                kept.boxCaption = "Result of analysis";
                kept.boxText = WhiteAnalysisNoSolutionText(longer, node.analysisData->m_bRunPass2 == 0);
            }
        }
        const TReportPlace place = SettleReport(
            problem, &shown, key, nullptr, [&] { SetStatusText(kept.status); }, &kept);
        if (place == TReportPlace::Window) {
            // Whether the key ends the line, asked while the problem is still marked: the window
            // tests mates on its shown board only when nothing runs.
            const bool keyMates = key && SolutionMateMark(node, *key) != 0;
            RepaintWindow();
            if (key) {
                PlayKey(problem, shown, node, *key, keyMates);
            } else {
                // No key: nothing to show.
                EndMainVariantShow(problem);
                if (!kept.boxCaption.empty() && ReportPlaceOf(problem) == TReportPlace::Window)
                    ShowThreadBox(kept.boxCaption, kept.boxText, platform::PromptIcon::Information);
            }
        } else {
            // Another problem is shown, or the user left this one by a stop: a box names this one
            // when the run completed.
            TSolveResult result;
            result.moves = keys;
            ReportRunBehind(problem, result, node, keysText, allKeys);
        }
    } catch (...) {
        // The copy dies with the thread: the root pointer must not stay on it.
        if (node.analysisData && node.analysisData->m_pRootNode == &node)
            node.analysisData->m_pRootNode = FirstNodeOfLine(shown);
        search.End();
        problem.m_bWhiteAnalysis = 0;
        RestoreOriginalPlies(problem);
        busy.Leave();
        ReportAnalysisError(problem, CurrentExceptionText());
    }
    RestoreOriginalPlies(problem);
}
