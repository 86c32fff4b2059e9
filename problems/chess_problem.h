#pragma once
// TChessProblem: one problem of a collection through editing, display and solving.
//
// The GUI thread owns a problem; a solving thread borrows it for a run, and its search threads
// read the settings and write the counters. Fields that search threads change while others read
// them are atomic; m_setHeuristicSets and m_mapRunData are guarded by m_cs; the search control
// block by its own spin flag.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <utility>

#include "board/chessboard.h"
#include "board/moves.h"
#include "platform/prompt.h"
#include "platform/run_clock.h"
#include "problems/move_vector.h"
#include "problems/pass_log.h"
#include "problems/problem_texts.h"
#include "problems/program_options.h"
#include "problems/solve_slot.h"
#include "problems/sort_indications.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/chessboard_register.h"
#include "search/heuristics_snapshot.h"
#include "search/search_control.h"

constexpr std::array<uint8_t, 64> MakeNoPreferredTargets()
{
    std::array<uint8_t, 64> targets{};
    for (uint8_t& t : targets)
        t = 255;
    return targets;
}

class TRootChessboard;
class KingRegionCache;

// A guard map: per square of a piece, the squares it guards (the set-up's sole-guard analysis).
using TGuardMap = std::map<int8_t, TSquareList>;
// The sea-snake square map: per white piece's square, that piece's guard map.
using TSeaSnakeSquareMap = std::map<int8_t, TGuardMap>;

// Comparison runs of the White move ordering (m_byPlainWhiteOrdering).
constexpr uint8_t kPlainPreliminaryPass = 1;
constexpr uint8_t kNoWhiteOrdering = 2;

// Problem types.
constexpr uint8_t PT_DIRECTMATE = 1;
constexpr uint8_t PT_SELFMATE = 2;
constexpr uint8_t PT_NOSTIPULATION = 4;
// The stipulation half-moves of a problem without stipulation (a game).
constexpr uint16_t kNoStipulationHalfMoves = 255;
// The engine solves direct mates and plays a move in a game; a problem of another type is kept,
// shown and written, but not solved.
constexpr const char* kOnlyMateProblemsText = "Only mate problems (type=1) supported currently.";
constexpr bool IsSolvedType(uint8_t type) { return type == PT_DIRECTMATE || type == PT_NOSTIPULATION; }

// Option bits of m_wFlags, set by the keywords of a problem entry.
constexpr uint16_t PF_NOMIRROR = 0x0001;
constexpr uint16_t PF_ALLSOLUTIONS = 0x0002;
constexpr uint16_t PF_ANSWERGIVEN = 0x0004;
constexpr uint16_t PF_STOPONDUAL = 0x0008;
constexpr uint16_t PF_STOPON3SOL = 0x0010;
constexpr uint16_t PF_USEMAINVARIANTASSORTINDICATIONS = 0x0020;
constexpr uint16_t PF_NOGLOBREG = 0x0040;
constexpr uint16_t PF_SAFEMODE = 0x0080;
constexpr uint16_t PF_MIRRORONLY = 0x0100;
constexpr uint16_t PF_EXPECTEDSORTWHITEMOVES = 0x0200;
constexpr uint16_t PF_EXPECTEDSORTWHITEMOVESONLY = 0x0400;
constexpr uint16_t PF_GUICHECKBESTDEFENCE = 0x0800;
constexpr uint16_t PF_GUICHECK = 0x1000;
constexpr uint16_t PF_REQUIRESSYZYGY = 0x2000;
constexpr uint16_t PF_ALLSOLUTIONSREQUIRESSYZYGY = 0x4000;

// Run-mode bits of m_byRunMode.
constexpr uint8_t RM_FIRSTSOLUTION = 1;
constexpr uint8_t RM_ALLSOLUTIONS = 2;
constexpr uint8_t RM_THREADSGIVEN = 4;
constexpr uint8_t RM_KEEPMODE = 8;

// The cache line of the processors the program runs on.
constexpr size_t kCacheLineSize = 64;

constexpr uint16_t kMinTaskHalfMoves = 1;
constexpr uint16_t kMaxTaskHalfMoves = kMaxHalfMoves;

using TBoardSquares = std::array<uint8_t, 64>;
using TBoardPly = std::pair<TBoardSquares, uint16_t>;

// Position keys ordered as the registers order them.
struct TBoardSquaresLess {
    bool operator()(const TBoardSquares& a, const TBoardSquares& b) const { return BoardKeyLess(a.data(), b.data()); }
};

// The position after a root move, with the black pawns that SH_ZUGZWANG keeps track of.
struct TRootMoveBoard {
    TBoardSquares squares;
    TSquareList blackPawns;
};

// The key-figure bytes that the black-defence analysis takes over from an analysis of a copy.
struct TKeyFigureRecord {
    uint8_t keyWhiteFigureSquare = 255;
    uint8_t keyPinnedSquare = 255;
    uint8_t keyFigureIsRook = 0;
};

using TProblemCallback = void (*)(TChessProblem* problem, const void* value);

// What the solution-found callback (m_pfnProgress) receives as its value: a first move recorded
// as a solution, its text, the problem's number and display text (null when none is passed). A
// null move text asks the consumer to empty its list of solutions for the problem.
struct TSolutionReport {
    uint32_t move;  // the TMove's four bytes
    const char* moveText;
    uint32_t problemNumber;
    const char* displayText;
};

// What the run-start callback (m_pfnPassDone) receives as its value: the thread count the run
// was prepared for (0: the problem's own).
struct TRunStartReport {
    uint8_t requestedThreads;
};

// What the heuristics prompt (m_pfnReport) receives as its value: the root node of the
// pre-analysis with its heuristics prepared, White's `moveCount` moves there, and where the
// prompt puts its answer: 1 go on with the node as the prompt left it, 2 the user cancelled, -1
// no dialog could be shown. Any answer other than 1 stops the solve.
struct THeuristicsPromptRequest {
    TChessboard* node;
    uint8_t moveCount;
    const TMove* moves;
    int* answer;
};

class TChessProblem {
public:
    TChessProblem();
    // A private copy for an analysis: see the assignment.
    TChessProblem(const TChessProblem& source);
    // Copies the settings for a private analysis. The copy always gets a plain start board
    // cloned from the source's; the description, the variants, the header heuristic settings,
    // the requirement lists, the run mode, the register contents and the per-run containers are
    // not copied.
    TChessProblem& operator=(const TChessProblem& source);
    ~TChessProblem();

    // Frees the start board, closes the moves log and empties every container.
    void Release();

    // The options of a solve that starts now: a copy of the option globals, which the solve's
    // search reads from here on (Options) whatever the options dialog changes meanwhile. Called
    // where the globals are written (the GUI thread, or a console program's), before the
    // solve's threads start; the copy stays as it is until the next solve takes its own.
    void TakeOptions() { UseOptions(CurrentSolveOptions()); }
    void UseOptions(const TSolveOptions& options)
    {
        m_options = options;
        m_bOptionsTaken = 1;
    }
    // The solve's copy; before any solve took one (a search a test drives by itself), the
    // globals' present values.
    const TSolveOptions& Options() const { return m_bOptionsTaken ? m_options : LiveOptions(); }
    // The globals' present values, in a copy kept by the calling thread.
    static const TSolveOptions& LiveOptions();

    // Settles the run mode, the scheduler levels and the start board for a run with `threads`
    // root threads (0: none given); returns the start board.
    TChessboard* PrepareRun(uint8_t threads);
    // Adds `delta` moves to the task, keeping its half-moves within 1 to 599.
    void ChangeMoveCount(int delta);
    void SetMateMoves(int moves);
    void SetSelfmateMoves(int moves);
    void SetType(uint8_t type);
    // True to go on. A note on an unusual position is asked as a Yes/No question through
    // `prompt`, or printed to standard output when there is none.
    bool ConfirmUnusualPosition(platform::IPrompt* prompt);

    uint8_t GetType() const { return m_byType; }
    uint32_t GetId() const { return m_nNumber; }
    uint16_t GetFlags() const { return m_wFlags; }
    // The task's length in moves: its half-moves rounded up to whole moves.
    uint16_t GetMoveCount() const { return static_cast<uint16_t>((m_shPlies + 1) / 2); }
    uint8_t GetBoardThreads() const { return m_byBoardThreads; }
    TChessboard* GetCurrentBoard() const { return m_pCurrentBoard; }
    TChessboard* GetStartBoard() const { return m_pStartBoard; }
    const std::string& GetDescription() const { return m_wsDescription; }
    // The start board as a root board; null when it is a plain board.
    TRootChessboard* GetRootBoard() const;
    void ClearSolutions() { m_vecSolutions.Clear(); }
    void ClearSubproblemCosts()
    {
        std::unique_lock lock(m_mtxSubproblemCosts);
        m_mapSubproblemCosts.clear();
    }
    // Keeps the node's position with `halfMoves` in m_setBoardPlies unless the pair is there. No
    // lock: only the analysis of a node at the search root calls it, for that node or a position
    // at most two half-moves below it.
    void AddBoardPlyPair(const TChessboard& node, uint16_t halfMoves);
    // Keeps the position after the root move `move` of `node` (made on the next node slot; a
    // null move keeps the position) with the zugzwang squares in m_pRootMoveBoards under the move.
    // Nothing is kept when the move is refused.
    void RememberZugzwangCandidate(TChessboard& node, const TMove& move, const TSquareList& squares);
    // Records the growth of the cost counter since `stamp` as the cost of the position under
    // (heuristic set, parameters key); nothing when it did not grow. A failed allocation drops
    // the record and is counted. The half-moves are not used. Takes the cost map's lock.
    void StoreSubproblemCost(uint16_t halfMovesLeft, const TChessboard& node, uint32_t heuristicSet,
        int32_t parametersKey, uint64_t stamp);

    // A problem's boards get their analysis data (the node stack below the start board and the
    // search settings) when they are first analysed: a solve, a move on the board, a check of the
    // position. Gives the start board its data when it has none; returns the start board.
    TChessboard* PrepareAnalysisData();
    // Frees the start board's data again, and forgets the solution tree that lived in it, unless
    // the current board is a line of moves in the node stack, a main solve or a tablebase query
    // of the problem runs, or a window's thread of it lives (m_usWindowThreads). The caller makes
    // sure no other search of the problem runs. False when the data was kept.
    bool ReleaseAnalysisData();

    // Replaces the start board by a new one of the kind `rootThreads` asks for (a root board
    // for 2 or more, else a plain board); the old board is destroyed. The new board is the same
    // problem from the moment it is made: it keeps every field of the old one's position record
    // (the squares, the half-moves left and the task among them), only its links are its own.
    void RebuildStartBoard(uint8_t rootThreads);

    // Stored variants. The main variant is the one stored under the main-variant name of the
    // current language; null when there is none.
    const TProblemTexts* GetLanguageTexts() const;
    TProblemTexts* GetLanguageTexts();
    // CountMatchingLineMoves against the main variant; 0 when there is none.
    uint16_t CountMatchingMovesForLanguage(const TChessboard* node, std::span<const TMove> continuation) const;
    // The largest count over all stored variants; `matched` receives the variant that gave it
    // (the first in name order on ties).
    uint16_t CountMatchingMovesAnyLanguage(const TChessboard* node, std::span<const TMove> continuation,
        const TProblemTexts** matched = nullptr) const;
    // The current board ends the main variant played from the start board.
    bool IsLineMainVariant() const;

    // Search control (the protocol of TSearchControl).
    bool SetControlState(uint8_t state, int16_t thread) { return m_ctl.SetState(state, thread); }
    bool RaiseControlState(uint8_t state, int16_t thread) { return m_ctl.RaiseState(state, thread); }

    // Progress of a solve, shared by the root workers.
    // Counts one finished root-move analysis and stores the new percentage.
    void IncrementProgress();
    // Records a heuristic configuration reached by a relaxation step; a new one adds a pass.
    void AddHeuristicSet(uint32_t heuristicSet, uint32_t heuristicsKey);
    // The start of a solve: no root move counted, no configuration reached. Call while no
    // search of the problem runs.
    void ResetProgress();

    // Solutions of a run.
    // Records a first move found to mate in m_vecSolutions and, while a solve slot is held, in the
    // slot; nothing when m_vecSolutions holds it already. Under STOPONDUAL (second solution) and
    // STOPON3SOL (third) it stops every thread. Serialised for all problems by one lock.
    void AddSolutionMove(const TMove& move);
    // Keeps the heuristics under which the node's first move was found to mate.
    void RememberSolvingHeuristics(const TChessboard& node);
    // Applies the kept snapshot to `node` (ApplyHeuristicsSnapshot); false when none is kept.
    bool ApplyRememberedHeuristics(TChessboard& node);
    void SetNoSchedulerFlag() { m_bNoSchedulerLevels.store(1, std::memory_order_relaxed); }
    // The refutation move, written whole by the black-reply builders of any thread.
    std::atomic<TMove>* RefutationMove() { return &m_mvRefutation; }

    uint8_t m_byType = PT_DIRECTMATE;
    uint32_t m_nNumber = 0;
    uint16_t m_shPlies = 3;
    // The start board; the problem owns the board it built (a root board or a plain board).
    TChessboard* m_pStartBoard = nullptr;
    TChessboard* m_pCurrentBoard = nullptr;
    // Set up and lowered by the solve while the window's paint and menus read them.
    std::atomic<uint8_t> m_byThreads{1};
    std::atomic<uint8_t> m_byLevels{1};
    std::atomic<uint8_t> m_byBoardThreads{1};
    std::atomic<uint8_t> m_byFinishedThreads{0};
    TMoveVector m_vecAnswer;
    TMoveVector m_vecExpectedSortWhiteMoves;
    // Where the run's first-move order first left m_vecExpectedSortWhiteMoves: the entry's
    // 1-based position, 0 while it agrees. Set by the root pre-analysis, cleared by PrepareRun.
    uint8_t m_byExpectedSortMismatch = 0;
    uint8_t m_bMirrorRun = 0;
    uint8_t m_bRegressionMirror = 0;
    uint16_t m_wFlags = 0;
    int8_t m_chThreadsOption = -1;
    int8_t m_chLevelsOption = -1;
    int16_t m_shSchedulerLevels = -1;
    int16_t m_shLichessLevels = -1;
    int32_t m_nGlobRegMB = -1;
    uint8_t m_bStopRelaxOnFirstSolution = 0;
    std::string m_wsDescription;
    uint8_t m_byRequestedMode = 0;
    uint8_t m_byRequestedThreads = 0;
    // The stop-relaxing flag: set on the first solution under STOPRELAXHEURISTICSONFIRSTSOLUTION;
    // the root workers read it while others may set it.
    std::atomic<uint8_t> m_bFirstSolutionFound{0};
    std::atomic<TMove> m_mvRefutation{TMove{}};
    std::map<TMove, uint64_t, TMoveSetLess> m_mapReplyNodeCounts;
    int16_t m_shGuiCheckDepth = 1;
    TMoveVector m_vecSolutions;
    TChessboard* m_pSolutionTree = nullptr;
    FILE* m_pMovesLog = nullptr;
    THeuristicsSnapshot m_snapHeuristics;
    std::set<TBoardPly> m_setBoardPlies;
    std::map<uint32_t, std::string> m_mapHeuristicSettings;
    std::set<std::string> m_listRequires;
    std::set<std::string> m_listAllSolutionsRequires;
    std::atomic<uint8_t> m_bNoSchedulerLevels{0};
    // The solve slot of a running all-solutions solve; null for none. Not owned.
    TSolveSlot* m_pRunningSlot = nullptr;
    std::atomic<int16_t> m_shBusyThreads{0};
    // The window's runs of this problem (solve, analyses, engine move), counted from the moment
    // they are asked for until the window has handled their threads' end: a run's thread still
    // reads the start board's data after its last step has taken it out of the running set.
    std::atomic<uint16_t> m_usWindowThreads{0};
    static constexpr uint8_t kRunEndingOpen = 0xFF;
    // The record of the problem's last solve run, which the run's line in RegressionTest.log reads
    // (WriteRunLine, solve/solve_records.h). It is begun when the run is asked for, before its
    // thread can be stopped: by the window's dispatch, by a console solve at its call; the
    // window's start of any other run clears its cut and its ending. The run only adds how it
    // ended: fixed once, when its search ends (SettleRunEnding), from the cut here and what the
    // search keeps of a stop or a failed worker (m_ctl.m_bStopRequested and m_bWorkerError, both
    // cleared at the dispatch, the worker error again by the run's set-up). The time limit's watch
    // writes from its own thread.
    struct TRunRecord {
        // The run of the regression test: 0 on the problem as it stands, 1 on its mirrored copy.
        std::atomic<uint8_t> mirrorIndex{0};
        // Asked for while the regression test runs: its one line goes to RegressionTest.log,
        // also when the test has been stopped since.
        std::atomic<uint8_t> regression{0};
        // The solve time limit cut the run's search: it did not finish.
        std::atomic<uint8_t> timeLimitCut{0};
        // A run of the regression test writes one line; set once it is written.
        std::atomic<uint8_t> lineWritten{0};
        // How the run ended (a TRunEnding), fixed when its search ended; kRunEndingOpen until then.
        std::atomic<uint8_t> ending{kRunEndingOpen};
        // Orders the fixing of the ending against what may still end the search: the time limit's
        // cut, a stop that marks the run as stopped by leaving its problem.
        std::mutex settleLock;

        void Begin(uint8_t mirror, bool regressionRun)
        {
            mirrorIndex.store(mirror, std::memory_order_relaxed);
            regression.store(regressionRun ? 1 : 0, std::memory_order_relaxed);
            timeLimitCut.store(0, std::memory_order_relaxed);
            lineWritten.store(0, std::memory_order_relaxed);
            Reopen();
        }
        // A new run's ending is open again.
        void Reopen()
        {
            std::lock_guard guard(settleLock);
            ending.store(kRunEndingOpen, std::memory_order_release);
        }
    };
    TRunRecord m_runRecord;
    // Set when the user stopped the problem's solve by a Yes to a question of leaving it: its
    // thread then reports to the problem's own line only, also while the window has not yet
    // moved. Written and read under DisplayLock; cleared when a solve of the problem starts and
    // when the window shows the problem again.
    std::atomic<uint8_t> m_bStoppedByLeaving{0};
    // Set when a leaving of the problem has gone on past its last question: the reports of its
    // runs are told behind the window from then on, also while the window has not yet moved.
    // Written and read under DisplayLock; cleared when the window shows the problem again, when
    // the leaving stays after all, and when a run of the problem starts.
    std::atomic<uint8_t> m_bLeftByLeaving{0};
    // What the window would have shown of a solve stopped by leaving (the status line, a box),
    // kept under DisplayLock for a stay on the problem after all; empty texts: nothing.
    struct TKeptReport {
        std::string status;
        std::string boxCaption;
        std::string boxText;
    };
    TKeptReport m_keptReport;
    // Scheduler slot threads of this problem started and not yet ended: the threads beyond the
    // levels' plan, shown after "+" on the progress panel.
    std::atomic<uint16_t> m_usExtraThreads{0};
    // Progress: finished root-move analyses × 100 / (expected passes × root moves).
    std::atomic<uint64_t> m_ullProgressCount{0};
    std::atomic<uint64_t> m_ullProgressTotal{1};
    std::atomic<uint8_t> m_byProgressFactor{0};
    std::atomic<float> m_fProgressPercent{0.0f};
    std::set<std::pair<uint32_t, uint32_t>> m_setHeuristicSets;
    std::mutex m_cs;  // guards m_setHeuristicSets, m_mapRunData and m_wsWorkerError
    // Raised when a level worker's search ended in an exception; the first message is kept.
    // Cleared for a new run (ClearWorkerError) while none of the problem's workers runs.
    void ClearWorkerError();
    std::atomic<uint8_t> m_bWorkerError{0};
    std::string m_wsWorkerError;
    std::map<std::string, TProblemTexts> m_mapLanguageTexts;
    TSearchControl m_ctl;
    // The position and cost counters go up at every node of every search thread of the problem:
    // each has a cache line of its own, so that their writes do not slow the readers of the
    // fields around them (the control block above all).
    alignas(kCacheLineSize) std::atomic<uint64_t> m_ullPositionCount{0};
    alignas(kCacheLineSize) std::atomic<uint64_t> m_ullNodeCount{0};
    // Calls of the White move ordering and of its candidate evaluation, for the benchmarks.
    alignas(kCacheLineSize) std::atomic<uint64_t> m_ullOrderingCalls{0};
    std::atomic<uint64_t> m_ullCandidateEvaluations{0};
    // Set by the analyses of the shown position while the window's steering command reads it.
    alignas(kCacheLineSize) std::atomic<uint8_t> m_byRunMode{RM_FIRSTSOLUTION};
    uint8_t m_byKeyLineFile = 255;
    // Preferred White moves of the ordering: per from-square a piece code (0 none) and a target
    // (255 none), and one black king square (255 any). Nothing fills them yet.
    std::array<uint8_t, 64> m_arrPreferredPieces{};
    std::array<uint8_t, 64> m_arrPreferredTargets = MakeNoPreferredTargets();
    uint8_t m_byPreferredKingSquare = 255;
    int16_t m_shKeyDiagonal = -1;
    TChessboardRegister<bool> m_regSolved;
    TAggregatedTemporaryChessboardRegister m_regTemporary;
    std::set<TBoardSquares, TBoardSquaresLess> m_setCandidatePositions;
    int32_t m_nThreadPriority = -1;  // below normal
    uint32_t m_nRequiredHeuristics = 0;
    // A caller's own root set (the bench solver's): it replaces the set the heuristic set-up
    // chooses at the root, also when that set is empty.
    uint8_t m_bRootSetGiven = 0;
    uint32_t m_nGivenRootSet = 0;
    // The first moves go straight to the pass without heuristics (the bench solver's exact search).
    uint8_t m_bPassWithoutHeuristicsOnly = 0;
    // The root pre-analysis removed first moves by the saved tablebase answer in this run; the
    // solve driver then turns the cut off for a run over every first move when none mated.
    uint8_t m_bRootTablebaseCut = 0;
    uint8_t m_bRootTablebaseCutOff = 0;
    // The passes of the last solve over the first moves.
    TPassLog m_passLog;
    // Material of the start position, set when the task's start position is checked.
    uint8_t m_byAllPieces = 0;
    uint8_t m_byAllPawns = 0;
    uint8_t m_byWhitePieces = 0;
    uint8_t m_byWhitePawns = 0;
    uint8_t m_byBlackPieces = 0;
    uint8_t m_byBlackPawns = 0;
    uint8_t m_byAllMen = 0;
    uint8_t m_byWhiteMen = 0;
    uint8_t m_byBlackMen = 0;
    uint8_t m_byMenCount = 0;
    // Material totals of the root (queen 9, rook 5, bishop and knight 3, pawn 1), set by the root
    // pre-analysis.
    uint8_t m_byWhiteMaterialTotal = 0;
    uint8_t m_byBlackMaterialTotal = 0;
    // Read without a lock by the candidate evaluation while the ordering may raise it.
    std::atomic<uint8_t> m_bQuickModeOff{0};
    // Scheduler levels + 1; 0 turns them off. Set by a run while the window's menus read it.
    std::atomic<uint8_t> m_bySchedulerLevels{0};
    uint8_t m_bCustomScheduler = 0;
    uint8_t m_bDefenceAnalysis = 0;
    // Bit 2 lowers the half-move thresholds of the node look-ups of the global register.
    uint8_t m_bySearchModeFlags = 0;
    // Set while a White-to-move analysis of a position reached by moves runs: the moves played
    // before the task's start position then belong to the line.
    uint8_t m_bWhiteAnalysis = 0;
    uint8_t m_bSnapshotApplied = 0;
    uint8_t m_bWhiteAnalysisNoProgress = 0;
    // Under SH_DONTLETPROMOTEDQUEENMOVE: only queens that came from black pawns must be taken.
    uint8_t m_bPromotedQueen = 0;
    int16_t m_shOriginalPlies = 3;
    uint8_t m_bDeepenForQuickerMate = 1;
    // Set for a run without the per-reply move verdicts of the reply-list builders (a comparison
    // run of the same build); the verdict's other callers still ask it.
    uint8_t m_bNoMoveVerdicts = 0;
    // Set for a run with plain reply lists (a comparison run of the same build): the large
    // reply-list builders keep the legal replies in generated order and score nothing; the
    // verified forms still ask the move verdicts unless m_bNoMoveVerdicts is set.
    uint8_t m_bPlainReplyLists = 0;
    // Set for a comparison run of the White move ordering: kPlainPreliminaryPass keeps the
    // generated order wherever the preliminary pass would sort and searches every move,
    // kNoWhiteOrdering leaves every list as generated.
    uint8_t m_byPlainWhiteOrdering = 0;
    uint8_t m_bUseMainVariantAsSortIndications = 0;
    // Written only by TakeOptions before a solve's threads start; read by them without a lock.
    TSolveOptions m_options;
    uint8_t m_bOptionsTaken = 0;
    std::map<TMove, uint32_t, TMoveSetLess> m_mapRunMoves;
    // The sea-snake square map: the guard maps of the white pieces that the sea snake leaves free.
    TSeaSnakeSquareMap m_mapTrackedSquares;
    // The white moves that set up the sea snake.
    TMoveSet m_setSeaSnakeMoves;
    // Moves known to be good at White's second move of the task; the White node puts those its
    // candidate list lacks at the front while m_bKnownMovesOn is set.
    TMoveSet m_setKnownMoves;
    uint8_t m_bKnownMovesOn = 0;
    // The king-region cache of the sea snake; made by the first insert of a run, emptied with the
    // other per-run containers.
    std::shared_ptr<KingRegionCache> m_pRegionCache;
    // The squares the sea snake holds, as the root's region set-up found them; emptied with the cache.
    TSquareList64 m_RegionSquareSet = {};
    // How often the root workers started a first move under a (heuristics key, heuristic set)
    // pair, keyed by key × 2^32 + set; changed under m_cs.
    std::map<uint64_t, uint64_t> m_mapRunData;
    std::set<std::string> m_setTags;
    std::unique_ptr<std::map<TMove, TRootMoveBoard, TMoveSetLess>> m_pRootMoveBoards;
    TSortIndicationMap m_sortIndications;
    TSortIndicationMap m_sortIndicationsRun;
    std::array<uint64_t, 16> m_arrRunStats = {};
    uint8_t m_byRunStatsFlag = 0;
    uint64_t m_ullRunTick = 0;
    uint64_t m_ullRelaxBaseTick = 0;
    // The clock of the window's run of the problem: it stands still while the user pauses the
    // run and while the run waits for a question; reset when the window starts a run.
    platform::RunClock m_runClock;
    // Set when the user starts a solve asking for heuristics; the root pre-analysis consumes it.
    uint8_t m_bAskHeuristicsOnce = 0;
    // First-reach ticks of the relaxation events, indexed by pass number 0 to 16.
    std::array<uint64_t, 17> m_arrEventTicks = {};
    uint64_t m_ullRunStat = 0;
    TProblemCallback m_pfnProgress = nullptr;
    TProblemCallback m_pfnReport = nullptr;
    TProblemCallback m_pfnPassDone = nullptr;
    // Stores take the lock exclusively, lookups shared: several search threads reach the map.
    std::map<std::pair<int32_t, int32_t>, std::map<TBoardSquares, uint64_t, TBoardSquaresLess>> m_mapSubproblemCosts;
    mutable std::shared_mutex m_mtxSubproblemCosts;
    // The cost counter when the level-2 node of depth L / 2 began its analysis and its current
    // White move; written by the defence-analysis thread only.
    std::array<uint64_t, 300> m_aullNodeStartStamps = {};
    std::array<uint64_t, 300> m_aullMoveStartStamps = {};

private:
    struct EmptyTag {};
    explicit TChessProblem(EmptyTag);
    // Takes ownership of a board built by `new` (a plain board with its own data, or a root board).
    void AdoptStartBoard(TChessboard* board, bool isRoot);
    void DestroyStartBoard();

    TChessboard* m_pOwnedStartBoard = nullptr;
    bool m_bStartBoardIsRoot = false;
};

// The options a node's search reads: those of its problem (TChessProblem::Options), the
// globals' present values for a node of no problem.
inline const TSolveOptions& NodeOptions(const TChessboard& node)
{
    return node.problem ? node.problem->Options() : TChessProblem::LiveOptions();
}

// The stipulation as text: "#n", "s#n", or empty for a problem without stipulation. Throws
// std::runtime_error for any other type.
std::string StipulationText(const TChessProblem& problem);
// The head of the problem's entry in the lists: its number, ". " and its stipulation as the
// title names it, with a blank after it ("12. #3 ", "9. s#2 "; a game, or a type without a
// stipulation text, "8. "); the description follows it.
std::string ProblemListHead(uint32_t number, const TChessProblem& problem);

// Analyses White's moves on a private copy of the problem and answers the start board's
// heuristic set afterwards; 0 when anything fails. With `record`, the copy's key-figure bytes
// go into it when the set holds SH_KEYWHITEFIGURE and the record has no key figure yet.
int32_t AnalyseWhiteMovesOnCopy(const TChessProblem& problem, TKeyFigureRecord* record);
