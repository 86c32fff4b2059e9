#pragma once
// TThreadAnalysisData: the node stack and the settings record of one search thread.
//
// Every node points at the data of the thread that searches it. The settings are three layers:
//   TThreadAnalysisBlock     plain bytes, copied whole when a worker's data is cloned;
//   TThreadAnalysisSettings  the block, the fields other threads touch without a lock
//                            (atomics, copied one by one), and the owned list, map and lock;
//   TThreadAnalysisData      the settings with the 600-node stack and the spare nodes.
// Only the owner thread writes the block. Other threads write the stop state, the cancel count
// and (under m_csSchedulerLevels) the scheduler-level map; the progress display reads the
// progress tables and root-move pointers while the owner writes them. Writers on the search
// path store these with memory_order_relaxed.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "board/chessboard.h"
#include "board/moves.h"

class TSchedulerLevel;
class TThreadAnalysisSettings;

constexpr uint16_t kNoSpareLevel = 0xFFFF;
constexpr uint16_t kNoProbePly = 0xFFFF;
constexpr uint8_t kNoMoveIndex = 255;
constexpr uint8_t kSingleQueenMateUndecided = 255;

// The stored position of the single queen's triangle manoeuvre: four queen squares (255 none),
// three rook squares and a spare byte, then the 64 squares of the pattern board.
struct TSingleQueenPattern {
    uint8_t squares[8];
    uint8_t board[64];
};
constexpr uint8_t kSeaSnakeUnmarked = 254;

// The sea snake's king region: the square map of the white king's region (as the region-table
// builder leaves it), the route from the turn-back square to the approach square at the start of
// a path buffer, the route's length (kNoRegionRoute when none) and a list of squares stored with
// the region.
constexpr uint8_t kNoRegionRoute = 255;
struct TSnakeRegionRecord {
    uint8_t squareMap[64];
    uint8_t route[64];
    uint8_t routeLength;
    TSquareList squares;
};
// Entries of m_aSeaSnakeLists: the four lists the sea-snake detection keeps (its harmless, held,
// further and pawn-path lists, in that order), then the black pawns beside an entombed bishop.
constexpr int kSeaSnakeKeptLists = 4;
constexpr int kSeaSnakeBishopPawns = 4;
constexpr int kRootCandidateSquares = TSquareList::kCapacity;

// The pinned-rook probe's copy of the zugzwang-triangle record: bytes 0-3 the triangle squares
// (255 = none), bytes 72 and 73 the two flags the probe sets.
struct TTriangleRecord {
    static constexpr int kSquares = 4;
    static constexpr int kFirstFlag = 72;
    static constexpr int kSecondFlag = 73;
    uint8_t bytes[74];
};
static_assert(sizeof(TTriangleRecord) == 74);

// The two square lists the White make-move routines test their move against.
struct TWhiteCutLists {
    TSquareList targets;
    TSquareList64 path;
};

// The part of the settings that a clone copies as one block. Every field has its initial value.
struct TThreadAnalysisBlock {
    // Thread identity, links and control.
    TChessboard* m_pOwnerNode = nullptr;
    TChessboard* m_pRootNode = nullptr;
    uint16_t m_usSpareLevel = kNoSpareLevel;
    int16_t m_shThreadNumber = 0;
    uint8_t m_ucThreadsPerLevel = 1;
    TMove m_RootMove = {};

    // Probe and nesting state.
    TTriangleRecord m_TriangleSquares = {{0, 0, 0, 255}};
    TMove m_LevelMove = {};
    uint8_t m_bBlackReplyLoopFlag = 0;

    // Heuristic parameters and working data, first part.
    uint8_t m_bFigureUnblockEff = 0;  // only the relaxation sets it
    uint8_t m_ucTrackedFigureCount = 0;
    uint8_t m_ucTrackedFigureAux = 0;
    uint8_t m_aucTrackedFigureSquares[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t m_aucTrackedFigureInfo[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t m_ucVerdictScratch = 0;
    uint16_t m_usCompactSearchValue = 0;
    uint8_t m_bFigureUnblockDynamic = 1;
    uint8_t m_bFigureUnblockActive = 0;
    uint8_t m_bBlockedFiguresFound = 0;
    uint8_t m_bZugzwangFallback = 0;
    TSquareList m_BlockingSquares = {};
    uint8_t m_ucRookQueenBlockAux = 0;
    uint8_t m_bTrackedBlackPawn = 0;
    uint8_t m_bTrackedAtRoot = 0;
    uint16_t m_usTrackedListPly = 0;
    uint8_t m_abRelaxationCandidates[3] = {0, 0, 0};
    uint8_t m_ucBlockedFigureEvents = 0;
    uint8_t m_aucBlockedBlackCounts[4] = {255, 255, 255, 255};  // queens, rooks, bishops, knights
    uint8_t m_ucBlockedBalance = 255;
    // Further squares proposed at the root for the blocked-figure list, appended to it when the
    // list is applied, their count, and the flag set when they came with a mobile black pawn.
    uint8_t m_aucExtraBlockedSquares[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t m_ucExtraBlockedCount = 0;
    uint8_t m_bExtraBlockedListFlag = 0;
    uint8_t m_aucMaterialSums[3] = {0, 0, 0};
    // The blocked figures the last blocked-figure search recorded (at most 16 squares stored; the
    // count goes on counting, so readers take at most 16).
    uint8_t m_ucListedFigureCount = 0;
    uint8_t m_aucListedFigureSquares[16] = {};
    // Rooks that search admitted because a marked figure guards them; its second pass ended with
    // a list; it ran on the root node; the white officers on the root node that can move.
    TSquareList m_HeldRookSquares = {};
    uint8_t m_bBlockedSecondPass = 0;
    uint8_t m_bBlockedSearchAtRoot = 0;
    uint8_t m_ucMobileWhiteOfficers = 0;
    uint8_t m_ucListedFigureAux = 0;
    uint16_t m_ausPreparationValues[3] = {};
    uint8_t m_bMaterialCase = 0;
    uint8_t m_ucMaterialCaseSquare = 255;
    uint8_t m_bKingBandStrict = 1;
    uint8_t m_bKingBandExceptions = 0;
    uint8_t m_bKingBandUnlessOnBand = 0;
    int8_t m_cKingNearCorner = 0;
    uint8_t m_bRootPreanalysisFlag = 0;
    // Raised by each root pre-analysis for its duration.
    uint8_t m_ucRootPreanalysisNesting = 0;
    uint8_t m_ucBandRelaxCaptures = 0;
    uint8_t m_bBandSubbandOnly = 1;
    uint8_t m_bBandRelaxOnPawn = 0;
    uint8_t m_bSkipDeferCheck = 1;
    uint8_t m_bAutoRelax = 1;
    uint8_t m_ucKeyFieldSquare = 255;  // readers take 255 as none
    uint8_t m_ucKeyWhiteFigureSquare = 255;
    uint8_t m_ucKeyPinnedSquare = 255;
    uint8_t m_ucKeyFigureReplySquare = 255;
    uint8_t m_bKeyFigureIsRook = 0;
    // The depth of the set-up's last trial probe; the band heuristics' figure squares, which the
    // set-up collects and its trials and safe-mode decision read; the sea-snake detection's loose
    // black men, whose presence rules the sea snake out of forcing safe mode.
    uint8_t m_ucTrialDepth = 0;
    TSquareList m_BandFigureSquares = {};
    TSquareList m_SeaSnakeLooseMen = {};
    uint8_t m_bRelaxationDone = 0;
    uint8_t m_aucBlackKingFlights[8] = {};
    uint8_t m_ucPreparationTest = 0;
    uint16_t m_usQuickerMateMoveCap = 1;
    uint16_t m_usShortMateProbeDepth = 0;
    uint8_t m_ucPromotionLevel = 0;
    uint16_t m_ausIterationBounds[2] = {};
    // Set while a problem search runs the root pre-analysis only to prepare the heuristics: the
    // ordering it starts does not look the root up in the global register.
    uint8_t m_bSearchProblemsPass = 0;
    TSquareList m_SafeMoveSquares = {};
    uint8_t m_bSafeMoveSquaresFlag = 0;
    uint8_t m_aucKingRouteAvoid[64] = {};
    uint8_t m_ucKingRouteAvoidCount = 0;
    uint8_t m_ucVerdictNesting = 0;
    // When set, IsBlackMoveToKingLineUncapturable answers true without looking (no setter yet).
    uint8_t m_bKingLineMoveUncapturable = 0;
    uint8_t m_ucQuickerMateNesting = 0;
    TChessboard* m_pQuickerMateStartNode = nullptr;
    int16_t m_ashQuickerMateBounds[2] = {0, 0};
    uint8_t m_bQuickerMateCap = 0;
    uint8_t m_bQuickerMateAllowed = 0;
    uint16_t m_usQuickerMateStartPly = 0;
    // The ordering's deepening tree search: the root's half-moves left minus the step's depth, and
    // the step's depth, written before each step.
    uint16_t m_usTreeStepStart = 0;
    uint16_t m_usTreeStepDepth = 0;
    // Positions this thread added to the problem's position counter; only differences count. It
    // is the record's own: a clone starts from 0 and putting settings back keeps it.
    uint64_t m_ullCountedPositions = 0;
    // What this thread added to (or took off) the problem's proof-size counter, modulo 2^64.
    uint64_t m_ullCountedProofSize = 0;
    // Entries of FindForcedMate nodes, for the benchmarks; written by this thread only.
    uint64_t m_ullFfmNodeCount = 0;
    uint8_t m_bShortMateProbe = 0;
    TChessboard* m_pShortMateProbeNode = nullptr;

    uint8_t m_aucCandidateWork[300] = {};

    // Heuristic parameters, second part.
    uint8_t m_ucTriangleSquareCopy = 255;
    uint16_t m_usTriangleCopyPly = 0;
    uint8_t m_bSaveQueenRookFlag = 0;
    uint16_t m_usDeferCheckBound = 0;
    uint8_t m_bLastMoverRook = 0;
    uint16_t m_usDeferCheckMoves = 0;
    uint16_t m_usDeferCheckLevel = 0;
    uint8_t m_bBandInclCorner = 0;
    // Switches of the band relaxations that the White make-move routines apply after captures
    // and checking queen promotions; no dialog control sets them.
    uint8_t m_bRelaxBandWhenBlackBare = 0;
    uint8_t m_bRelaxBandWhenKingsNear = 0;
    uint8_t m_bNoQueenPromotionRelax = 0;
    // Keeps the key-white-figure test of the black make-move routines from running inside itself.
    uint8_t m_bKeyWhiteFigureBusy = 0;
    uint8_t m_ucLoseNoFiguresMode = 0;
    uint8_t m_bLoseNoFiguresAux = 0;
    uint8_t m_bCaptureKnightStep = 0;  // the ordering's root mate probe runs
    uint8_t m_bCaptureKnightAux = 0;   // blocks the ordering's capture-knight facts and probe
    uint8_t m_bRootMateProbeOff = 0;   // keeps the ordering's root mate probe from running
    // Pendulum field 2, pendulum field 1, approach field, turn-back field.
    uint8_t m_aucSeaSnakeSquares[4] = {255, 255, 255, 255};
    uint8_t m_ucSeaSnakeExtra = 255;
    uint8_t m_aucSeaSnakeMarks[64];
    uint8_t m_aucRegionSquares[64] = {};
    uint8_t m_ucRegionSquareCount = 0;
    // Set by the region analysis: the king march may take the table's first step although black
    // pawns of the region can still advance.
    uint8_t m_bRegionDirectStep = 0;
    uint8_t m_ucRootCandidateSquareCount = 0;
    // Room for a whole square list: the root candidate preparation copies one in.
    uint8_t m_aucRootCandidateSquares[kRootCandidateSquares] = {};
    TSquareList m_aSeaSnakeLists[7] = {};
    // Black pieces that can still move besides the sea-snake piece; a relocation probe answers
    // true as soon as one of their replies comes up.
    TSquareList m_SeaSnakeSquareList = {};
    uint8_t m_bSeaSnakeSelected = 1;
    uint8_t m_bSeaSnakeNoPendulumList = 0;
    uint8_t m_bSeaSnakeFound = 0;
    uint8_t m_bRegionFound = 0;
    // Set when the region step of the sea-snake detection rejected a snake it had found.
    uint8_t m_bSeaSnakeRejected = 0;
    TSnakeRegionRecord m_SeaSnakeRegion = {};
    // Set when a pawn move of the king march let the snake piece check from off its squares.
    uint8_t m_bSeaSnakeCheckSeen = 0;
    // White pawns whose moves belong to the king march (filled by the sea-snake set-up).
    TSquareList m_SeaSnakePawns = {};
    // Non-zero: a forced answer under SH_DONTLETKINGOUTOFBAND also sets SF_BANDRESET.
    uint8_t m_ucBandResetOption = 0;
    // The square the king march aims at from the White node with L half-moves left, at index
    // L / 2; the child White node reads its parent White node's entry at L / 2 + 1.
    uint8_t m_aucKingTargets[kNodeStackSize / 2 + 1];
    // The sea-snake synchronisation of the root workers: before a further pass on a first move a
    // worker waits while an open first move has had fewer passes. Set by the heuristic set-up.
    uint8_t m_bSeaSnakeSync = 0;
    // Entry L + 1 belongs to the node with L half-moves left. The low byte of entry 0 is the
    // SH_SEASNAKE parameter.
    uint16_t m_ausPlyValue[kNodeStackSize + 1] = {};

    // Further parameters, flags and links.
    uint8_t m_bLetRelaxHeuristics = 1;
    uint8_t m_bHeuristicFallback = 1;
    uint8_t m_ucKingBandPass = 0;
    uint8_t m_bRunPass2 = 1;
    TMove m_RecordedMove = {};
    // Set by the White node when its mate took on the square of Black's last promotion; the
    // Black node reads and clears it.
    uint8_t m_bPromotedCapture = 0;
    uint16_t m_usSlotLevelPly = 0;
    TThreadAnalysisSettings* m_pParentSettings = nullptr;
    TChessboard* m_pParentNodeStack = nullptr;
    uint8_t m_bFirstSlot = 0;
    // The thread's own no-scheduler mark: while it is set, the thread's nodes open no scheduler
    // level, and a level that finds it set once its first move is answered takes no more moves.
    uint8_t m_bNoSchedulerMark = 0;
    uint8_t m_ucRelaxLogValue = 0;
    uint8_t m_bFiguresBlockedAtStart = 0;
    uint8_t m_ucEnPriseMark = 0;
    uint8_t m_uiSingleQueenMateSquares[4] = {255, 0, 0, 0};
    uint8_t m_ucSingleQueenMateStep = 0;
    uint8_t m_ucSingleQueenMateState = kSingleQueenMateUndecided;
    uint8_t m_aucSingleQueenMateList1[64] = {};
    uint8_t m_ucSingleQueenMateCount1 = 0;
    uint8_t m_aucSingleQueenMateList2[64] = {};
    uint8_t m_ucSingleQueenMateCount2 = 0;
    // The triangle pattern of the single-queen mate and whether it is in use.
    TSingleQueenPattern m_SingleQueenPattern = {{255, 255, 255, 255}, {}};
    uint8_t m_bSingleQueenPatternActive = 0;
    // Bytes of the single-thread root analysis that no other record holds: the single-queen
    // search chooses further targets itself (one root call then covers them all); the pinned-rook
    // probe left its mating move in m_LevelMove; the early verdicts of the root analysis (a
    // request for another thread count) are suppressed.
    uint8_t m_bSingleQueenMoreTargets = 0;
    uint8_t m_bPinnedRookMoveStored = 0;
    uint8_t m_bNoEarlyVerdicts = 0;
    uint8_t m_ucDiagonalPieceSquare = 255;
    // Set to 1 by the preliminary pass of the White move ordering; its final pass clears it.
    uint8_t m_bPreliminaryPass = 0;
    // Parameters the preliminary keys read that no set-up fills yet; each starts at "none".
    int8_t m_cQueenTargetSquare = -1;  // negative: none
    uint8_t m_ucKeyLineSquare = 255;   // the SH_KEYLINE square
    uint8_t m_bBandSwitch = 0;         // SH_DONTLETKINGOUTOFBAND's capture shortcut
    uint8_t m_bPawnCaptureSwitch = 0;
    uint8_t m_bPromotedFigureMode = 0;
    uint8_t m_bRelaxedUnblock = 0;  // the relaxation switched SH_DONTLETFIGUREUNBLOCK off
    uint8_t FfmType = 2;
    uint8_t m_ucFfmBaseType = 0;
    uint8_t m_ucFfmRelaxCount = 0;
    TMove m_FfmPresetMove = {};
    uint8_t m_bFfmAddKingAreaCaptures = 1;
    int8_t FfmWithOtherHeuristics = -1;
    // The thread runs its forced-mate root search; the progress panel colours the set by it.
    uint8_t m_bInFfmStage = 0;
    uint8_t m_bFfmCustom = 0;
    uint8_t m_bFfmSurroundedSwitch = 0;
    uint8_t m_bFfmPreliminaryPass = 0;
    uint32_t m_uiHeuristicsBeforePass = 0;
    uint8_t m_bPromotedStrict = 0;
    uint32_t m_uiRootHeuristics = 0;
    uint8_t m_bRelaxStep = 0;
    TWhiteCutLists m_aWhiteCutLists = {};
    uint8_t m_ucMoveOrderingMark = 0;
    // Raised by OrderWhiteMoves on entry and lowered on every return; a level is launched
    // only while it is 0.
    uint8_t m_ucOrderingNesting = 0;
    uint8_t m_bInBlackReplyBuilder = 0;
    // Either keeps the node look-ups of the global register to at most five men.
    uint8_t m_bSweepKeepOnRecapture = 0;
    uint8_t m_bSecondLookupLimitFlag = 0;
    TChessboard* m_pBlackReplyBuilderNode = nullptr;
    uint8_t m_ucHandedMoveCount = 0;
    TMove* m_pHandedMoves = nullptr;
    uint8_t m_bRootPassFlag = 0;
    uint8_t m_aucCaptureSquares[4][4] = {};  // Black, White, Black, White
    uint8_t m_ucHandOverMode = 0;
    uint8_t m_bBlackMoveMark = 0;
    uint8_t m_ucRootOrderingMark = 0;
    uint64_t m_ullMaterialProbeValue = 0;
    uint32_t m_uiResponsibleHeuristic = 0;
    uint8_t m_bMovesLogEnabled = 1;
    FILE* m_pMovesLog = nullptr;  // owned only by the data that opened it
    int32_t m_nMovesLogThread = 0;
    uint64_t m_ullLastProgressTick = 0;
    uint8_t m_bRelaxTracker = 0;
    uint8_t m_bOwnStopRaised = 0;
    // Decides whether a material win found by CanWhiteWinMaterialCopy counts; a caller swaps
    // it in for one search and puts the previous one back. Null accepts every win.
    bool (*m_pfnMaterialAcceptance)(TChessboard& node) = nullptr;

    // Markers of the heuristic set-up (PrepareHeuristics) that no field above holds; the set-up
    // resets them, the relaxation and the search read them. The material values and the white
    // pawns on the seventh rank go to m_ausPreparationValues.
    uint8_t m_ucMovableBlackMen = 0;               // black men with a legal move at the root
    uint8_t m_bReductionMarker = 0;                // cleared at every set-up
    uint8_t m_bReducedMaterialMarker = 0;          // little material with the black king on the edge
    uint8_t m_ucBlackPawnDuoFile = kNoCoordinate;  // file of the black pawn pair
    uint8_t m_bBandTrialFailed = 0;                // a band trial of the little-material set-up failed
    uint8_t m_bQueenLostMarker = 0;                // two minor pieces, the white queen judged lost
    uint8_t m_bPromotedQueenRelaxable = 0;         // SH_DONTLETPROMOTEDQUEENMOVE may be dropped
    uint8_t m_bBlockedListGiven = 0;               // the blocked-figure list came from the user
    uint8_t m_ucFfmCustomRelaxCount = 0;           // widening count while m_bFfmCustom is set
    uint8_t m_ucBoxedInWhiteFigures = 0;           // white officers boxed in by their own men at the root
    uint8_t m_bWhiteQueenLost = 0;                 // the root's white queen was judged lost
    uint8_t m_bBandToSurroundedAllowed = 0;        // a strict band may turn into the surround at once
    uint8_t m_bSaveQueenRookPawnCase = 0;          // SH_SAVEQUEEN/ROOK for pawns the bishops hold

    TThreadAnalysisBlock();
};
static_assert(std::is_trivially_copyable_v<TThreadAnalysisBlock>);

// The settings and working record of a search thread.
class TThreadAnalysisSettings : public TThreadAnalysisBlock {
public:
    TThreadAnalysisSettings();
    // A snapshot of `source` for a re-analysis: the settings copied, lists of its own for the
    // three root-move tables, no per-ply move lists. It never closes the moves log it copied.
    TThreadAnalysisSettings(const TThreadAnalysisSettings& source);
    TThreadAnalysisSettings& operator=(const TThreadAnalysisSettings&) = delete;
    ~TThreadAnalysisSettings();

    // First moves that the single-queen-mate search found at the analysis root.
    std::vector<TMove> m_vRootSolutions;
    uint8_t m_bUniqueRootSolutions = 0;
    // Scheduler levels opened by this thread's searches, keyed by the opening node's level.
    // Not owned. Touched only under m_csSchedulerLevels.
    std::map<uint16_t, TSchedulerLevel*> m_mapSchedulerLevels;
    mutable std::recursive_mutex m_csSchedulerLevels;

    // Fields other threads touch without a lock.
    std::atomic<uint16_t> m_usPinnedRookProbePly{kNoProbePly};
    std::atomic<uint8_t> m_ucStopState{0};    // 0 running, 1 held, 2 or more cancelled
    std::atomic<uint8_t> m_ucCancelCount{0};  // results are stored only while it is 0
    // Progress tables, one entry per level; the display reads them while the thread writes.
    std::atomic<uint8_t> m_aucPlyMoveIndex[kNodeStackSize];
    std::atomic<uint8_t> m_aucPlyMoveIndexShown[kNodeStackSize];
    std::atomic<uint8_t> m_aucPlyMoveCount[kNodeStackSize];
    std::atomic<const TMove*> m_apPlyMoves[kNodeStackSize];
    std::atomic<std::vector<uint8_t>*> m_pRootMoveStates{nullptr};
    std::atomic<std::vector<uint8_t>*> m_pRootMoveThreads{nullptr};
    std::atomic<std::vector<uint8_t>*> m_pRootMovePasses{nullptr};
    // What the helper threads this thread started (level workers, scheduler slots) counted, their
    // own helpers' included: each adds its count once, as it ends.
    std::atomic<uint64_t> m_ullHelperPositions{0};

    // The positions this thread and its ended helpers counted. It never falls while the thread
    // searches: a quicker-mate search takes back only what its own thread counted within it.
    uint64_t PositionsCountedWithHelpers() const
    {
        return m_ullCountedPositions + m_ullHelperPositions.load(std::memory_order_acquire);
    }
    // The end of a helper thread: what it counted goes to the thread that started it.
    void HandPositionsToParent();

    // The moves log is this record's own: it opened the file and closes it.
    bool OwnsMovesLog() const { return m_bOwnsMovesLog; }
    // Takes a file this record opened; a file it owned before is closed.
    void AdoptMovesLog(FILE* file);

    // Adds a first move found at the analysis root, unless it is held already while
    // m_bUniqueRootSolutions is set.
    void AddRootSolution(const TMove& move);

private:
    friend class TThreadAnalysisData;

    bool m_bOwnsMovesLog = false;
    // A snapshot's own copies of the three root-move tables.
    std::unique_ptr<std::vector<uint8_t>> m_upRootMoveLists[3];
};

class TThreadAnalysisData : public TThreadAnalysisSettings {
public:
    static constexpr int kSpareNodes = 13;

    // Builds the data for `owner`, which becomes its owner and root node.
    // Throws std::runtime_error("Cannot allocate memory") when a node block cannot be had;
    // nothing stays allocated then.
    explicit TThreadAnalysisData(TChessboard* owner);
    ~TThreadAnalysisData();
    // Freed records are kept for the next ones: a scheduler level makes and frees one per White
    // move, and fresh memory costs a page fault per page.
    static void* operator new(size_t bytes);
    static void operator delete(void* record) noexcept;
    TThreadAnalysisData(const TThreadAnalysisData&) = delete;
    TThreadAnalysisData& operator=(const TThreadAnalysisData&) = delete;

    // A copy of this data for a worker whose own node is `node`: the node stack copied with its
    // entries pointing at the copy, the settings copied, owner and root set to `node`. The spare
    // nodes are not copied. Throws what the constructor throws, or std::bad_alloc.
    TThreadAnalysisData* Clone(TChessboard* node) const;

    // Makes `destination` equal to `source`, except its lock; returns `destination`.
    static TThreadAnalysisSettings& CopySettings(TThreadAnalysisSettings& destination,
        const TThreadAnalysisSettings& source);
    // Closes the moves log when it is owned (never in a scheduler slot's data) and empties the
    // map and the solution list.
    static void DestroyMembers(TThreadAnalysisSettings& settings);
    // Clears the progress tables and the root-move table pointers.
    static void ResetPerPlyTables(TThreadAnalysisSettings& settings);

    // The slot that receives the child of a node with `halfMovesLeft` half-moves left.
    TChessboard& ChildSlot(uint16_t halfMovesLeft)
    {
        if (m_usSpareLevel != kNoSpareLevel && halfMovesLeft <= m_usSpareLevel)
            return m_pSpareNodes[halfMovesLeft % kSpareNodes];
        return m_pNodeStack[halfMovesLeft];
    }

    TChessboard* m_pNodeStack = nullptr;   // kNodeStackSize entries
    TChessboard* m_pSpareNodes = nullptr;  // kSpareNodes entries

private:
    enum class TZeroedStack : bool { No, Yes };
    // The stack's entries are left as the allocation gives them when `zeroed` is No.
    TThreadAnalysisData(TChessboard* owner, TZeroedStack zeroed);
};

// The level registered under the smallest key above `level`, or null. The caller holds
// settings.m_csSchedulerLevels.
TSchedulerLevel* FindEnclosingSchedulerLevel(const TThreadAnalysisSettings& settings, uint16_t level);

// Decides whether a node-block allocation may proceed; tests install one that refuses.
using TNodeAllocationGate = bool (*)(size_t nodeCount);
// Installs `gate` (null: every allocation proceeds); returns the previous gate.
TNodeAllocationGate SetNodeAllocationGate(TNodeAllocationGate gate);
