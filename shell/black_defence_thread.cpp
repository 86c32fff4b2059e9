#include "shell/black_defence_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/heuristics_key.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "search/black_reply_loop.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "shell/heuristics_prompt.h"
#include "shell/main_solve_thread.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/black_defence.h"
#include "solve/engine_context.h"
#include "solve/global_register_bit.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "solve/window_helpers.h"
#include "threads/thread_analysis_data.h"

using namespace shell;

namespace {

constexpr Square kE8 = 60, kA8 = 56, kH8 = 63;

bool PawnMoveOrCapture(const TChessboard& node)
{
    const TChessboard* before = node.parent;
    if (!before)
        return true;
    const TMove& move = node.lastMove;
    if (move.from == move.to)
        return false;
    const PieceCode mover = before->squares[move.from];
    return mover == WHITE_PAWN || mover == BLACK_PAWN || before->squares[move.to] != 0 || move.score == 1;
}

// Black's castling rights the line left: bit 2 queen side, bit 1 king side.
int BlackCastlingRights(const TChessboard& node)
{
    if (node.squares[kE8] != BLACK_KING)
        return 0;
    bool king = false, a = false, h = false;
    for (const TChessboard* n = &node; n->parent; n = n->parent) {
        king |= n->lastMove.from == kE8;
        a |= n->lastMove.from == kA8 || n->lastMove.to == kA8;
        h |= n->lastMove.from == kH8 || n->lastMove.to == kH8;
    }
    if (king)
        return 0;
    return (!a && node.squares[kA8] == BLACK_ROOK ? 2 : 0) + (!h && node.squares[kH8] == BLACK_ROOK ? 1 : 0);
}

// The start gate and the count: no White analysis and no animation runs while Black defends.
using TBlackDefenceCount = TAnalysisThreadGate<BlackDefenceThreadCount, WhiteAnalysisThreadCount, AnimationCount>;

// The problem's solution callback empties its list once, then is cleared for the run and comes
// back on every exit.
class TCallbackPause {
public:
    explicit TCallbackPause(TChessProblem& problem) : m_rProblem(problem), m_pfnSaved(problem.m_pfnProgress)
    {
        if (m_pfnSaved) {
            const TSolutionReport none{0, nullptr, problem.m_nNumber, nullptr};
            m_pfnSaved(&problem, &none);
        }
        problem.m_pfnProgress = nullptr;
    }
    ~TCallbackPause() { m_rProblem.m_pfnProgress = m_pfnSaved; }
    TCallbackPause(const TCallbackPause&) = delete;
    TCallbackPause& operator=(const TCallbackPause&) = delete;

private:
    TChessProblem& m_rProblem;
    TProblemCallback m_pfnSaved;
};

// The threat of the position: the one move of the one mate length ThreatensMateWithinPlies
// finds at 1, 3, 5 or 7 half-moves.
bool FindSingleThreat(TChessboard& node, TMove& threat)
{
    TThreatMap threats;
    for (const uint16_t plies : {1, 3, 5, 7}) {
        if (plies > 1 && node.halfMovesLeft <= plies)
            break;
        if (ThreatensMateWithinPlies(node, plies, threats) != 0)
            break;
    }
    if (threats.size() != 1 || threats.begin()->second.m_vecMoves.size() != 1)
        return false;
    threat = threats.begin()->second.m_vecMoves.front().move;
    return true;
}

// The depth of the reply step after the defence on `copy` (White to move).
uint16_t ReplyStepDepth(TChessboard& copy)
{
    const uint16_t h = copy.halfMovesLeft;
    if (h == 1 || IsMateInOne(copy))
        return 1;
    if (h == 3 || ProbeMateWithinThreeHalfMoves(copy))
        return 3;
    if (h == 5 || FindMateInTwo(copy))
        return 5;
    return h;
}

// The run's own register in the problem's place until it is given back, at the latest when the
// run's scope is left, on an error's exit too: the run's register is destroyed then.
class TRegisterLoan {
public:
    TRegisterLoan(TAggregatedTemporaryChessboardRegister& problem, TAggregatedTemporaryChessboardRegister& own)
        : m_rProblem(problem), m_rOwn(own)
    {}
    ~TRegisterLoan() { GiveBack(); }
    TRegisterLoan(const TRegisterLoan&) = delete;
    TRegisterLoan& operator=(const TRegisterLoan&) = delete;
    void Lend()
    {
        if (!m_bLent)
            m_rProblem.SwapTemporaryData(m_rOwn);
        m_bLent = true;
    }
    void GiveBack()
    {
        if (m_bLent)
            m_rProblem.SwapTemporaryData(m_rOwn);
        m_bLent = false;
    }

private:
    TAggregatedTemporaryChessboardRegister& m_rProblem;
    TAggregatedTemporaryChessboardRegister& m_rOwn;
    bool m_bLent = false;
};

std::string JoinTexts(const std::vector<std::string>& texts, size_t first)
{
    std::string text;
    for (size_t i = first; i < texts.size(); ++i)
        text += (i == first ? "" : ", ") + texts[i];
    return text;
}

}  // namespace

bool IsDefenceRepetition(const TChessboard& node, int16_t originalPlies)
{
    const TChessboard* earlier = &node;
    const int rights = BlackCastlingRights(node);
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            if (!earlier->parent || PawnMoveOrCapture(*earlier))
                return false;
            earlier = earlier->parent;
        }
        if (std::equal(std::begin(node.squares), std::end(node.squares), std::begin(earlier->squares)) &&
            BlackCastlingRights(*earlier) == rights && (earlier->halfMovesLeft & 1) == (node.halfMovesLeft & 1) &&
            earlier->halfMovesLeft <= originalPlies && earlier->halfMovesLeft != 0)
            return true;
    }
}

void BlackDefenceThread(TChessProblem& problem, TChessboard& shown, bool quick)
{
    // Start 1.
    TBlackDefenceCount counted;
    // A Stop waits until the search has been left.
    TSearchBusyMark busy(problem);
    ReachRunMoment(problem, TRunMoment::SetUp);
    // Reset the problem's counts.
    const uint32_t number = problem.m_nNumber;
    problem.m_ullProgressCount.exchange(0);
    problem.m_ullPositionCount.exchange(0);
    problem.m_ullNodeCount.exchange(0);
    problem.m_fProgressPercent.exchange(0.0f);
    TCallbackPause callback(problem);
    TRunSearchSpan search(problem);
    try {
        // The window paints the shown board while the defence runs: the defence sets up and
        // searches copies of its own; the shown board changes only when the defence is shown.
        TOwnedLinePosition boards(shown);
        TChessboard& node = boards.Node();
        // A register of the thread's own.
        const uint16_t n = node.halfMovesLeft;
        const uint32_t slotCount = problem.m_pStartBoard->halfMovesLeft < 15 ? 0x4000 : 0x80000;
        TAggregatedTemporaryChessboardRegister own;
        own.SetHashTableSize(slotCount, false);
        problem.m_regTemporary.SetHashTableSize(slotCount, true);
        TRegisterLoan loan(problem.m_regTemporary, own);
        // Clear the relaxation log value.
        node.analysisData->m_ucRelaxLogValue = 0;
        // The equivalent defences.
        TMoveTextList equivalent;
        int r = -2;
        if (n >= 12 && quick) {
            const uint8_t collected = CollectEquivalentDefences(node, equivalent);
            r = collected == kDefencesUnknown ? -2 : collected;
        }
        // Black's legal moves.
        TMove legal[kMaxSideMoves];
        const int generated = GenerateAllBlackMoves(node, legal);
        const int legalCount = FilterLegalBlackMoves(node, legal, static_cast<uint8_t>(std::min(generated, 255)));
        bool single = legalCount == 1, quickMate = false;
        TMove singleMove = single ? legal[0] : kEmptyMove;
        if (!single && n > 0 && FindOnlyDefence(node, singleMove) == 1)
            single = quickMate = true;
        // The more thorough search takes the one reply only when the register knows its outcome.
        if (single && !quick) {
            TChessboard& copy = NextNodeSlot(node);
            TMove move = singleMove;
            if (MakeBlackMove(copy, move, false) == kMoveRefused ||
                problem.m_regTemporary.Lookup(copy.halfMovesLeft, copy.squares, copy.heuristics, copy.heuristicsKey) <=
                    0)
                single = quickMate = false;
        }
        // The global register's defence length.
        TMoveTextSet best;
        const uint16_t length = n > 0 ? GlobalRegisterDefenceLength(node, best) : kDefenceLengthUnknown;
        const int g = length == kDefenceLengthUnknown ? -1 : length;
        // Swap in the own register; mark the defence analysis.
        loan.Lend();
        problem.ClearSubproblemCosts();
        problem.m_bDeepenForQuickerMate = quick ? 1 : 0;
        ForgetKeptHeuristicsChoice();
        const TSolveOptions& options = problem.Options();
        problem.m_bQuickModeOff = (!options.QuickMode || (problem.m_wFlags & PF_SAFEMODE)) ? 1 : 0;
        {
            // The fields the window reads of the run, under the lock of the painting and of a
            // discard of the problem's changes.
            std::lock_guard guard(DisplayLock);
            problem.m_bDefenceAnalysis = 1;
            problem.m_shOriginalPlies = static_cast<int16_t>(n);
            problem.m_bySchedulerLevels =
                static_cast<uint8_t>(std::max<int>(0, LimitByTaskLength(node, options.SchedulerLevels)));
            PeekedThread = -1;
        }
        // The problem's data are the problem's again before it is unmarked: a window that
        // leaves it then empties the problem's own register.
        const auto endRun = [&] {
            loan.GiveBack();
            problem.m_bDefenceAnalysis = 0;
            RestoreOriginalPlies(problem);
            busy.Leave();
            RepaintWindow();
        };
        // No half-moves left: the run ends.
        if (n == 0) {
            endRun();
            return;
        }
        // The dispatcher reset the control before the thread started: a stop given since then
        // holds for this run. Only a steering request during this search may keep its answer out
        // of the register.
        problem.m_ctl.ClearSteered();
        node.relaxationStage = 1;
        SetUpPosition(node, true);
        // A repetition ends the run.
        if (IsDefenceRepetition(node, static_cast<int16_t>(n))) {
            endRun();
            ShowThreadBox("Information",
                "Program detected position repetition\nFor optimization reasons every postion repetition is treated as "
                "preventing mate and, thus, program terminates analysis in such case.",
                platform::PromptIcon::Information);
            return;
        }
        // The progress callback; no refutation yet.
        InstallProgressCallback();
        problem.m_mvRefutation.store(TMove{});
        // A move stored in the register.
        bool fromRegister = false;
        if (!single && r == -2 && g == -1 && StartButtonCornerFlag.load() && AreCastlingAndEnPassantImpossible(node)) {
            TMove stored{};
            const uint8_t v = problem.m_regSolved.LookupDefence(n, node.squares, &stored);
            if (v == kSolvedYes || v == kSolvedNo) {
                fromRegister = true;
                r = v == kSolvedNo ? 1 : 0;
                problem.m_mvRefutation.store(stored);
            }
        }
        if (r != -2 && !equivalent.m_vecMoves.empty())
            problem.m_mvRefutation.store(equivalent.m_vecMoves.front().move);
        // Start the timer and the busy indicator.
        IsRegressionTestRunning(number);
        search.Begin();

        // Search.
        if (r == -2 && !single && g == -1)
            r = SolveBlackDefence(problem, node);
        // End of the search.
        search.End();
        if (!single && g == -1 && r < 0)
            r = 0;
        loan.GiveBack();
        problem.m_bDefenceAnalysis = 0;
        // The search goes on until the defence is chosen: a run that ends early, in its search or
        // in the reply step after it, ends so, fixed as its ending (SettleRunEnding): stopped,
        // with the stop's status, not over another problem nor when the user stopped it by
        // leaving this one, which keeps it for a stay; failed, with the error instead of a
        // defence.
        const auto endedEarly = [&problem] { return RunEndingOf(problem) != TRunEnding::Completed; };
        const auto endStopped = [&](TRunEnding ending) {
            RestoreOriginalPlies(problem);
            problem.m_ctl.ResetForRun();
            busy.Leave();
            if (std::string failure; ending == TRunEnding::Failed && WorkerFailed(problem, failure)) {
                SetRunStatusText(problem, "");
                ReportAnalysisError(problem, failure);
                return;
            }
            TChessProblem::TKeptReport kept;
            kept.status = RunStatusText(ending, std::string());
            SettleReport(
                problem, nullptr, nullptr, nullptr, [&kept] { SetStatusText(kept.status); }, &kept);
            RepaintWindow();
        };
        if (endedEarly()) {
            endStopped(SettleRunEnding(problem));
            return;
        }
        // Between the search and the reply step the run is still marked: a Stop there ends it
        // so, and a pause holds it there.
        ReachRunMoment(problem, TRunMoment::BetweenSteps);
        if (endedEarly()) {
            endStopped(SettleRunEnding(problem));
            return;
        }

        // Choosing D.
        TMove defence = kEmptyMove;
        std::vector<std::string> equivalentTexts;
        if (g == -1) {
            defence = single ? singleMove : problem.m_mvRefutation.load();
            if (!single && r == 1 && n < 9 && !IsEmptyMove(defence)) {
                ReachRunMoment(problem, TRunMoment::ReplyStep);
                if (endedEarly()) {
                    endStopped(SettleRunEnding(problem));
                    return;
                }
                TMove threat{};
                const bool hasThreat = FindSingleThreat(node, threat);
                TChessboard& copy = NextNodeSlot(node);
                TMove played = defence;
                uint16_t depth = copy.halfMovesLeft;
                if (MakeBlackMove(copy, played, false) != kMoveRefused)
                    depth = ReplyStepDepth(copy);
                const uint8_t savedMode = problem.m_byRunMode;
                problem.m_byRunMode = RM_ALLSOLUTIONS;
                std::vector<TMoveTextEntry> entries;
                TMove answer = kEmptyMove;
                TRunEnding stepEnding = TRunEnding::Completed;
                try {
                    answer = AnalyseBlackReplyStep(node, depth, hasThreat ? &threat : nullptr, &entries);
                } catch (...) {
                    problem.m_byRunMode = savedMode;
                    // The step's search ends with an exception when its control is stopped, also
                    // by a stop no request names: the run ended so, and that is its ending. An
                    // exception the run's ending does not explain is an error.
                    stepEnding = SettleRunEnding(problem, problem.m_ctl.State() >= CS_STOP);
                    if (stepEnding == TRunEnding::Completed)
                        throw;
                }
                problem.m_byRunMode = savedMode;
                if (stepEnding != TRunEnding::Completed) {
                    endStopped(stepEnding);
                    return;
                }
                if (entries.size() == 1) {
                    defence = answer;
                } else if (entries.size() >= 2) {
                    std::vector<TDefenceCandidate> candidates;
                    for (const TMoveTextEntry& entry : entries)
                        candidates.push_back({entry.move, entry.text, entry.flag});
                    defence = PreferQueenPromotion(candidates).first;
                }
                equivalent.m_bNoDuplicates = 1;
                for (const TMoveTextEntry& entry : entries)
                    equivalent.Add({entry.move, entry.text});
            }
            if (IsEmptyMove(defence))
                defence = ChooseBlackDefence(node, WindowPrompt());
            for (const TMoveText& entry : equivalent.m_vecMoves)
                equivalentTexts.push_back(entry.text);
        } else if (!best.empty()) {
            defence = best.begin()->move;
            for (const TMoveText& entry : best)
                equivalentTexts.push_back(entry.text);
        }

        // The search has ended with the defence chosen: how the run ended is fixed here. A stop
        // that ended the choice ends the run stopped; one that comes later ends only what still
        // goes, the defence's animation and the show's next step.
        if (const TRunEnding ending = SettleRunEnding(problem); ending != TRunEnding::Completed) {
            endStopped(ending);
            return;
        }
        // Store, as for any run that completed, wherever it is told.
        if (g == -1 && !fromRegister && MayStoreAnalysisResult(problem) && n > 12 &&
            AreCastlingAndEnPassantImpossible(node) && !IsEmptyMove(defence))
            ReportSolvedPositionsSave(problem.m_regSolved.CspdbPath(),
                problem.m_regSolved.InsertDefence(n, node.squares, r == 0, &defence, true));

        // The search has been left. The report waits while a question of leaving is open: its
        // answer decides where it goes.
        busy.Leave();
        AwaitAnswerAt(problem, TRunMoment::Report);

        // Report: the status line at the window; a window that has left the problem finds the
        // defence on the problem's own line, as the main solve leaves its key.
        const bool found = !IsEmptyMove(defence);
        std::string status;
        if (found) {
            const std::string text = FormatMove(defence, node.squares[defence.from], node.squares[defence.to] != 0);
            const std::string registerMark = fromRegister ? " (from register)" : "";
            if (single && quickMate)
                status = "The only reply that prevents fast mate: " + text;
            else if (single)
                status = "The only reply: " + text;
            else if ((g == -1 && r == 1) || (g > 0 && g <= n))
                status = "Not found any defence against mate. The best looks: " + text + registerMark;
            else
                status = "Mate in the requested stipulation was refuted with: " + text + registerMark;
            if (g == -1 && equivalentTexts.size() > 1)
                status += "\nEquivalent moves: " + JoinTexts(equivalentTexts, 1);
            else if (g != -1 && equivalentTexts.size() > 1)
                status += "\nEquivalent moves: " + JoinTexts(equivalentTexts, 0);
        }
        // A run stopped by leaving keeps it for a stay.
        TChessProblem::TKeptReport kept;
        kept.status = status;
        if (!found) {
            kept.boxCaption = "Information";
            kept.boxText = "No valid move found";
        }
        const TReportPlace place = SettleReport(
            problem, &shown, found ? &defence : nullptr, nullptr,
            [&] {
                if (found)
                    SetStatusText(status);
            },
            &kept);
        if (place == TReportPlace::Window) {
            if (!found) {
                EndMainVariantShow(problem);
                if (ReportPlaceOf(problem) == TReportPlace::Window)
                    ShowThreadBox(kept.boxCaption, kept.boxText, platform::PromptIcon::Information);
                RestoreOriginalPlies(problem);
                RepaintWindow();
                return;
            }
            RepaintWindow();
            // Shown from the position as the search left it, below the shown board, in a slot of
            // the window's line.
            TChessboard searched = node;
            searched.analysisData = shown.analysisData;
            searched.parent = shown.parent;
            TChessboard* after = AnimateMoveFrom(searched, defence, KeyAnimationMs(), &shown);
            if (!after) {
                // The window left the problem before the defence was shown: it stays on its line,
                // unless a Yes to leaving stopped the run first.
                SettleReport(problem, &shown, &defence, nullptr, nullptr, nullptr, false);
            } else if (IsDefenceRepetition(*after, static_cast<int16_t>(n))) {
                // The analysis stops here, and the show with it.
                EndMainVariantShow(problem);
                SetStatusText("Position repetition");
                RepaintWindow();
                ShowThreadBox("Information",
                    "Program detected position repetition.\nFor performance reasons every position repetition is "
                    "assumed to prevent possibility of mate within the required stipulation and program stops "
                    "analysis in such case.",
                    platform::PromptIcon::Information);
            } else if (MainVariantShowGoesOn(problem, after, false)) {
                RestoreOriginalPlies(problem);
                RepaintWindow();
                AskForNextShowStep();
                return;
            }
        }
    } catch (...) {
        search.End();
        problem.m_bDefenceAnalysis = 0;
        RestoreOriginalPlies(problem);
        busy.Leave();
        SetRunStatusText(problem, "");
        ReportAnalysisError(problem, CurrentExceptionText());
        return;
    }
    RestoreOriginalPlies(problem);
    RepaintWindow();
}
