#pragma once
// The candidate evaluation: one White move at a White-to-move node is made on the child slot,
// tested for repetition, and every Black reply is probed with a short mate search whose depth
// the evaluation chooses. The answer is the number of replies that escape (or one of the codes
// below); the record collects what those escapes look like for the move's sort key.
//
// One body serves four named copies along two switches: the probes (the register-using probes,
// or the recording and register-free ones chosen under SH_SWEEPINGWHITEROOK) and the use (the
// preliminary pass of the ordering, or its tie re-evaluation, which reads the risk count).

#include <cstdint>
#include <memory>
#include <vector>

#include "board/chessboard.h"
#include "board/moves.h"
#include "problems/chess_problem.h"

// Answers besides the count of escaping replies.
constexpr uint16_t kCandidateIllegal = 0xFFFF;
constexpr uint16_t kCandidateRepeats = 127;
constexpr uint16_t kCandidateRefutedBase = 96;    // + replies escaped before the refuting one
constexpr uint16_t kCandidateCondemnedBase = 48;  // + replies escaped before the condemned one
constexpr uint16_t kCandidateRootPosition = 32;   // the one escape leads to a marked root position

// The probe depth that asks for the full nine-half-move search; stored as 9 in the thread data.
constexpr uint16_t kDeepProbeDepth = 255;
constexpr uint16_t kDeepProbeHalfMoves = 9;
constexpr uint16_t kLeastPressureNone = 32767;
constexpr uint8_t kNoSeventhRankPawn = 255;

// The positions after a single defence, as board keys.
using TSingleDefenceList = std::vector<TBoardSquares>;

// The record of one evaluated move. The caller fills the first four fields and starts from
// Reset(); the single-defence list is the only allocation and goes with the record.
struct TCandidateAnalysis {
    TMove m_Move = {};
    uint8_t m_bNearKing = 0;  // read only by AssessCandidateMoveRisk
    uint8_t m_ucSeventhRankPawn = kNoSeventhRankPawn;
    int16_t m_shMaterialBalance = 0;  // the caller's; not read here

    TChessboard* m_pChild = nullptr;
    uint8_t m_bGivesCheck = 0;
    uint8_t m_bMates = 0;
    uint8_t m_bDiscoveredCheck = 0;  // discovered or double check
    uint8_t m_bLosesMaterial = 0;
    uint8_t m_bSecondRisk = 0;
    uint8_t m_bRefuted = 0;
    uint8_t m_bReplyCondemned = 0;
    uint8_t m_bRepetition = 0;
    uint8_t m_bUnstoppablePromotion = 0;
    uint8_t m_bManyAnswersCheck = 0;
    TMove m_LastEscape = {};
    uint8_t m_ucLegalReplies = 0;
    uint8_t m_ucEscapingPromotions = 0;
    uint8_t m_ucSafePromotions = 0;
    uint8_t m_ucEscapingPawnReplies = 0;
    uint8_t m_ucEscapingKingReplies = 0;
    uint8_t m_ucKingRepliesToEdge = 0;
    uint8_t m_ucEscapingCapturesOfMoved = 0;
    uint8_t m_ucFarCapturesOfMoved = 0;  // escaping or mated, more than a step from the black king
    int16_t m_shCondemnedReplies = 0;
    uint8_t m_ucPawnRepliesFreeingFigure = 0;
    uint8_t m_ucTrackedFigureEscapes = 0;
    uint8_t m_ucRookSweepMates = 0;
    uint8_t m_ucFirstRankRookWins = 0;
    uint8_t m_bCheckingPieceReply = 0;
    uint8_t m_bCheckingReply = 0;
    uint8_t m_bUnanswerableCheck = 0;
    uint8_t m_ucRiskCount = 0;  // the ForSort copies leave the move's tie key here
    uint8_t m_bBlockade = 0;
    uint8_t m_bUnblocking = 0;
    TSquareList m_BlockadeSquares = {};
    uint8_t m_ucOfficerCaptures = 0;
    uint8_t m_ucPinnedFigures = 0;
    uint8_t m_bSeventhPawnAttacked = 0;
    uint8_t m_bSeventhPawnStopped = 0;
    uint8_t m_bQueenCheck = 0;
    int16_t m_shLeastPressure = kLeastPressureNone;
    int16_t m_shLeastPressureAfterCapture = kLeastPressureNone;
    std::unique_ptr<TSingleDefenceList> m_pSingleDefences;
    uint8_t m_bRegisterMate = 0;

    // Every field to its start value, the single-defence list released.
    void Reset() { *this = TCandidateAnalysis{}; }
    // The same, keeping the caller's four fields (the move, the near-king flag, the seventh-rank
    // pawn square and the material balance).
    void ResetKeepingCallerFields();
};

// Which probes the copy runs after each reply.
enum class CandidateProbes : uint8_t {
    Register,    // IsMateInOne..., ProbeTemporaryRegister, AnalyzeWhiteToMove
    NoRegister,  // the recording mate tests, ProbeMateInTwoNoLookup, ThreadLevelWhiteAnalysis
};
// What the caller reads.
enum class CandidateUse : uint8_t {
    Preliminary,  // the answer
    ForSort,      // the risk count, raised for every qualifying escape
    Root,         // PrepareRootCandidate: only the figures of the root pre-analysis
};

// The one body. `node` is only read, apart from its black king that the deep probe lifts for one
// count and puts back. The record must come from Reset() with the caller's fields filled.
template <CandidateProbes Probes, CandidateUse Use>
uint16_t EvaluateCandidate(TChessboard& node, TCandidateAnalysis& record, uint8_t quick, uint8_t listPinned,
    uint8_t collectSingleDefences, uint8_t whiteWasInCheck);

inline uint16_t EvaluateWhiteCandidate(TChessboard& node, TCandidateAnalysis& record, uint8_t quick, uint8_t listPinned,
    uint8_t collectSingleDefences, uint8_t whiteWasInCheck)
{
    return EvaluateCandidate<CandidateProbes::Register, CandidateUse::Preliminary>(node, record, quick, listPinned,
        collectSingleDefences, whiteWasInCheck);
}
inline uint16_t EvaluateWhiteCandidateNoRegister(TChessboard& node, TCandidateAnalysis& record, uint8_t quick,
    uint8_t listPinned, uint8_t collectSingleDefences, uint8_t whiteWasInCheck)
{
    return EvaluateCandidate<CandidateProbes::NoRegister, CandidateUse::Preliminary>(node, record, quick, listPinned,
        collectSingleDefences, whiteWasInCheck);
}
inline uint16_t EvaluateWhiteCandidateForSort(TChessboard& node, TCandidateAnalysis& record, uint8_t quick,
    uint8_t listPinned, uint8_t collectSingleDefences, uint8_t whiteWasInCheck)
{
    return EvaluateCandidate<CandidateProbes::Register, CandidateUse::ForSort>(node, record, quick, listPinned,
        collectSingleDefences, whiteWasInCheck);
}
inline uint16_t EvaluateWhiteCandidateNoRegisterForSort(TChessboard& node, TCandidateAnalysis& record, uint8_t quick,
    uint8_t listPinned, uint8_t collectSingleDefences, uint8_t whiteWasInCheck)
{
    return EvaluateCandidate<CandidateProbes::NoRegister, CandidateUse::ForSort>(node, record, quick, listPinned,
        collectSingleDefences, whiteWasInCheck);
}

// The record of a root candidate is the same record: root preparation fills the fields it shares
// with the ordering (child, checks, material, risk mark, escaping promotions and pawn moves, king
// moves to the edge, far captures of the moved piece, zugzwang flag and squares in m_bBlockade and
// m_BlockadeSquares, register mate) and leaves every other field zero.
using CandidateRecord = TCandidateAnalysis;

// Preliminary analysis of the White candidate in `record` (cleared by the caller, move set) at
// the White-to-move `node` for the root pre-analysis: -1 illegal, 127 a repetition, 96 + n a
// reply refutes at once, 48 + n a reply repeats or is condemned, else the number of Black replies
// that escape the short mate probe. `quick` asks for shallow probes; a quick call that leaves two
// escapes is run again without it.
inline int16_t PrepareRootCandidate(TChessboard& node, CandidateRecord& record, bool quick)
{
    return static_cast<int16_t>(
        EvaluateCandidate<CandidateProbes::Register, CandidateUse::Root>(node, record, quick ? 1 : 0, 0, 0, 0));
}

// The verdict asked of each reply node (GetMoveHeuristicVerdict unless replaced); answers the
// verdict that was in place. Tests watch the evaluation's questions through it.
using TReplyVerdict = int8_t (*)(TChessboard& node, TMove* reply);
TReplyVerdict SetCandidateReplyVerdict(TReplyVerdict verdict);

// Tempo value of a node X of the line: the half-moves left of the position 3, 5, 7 or 9
// half-moves up that has X's board with the other side to move (`asFlag`: 1 instead), 1 when the
// line was quiet over all nine half-moves without one, 0 when a pawn move or capture, the line's
// start or a match that does not count ends the walk.
uint16_t LineTempoValue(const TChessboard& x, bool asFlag);

// The rules in which the ordering's probe depth and the root candidates' differ.
struct TProbeDepthRules {
    // The checking promotion also needs the promotion square free of black pieces other than
    // the king once the pawn has left.
    bool promotionSquareUnattacked;
    // Eleven officers or more with 13 half-moves left probe as deep as a long task.
    bool manyOfficersProbeDeep;
};
constexpr TProbeDepthRules kOrderingProbeRules{true, false};
constexpr TProbeDepthRules kRootCandidateProbeRules{false, true};

// The probe depth after candidate `move` from `node` to `child` (1 to 9, or kDeepProbeDepth),
// with the adjustments; written to the thread's probe-depth word. `replies` is the number of
// Black's replies in the child as the evaluation lists them.
uint16_t ChooseProbeDepth(const TChessboard& node, TChessboard& child, const TMove& move, bool quick,
    bool promotionThreat, bool lastMoveCaptured, int replies, const TProbeDepthRules& rules);
// A white pawn on the seventh rank of `child` can promote safely next move; `node` is the
// position before the candidate (its White check code decides between a capture of the checker
// and the ordinary tries).
bool HasPromotionThreat(const TChessboard& node, TChessboard& child);
