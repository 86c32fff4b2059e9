#pragma once
// The stages of OrderWhiteMoves and the values they share. One TOrderingContext lives on the
// caller's stack for one call; the stages fill it in order and the passes read it.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "tablebase/tablebase_queries.h"

constexpr uint8_t kNoLockedFlightAnswer = 255;  // the route test did not ask
constexpr uint8_t kNoTablebaseScore = 255;      // the move has no key from the tablebase

struct TOrderingContext {
    int m_nCount = 0;   // moves in the list
    int m_nResult = 0;  // leading moves the caller searches

    // Endgame data: each move kept by the tablebase filter with the key the reply gave it. The
    // key is found again by the move itself, so that removals and sorts never hand one move's
    // key to another.
    bool m_bTablebaseScoresValid = false;
    uint8_t m_ucTablebaseMoveCount = 0;
    TMove m_aTablebaseMoves[kMaxMoves];

    // Node features.
    uint8_t m_ucKeyFigureSquare = kNoSquare;
    bool m_bKeySquareAttacked = false;
    bool m_bRepetitionFlag = false;
    int16_t m_shIndicationDepth = 0;
    bool m_bSortIndications = false;
    bool m_bBias = false;
    bool m_bIndicationKey = false;
    bool m_bKingMarch = false;
    uint8_t m_ucKingRouteStep = kNoSquare;
    TMove m_KingMarchMove = {};
    uint8_t m_ucWhiteQueens = 0;
    uint8_t m_ucWhiteOfficers = 0;
    uint8_t m_ucBlackOfficers = 0;
    bool m_bKingWalk = false;
    int8_t m_cLoneQueenClass = 0;
    int8_t m_cFlightClass = 0;
    bool m_bFlightClassNegative = false;
    bool m_bLastOfficerWin = false;
    bool m_bRookPawnPattern = false;
    bool m_bQueenPawnPattern = false;

    // Route test.
    uint8_t m_ucLockedSingleFlight = kNoLockedFlightAnswer;

    // Preliminary pass set-up.
    TSquareList m_PinnedFigures = {};
    uint8_t m_ucFirstBlackPawnSquare = kNoSquare;
    uint8_t m_ucFirstBlackPawnRank = 8;
    bool m_bPassRepetitionFlag = false;
    bool m_bBlackRecapture = false;
    uint8_t m_ucSeventhRankPawn = kNoSquare;
    bool m_bSafeCheck = false;
    bool m_bUndefendedArrival = false;
    bool m_bLoneBishop = false;
    uint8_t m_ucKingBoxAttackSum = 0;
    uint8_t m_ucLongDiagonalTarget = kNoSquare;
    uint8_t m_ucLongDiagonalEmpty = 0;
    uint16_t m_usRookSwitch = 0;
    int8_t m_cSweepingRookPawnValue = 0;
    bool m_bBlackOfficerWin = false;
    bool m_bWhiteInCheckCapture = false;
    uint8_t m_ucKingApproachDistance = kNoSquare;
    TSquareList m_ReplySquares = {};
    bool m_bCornerNet = false;
    uint8_t m_ucCornerRank = 0;
    uint8_t m_ucCornerFile = 0;
    uint8_t m_ucCornerFactor = 0;
    bool m_bRemembered = false;
    TMove m_RememberedMove = {};
    int m_nKingBoxSum = 0;
    uint8_t m_ucLiftedKingFlights = 0;
    uint8_t m_aucWeightedMaterial[10] = {};  // White Q R N B P, then Black's
    int16_t m_shPressureScore = 0;
    bool m_bQuickEvaluation = false;

    // Preliminary pass.
    uint8_t m_ucDiscarded = 0;
    TCandidateAnalysis m_Candidate;

    // The key the tablebase gave `move`, or kNoTablebaseScore.
    uint8_t TablebaseScoreOf(const TMove& move) const;
};

// Sort orders: first key minus second key, read unsigned (preliminary pass) or signed (final
// pass). The order of equal keys is not defined.
int CompareMoveKeysUnsigned(const void* first, const void* second);
int CompareMoveKeysSigned(const void* first, const void* second);
// The longest run of neighbouring moves with equal keys among the first n; 1 when n < 2.
int LongestRunOfEqualKeys(const TMove* moves, int n);
// Makes the move on the node's child slot: false when it is illegal, else whether it checks.
bool IsCheckingWhiteMove(TChessboard& node, const TMove& move);
// SH_SKIPWORSTWHITEMOVES: a result of 25 or more becomes max(25, result * 4 / 5).
int CutWorstWhiteMoves(const TChessboard& node, int result);

// Endgame data: (count, wins) after keeping the moves that win in time or at an unknown
// distance (when some do), else dropping the draws and the slow wins; the timely wins first.
struct TTablebaseWinsFilter {
    int count;
    int wins;
};
TTablebaseWinsFilter FilterMovesByTablebaseWins(const TChessboard& node, TMove* moves, int count,
    const TTablebaseScoreMap& scores);
// The endgame-data stage. True when it proved the mate: `mateProven` holds the number of mating
// moves and ctx.m_nCount the moves left. Otherwise ctx.m_nCount is the count it leaves.
bool RunEndgameDataStage(TChessboard& node, TOrderingContext& ctx, TMove* moves, int& mateProven);

// The seventh-rank pawn that can promote: the first white pawn of the seventh rank whose push or
// capture lands on a safe square and survives the pin screen; kNoSquare when none.
uint8_t FindPassingSeventhRankPawn(TChessboard& node);
// The promotion-race mark (SF_LONGTASKMARGIN): set unless a pawn race still wins for White.
void MarkPromotionRace(TChessboard& node);

// One of the first n squares holds a black rook or queen.
bool IsBlackRookOrQueenOnAny(const TChessboard& node, int n, const uint8_t* squares);
// The node features; may switch SH_DONTLETFIGUREUNBLOCK on and start a king march. True when
// the route test is to be skipped (SH_FINDFORCEDMATE) and the preliminary pass follows.
bool ComputeNodeFeatures(TChessboard& node, TOrderingContext& ctx, uint8_t* blockedFigureSwitch);

enum class OrderingPass : uint8_t { Preliminary, Final };
// The route test; may clear SF_LOOSEBLACKKING for its retry.
OrderingPass ChooseOrderingPass(TChessboard& node, TOrderingContext& ctx, uint8_t quickHint);

// What the preliminary pass reads; hands the list over to the thread.
void PreparePreliminaryPass(TChessboard& node, TOrderingContext& ctx, TMove* moves);

// The two passes: each answers the number of leading moves to search.
int RunPreliminaryPass(TChessboard& node, TOrderingContext& ctx, TMove* moves, uint8_t& forcingMoves);
int RunFinalPass(TChessboard& node, TOrderingContext& ctx, TMove* moves);
