/*
 * Dry-runs the heuristic relaxation to count its steps, looks up first moves in the problem's
 * root-move set, and carries the heuristic state under which a position was solved from one solve
 * to another. A problem keeps one snapshot: remembering fills it from a node, the node's thread
 * settings and the problem, and applying writes it back into all three. Both directions run
 * through one parameter list, so what is stored is also what is restored. A single file-wide mutex
 * guards the problems' snapshots, while the dry run relies on a scope guard instead.
 */
#include "solve/engine_context.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "problems/chess_problem.h"
#include "search/heuristics_snapshot.h"
#include "solve/white_move_analysis.h"
#include "threads/thread_analysis_data.h"

namespace {

// Serialises the snapshot writes of all problems and the readers that take a snapshot whole.
std::mutex SnapshotLock;

// Copies one parameter into the snapshot (`store`) or back out of it.
template <class S, class T>
void Carry(bool store, S& kept, T& live)
{
    if (store)
        kept = static_cast<S>(live);
    else
        live = static_cast<T>(kept);
}

// The parameter fields of the snapshot against the thread's settings and the problem, in one
// list for both directions.
void CarryParameters(bool store, THeuristicsSnapshot& s, TThreadAnalysisSettings& d, TChessProblem& p)
{
    // Each pair binds a snapshot field to its live field whatever their names suggest, so a new
    // parameter needs just one line here to travel both ways.
    Carry(store, s.bandStrict, d.m_bKingBandStrict);
    Carry(store, s.bandAlmostStrict, d.m_bKingBandExceptions);
    Carry(store, s.cornerParameter, d.m_cKingNearCorner);
    Carry(store, s.trackedBlackPawn, d.m_bTrackedBlackPawn);
    Carry(store, s.trackedSetUp, d.m_bTrackedAtRoot);
    Carry(store, s.keyTargetSquare, d.m_ucKeyPinnedSquare);
    // This field and the next live in the problem rather than in the thread's settings, so
    // applying a snapshot changes them for every node that points to that problem.
    Carry(store, s.keyLine, p.m_byKeyLineFile);
    Carry(store, s.keyDiagonal, p.m_shKeyDiagonal);
    Carry(store, s.bandDistance, d.m_usDeferCheckMoves);
    Carry(store, s.bandMoves, d.m_usDeferCheckLevel);
    Carry(store, s.furtherBandWord, d.m_usDeferCheckBound);
    Carry(store, s.furtherBandByte, d.m_bLastMoverRook);
    Carry(store, s.bandCount, d.m_ucBandRelaxCaptures);
    Carry(store, s.advancedPawn, d.m_bBandRelaxOnPawn);
    Carry(store, s.bandVersion, d.m_bBandSubbandOnly);
    Carry(store, s.deferCheck, d.m_bSkipDeferCheck);
    Carry(store, s.dynamicRelaxation, d.m_bAutoRelax);
    Carry(store, s.cornerInclusion, d.m_bBandInclCorner);
    Carry(store, s.pawnInclusion, d.m_ucLoseNoFiguresMode);
    Carry(store, s.figureLoss, d.m_bLoseNoFiguresAux);
    Carry(store, s.relaxationAllowed, d.m_bLetRelaxHeuristics);
    Carry(store, s.fallbackAllowed, d.m_bHeuristicFallback);
    Carry(store, s.pass2Allowed, d.m_bRunPass2);
    Carry(store, s.furtherFlag, d.m_bFigureUnblockDynamic);
    Carry(store, s.promotionStrict, d.m_bPromotedStrict);
    Carry(store, s.ffmType, d.FfmType);
    Carry(store, s.ffmCount, d.m_ucFfmRelaxCount);
    Carry(store, s.ffmFirstType, d.m_ucFfmBaseType);
    Carry(store, s.ffmCaptures, d.m_bFfmAddKingAreaCaptures);
    Carry(store, s.ffmMode, d.FfmWithOtherHeuristics);
    Carry(store, s.ffmCustom, d.m_bFfmCustom);
    Carry(store, s.ffmPreliminary, d.m_bFfmPreliminaryPass);
    Carry(store, s.savedSet, d.m_uiHeuristicsBeforePass);
    Carry(store, s.furtherCount, d.m_ucBlockedBalance);
    Carry(store, s.diagonalParameter, d.m_ucDiagonalPieceSquare);
    Carry(store, s.keyFigureSquare, d.m_ucKeyWhiteFigureSquare);
    Carry(store, s.rescueFlag, d.m_bSaveQueenRookFlag);
}

bool SameSquares(const uint8_t (&a)[64], const uint8_t* b) { return std::equal(std::begin(a), std::end(a), b); }

bool SameZugzwangMove(const TMove& a, const TMove& b)
{
    // Just the low five flag bits count: flags 0x21 and 0x01 match, 0x01 and 0x02 do not.
    return a.from == b.from && a.to == b.to && (a.flags & 0x1F) == (b.flags & 0x1F);
}

}  // namespace

TRelaxationSteps SetUpEngineContext(TChessboard& node, bool stopAtBandLoss)
{
    TRelaxationSteps out;
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem* problem = node.problem;
    // What the dry run changes is put back on every exit.
    const TChessboard savedNode = node;
    // Copies the settings part of the thread data alone; the guard below writes back that part and
    // no more.
    const TThreadAnalysisSettings savedSettings(data);
    std::array<uint64_t, 17> savedTicks{};
    uint8_t savedSafeMode = 0;
    if (problem) {
        savedTicks = problem->m_arrEventTicks;
        savedSafeMode = problem->m_bQuickModeOff.load(std::memory_order_relaxed);
    }
    // Declared after the copies it refers to, so it is destroyed before them and its references
    // still hold when it writes back. The step counts are outside its reach and survive the
    // rollback.
    struct Restore {
        TChessboard& node;
        const TChessboard& savedNode;
        TThreadAnalysisData& data;
        const TThreadAnalysisSettings& savedSettings;
        TChessProblem* problem;
        const std::array<uint64_t, 17>& ticks;
        uint8_t safeMode;
        ~Restore()
        {
            node = savedNode;
            TThreadAnalysisData::CopySettings(data, savedSettings);
            if (problem) {
                problem->m_arrEventTicks = ticks;
                problem->m_bQuickModeOff.store(safeMode, std::memory_order_relaxed);
            }
        }
    } restore{node, savedNode, data, savedSettings, problem, savedTicks, savedSafeMode};
    // The preliminary forced-mate set.
    ApplyPreliminaryFfmSet(node);
    // Relax the heuristics step by step.
    for (;;) {
        // Tested before each step, so a set that holds neither flag after the forced-mate set is
        // applied gives zero steps.
        if (stopAtBandLoss && !(node.heuristics & (SH_DONTLETKINGOUTOFBAND | SH_ASSERTBLACKKINGSURROUNDED)))
            break;
        // Zero ends the run, and a negative answer counts in both totals: answers 1, -1, 1, 0 give
        // 3 steps, 1 of them time-dependent.
        const int8_t answer = TryRelaxSpecialHeuristics(node);
        if (answer == 0)
            break;
        ++out.steps;
        if (answer < 0)
            ++out.timeDependent;
    }
    // The guard puts everything back.
    return out;
}

bool IsZugzwangReturnMove(const TChessProblem& problem, const TMove& move)
{
    if (!problem.m_pRootMoveBoards)
        return false;
    const auto& set = *problem.m_pRootMoveBoards;
    const auto found = set.find(move);
    // The container finds by its own notion of equality; the second test makes squares and low
    // flag bits agree as well.
    return found != set.end() && SameZugzwangMove(found->first, move);
}

bool HasZugzwangReturnWildcard(const TChessProblem& problem)
{
    if (!problem.m_pRootMoveBoards)
        return false;
    // A wildcard may sit on any square, so the entries are scanned instead of looked up by key.
    return std::any_of(problem.m_pRootMoveBoards->begin(), problem.m_pRootMoveBoards->end(),
        [](const auto& entry) { return entry.first.from == entry.first.to; });
}

void TChessProblem::RememberSolvingHeuristics(const TChessboard& node)
{
    const int8_t kind = m_bWhiteAnalysis ? -1 : 1;
    std::lock_guard guard(SnapshotLock);
    const THeuristicsSnapshot& kept = m_snapHeuristics;
    // A main-solve snapshot outranks a later-position one; one of the same kind stays for its board.
    if (kept.kind == 1 && kind == -1)
        return;
    if (kept.kind == kind && SameSquares(kept.squares, node.squares))
        return;
    // Reached when the snapshot is empty, when a main solve replaces a later-position one, or when
    // the same kind brings another board. The lock is still held, so no reader copies a
    // half-written snapshot.
    StoreHeuristicsSnapshot(m_snapHeuristics, node, m_bWhiteAnalysis);
}

bool TChessProblem::ApplyRememberedHeuristics(TChessboard& node)
{
    // Copied whole under the lock and applied after its release, so other threads need not wait
    // while the node is rewritten.
    THeuristicsSnapshot kept;
    {
        std::lock_guard guard(SnapshotLock);
        kept = m_snapHeuristics;
    }
    if (kept.kind == 0)
        return false;
    return ApplyHeuristicsSnapshot(kept, node);
}

bool TryApplyHeuristicsSnapshot(TChessProblem& problem, TChessboard& node)
{
    return problem.ApplyRememberedHeuristics(node);
}

// Takes no lock itself; a caller filling a shared snapshot must hold one.
void StoreHeuristicsSnapshot(THeuristicsSnapshot& snapshot, const TChessboard& node, uint8_t whiteAnalysis)
{
    std::copy(std::begin(node.squares), std::end(node.squares), std::begin(snapshot.squares));
    snapshot.kind = whiteAnalysis ? -1 : 1;
    snapshot.heuristics = node.heuristics;
    snapshot.heuristicsKey = static_cast<uint32_t>(node.heuristicsKey);
    // Board, kind, heuristic set and key are already written here; without thread data or a
    // problem the parameters and tracked figures keep their former values.
    if (!node.analysisData || !node.problem)
        return;
    // The carrier reads only in this direction; the const of the sources is not needed for it.
    TThreadAnalysisSettings& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    CarryParameters(true, snapshot, data, problem);
    // Limits the reads to eight slots, while trackedCount keeps the full count. With a count of 3,
    // slots 0 to 2 are filled and 3 to 7 get 255.
    const uint8_t count = std::min<uint8_t>(data.m_ucTrackedFigureCount, 8);
    snapshot.trackedCount = data.m_ucTrackedFigureCount;
    for (uint8_t i = 0; i < 8; ++i) {
        snapshot.trackedSquares[i] = i < count ? data.m_aucTrackedFigureSquares[i] : 255;
        snapshot.trackedSecond[i] = i < count ? data.m_aucTrackedFigureInfo[i] : 255;
    }
}

bool ApplyHeuristicsSnapshot(const THeuristicsSnapshot& snapshot, TChessboard& node)
{
    if (snapshot.kind == 0 || !node.problem || !node.analysisData)
        return false;
    TChessProblem& problem = *node.problem;
    const TChessboard* start = problem.m_pStartBoard;
    // Compares with the problem's start board, not with the node, which may stand further down the
    // line.
    if (!start || !SameSquares(snapshot.squares, start->squares))
        return false;
    TThreadAnalysisData& data = *node.analysisData;
    node.heuristics = snapshot.heuristics;
    node.heuristicsKey = static_cast<int32_t>(snapshot.heuristicsKey);
    // The shared list takes its snapshot by non-const reference, hence a local copy.
    THeuristicsSnapshot copy = snapshot;
    CarryParameters(false, copy, data, problem);
    data.m_ucTrackedFigureCount = snapshot.trackedCount;
    for (uint8_t i = 0; i < 8; ++i) {
        const uint8_t square = snapshot.trackedSquares[i];
        // Stored squares refer to the start board, so real ones are traced to this node; the
        // filler 255 fails the test and passes through unchanged.
        const uint8_t traced = square < 64 ? TraceSquareFromRoot(node, square) : square;
        data.m_aucTrackedFigureSquares[i] = traced;
        node.blockedFigures[i] = traced;
        data.m_aucTrackedFigureInfo[i] = snapshot.trackedSecond[i];
    }
    return true;
}
