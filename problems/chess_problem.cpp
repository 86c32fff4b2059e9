/*
 * Holds the state of one chess problem: its task, its start board, its run settings and its
 * results. The problem owns the start board, which is either a plain board or a root board for
 * several threads, and a flag records which one it is so that it can be cast and deleted
 * correctly. Creation, copying and rebuilding all hand over a new board through AdoptStartBoard,
 * while the current board and the remembered solution node merely point at boards or node slots
 * and have to be reset when those go. PrepareRun readies the problem for a search, and
 * ReleaseAnalysisData later gives the search memory back if nothing still reads it. The free
 * functions at the end of the class code use it from outside, for texts and for an analysis on a
 * private copy.
 */
#include "problems/chess_problem.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <stdexcept>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/task_start_position.h"
#include "problems/program_options.h"
#include "solve/solve_driver.h"
#include "solve/white_move_analysis.h"
#include "threads/console_output.h"
#include "threads/processor_count.h"
#include "threads/root_chessboard.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kStartBoardHalfMoves = 5;
constexpr uint32_t kSmallHashTableSlots = 0x4000;
// Slot counts for the temporary register of a copied problem: 0x4000 is 16384 and 0x80000 is
// 524288. The larger one is taken from 15 half-moves on, which is a mate in 8.
constexpr uint32_t kLargeHashTableSlots = 0x80000;
constexpr uint16_t kLargeTaskHalfMoves = 15;

// Caps before narrowing, because a plain cast would wrap: 70000 becomes 65535 here and not 4464.
uint16_t ClampProcessorCount(size_t count) { return static_cast<uint16_t>(std::min<size_t>(count, 0xFFFF)); }

// Two or more threads give a root board, 0 or 1 a plain one. The caller owns the result and must
// pass `isRoot` on to AdoptStartBoard, since the pointer type no longer tells which kind was made.
TChessboard* NewStartBoard(uint8_t rootThreads, bool& isRoot)
{
    isRoot = rootThreads >= 2;
    if (isRoot)
        return new TRootChessboard(rootThreads, ClampProcessorCount(GetLogicalProcessorCount(false, true)), false);
    return new TChessboard(false);
}

}  // namespace

// Builds no start board. The copy constructor starts from here, so no board is made only to be
// replaced by the clone.
TChessProblem::TChessProblem(EmptyTag) {}

// Sizes the problem for this machine: with more than one processor it gets a root board and a
// thread-given mode, otherwise a plain board and a single thread. The task starts at 5 half-moves,
// a mate in 3.
TChessProblem::TChessProblem()
{
    m_regTemporary.m_pOwner = this;
    m_regTemporary.m_bAttached = 1;
    const size_t processors = GetLogicalProcessorCount(true, true);
    if (processors > 1) {
        // The count is capped before the cast to a byte; 256 processors would otherwise become 0
        // threads.
        const uint8_t threads = static_cast<uint8_t>(std::min<size_t>(processors, 255));
        m_byBoardThreads = m_byThreads = threads;
        AdoptStartBoard(new TRootChessboard(threads, ClampProcessorCount(processors), false), true);
        m_byRunMode = RM_FIRSTSOLUTION | RM_THREADSGIVEN;
    } else {
        m_byBoardThreads = m_byThreads = 1;
        AdoptStartBoard(new TChessboard(false), false);
        m_byRunMode = RM_FIRSTSOLUTION;
    }
    m_byLevels = MultithreadingLevels;
    m_pStartBoard->problem = this;
    m_pStartBoard->halfMovesLeft = kStartBoardHalfMoves;
    m_pStartBoard->taskHalfMoves = kStartBoardHalfMoves;
    m_pCurrentBoard = m_pStartBoard;
    m_bQuickModeOff = QuickMode ? 0 : 1;
    // The option is held as its value plus one, which is what the problem keeps.
    m_bySchedulerLevels = static_cast<uint8_t>(SchedulerLevels);
    // Zero scheduler levels switch the custom scheduler off whatever the option says; PrepareRun
    // keeps the same rule.
    m_bCustomScheduler = m_bySchedulerLevels == 0 ? 0 : CustomScheduler;
    m_bUseMainVariantAsSortIndications = UseMainVariantAsSortIndications;
    m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
}

// The delegated constructor has finished before the assignment runs, so if the assignment throws,
// the destructor still runs and frees what was already taken over.
TChessProblem::TChessProblem(const TChessProblem& source) : TChessProblem(EmptyTag{}) { *this = source; }

// Each thread has its own copy, refreshed on every call. The reference stays valid until the
// thread ends, but the next call on the same thread overwrites its contents, so a caller that
// needs fixed values must copy them.
const TSolveOptions& TChessProblem::LiveOptions()
{
    thread_local TSolveOptions live;
    live = CurrentSolveOptions();
    return live;
}

TChessProblem::~TChessProblem() { Release(); }

// Copies settings and results but not the running search: the board is cloned, counters restart at
// zero, the moves log is closed and the control flags are reset. A field added to the class has to
// be added here too, or copies keep their old value for it.
TChessProblem& TChessProblem::operator=(const TChessProblem& source)
{
    // Without this check a self-assignment would zero the problem's own counters and close its own
    // moves log.
    if (this == &source)
        return *this;

    // Identity, task and thread settings.
    m_byType = source.m_byType;
    m_nNumber = source.m_nNumber;
    m_shPlies = source.m_shPlies;
    m_shOriginalPlies = source.m_shOriginalPlies;
    m_byThreads = source.m_byThreads.load();
    m_bMirrorRun = source.m_bMirrorRun;
    m_bRegressionMirror = source.m_bRegressionMirror;
    m_vecAnswer = source.m_vecAnswer;
    m_vecExpectedSortWhiteMoves = source.m_vecExpectedSortWhiteMoves;
    m_wFlags = source.m_wFlags;
    m_byLevels = source.m_byLevels.load();
    m_byBoardThreads = source.m_byBoardThreads.load();
    m_byRequestedThreads = source.m_byRequestedThreads;
    m_byFinishedThreads.store(source.m_byFinishedThreads.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_chThreadsOption = source.m_chThreadsOption;
    m_chLevelsOption = source.m_chLevelsOption;

    // The copy keeps the source's effective scheduler levels, not its header value.
    m_shSchedulerLevels = source.m_bySchedulerLevels.load();
    m_shLichessLevels = source.m_shLichessLevels;
    m_nGlobRegMB = source.m_nGlobRegMB;
    m_bUseMainVariantAsSortIndications = source.m_bUseMainVariantAsSortIndications;
    // A private analysis searches with the source's options.
    m_options = source.m_options;
    m_bOptionsTaken = source.m_bOptionsTaken;
    m_bStopRelaxOnFirstSolution = source.m_bStopRelaxOnFirstSolution;

    // Always a plain start board, cloned from the source's; analysis data of its own either way.
    if (source.m_pStartBoard) {
        // The smart pointer holds the clone until AdoptStartBoard takes it, so an exception while
        // copying does not leak it.
        std::unique_ptr<TChessboard> board(new TChessboard);
        if (source.m_pStartBoard->analysisData) {
            board->CopyFrom(*source.m_pStartBoard);
        } else {
            *board = *source.m_pStartBoard;
            board->analysisData = new TThreadAnalysisData(board.get());
        }
        // The clone is the root of its own tree and belongs to this problem; links taken over from
        // the source would lead back into the source's data.
        board->problem = this;
        board->parent = nullptr;
        // The flag is false even when the source has a root board, because the clone was created
        // as a plain TChessboard and is deleted as one.
        AdoptStartBoard(board.release(), false);
    } else {
        DestroyStartBoard();
    }
    // Points at the clone's root, not at the node the source may be searching; it is null when the
    // source has no start board.
    m_pCurrentBoard = m_pStartBoard;

    // Solutions and key parameters.
    m_vecSolutions = source.m_vecSolutions;
    // The source's pointer refers to a slot in the source's node stack, which this problem does
    // not own, so it is not taken over.
    m_pSolutionTree = nullptr;
    m_byKeyLineFile = source.m_byKeyLineFile;
    m_shKeyDiagonal = source.m_shKeyDiagonal;

    // Counters, moves log and temporary register.
    m_ullPositionCount.store(0, std::memory_order_relaxed);
    m_ullNodeCount.store(0, std::memory_order_relaxed);
    if (m_pMovesLog)
        std::fclose(m_pMovesLog);
    // The source's log is not shared: two problems holding one FILE would both close it.
    m_pMovesLog = nullptr;
    m_regTemporary.m_bAttached = 1;
    m_regTemporary.m_pOwner = this;
    // Reads the board adopted above, so it must come after the cloning step. Without a start board
    // the small size is used.
    const bool largeTask = m_pStartBoard && m_pStartBoard->taskHalfMoves >= kLargeTaskHalfMoves;
    m_regTemporary.SetHashTableSize(largeTask ? kLargeHashTableSlots : kSmallHashTableSlots, true);

    // Callbacks, run data and settings.
    m_pfnProgress = source.m_pfnProgress;
    m_pfnReport = source.m_pfnReport;
    m_pfnPassDone = source.m_pfnPassDone;
    m_nThreadPriority = source.m_nThreadPriority;
    m_mapRunMoves = source.m_mapRunMoves;
    m_mapTrackedSquares = source.m_mapTrackedSquares;
    m_setSeaSnakeMoves = source.m_setSeaSnakeMoves;
    m_setKnownMoves = source.m_setKnownMoves;
    m_bKnownMovesOn = source.m_bKnownMovesOn;
    m_byAllPieces = source.m_byAllPieces;
    m_byAllPawns = source.m_byAllPawns;
    m_byWhitePieces = source.m_byWhitePieces;
    m_byWhitePawns = source.m_byWhitePawns;
    m_byBlackPieces = source.m_byBlackPieces;
    m_byBlackPawns = source.m_byBlackPawns;
    m_byAllMen = source.m_byAllMen;
    m_byWhiteMen = source.m_byWhiteMen;
    m_byBlackMen = source.m_byBlackMen;
    m_byMenCount = source.m_byMenCount;
    m_bQuickModeOff = source.m_bQuickModeOff.load(std::memory_order_relaxed);
    // The copy's header value was set to this same number above. As it is not negative, a
    // PrepareRun on the copy arrives at these levels again instead of asking the options.
    m_bySchedulerLevels = source.m_bySchedulerLevels.load();
    m_bCustomScheduler = source.m_bCustomScheduler;
    m_bDefenceAnalysis = source.m_bDefenceAnalysis;
    m_bWhiteAnalysis = source.m_bWhiteAnalysis;
    m_snapHeuristics = source.m_snapHeuristics;
    m_setTags = source.m_setTags;
    m_sortIndications = source.m_sortIndications;
    m_sortIndicationsRun = source.m_sortIndicationsRun;
    m_arrPreferredPieces = source.m_arrPreferredPieces;
    m_arrPreferredTargets = source.m_arrPreferredTargets;
    m_byPreferredKingSquare = source.m_byPreferredKingSquare;
    m_arrRunStats = source.m_arrRunStats;
    m_byRunStatsFlag = source.m_byRunStatsFlag;
    m_ullRunTick = source.m_ullRunTick;
    m_ullRelaxBaseTick = source.m_ullRelaxBaseTick;
    m_arrEventTicks = source.m_arrEventTicks;
    m_ullRunStat = source.m_ullRunStat;
    m_nRequiredHeuristics = source.m_nRequiredHeuristics;
    m_bRootSetGiven = source.m_bRootSetGiven;
    m_nGivenRootSet = source.m_nGivenRootSet;
    m_bPassWithoutHeuristicsOnly = source.m_bPassWithoutHeuristicsOnly;
    m_bFirstSolutionFound.store(source.m_bFirstSolutionFound.load(std::memory_order_relaxed),
        std::memory_order_relaxed);

    // Search control: the source's state and request, a fresh flag and idle byte.
    const TSearchControlState control = source.m_ctl.Snapshot();
    m_ctl.m_bSpin.store(0, std::memory_order_relaxed);
    m_ctl.m_bStopRequested.store(0, std::memory_order_relaxed);
    m_ctl.m_bRenegotiated.store(0, std::memory_order_relaxed);
    // The copy has no search running even if the source has one. ReleaseAnalysisData refuses while
    // this byte is 0.
    m_ctl.m_bIdle.store(1, std::memory_order_relaxed);
    m_ctl.m_shThread.store(control.thread, std::memory_order_relaxed);
    m_ctl.m_bySavedState.store(control.savedState, std::memory_order_relaxed);
    m_ctl.m_shSavedThread.store(control.savedThread, std::memory_order_relaxed);
    m_ctl.m_shRequestPly.store(control.requestLevel, std::memory_order_relaxed);
    m_ctl.m_byRequestMode.store(control.requestMode, std::memory_order_relaxed);
    // Stored last and with release order: a thread that reads this state with acquire also sees
    // the relaxed stores before it.
    m_ctl.m_byState.store(control.state, std::memory_order_release);
    m_bNoSchedulerLevels.store(source.m_bNoSchedulerLevels.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_bWhiteAnalysisNoProgress = source.m_bWhiteAnalysisNoProgress;

    // The root-move boards.
    if (source.m_pRootMoveBoards)
        m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>(*source.m_pRootMoveBoards);
    else
        m_pRootMoveBoards.reset();
    return *this;
}

// Frees everything the problem holds. Pointers are set to null as they go, so a second call finds
// nothing left to free.
void TChessProblem::Release()
{
    DestroyStartBoard();
    // Both pointers may refer to the board just destroyed or to its node slots.
    m_pCurrentBoard = nullptr;
    m_pSolutionTree = nullptr;
    if (m_pMovesLog) {
        std::fclose(m_pMovesLog);
        m_pMovesLog = nullptr;
    }
    m_vecAnswer.Clear();
    m_vecExpectedSortWhiteMoves.Clear();
    m_vecSolutions.Clear();
    m_mapReplyNodeCounts.clear();
    m_setBoardPlies.clear();
    m_mapHeuristicSettings.clear();
    m_setKnownMoves.clear();
    m_listRequires.clear();
    m_listAllSolutionsRequires.clear();
    {
        // The sets of heuristics are guarded by m_cs, which also guards the worker error text; the
        // inner block drops the lock before the remaining members are cleared.
        std::lock_guard<std::mutex> lock(m_cs);
        m_setHeuristicSets.clear();
    }
    m_mapLanguageTexts.clear();
    m_setCandidatePositions.clear();
    m_mapRunMoves.clear();
    m_mapTrackedSquares.clear();
    m_setSeaSnakeMoves.clear();
    m_pRegionCache.reset();
    m_RegionSquareSet.Clear();
    m_mapRunData.clear();
    m_setTags.clear();
    m_pRootMoveBoards.reset();
    m_sortIndications.clear();
    m_sortIndicationsRun.clear();
    ClearSubproblemCosts();
}

// Takes ownership of `board` and deletes the previous one first, so `board` must not be the one
// already owned. `isRoot` must match the type it was created with, because DestroyStartBoard casts
// by it.
void TChessProblem::AdoptStartBoard(TChessboard* board, bool isRoot)
{
    DestroyStartBoard();
    m_pOwnedStartBoard = board;
    m_bStartBoardIsRoot = isRoot;
    m_pStartBoard = board;
}

// Creates the search memory again after ReleaseAnalysisData has dropped it, but only for a board
// this problem owns. The result can be null, and a board that is not owned may come back without
// analysis data, so callers check both.
TChessboard* TChessProblem::PrepareAnalysisData()
{
    if (m_pStartBoard && m_pStartBoard == m_pOwnedStartBoard && !m_pStartBoard->analysisData)
        m_pStartBoard->analysisData = new TThreadAnalysisData(m_pStartBoard);
    return m_pStartBoard;
}

// Answers true when the data is gone, including when there was none, and false when it had to be
// kept because something may still read it. A caller that gets false can try again later.
bool TChessProblem::ReleaseAnalysisData()
{
    if (!m_pOwnedStartBoard || !m_pOwnedStartBoard->analysisData)
        return true;
    // The shown line of moves lives in the node stack; a main solve, a tablebase query or a
    // thread that has ended its search but not its reports may still read the board.
    if ((m_pCurrentBoard && m_pCurrentBoard != m_pOwnedStartBoard) ||
        m_ctl.m_bIdle.load(std::memory_order_acquire) == 0 || m_shBusyThreads.load(std::memory_order_acquire) != 0 ||
        m_usWindowThreads.load(std::memory_order_acquire) != 0)
        return false;
    // The remembered position after the key was a node slot.
    m_pSolutionTree = nullptr;
    // Only the analysis data goes; the board keeps its position and task, and PrepareAnalysisData
    // rebuilds the data on demand.
    m_pOwnedStartBoard->ReleaseAnalysisData();
    return true;
}

void TChessProblem::DestroyStartBoard()
{
    if (m_pOwnedStartBoard) {
        if (m_bStartBoardIsRoot) {
            // The cast back to the created type makes the root board's own destructor run.
            delete static_cast<TRootChessboard*>(m_pOwnedStartBoard);
        } else {
            // A plain board has its analysis data released explicitly before it is deleted.
            m_pOwnedStartBoard->ReleaseAnalysisData();
            delete m_pOwnedStartBoard;
        }
    }
    // Compared before the owned pointer is cleared. A start board that is not the owned one is
    // left in place.
    if (m_pStartBoard == m_pOwnedStartBoard)
        m_pStartBoard = nullptr;
    m_pOwnedStartBoard = nullptr;
    m_bStartBoardIsRoot = false;
}

// Null unless the start board is the owned one and was created as a root board; only then is the
// cast valid.
TRootChessboard* TChessProblem::GetRootBoard() const
{
    if (!m_bStartBoardIsRoot || m_pStartBoard != m_pOwnedStartBoard)
        return nullptr;
    return static_cast<TRootChessboard*>(m_pOwnedStartBoard);
}

// Swaps the start board for one that fits the thread count while keeping its position. The new
// board is finished before AdoptStartBoard deletes the old one, since its contents are copied from
// there.
void TChessProblem::RebuildStartBoard(uint8_t rootThreads)
{
    bool isRoot = false;
    TChessboard* board = NewStartBoard(rootThreads, isRoot);
    // The menus, the move list, a save and the next run read the start board whether or not this
    // run goes on to give it its task.
    if (m_pStartBoard) {
        // The assignment also copies the analysis pointer, and the old board's data goes when that
        // board is destroyed. The new board's own pointer is therefore kept aside and put back.
        TThreadAnalysisData* data = board->analysisData;
        *board = *m_pStartBoard;
        board->analysisData = data;
        board->parent = nullptr;
    }
    board->problem = this;
    AdoptStartBoard(board, isRoot);
    m_pCurrentBoard = m_pStartBoard;
    // The remembered node lived in the old board's node stack.
    m_pSolutionTree = nullptr;
}

// Resets the per-run state, then settles scheduler levels, mode, thread count and levels in that
// order, as the later choices read the earlier ones. `threads` of 0 means the requested count.
// Returns the start board, which may be null.
TChessboard* TChessProblem::PrepareRun(uint8_t threads)
{
    // Per-run containers and marks.
    m_byExpectedSortMismatch = 0;
    m_mapRunMoves.clear();
    m_mapTrackedSquares.clear();
    m_setSeaSnakeMoves.clear();
    m_pRegionCache.reset();
    m_RegionSquareSet.Clear();
    if (m_pRootMoveBoards)
        m_pRootMoveBoards->clear();

    // Scheduler levels: the header value, else the option (held plus one).
    m_bySchedulerLevels = m_shSchedulerLevels >= 0 ? static_cast<uint8_t>(std::min<int16_t>(m_shSchedulerLevels, 255))
                                                   : static_cast<uint8_t>(Options().SchedulerLevels);
    if (m_bySchedulerLevels == 0)
        m_bCustomScheduler = 0;

    // Mode.
    uint8_t mode;
    // A kept mode comes first, then the requested mode, then a choice by threads and processors.
    // The keep bit is stripped, so unless it is set again the kept mode governs just this run.
    if (m_byRunMode & RM_KEEPMODE)
        mode = static_cast<uint8_t>(m_byRunMode & ~RM_KEEPMODE);
    else if (m_byRequestedMode != 0)
        mode = m_byRequestedMode;
    else
        mode = (m_byRequestedThreads > 1 || GetLogicalProcessorCount(true, true) > 1)
            ? RM_FIRSTSOLUTION | RM_THREADSGIVEN
            : RM_FIRSTSOLUTION;
    // Only the two plain first-solution modes are turned into their all-solutions forms; a mode
    // with other bits stays as chosen.
    if (m_wFlags & PF_ALLSOLUTIONS) {
        if (mode == (RM_FIRSTSOLUTION | RM_THREADSGIVEN))
            mode = RM_ALLSOLUTIONS | RM_THREADSGIVEN;
        else if (mode == RM_FIRSTSOLUTION)
            mode = RM_ALLSOLUTIONS;
    }

    // Run mode, thread count and levels.
    m_byRunMode = mode;
    // A count passed in marks the run as thread-given: 4 sets the bit and uses 4 threads, while 0
    // leaves the bit as the mode had it and uses the requested count.
    if (threads != 0)
        m_byRunMode |= RM_THREADSGIVEN;
    else
        threads = m_byRequestedThreads;
    SetProblemThreadCount(*this, threads);
    // An option of 0 or more overrides the general setting. Without the thread-given bit the
    // levels stay as they were.
    if (m_byRunMode & RM_THREADSGIVEN)
        m_byLevels = m_chLevelsOption >= 0 ? static_cast<uint8_t>(m_chLevelsOption) : Options().MultithreadingLevels;

    // A fresh start for the start board's thread, without the last run's worker error.
    if (PrepareAnalysisData() && m_pStartBoard->analysisData)
        m_pStartBoard->analysisData->m_ucStopState.store(0, std::memory_order_relaxed);
    ClearWorkerError();
    return m_pStartBoard;
}

// Text and flag change together under the lock, so a reader holding m_cs never finds one without
// the other.
void TChessProblem::ClearWorkerError()
{
    std::lock_guard<std::mutex> lock(m_cs);
    m_wsWorkerError.clear();
    m_bWorkerError.store(0, std::memory_order_relaxed);
}

// A move is two half-moves, so parity is kept unless the limit cuts in: from 5, a delta of 1 gives
// 7, turning #3 into #4.
void TChessProblem::ChangeMoveCount(int delta)
{
    int v = m_shPlies + 2 * delta;
    // The sum is held in a signed int until it is clamped. From 5, a delta of -10 gives -15 and
    // ends at the lower limit, where an unsigned value would wrap to a huge one.
    v = std::clamp(v, static_cast<int>(kMinTaskHalfMoves), static_cast<int>(kMaxTaskHalfMoves));
    m_shPlies = static_cast<uint16_t>(v);
    m_shOriginalPlies = static_cast<int16_t>(v);
    if (m_pStartBoard) {
        // The board has its own copy of the task length, which must follow the problem's.
        m_pStartBoard->taskHalfMoves = static_cast<uint16_t>(v);
        m_pStartBoard->halfMovesLeft = static_cast<uint16_t>(v);
    }
}

// White makes the last move, so a mate in 3 takes 5 half-moves. `moves` must be at least 1: 0
// would give -1, stored as 65535. The start board's counts are not touched here.
void TChessProblem::SetMateMoves(int moves)
{
    m_shPlies = static_cast<uint16_t>(2 * moves - 1);
    m_shOriginalPlies = static_cast<int16_t>(m_shPlies);
}

// A selfmate in 3 is kept as 7 half-moves; StipulationText halves that with the remainder dropped
// and gets 3 again.
void TChessProblem::SetSelfmateMoves(int moves)
{
    m_shPlies = static_cast<uint16_t>(2 * moves + 1);
    m_shOriginalPlies = static_cast<int16_t>(m_shPlies);
}

// Without a stipulation the length is fixed at 255 and replaces any set before. Other types leave
// the length alone, so on leaving PT_NOSTIPULATION it has to be set afterwards.
void TChessProblem::SetType(uint8_t type)
{
    m_byType = type;
    if (type == PT_NOSTIPULATION) {
        m_shPlies = 255;
        m_shOriginalPlies = 255;
    }
}

// Returns true when the run may go on. At most one note is shown, the one about more than 16 men
// taking precedence. Without a prompt nobody can answer, so the note is just written and the run
// continues.
bool TChessProblem::ConfirmUnusualPosition(platform::IPrompt* prompt)
{
    const char* note = nullptr;
    if (m_byWhiteMen > 16 || m_byBlackMen > 16) {
        note = "Note: There are more than 16 pieces with the same color on chessboard. Program is able to properly "
               "handle positions, in which single field is attacked by max.16 pieces of a color; otherwise its "
               "behaviour may be unpredictable.";
    } else if (m_pStartBoard &&
        (m_pStartBoard->whiteQueenCount + m_pStartBoard->whitePawnCount > 9 ||
            m_pStartBoard->blackQueenCount + m_pStartBoard->blackPawnCount > 9)) {
        // A side starts with 8 pawns and 1 queen, and each further queen costs a pawn, so a legal
        // position never has more than 9 of them together.
        note = "Note: There are more than 9 queens and pawns of the same color. Program is able to properly handle "
               "only legal positions (in which no more than 228 moves are possible); otherwise its behaviour may be "
               "unpredictable.";
    }
    if (!note)
        return true;
    if (!prompt) {
        WriteNoteText("\n" + std::string(note) + "\n");
        return true;
    }
    const std::string text = std::string(note) + "\nDo you want to continue anyway?";
    return prompt->Ask("Question", text, platform::PromptIcon::Question, platform::PromptButtons::YesNo) ==
        platform::PromptAnswer::Yes;
}

// Turns half-moves back into moves: a direct mate of 5 gives "#3", a selfmate of 7 gives "s#3". No
// stipulation gives an empty text, and any other type throws, so callers must be ready for that.
std::string StipulationText(const TChessProblem& problem)
{
    char text[16] = "";
    switch (problem.m_byType) {
    case PT_DIRECTMATE: std::snprintf(text, sizeof text, "#%d", (problem.m_shPlies + 1) / 2); break;
    case PT_SELFMATE: std::snprintf(text, sizeof text, "s#%d", problem.m_shPlies / 2); break;
    case PT_NOSTIPULATION: break;
    default: throw std::runtime_error(kOnlyMateProblemsText);
    }
    return text;
}

// Gives "12. #3 " with a trailing space for the text that follows, or "12. " when there is no
// stipulation.
std::string ProblemListHead(uint32_t number, const TChessProblem& problem)
{
    std::string stipulation;
    try {
        stipulation = StipulationText(problem);
    } catch (const std::exception&) {
        // A type without a stipulation text is named by its number alone, as the title names it.
    }
    return std::to_string(number) + ". " + (stipulation.empty() ? std::string() : stipulation + " ");
}

// Returns the heuristic bits found for White's moves without changing `problem`. The result 0 can
// mean that nothing was found, that there is no start board or that the analysis failed.
int32_t AnalyseWhiteMovesOnCopy(const TChessProblem& problem, TKeyFigureRecord* record)
{
    try {
        TChessProblem copy(problem);
        // The copy's analysis runs to its end on the caller's thread: a pause of the source holds
        // the run between its steps, never a copy that no Resume reaches. A stop stays.
        if (copy.m_ctl.State() < CS_STOP)
            copy.m_ctl.ResetForRun();
        TChessboard* board = copy.GetStartBoard();
        if (!board)
            return 0;
        const uint16_t plies = board->taskHalfMoves;
        CheckTaskStartPosition(*board, plies, true);
        TMoveVector moves;
        AnalyseWhiteMoves(*board, plies, &moves, false, false, false, true, true);
        const uint32_t heuristics = board->heuristics;
        // A square of 255 marks a record not yet filled, so an earlier finding is never
        // overwritten. `record` may be null when only the bits are wanted.
        if (record && (heuristics & SH_KEYWHITEFIGURE) && record->keyWhiteFigureSquare == 255) {
            // The dereference relies on the copy assignment, which gives the cloned board analysis
            // data of its own.
            const TThreadAnalysisData& data = *board->analysisData;
            record->keyWhiteFigureSquare = data.m_ucKeyWhiteFigureSquare;
            record->keyPinnedSquare = data.m_ucKeyPinnedSquare;
            record->keyFigureIsRook = data.m_bKeyFigureIsRook;
        }
        return static_cast<int32_t>(heuristics);
    } catch (...) {
        return 0;
    }
}

// Stores the position with its half-moves; a pair already in the set is not added twice. With a
// task of 5 half-moves, nodes with 3 or more left pass the check below.
void TChessProblem::AddBoardPlyPair(const TChessboard& node, uint16_t halfMoves)
{
    // The set takes no lock: it is written only below a node at the search root.
    assert(node.halfMovesLeft + 2 >= node.taskHalfMoves);
    TBoardPly pair;
    std::copy(std::begin(node.squares), std::end(node.squares), pair.first.begin());
    pair.second = halfMoves;
    // The pairs order by the 64 bytes as unsigned values, then by the half-moves.
    m_setBoardPlies.insert(pair);
}

// Plays the move on the next node slot and files the resulting position under that move, leaving
// `node` itself as the starting position. A move that cannot be made is dropped without an entry.
void TChessProblem::RememberZugzwangCandidate(TChessboard& node, const TMove& move, const TSquareList& squares)
{
    assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
    TChessboard& after = NextNodeSlot(node);
    // A working copy is played, so the map key below is the move exactly as it was passed in.
    TMove made = move;
    if (move.from != move.to && MakeWhiteMove(after, made) != kMoveMade)
        return;
    // A move with equal from and to squares is not played, so the entry then takes the slot's
    // squares as they stand. A second call with the same move replaces the earlier entry.
    TRootMoveBoard entry{};
    std::copy(std::begin(after.squares), std::end(after.squares), entry.squares.begin());
    entry.blackPawns = squares;
    if (!m_pRootMoveBoards)
        m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
    (*m_pRootMoveBoards)[move] = entry;
}
