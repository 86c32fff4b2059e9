#include "solve/white_move_analysis.h"
#include "solve/moves_log_scope.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "board/checks.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/heuristics_scope.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/side_moves.h"
#include "ffm/ffm_root_analysis.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/ordering/board_predicates.h"
#include "heuristics/ordering/zugzwang_moves.h"
#include "heuristics/position/loop_node_tests.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/white_piece_moves.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "problems/program_options.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "registers/temporary_register.h"
#include "search/analysis_nodes.h"
#include "search/one_colour_switch.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/pinned_rook_probe.h"
#include "search/search_control.h"
#include "search/white_move_filters.h"
#include "solve/engine_context.h"
#include "solve/global_register_bit.h"
#include "solve/root_preanalysis.h"
#include "solve/solution_moves.h"
#include "threads/search_progress.h"
#include "threads/shown_moves_scope.h"
#include "threads/thread_analysis_data.h"

namespace {

// Slots of the temporary register's hash table: long tasks get 32 times those of short ones.
// The first-move flag that the root pre-analysis sets on interference moves.
constexpr uint8_t kInterferenceMark = 0x40;
constexpr int kMostPerPiece = 32;  // a queen's 27, a pawn's 12 promotions, a king's 10
constexpr int kMostThreadsAsked = 127;
constexpr uint8_t kMaxSingleQueenTargets = 4;
constexpr uint8_t kNoTarget = 255;

constexpr uint32_t kBandHeuristics = SH_DONTLETKINGOUTOFBAND | SH_ASSERTBLACKKINGSURROUNDED;

std::atomic<TOneColourTests> g_pfnOneColourTests{nullptr};

uint32_t RegisterSlots(const TChessProblem& problem, const TChessboard& node)
{
    const TChessboard* root = problem.GetStartBoard();
    const uint16_t task = root ? root->taskHalfMoves : node.taskHalfMoves;
    return TAggregatedTemporaryChessboardRegister::SlotsForTask(task);
}

// The whole node as it was before the one-colour simplification, written back when the
// simplification ends: at the pass without heuristics, or on any exit of the call (an
// exception's too), so that the caller never gets its board without the black bishop.
class TSavedRoot {
public:
    explicit TSavedRoot(TChessboard& node) : m_rNode(node), m_brdSaved(node) {}
    ~TSavedRoot() { WriteBack(); }
    TSavedRoot(const TSavedRoot&) = delete;
    TSavedRoot& operator=(const TSavedRoot&) = delete;

    void Activate() { m_bActive = true; }
    bool IsActive() const { return m_bActive; }
    void WriteBack()
    {
        if (!m_bActive)
            return;
        m_rNode = m_brdSaved;
        m_bActive = false;
    }

private:
    TChessboard& m_rNode;
    const TChessboard m_brdSaved;
    bool m_bActive = false;
};

[[noreturn]] void ThrowOverflow() { throw ChessException("move list overflow"); }

// Black's replies into a list of kMaxMoves: the evasions in check, else the moves of each black
// man from a1 upward. Positions from files may hold more men than a game can: a list that would
// not fit throws rather than overrun.
[[gnu::noinline]] uint8_t GenerateBlackRepliesBounded(const TChessboard& node, TMove* list)
{
    if (IsCheckCode(node.blackKingCheck)) {
        TMove all[kMaxSideMoves];
        const int n = GenerateBlackCheckEvasions(node, all);
        if (n > kMaxMoves)
            ThrowOverflow();
        std::memcpy(list, all, sizeof(TMove) * static_cast<size_t>(n));
        return static_cast<uint8_t>(n);
    }
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        TMove piece[kMostPerPiece];
        const uint8_t k = GenerateBlackPieceMoves(node, static_cast<Square>(s), piece);
        if (n + k > kMaxMoves)
            ThrowOverflow();
        std::memcpy(list + n, piece, sizeof(TMove) * k);
        n += k;
    }
    return static_cast<uint8_t>(n);
}

// The quick pass: after a Black reply (White to move in `reply`), White is known to mate quickly.
bool IsReplyKnownLost(TChessboard& reply)
{
    const TThreadAnalysisData& data = *reply.analysisData;
    const uint16_t left = reply.halfMovesLeft;
    const bool probeWithBound = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    // Only a position its squares alone can key is looked up in the register's own table.
    if ((left > 2 || probeWithBound) && MayUseOwnTable(reply) &&
        reply.problem->m_regTemporary.LookupMateEntry(left, reply.squares, PositionHash(reply.squares)) ==
            kRegisterMate)
        return true;
    if (IsMateInOne(reply))
        return true;
    if (left < 2)
        return false;
    const bool probed = left > 3 ? ProbeTemporaryRegister(CutNodeDepth(reply, 3)) : ProbeTemporaryRegister(reply);
    return probed || (left >= 4 && FindMateInTwo(reply));
}

// The quick pass on the position after a White first move (Black to move): every legal Black
// reply is known to lose quickly. Without a legal reply, mate counts and stalemate does not.
bool QuickTestMates(TChessboard& child)
{
    TMove replies[kMaxMoves];
    const uint8_t count = GenerateBlackRepliesBounded(child, replies);
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(reply, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted || !IsReplyKnownLost(reply))
            return false;
        legal = true;
    }
    return legal || IsCheckCode(child.blackKingCheck);
}

// The position tests of the one-colour simplification, or the tests a test installed.
bool RunOneColourTests(const TChessboard& node, Square blackBishop, int colour)
{
    if (const TOneColourTests tests = g_pfnOneColourTests.load(std::memory_order_relaxed))
        return tests(node, blackBishop, colour);
    return PassesOneColourTests(node, blackBishop, colour, TKnightColourRule::AtMostTwoKnights);
}

}  // namespace

void RecordRootMove(TThreadAnalysisData& data, const TMove& move, int index, uint16_t level)
{
    data.m_RootMove = move;
    data.m_FfmPresetMove = move;
    data.m_aucPlyMoveIndex[level].store(static_cast<uint8_t>(index), std::memory_order_relaxed);
    data.m_aucPlyMoveIndexShown[level].store(static_cast<uint8_t>(index), std::memory_order_relaxed);
}

bool SimplifyToOneColour(TChessboard& node)
{
    const Square blackBishop = OneColourBlackBishop(node);
    if (blackBishop == kNoSquare)
        return false;
    const int colour = SquareColour(node.whiteBishopSquares[0]);
    if (!RunOneColourTests(node, blackBishop, colour))
        return false;
    EnterOneColourPlay(node, blackBishop, colour);
    return true;
}

namespace {

void PublishFirstMoves(TThreadAnalysisData& data, uint16_t plies, const TMove* moves, uint8_t count)
{
    data.m_aucPlyMoveCount[plies].store(count, std::memory_order_relaxed);
    data.m_apPlyMoves[plies].store(moves, std::memory_order_release);
}

// A steering request carried out on the first-move list before move k (move k - 1 was cut short):
// swap exchanges moves k - 1 and k, any other mode but skip moves move k - 1 behind the last; the
// statuses go with their moves. The moved move's answer was cut short by the request, so it is
// open again (a solution stays one), and k steps back to the move now standing at k - 1.
bool ReorderFirstMoves(uint8_t mode, TMove* moves, int8_t* status, uint8_t count, int& k)
{
    if (mode == RQ_SKIP || k <= 0 || k >= count)
        return false;
    const int interrupted = k - 1;
    int moved = k;
    if (mode == RQ_SWAP_WITH_NEXT) {
        std::swap(moves[interrupted], moves[k]);
        std::swap(status[interrupted], status[k]);
    } else {
        std::rotate(moves + interrupted, moves + k, moves + count);
        std::rotate(status + interrupted, status + k, status + count);
        moved = count - 1;
    }
    if (status[moved] == kFirstMoveRefuted)
        status[moved] = kFirstMoveOpen;
    --k;
    return true;
}

enum class TRootControl : uint8_t { Go, Stop };

// The control block before first move k: a pause is waited out in 100 ms looks, a steering
// request is carried out on the list and withdrawn to the state before it, a pause of the whole
// run it came over included (never over a stop that came meanwhile), a stop ends the pass's moves.
TRootControl ServeRootControl(TChessProblem& problem, TThreadAnalysisData& data, TMove* moves, int8_t* status,
    uint8_t count, int& k, uint16_t plies)
{
    TSearchControl& control = problem.m_ctl;
    const int16_t self = data.m_shThreadNumber;
    for (;;) {
        const uint8_t state = control.State();
        if (state == CS_RUN || !control.IsFor(self))
            return TRootControl::Go;
        if (state >= CS_STOP)
            return TRootControl::Stop;
        if (state == CS_PAUSE) {
            control.WaitWhilePaused(self, kPausePollGeneric);
            continue;
        }
        if (ReorderFirstMoves(control.RequestMode(), moves, status, count, k)) {
            PublishFirstMoves(data, plies, moves, count);
            data.m_aucPlyMoveIndex[plies].store(static_cast<uint8_t>(k), std::memory_order_relaxed);
        }
        // Served: back to the state before the request, a pause of the whole run included.
        control.TryRestoreSavedPair();
    }
}

// How the analysis of one first move ended.
enum class TMoveOutcome : uint8_t {
    Skipped,   // not analysed in this pass
    Analysed,  // analysed, no mate
    Mates,
};

template <bool Logged>
int8_t Analyse(TChessboard& node, uint16_t plies, TMoveVector* solutions, bool noUnheuristicPassWithoutBand,
    bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly, bool reportEnd)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    const TMovesLogScope<Logged> movesLog(data);

    // Root node, temporary register, found moves.
    if (IsTaskRoot(node))
        data.m_pRootNode = &node;
    const bool clearEverything = problem.Options().ClearRegisterOnStartSolving != 0 && clearRegister;
    if (clearEverything)
        reg.Clear(0);
    const uint32_t slots = RegisterSlots(problem, node);
    reg.SetHashTableSize(slots, true);
    problem.ClearSolutions();

    // Reset.
    data.m_bRootPassFlag = 0;
    data.m_shThreadNumber = 0;
    data.m_bRootPreanalysisFlag = 1;
    node.halfMovesLeft = plies;
    node.relaxationStage = 1;
    problem.m_ctl.ResetForPass();
    problem.m_byFinishedThreads.store(0, std::memory_order_relaxed);

    // Global register.
    SettleGlobalRegisterBit(node);

    // First moves.
    TMove moves[kMaxMoves];
    uint8_t count = plies == 1 ? GenerateWhiteCheckingMoves(node, moves) : GenerateWhiteMovesBounded(node, moves);

    // Early verdict: many pieces, a long line and more than three solutions known already.
    if (allowEarlyVerdicts && node.halfMovesLeft > 12 && (node.stateFlags & SF_MANYPIECES) && solutions &&
        solutions->Size() > 3 && !(solutions->moves[0].flags & kInterferenceMark))
        return -4;

    // The root's pre-analysis and the searches that precede the passes.
    const bool laterPosition = problem.m_bWhiteAnalysis != 0;
    if (plies > 3 && IsTaskRoot(node)) {
        // Pre-analyse the root moves.
        uint8_t mates = 0;
        count = PreAnalyseRootMoves(node, count, moves, mates);
        if (!laterPosition) {
            const TRelaxationSteps steps = SetUpEngineContext(node, noUnheuristicPassWithoutBand);
            problem.m_ullProgressTotal.store(ExpectedRootPasses(node, steps, noUnheuristicPassWithoutBand),
                std::memory_order_relaxed);
        }
        // The moves the pre-analysis found to mate.
        if (mates != 0) {
            if (solutions)
                for (int i = 0; i < mates; ++i)
                    solutions->Add(moves[i]);
            if (StopsAtFirstSolution(problem) || IsSolutionCountFinal(problem, solutions))
                return kNodeMate;
            if (problem.m_pfnProgress && solutions)
                for (const TMove& found : solutions->moves) {
                    problem.AddSolutionMove(found);
                    ReportSolutionFound(problem, found, node.squares, nullptr);
                }
            count = RemoveFoundSolutions(count, moves, solutions);
        }
        // Stop after the pre-analysis when asked.
        if (preAnalysisOnly)
            return -1;
        // A single-queen mate at the root.
        if (TrySingleQueenMateAtRoot(node, solutions) && StopsAtFirstSolution(problem))
            return kNodeMate;
        // Renegotiation, once per run.
        if (allowEarlyVerdicts && node.halfMovesLeft > 13) {
            const uint8_t marked = CountMarkedFirstMoves(count, moves);
            if (marked > 1 && !data.m_bNoEarlyVerdicts &&
                !problem.m_ctl.m_bRenegotiated.load(std::memory_order_relaxed)) {
                problem.m_ctl.m_bRenegotiated.store(1, std::memory_order_relaxed);
                return static_cast<int8_t>(-std::min<int>(marked, kMostThreadsAsked));
            }
        }
        // The relaxation clock; the triangle moves first.
        problem.m_ullRelaxBaseTick = problem.m_runClock.Now();
        if (data.m_bSingleQueenPatternActive && MatchesSingleQueenMatePattern(node, data.m_SingleQueenPattern))
            PromoteZugzwangTriangleMoves(node, count, moves);
        data.m_uiRootHeuristics = node.heuristics;
        ApplyPreliminaryFfmSet(node);
        data.m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag] = 0;
        data.m_TriangleSquares.bytes[TTriangleRecord::kSecondFlag] = 0;
        // A white queen pinning a black rook.
        TMove pinnedRookMate{};
        if (node.halfMovesLeft > 20 && ProbeMateWithPinnedBlackRook(node, &pinnedRookMate)) {
            if (solutions)
                solutions->Add(data.m_bPinnedRookMoveStored ? data.m_LevelMove : pinnedRookMate);
            if (StopsAtFirstSolution(problem))
                return kNodeMate;
            if (problem.m_bStopRelaxOnFirstSolution)
                problem.m_bFirstSolutionFound = 1;
            if (solutions && !solutions->Empty())
                ReportSolutionFound(problem, solutions->moves.back(), node.squares, SolutionDisplayText(problem));
            if (IsSolutionCountFinal(problem, solutions))
                return kNodeMate;
            count = RemoveFoundSolutions(count, moves, solutions);
        }
    }

    // Every move open; the root saved.
    int8_t status[kMaxMoves];
    std::fill(status, status + count, kFirstMoveOpen);
    TSavedRoot saved(node);

    // One-colour simplification.
    if (SimplifyToOneColour(node))
        saved.Activate();

    // A solve that starts here sees only the kept positions in the register.
    if (clearRegister) {
        reg.Clear(0);
        reg.SetHashTableSize(slots, true);
        ReinsertKeptPositions(problem);
    }

    // The list for the progress display; the quick pass only on a register that was kept.
    const TShownMovesScope shown(data, plies);
    PublishFirstMoves(data, plies, moves, count);
    if (!laterPosition)
        problem.m_byProgressFactor.store(count, std::memory_order_relaxed);
    node.relaxationStage = problem.m_bPassWithoutHeuristicsOnly ? 2 : clearEverything ? 1 : 0;

    // Passes.
    int8_t result = kNodeNoMate;
    size_t passesRun = 0;
    while (node.relaxationStage <= 2) {
        // The pass without heuristics ends the simplification.
        if (node.relaxationStage == 2) {
            if (noUnheuristicPassWithoutBand && !(node.heuristics & kBandHeuristics))
                break;
            saved.WriteBack();
        }
        // Relax the heuristics, or drop them.
        if (node.relaxationStage == 2 && node.heuristics != 0) {
            reg.RemoveDoubtful(node.heuristics, node.heuristicsKey);
            // All keys wanted and the pass without heuristics to come: it takes every open move
            // anyway, so a relaxed pass 1 on them would cost more than it saves.
            if (plies > 1 && (noUnheuristicPassWithoutBand || !RelaxationGivesWayToPassTwo(problem, data)) &&
                (SearchesAllSolutions(problem) || (solutions && solutions->Empty()))) {
                const int8_t relaxed = TryRelaxSpecialHeuristics(node);
                if (relaxed != 0) {
                    if (relaxed < 0)
                        problem.m_ullProgressTotal.fetch_add(1, std::memory_order_relaxed);
                    data.m_uiRootHeuristics = node.heuristics;
                    node.relaxationStage = 1;
                }
            } else {
                node.heuristics = 0;
                node.heuristicsKey = 0;
            }
        }
        // The second pass only when wanted.
        if (node.relaxationStage == 2 && !data.m_bRunPass2)
            break;
        // Protect the subproblem.
        if (node.heuristics != 0)
            reg.ProtectSubproblem(node.heuristics, node.heuristicsKey);
        if (count == 0)
            break;
        const uint8_t pass = node.relaxationStage;
        // The root's passes go into the problem's log, however the pass ends.
        std::optional<TPassLogScope> logged;
        if (IsTaskRoot(node) && !laterPosition)
            logged.emplace(problem.m_passLog, passesRun++, pass, node.heuristics, &data);

        // The open moves in list order.
        for (int k = 0; k < count; ++k) {
            // Control.
            if (ServeRootControl(problem, data, moves, status, count, k, plies) == TRootControl::Stop)
                break;
            TMove& move = moves[k];
            auto analyse = [&]() -> TMoveOutcome {
                // Only open moves are analysed, here first: a move settled in an earlier pass
                // does not go to the forced-mate root again either.
                if (status[k] >= 0)
                    return TMoveOutcome::Skipped;
                // FindForcedMate root, or the zugzwang returns.
                if (pass >= 1 && (node.heuristics & SH_FINDFORCEDMATE) && node.halfMovesLeft > 3) {
                    RecordRootMove(data, move, k, plies);
                    const THeuristicsScope keep(node);
                    SwitchBandToSurrounded(node);
                    const int8_t r = Logged ? FfmRootDispatchLogged(node) : FfmRootDispatch(node);
                    return r == kNodeMate ? TMoveOutcome::Mates : TMoveOutcome::Skipped;
                }
                if (pass >= 1 && (node.heuristics & SH_ZUGZWANG) && !IsZugzwangReturnMove(problem, move) &&
                    !HasZugzwangReturnWildcard(problem))
                    return TMoveOutcome::Skipped;
                // The child.
                TChessboard& child = NextNodeSlot(node);
                if (MakeWhiteMove(child, move) == kMoveRefused) {
                    status[k] = kFirstMoveIllegal;
                    return TMoveOutcome::Skipped;
                }
                RecordRootMove(data, move, k, plies);
                if constexpr (Logged)
                    LogMove(child, move, true);
                // The quick pass.
                if (pass == 0 && plies > 1)
                    return QuickTestMates(child) ? TMoveOutcome::Mates : TMoveOutcome::Analysed;
                // Screen, then Black's replies.
                if (pass == 1 && (node.heuristics & kRootScreenedHeuristics))
                    if (const uint32_t pruned = ScreenWhiteMove(node, child, RootScreenSwitches(data))) {
                        if constexpr (Logged) {
                            data.m_uiResponsibleHeuristic = pruned;
                            LogResult(child, kNodeUndecided);
                        }
                        return TMoveOutcome::Skipped;
                    }
                if (child.heuristics & SH_SEASNAKE) {
                    ClearKeyFigureAndFfmHeuristics(child);
                    if (!IsMoveInAllowedMoveSet(child, move))
                        return TMoveOutcome::Skipped;
                }
                status[k] = Logged ? AnalyzeBlackToMoveLogged(child) : AnalyzeBlackToMove(child);
                return status[k] == kNodeMate ? TMoveOutcome::Mates : TMoveOutcome::Analysed;
            };
            if (logged && status[k] < 0)
                logged->CountMove();
            const TMoveOutcome outcome = analyse();

            // A solution.
            if (outcome == TMoveOutcome::Mates) {
                status[k] = kFirstMoveMates;
                result = kNodeMate;
                if (pass >= 1 && IsTaskRoot(node))
                    problem.RememberSolvingHeuristics(node);
                if (solutions) {
                    solutions->Add(move);
                    if (StopsAtFirstSolution(problem))
                        return kNodeMate;
                    if (problem.m_bStopRelaxOnFirstSolution)
                        problem.m_bFirstSolutionFound = 1;
                    ReportSolutionFound(problem, move, node.squares, SolutionDisplayText(problem));
                    if (IsSolutionCountFinal(problem, solutions))
                        return kNodeMate;
                }
            }
            // Progress.
            if (outcome != TMoveOutcome::Skipped && solutions)
                if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_relaxed)) {
                    progress(&node, 0);
                    data.m_ullLastProgressTick = platform::TickCount();
                }
            if (pass >= 1)
                problem.IncrementProgress();
        }

        // A request that came with the last move is served without reordering, and withdrawn to
        // the state before it.
        if (problem.m_ctl.State() == CS_REQUEST && problem.m_ctl.IsFor(data.m_shThreadNumber))
            problem.m_ctl.TryRestoreSavedPair();
        ++node.relaxationStage;
        // A stop ends the passes: the heuristics are not relaxed after it.
        if (problem.m_ctl.State() >= CS_STOP && problem.m_ctl.IsFor(data.m_shThreadNumber))
            break;
    }

    // Report the end.
    node.relaxationStage = std::min<uint8_t>(node.relaxationStage, 2);
    if (reportEnd)
        ReportSolutionsEnd(problem, count != 0 ? moves[0] : TMove{});
    return result;
}

}  // namespace

int8_t AnalyseWhiteMoves(TChessboard& node, uint16_t plies, TMoveVector* solutions, bool noUnheuristicPassWithoutBand,
    bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly, bool reportEnd)
{
    return Analyse<false>(node, plies, solutions, noUnheuristicPassWithoutBand, allowEarlyVerdicts, clearRegister,
        preAnalysisOnly, reportEnd);
}

int8_t AnalyseWhiteMovesLogged(TChessboard& node, uint16_t plies, TMoveVector* solutions,
    bool noUnheuristicPassWithoutBand, bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly,
    bool reportEnd)
{
    return Analyse<true>(node, plies, solutions, noUnheuristicPassWithoutBand, allowEarlyVerdicts, clearRegister,
        preAnalysisOnly, reportEnd);
}

uint8_t RemoveFoundSolutions(uint8_t count, TMove* moves, const TMoveVector* solutions)
{
    if (!solutions)
        return count;
    uint8_t kept = 0;
    for (int i = 0; i < count; ++i) {
        const TMove move = moves[i];
        const bool found = std::any_of(solutions->moves.begin(), solutions->moves.end(),
            [&move](const TMove& solution) { return solution.Equals(move); });
        if (!found)
            moves[kept++] = move;
    }
    return kept;
}

bool RelaxationGivesWayToPassTwo(const TChessProblem& problem, const TThreadAnalysisData& data)
{
    return SearchesAllSolutions(problem) && data.m_bRunPass2;
}

uint64_t ExpectedRootPasses(const TChessboard& node, const TRelaxationSteps& steps, bool noUnheuristicPassWithoutBand)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const bool relaxes = noUnheuristicPassWithoutBand || !RelaxationGivesWayToPassTwo(*node.problem, data);
    const uint64_t passes = (data.m_bRunPass2 ? 1 : 0) + (node.heuristics != 0 ? 1 : 0);
    return relaxes ? steps.steps + passes - steps.timeDependent : passes;
}

uint8_t CountMarkedFirstMoves(uint8_t count, const TMove* moves)
{
    return static_cast<uint8_t>(std::count_if(moves, moves + count,
        [](const TMove& move) { return (move.flags & MOVE_WHITE_MARK) != 0 && move.score != 0; }));
}

bool ApplyPreliminaryFfmSet(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    if (!data.m_bFfmPreliminaryPass || !(node.heuristics & SH_FINDFORCEDMATE))
        return false;
    data.m_uiHeuristicsBeforePass = node.heuristics;
    SetNodeHeuristics(node, (node.heuristics & ~kBandHeuristics) | SH_DONTLETKINGOUTOFBAND_TWO);
    return true;
}

bool TrySingleQueenMateAtRoot(TChessboard& node, TMoveVector* solutions, bool removeDoubtfulAfterEachTarget)
{
    if (!(node.heuristics & SH_SINGLEQUEENMATE) || (node.stateFlags & SF_GLOBALREGISTER))
        return false;
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    const uint32_t before = node.heuristics;
    node.heuristics = SH_SINGLEQUEENMATE;
    for (uint8_t i = 0; i < kMaxSingleQueenTargets; ++i) {
        if (data.m_uiSingleQueenMateSquares[i] == kNoTarget && !data.m_bSingleQueenMoreTargets)
            break;
        data.m_ucSingleQueenMateStep = i;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        if (TrySingleQueenMate(node) == kNodeMate) {
            if (solutions)
                for (const TMove& found : data.m_vRootSolutions)
                    solutions->Add(found);
            if (SearchesAllSolutions(problem)) {
                if (problem.m_bStopRelaxOnFirstSolution)
                    problem.m_bFirstSolutionFound = 1;
                if (solutions)
                    for (const TMove& found : solutions->moves)
                        ReportSolutionFound(problem, found, node.squares, SolutionDisplayText(problem));
            }
            return true;
        }
        if (removeDoubtfulAfterEachTarget)
            problem.m_regTemporary.RemoveDoubtful(node.heuristics, node.heuristicsKey);
        // The search chose its targets itself: one call covered them all.
        if (data.m_bSingleQueenMoreTargets)
            break;
    }
    SetNodeHeuristics(node, before & ~SH_SINGLEQUEENMATE);
    return false;
}

void ReinsertKeptPositions(TChessProblem& problem)
{
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    for (const TBoardPly& kept : problem.m_setBoardPlies) {
        const uint32_t capacity = reg.GetCapacity();
        if (capacity != 0 && reg.GetElementsIn() >= capacity) {
            reg.EmptySomeDataWhenRegisterFull(false);
            if (reg.GetElementsIn() >= capacity)
                continue;
        }
        reg.Insert(kept.second, kept.first.data(), true);
    }
}

TOneColourTests SetOneColourTests(TOneColourTests tests) { return g_pfnOneColourTests.exchange(tests); }
