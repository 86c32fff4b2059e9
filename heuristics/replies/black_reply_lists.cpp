#include "heuristics/replies/black_reply_lists.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/reply_line_utilities.h"
#include "heuristics/replies/move_scores.h"
#include "heuristics/replies/reply_king_tests.h"
#include "heuristics/replies/reply_material_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "heuristics/replies/reply_probes.h"
#include "heuristics/replies/reply_setup.h"
#include "heuristics/replies/reply_stages.h"
#include "heuristics/replies/reply_stages_checks.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "problems/chess_problem.h"
#include "search/probes/short_mate_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kFarRepetitionScore = 0x80;  // -128 as a signed score byte
// A stage's answer that lets the reply go on; any other answer ends the call with it.
constexpr int kGoOn = 0;

enum class TRepetition : uint8_t { None, AtOnce, Near, Far };

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
class TReplyListBuilder {
    static_assert(Large || !StoreRefutation, "no basic form stores the refutation");
    static_assert(Large || Verified || !Logged, "no basic form logs without the verdict");

public:
    TReplyListBuilder(TChessboard& node, int count, TMove* list)
        : m_rNode(node), m_rData(*node.analysisData), m_nCount(count), m_pList(list), m_exit(node, !Verified),
          m_uiEntrySet(node.heuristics), m_nEntryKey(node.heuristicsKey)
    {}

    int Run();

private:
    // The entry of the call.
    void Enter();
    // Pass start: the per-pass values.
    void StartPass();
    // The loop and the start of the completion: kGoOn, or the call's answer.
    int RunPass();
    int ScoreReply(int i);
    TRepetition RepetitionStage(const TChessboard& child);
    const TChessboard* FindLinePosition(uint16_t halfMovesLeft) const;
    void HoldOutPreference();
    void Sort();
    bool WantsSecondPass();
    int Complete();
    // A verdict caused by the reply at `index`: the refutation stored, the reply's moves-log line
    // written on `logged` (the child it made) in the logged forms, the answer -code. A verdict or
    // probe code 3 (not the repetition stage's) hands the node's horizon one half-move up.
    int Verdict(int index, int code, bool fromVerdict, const TChessboard* logged);
    void StoreRefuting(int index);

    // The scoring stages of the loop, in table order; each runs under
    // its own guard. kGoOn, or the call's answer, from those that may end the call.
    int CheckVerdicts(TReplyInHand& r);
    int PartialForcedMateCheck(TReplyInHand& r);
    int PerReplyVerdict(TReplyInHand& r);
    void CorneredWhiteKingApproach(TReplyInHand& r) { ScoreCorneredWhiteKingApproach(m_call, r); }
    void PromotingBlackPawn(TReplyInHand& r) { ScorePromotingBlackPawn(m_call, m_pass, r); }
    void ThreatenedBlackPiece(TReplyInHand& r) { ScoreThreatenedBlackPiece(m_call, m_pass, r); }
    void CheckingReply(TReplyInHand& r) { ScoreChecksAndPins(m_call, m_pass, r); }
    void UnblockedPromotionSquare(TReplyInHand& r) { ScoreFreedPromotionSquare(m_call, r); }
    void TrackedFiguresAndKeyField(TReplyInHand& r) { ScoreBlockedFigures(m_call, r); }
    void LoseNoFigures(TReplyInHand& r) { ScoreLoseNoFigures(m_call, m_pass, r); }
    void SeaSnake(TReplyInHand& r) { ScoreSeaSnake(m_call, r); }
    void KingBand(TReplyInHand& r) { ScoreKingBand(m_call, r); }
    void SweepingWhiteRook(TReplyInHand& r) { ScoreSweepingWhiteRook(m_call, r); }
    void MainDiagonal(TReplyInHand& r) { ScoreMainDiagonal(m_call, m_pass, r); }
    void Captures(TReplyInHand& r) { ScoreCaptures(m_call, m_pass, r); }
    int BlackKingApproachAndPromotions(TReplyInHand& r);
    void BlackKingReplies(TReplyInHand& r) { ScoreBlackKingReply(m_call, m_pass, r); }
    void ListedPromotingPawns(TReplyInHand& r) { ScoreListedPromotingPawns(m_call, r); }
    void BlackPawnReplies(TReplyInHand& r) { ScoreBlackPawnReply(m_call, r); }
    void PieceReplies(TReplyInHand& r)
    {
        if (!IsBlackPawnCode(r.mover))
            ScorePieceReplies(m_call, m_pass, r);
    }
    void AttackOnWhiteQueen(TReplyInHand& r) { ScoreAttackOnWhiteQueen(m_call, r); }
    void WhiteQueenUncovered(TReplyInHand& r) { ScoreWhiteQueenUncovered(m_call, r); }
    void FreestWhitePawnAndPromotion(TReplyInHand& r)
    {
        ScoreFreestWhitePawn(m_call, m_pass, r);
        ScoreWhitePromotionRetest(m_call, m_pass, r);
    }
    void BandNextToBlackKing(TReplyInHand& r) { ScoreBandNextToBlackKing(m_call, r); }
    void SoleOfficerAndMaterialSwing(TReplyInHand& r) { ScoreSoleOfficerAndMaterialSwing(m_call, r); }
    void LateTerms(TReplyInHand& r) { ScoreLateTerms(m_call, m_pass, r); }
    // The short-mate probes of the kept replies: kGoOn, or the verdict of the first that decides.
    int ProbeKeptReplies(int count);

    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    int m_nCount;
    TMove* m_pList;
    TBlackReplyBuilderScope m_exit;
    // The node's set and key on entry, before the narrowing of a FindForcedMate node.
    const uint32_t m_uiEntrySet;
    const int32_t m_nEntryKey;

    // Once per call.
    bool m_bMinimal = false;
    bool m_bReduced = false;
    int m_nWhiteOfficers = 0;
    int m_nBlackOfficers = 0;
    bool m_bSecondPass = false;
    uint8_t m_ucStepsBefore = 0;
    uint8_t m_ucThreatenedCount = 0;
    uint8_t m_aucThreatenedSquares[kMaxThreatenedOfficers];
    uint8_t m_aucThreatenedFlags[kMaxThreatenedOfficers];
    // The same values as the stages read them.
    TReplyCall m_call;
    // Per pass.
    TPassValues m_pass;
    // The repetition walk above the node, made at the first reply that needs it.
    std::optional<TRepetitionWalkAfter> m_walk;
};

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::Run()
{
    Enter();
    if (const int answer = RunPass(); answer != kGoOn)
        return answer;
    return Complete();
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
void TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::Enter()
{
    TChessboard& node = m_rNode;
    // The forms without the verdict see a FindForcedMate node's set as SH_FINDFORCEDMATE alone,
    // under that set's own key.
    if constexpr (!Verified) {
        if (node.heuristics & SH_FINDFORCEDMATE) {
            node.heuristics = SH_FINDFORCEDMATE;
            node.heuristicsKey = ComputeHeuristicsKey(node);
        }
    }
    // The SH_KEYWHITEFIGURE target.
    uint8_t target[2] = {kNoSquare, 0};
    if (node.heuristics & SH_KEYWHITEFIGURE)
        FindKeyWhiteFigureSquare(node, target);
    if (static_cast<int8_t>(m_rData.m_ucKeyWhiteFigureSquare) >= 0)
        m_rData.m_ucKeyFigureReplySquare = target[0];
    // Threatened black officers, deep in the line only.
    if (Large && node.halfMovesLeft > 33)
        m_ucThreatenedCount = ListThreatenedBlackOfficers(node, m_aucThreatenedSquares, m_aucThreatenedFlags);
    // Modes and officer counts. The basic forms score as the large ones do in minimal mode.
    const bool probing = m_rData.m_bShortMateProbe != 0 || m_rData.m_ucOrderingNesting != 0;
    m_bMinimal = !Large || node.halfMovesLeft <= 7 || probing;
    m_bReduced = !Large || node.halfMovesLeft <= 13 || probing;
    m_nWhiteOfficers = WhiteOfficers(node);
    m_nBlackOfficers = BlackOfficers(node);
    // No second pass yet.
    m_bSecondPass = false;
    // Steps-before, read by the king-band stage.
    if (!m_bReduced && (node.heuristics & SH_DONTLETKINGOUTOFBAND_TWO))
        m_ucStepsBefore = CountBlackKingStepsToCentre(node);
    // The set-up analyses; the basic forms keep an empty set-up (no pawn found, no lists).
    if constexpr (Large)
        AnalyseReplySetup(node, m_bMinimal, m_bReduced, m_nWhiteOfficers, m_nBlackOfficers, m_call.setup);
    m_call.node = &node;
    m_call.minimal = m_bMinimal;
    m_call.reduced = m_bReduced;
    m_call.verified = Verified;
    m_call.secondPass = m_bSecondPass;
    m_call.whiteOfficers = m_nWhiteOfficers;
    m_call.blackOfficers = m_nBlackOfficers;
    m_call.stepsBefore = m_ucStepsBefore;
    m_call.entrySet = m_uiEntrySet;
    m_call.threatenedCount = m_ucThreatenedCount;
    m_call.threatenedSquares = m_aucThreatenedSquares;
    m_call.threatenedFlags = m_aucThreatenedFlags;
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
void TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::StartPass()
{
    TChessboard& node = m_rNode;
    TPassValues& p = m_pass;
    // Resets.
    p.deferredRepetition = false;
    p.minRepetitionPlies = kMaxHalfMoves;
    p.kingReplies = 0;
    p.cachedFrom = kNoSquare;
    p.hanging = false;
    // The freest white pawn.
    p.freestPawn = kNoSquare;
    if ((node.stateFlags & SF_FEWBLACKNEIGHBOURS) || m_nWhiteOfficers == 0) {
        p.freestPawn = FindFreestAdvancedWhitePawn(node);
        if (p.freestPawn != kNoSquare) {
            const int f = FileOf(p.freestPawn), r = RankOf(p.freestPawn);
            p.pawnAttacked = IsSquareAttackedByBlack(node, f, r);
            p.frontAttacked = IsSquareAttackedByBlack(node, f, r + 1);
        }
    }
    // The edge value.
    const int edgeClass =
        static_cast<int>((node.stateFlags & SF_BLACKKINGEDGEDISTANCE) >> SF_BLACKKINGEDGEDISTANCE_SHIFT);
    const bool corner = IsCorner(node.blackKingFile, node.blackKingRank);
    if (edgeClass != 0)
        p.edgeValue = static_cast<int8_t>(1 - edgeClass);
    else if (node.stateFlags & SF_FEWBLACKNEIGHBOURS)
        p.edgeValue = corner ? 3 : 1;
    else if (node.stateFlags & SF_LONGTASKMARGIN)
        p.edgeValue = corner ? 20 : 12;
    else
        p.edgeValue = corner ? 8 : 4;
    // The square caches and White's queens, rooks and bishops.
    std::memset(p.squareCaches, kNoSquare, sizeof p.squareCaches);
    std::memset(p.lineMoveCache, 0, sizeof p.lineMoveCache);
    p.whiteQueensRooksBishops = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount;
    // The white promotion flag (White is never in check in the node).
    p.whitePromotion = CanWhitePromoteFromSeventh(node);
    // Strong black.
    p.strongBlack = (node.stateFlags & SF_SMALLATTACKFORCE) || BlackMaterial(node) >= 2 * WhiteMaterial(node) - 2;
    // The main-diagonal anchor: where the root's diagonal piece stands now, on a diagonal of
    // the black king.
    p.diagonalAnchor = kNoSquare;
    if ((node.heuristics & SH_DONTLEAVEMAINDIAGONAL) && m_rData.m_ucDiagonalPieceSquare != kNoSquare) {
        const uint8_t s = TraceSquareFromRoot(node, m_rData.m_ucDiagonalPieceSquare);
        if (s != kNoSquare && std::abs(FileOf(s) - node.blackKingFile) == std::abs(RankOf(s) - node.blackKingRank))
            p.diagonalAnchor = s;
    }
    // The black king's flights, with the king lifted; not in minimal mode.
    p.blackKingFlights = 0;
    if (!m_bMinimal) {
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        p.blackKingFlights = CountBlackKingFlights(node);
    }
    // Replies winning White's only officer.
    p.materialWinningCount = 0;
    if (!m_bReduced && m_nWhiteOfficers == 1) {
        Square o = kNoSquare;
        for (Square s = 0; s < 64 && o == kNoSquare; ++s)
            if (IsWhiteOfficer(node.squares[s]))
                o = s;
        uint8_t reaching = 0;
        const int of = FileOf(o), orank = RankOf(o);
        const bool covered = KingDistance(o, node.BlackKingSquare()) != 1 || IsSquareAttackedByWhite(node, of, orank);
        const bool heavyBlack = node.blackQueenCount + node.blackRookCount > 0;
        if (covered && !FindBlackPieceReaching(node, of, orank, &reaching) &&
            (heavyBlack || FindFreestAdvancedWhitePawn(node) == kNoSquare)) {
            const int v = PieceValue(node.squares[FindFirstWhiteOfficer(node)]);
            p.materialWinningCount = FindBlackMaterialWinningReplies(node, 3, v - 1, 0, p.materialWinning);
        }
    }
    // The rook pawn against the black king.
    p.rookPawn = kNoSquare;
    if (node.stateFlags & SF_WRONGROOKPAWN) {
        for (int s = 63; s >= 0 && p.rookPawn == kNoSquare; --s)
            if (node.squares[s] == WHITE_PAWN)
                p.rookPawn = static_cast<Square>(s);
        if (p.rookPawn != kNoSquare)
            p.rookPawnScore =
                static_cast<int8_t>(ScoreSquareAgainstBlackKing(node, FileOf(p.rookPawn), RankOf(p.rookPawn)));
    }
    p.noSafeCheck = false;
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::RunPass()
{
    StartPass();
    for (int i = 0; i < m_nCount; ++i)
        if (const int answer = ScoreReply(i); answer != kGoOn)
            return answer;
    // The deferred repetition verdict: the horizon is raised, never lowered.
    if (m_pass.deferredRepetition) {
        uint16_t& horizon = m_rData.m_ausPlyValue[m_rNode.halfMovesLeft];
        horizon = std::max(horizon, m_pass.minRepetitionPlies);
        return kNodeRepetition;
    }
    HoldOutPreference();
    Sort();
    return kGoOn;
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::ScoreReply(int i)
{
    TChessboard& node = m_rNode;
    TReplyInHand r{i, m_pList[i], node.squares[m_pList[i].from],
        static_cast<uint8_t>(node.squares[m_pList[i].to] & 0x1F), nullptr, 0, 0, false, false, 0};

    // A king step into attack is refused as make-move would refuse it, without the copy; make-move
    // leaves out the king test of a step found safe.
    const BlackKingStep step = r.mover == BLACK_KING ? TestBlackKingStep(node, r.reply) : BlackKingStep::Other;
    if (step == BlackKingStep::IntoAttack) {
        m_pList[i].score = kDroppedMoveScore;
        return kGoOn;
    }
    // The reply is made on the child; make-move overwrites the score byte of what it is handed.
    assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
    TChessboard& child = NextNodeSlot(node);
    r.child = &child;
    TMove made = r.reply;
    const uint8_t answer = MakeBlackMove(child, made, step == BlackKingStep::Safe);
    if (answer == kMoveRefused) {
        m_pList[i].score = kDroppedMoveScore;
        return kGoOn;
    }
    if (answer == kMoveRefuted) {
        m_pList[0] = r.reply;
        return 1;
    }
    // Repetition.
    switch (RepetitionStage(child)) {
    case TRepetition::None: break;
    case TRepetition::AtOnce: return Verdict(i, -kNodeRepetition, false, nullptr);
    case TRepetition::Near:
        if constexpr (StoreRefutation)
            StoreRefuting(i);  // a later near repetition stores its own reply over it
        return kGoOn;
    case TRepetition::Far: m_pList[i].score = kFarRepetitionScore; return kGoOn;
    }
    // Check verdicts.
    if (IsCheckCode(child.whiteKingCheck) && !m_bReduced)
        if (const int a = CheckVerdicts(r); a != kGoOn)
            return a;
    // The per-reply verdict, or the partial FindForcedMate check.
    if constexpr (Verified) {
        if (const int a = PerReplyVerdict(r); a != kGoOn)
            return a;
    } else {
        if (const int a = PartialForcedMateCheck(r); a != kGoOn)
            return a;
    }
    // After a near repetition the reply keeps its byte.
    if (m_pass.deferredRepetition)
        return kGoOn;
    // The scoring stages.
    CorneredWhiteKingApproach(r);
    PromotingBlackPawn(r);
    ThreatenedBlackPiece(r);
    CheckingReply(r);
    UnblockedPromotionSquare(r);
    r.kingBand = false;
    r.trackedValue = 0;
    if (node.heuristics != 0) {
        // The basic forms have no blocked-figure stage, in any mode.
        if constexpr (Large)
            TrackedFiguresAndKeyField(r);
        LoseNoFigures(r);
        SeaSnake(r);
        KingBand(r);
        SweepingWhiteRook(r);
    }
    MainDiagonal(r);
    Captures(r);
    if (const int a = BlackKingApproachAndPromotions(r); a != kGoOn)
        return a;
    BlackKingReplies(r);
    if constexpr (Large)
        ListedPromotingPawns(r);
    BlackPawnReplies(r);
    PieceReplies(r);
    AttackOnWhiteQueen(r);
    WhiteQueenUncovered(r);
    FreestWhitePawnAndPromotion(r);
    BandNextToBlackKing(r);
    // The basic forms close the reply here.
    if constexpr (Large) {
        SoleOfficerAndMaterialSwing(r);
        LateTerms(r);
    }
    // Closing: 4 x coarse + fine in 16-bit arithmetic, clamped below the dropped mark.
    m_pList[i].score = ReplyScoreByte(r.coarse, r.fine);
    return kGoOn;
}

// The repetition stage: quick repetition mode, or more than 13 half-moves left.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
TRepetition TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::RepetitionStage(const TChessboard& child)
{
    const TChessProblem* problem = m_rNode.problem;
    if (!problem)
        return TRepetition::None;
    const bool quickMode = problem->m_bQuickModeOff.load(std::memory_order_relaxed) == 0;
    const uint16_t h = m_rNode.halfMovesLeft;
    if (!quickMode && h <= 13)
        return TRepetition::None;
    // The same squares and castling rights four or more quiet half-moves up, within the task;
    // the walk above the node is shared by its replies.
    if (!m_walk)
        m_walk.emplace(m_rNode);
    const TEarlierPosition found = m_walk->Find(child);
    if (!found.earlier || !CountsForRepetition(*found.earlier, child))
        return TRepetition::None;
    const uint16_t hY = found.earlier->halfMovesLeft;
    // The quick-mode repetition horizon.
    if (quickMode) {
        uint16_t& horizon = m_rData.m_ausPlyValue[h];
        horizon = std::max(horizon, hY);
        return TRepetition::AtOnce;
    }
    // The distance: by half-moves, or inside a quicker-mate probe by links up to the first
    // position with hY half-moves left.
    const bool probe = m_rData.m_ucQuickerMateNesting != 0;
    int d = hY - child.halfMovesLeft;
    if (probe) {
        d = found.links;
        int links = 0;
        for (const TChessboard* p = &child; p; p = p->parent, ++links)
            if (p->halfMovesLeft == hY) {
                d = links;
                break;
            }
    }
    if (!(d <= 4 && !probe) && h <= 15) {
        // Only when the position with hY half-moves left repeats one of its own line.
        const TChessboard* q = FindLinePosition(hY);
        if (!q)
            return TRepetition::None;
        const TEarlierPosition before = FindEarlierEqualPosition(*q);
        if (!before.earlier || before.earlier->halfMovesLeft == 0 ||
            before.earlier->halfMovesLeft > problem->m_shOriginalPlies)
            return TRepetition::None;
    }
    // Near or far.
    if (d <= 4) {
        m_pass.deferredRepetition = true;
        m_pass.minRepetitionPlies = std::min(m_pass.minRepetitionPlies, hY);
        return TRepetition::Near;
    }
    return TRepetition::Far;
}

// The position of the line with `halfMovesLeft` half-moves left: the node-stack record that
// holds it deep in the line, else the first such ancestor of the node (the node included).
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
const TChessboard* TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::FindLinePosition(
    uint16_t halfMovesLeft) const
{
    // The slot above it exists only below the stack's end: a task of 599 half-moves has none.
    if (halfMovesLeft > 13 && halfMovesLeft + 1 < kNodeStackSize && m_rData.m_pNodeStack) {
        const TChessboard& slot = m_rData.m_pNodeStack[halfMovesLeft + 1];
        if (slot.halfMovesLeft == halfMovesLeft)
            return &slot;
    }
    for (const TChessboard* p = &m_rNode; p; p = p->parent)
        if (p->halfMovesLeft == halfMovesLeft)
            return p;
    return nullptr;
}

// Check evasions that hold out against White's checks come first: deep in the line, with Black
// in check and the king free to move.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
void TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::HoldOutPreference()
{
    TChessboard& node = m_rNode;
    if (m_bReduced || node.halfMovesLeft < 17 || m_pass.noSafeCheck || m_rData.m_bShortMateProbe != 0 ||
        !IsCheckCode(node.blackKingCheck) || m_pass.blackKingFlights <= 1 || m_nCount <= 0)
        return;
    for (int i = 0; i < m_nCount; ++i) {
        assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
        TChessboard& child = NextNodeSlot(node);
        TMove made = m_pList[i];
        if (MakeBlackMove(child, made, false) == kMoveMade && DoesBlackHoldOut(child, 3)) {
            const int lowered = std::max(static_cast<int8_t>(m_pList[i].score) - 5, -128);
            m_pList[i].score = static_cast<uint8_t>(static_cast<int8_t>(lowered));
        }
    }
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
void TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::Sort()
{
    const TChessboard& node = m_rNode;
    if (m_nCount < 2)
        return;
    if (node.whiteKnightCount == 1 && node.whiteQueenCount == 0 && node.whiteRookCount == 0 &&
        node.whiteBishopCount == 0 && (node.heuristics & SH_DONTLETKINGOUTOFBAND))
        std::qsort(m_pList, static_cast<size_t>(m_nCount), sizeof(TMove), CompareMoveScores);
    else
        SortMovesByScore(m_pList, m_pList + m_nCount);
}

// The completion's one-piece test: all replies move one piece. False when no second pass or rook
// touch-up is due; otherwise the second-pass flag tells whether a second pass runs.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
bool TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::WantsSecondPass()
{
    const TChessboard& node = m_rNode;
    if (m_pass.kingReplies != 0 || IsCheckCode(node.blackKingCheck) || m_nCount <= 0 ||
        !AllMovesFromOnePiece(node, m_pList, m_nCount))
        return false;
    const Square s = m_pList[0].from;
    const bool besideKing = KingDistance(s, node.BlackKingSquare()) == 1;
    m_bSecondPass = !(besideKing && !IsSquareAttackedByWhite(node, FileOf(s), RankOf(s)));
    m_call.secondPass = m_bSecondPass;
    return true;
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::Complete()
{
    TChessboard& node = m_rNode;
    // The one-piece second pass, then 6. the rook replies near the white king.
    if (WantsSecondPass()) {
        if (m_bSecondPass)
            if (const int answer = RunPass(); answer != kGoOn)
                return answer;
        if (node.halfMovesLeft >= 12 && m_nCount > 0 && node.squares[m_pList[0].from] == BLACK_ROOK)
            AdjustKeysNearWhiteKing(node, m_pList, m_nCount);
    }
    // The cut-off: only the dropped replies, which the sort put last.
    int kept = m_nCount;
    while (kept > 0 && m_pList[kept - 1].score == kDroppedMoveScore)
        --kept;
    // Probe the kept replies.
    if constexpr (Verified)
        if (const int answer = ProbeKeptReplies(kept); answer != kGoOn)
            return answer;
    return kept;
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::ProbeKeptReplies(int count)
{
    const TKeptReplyProbe probe =
        ::ProbeKeptReplies(m_rNode, m_pList, count, m_bReduced, m_nWhiteOfficers, m_nBlackOfficers);
    if (probe.code == 0)
        return kGoOn;
    // The deciding reply's child is still in the child slot.
    return Verdict(probe.index, probe.code, true, &m_rData.ChildSlot(m_rNode.halfMovesLeft));
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
void TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::StoreRefuting(int index)
{
    if (m_rNode.problem)
        m_rNode.problem->RefutationMove()->store(m_pList[index], std::memory_order_relaxed);
}

// The exit of a verdict one reply causes. The store comes before the log line and before the
// re-entry byte is restored (the guard restores it on return).
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::Verdict(int index, int code, bool fromVerdict,
    const TChessboard* logged)
{
    if constexpr (StoreRefutation)
        StoreRefuting(index);
    if constexpr (Logged)
        if (logged)
            LogMove(*logged, m_pList[index], true);
    if (Verified && fromVerdict && code == 3)
        m_rData.m_ausPlyValue[m_rNode.halfMovesLeft + 1] = m_rData.m_ausPlyValue[m_rNode.halfMovesLeft];
    return -code;
}

// A checking reply White cannot meet ends the call with -2.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::CheckVerdicts(TReplyInHand& r)
{
    if (const uint8_t code = JudgeCheckingReply(m_rNode, *r.child, r.reply.to); code != 0)
        return Verdict(r.index, code, false, r.child);
    return kGoOn;
}

// The approach and promotion terms. In the verified forms a checking promotion whose
// piece does not hang is first probed for a short mate, on the first pass only; a probe code ends
// the call without a moves-log line.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::BlackKingApproachAndPromotions(TReplyInHand& r)
{
    if (!ScoreApproachAndPromotion(m_call, r))
        return kGoOn;
    if constexpr (Verified) {
        if (m_rNode.relaxationStage <= 1) {
            const auto k = static_cast<int8_t>(ProbeShortMate(*r.child, 2, 2, 1));
            assert(k >= 0);
            if (k != 0)
                return Verdict(r.index, k, true, nullptr);
        }
    }
    r.fine -= 2;
    return kGoOn;
}

// The child test of the forms without the verdict: inside a FindForcedMate search that verifies the
// other heuristics only in part, the surrounded-king test under the set of the entry.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::PartialForcedMateCheck(TReplyInHand& r)
{
    if (m_rNode.relaxationStage > 1 || !(m_rNode.heuristics & SH_FINDFORCEDMATE) ||
        m_rData.FfmWithOtherHeuristics != -1 || m_rData.m_bFfmCustom != 0)
        return kGoOn;
    if (ViolatesSurroundedKingWithEntrySet(*r.child, r.reply, m_uiEntrySet, m_nEntryKey, Logged))
        return Verdict(r.index, 1, false, r.child);
    return kGoOn;
}

// The child test of the verified forms: the heuristic verdict on the child, on the first pass only. A
// positive verdict ends the call; a negative one starts both scores at -2.
template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int TReplyListBuilder<Large, Verified, Logged, StoreRefutation>::PerReplyVerdict(TReplyInHand& r)
{
    if (m_rNode.relaxationStage > 1 || (m_rNode.problem && m_rNode.problem->m_bNoMoveVerdicts))
        return kGoOn;
    [[maybe_unused]] const uint8_t nesting = m_rData.m_ucVerdictNesting;
    TMove* entry = &m_pList[r.index];
    const int8_t v = Logged ? GetMoveHeuristicVerdictLogged(*r.child, entry) : GetMoveHeuristicVerdict(*r.child, entry);
    assert(m_rData.m_ucVerdictNesting == nesting);
    if (v > 0)
        return Verdict(r.index, v, true, r.child);
    if (v < 0)
        r.coarse = r.fine = -2;
    return kGoOn;
}

// The plain lists of a comparison run: the generated replies as they are, and in the verified
// forms the legal ones judged by the move verdict; a positive verdict ends the list negated (-1
// or -2). A problem without move verdicts skips the judging.
template <bool Logged>
int JudgeReplies(TChessboard& node, int count, TMove* replies)
{
    if (node.relaxationStage > 1 || !node.analysisData || (node.problem && node.problem->m_bNoMoveVerdicts))
        return count;
    [[maybe_unused]] const uint8_t nesting = node.analysisData->m_ucVerdictNesting;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // The list entry keeps its score; the verdict marks it through the pointer.
        TMove made = replies[i];
        if (MakeBlackMove(child, made, true) != kMoveMade)
            continue;  // an illegal or refuting reply is the node's to meet
        const int8_t verdict =
            Logged ? GetMoveHeuristicVerdictLogged(child, &replies[i]) : GetMoveHeuristicVerdict(child, &replies[i]);
        assert(node.analysisData->m_ucVerdictNesting == nesting);
        if (verdict > 0)
            return -verdict;
    }
    return count;
}

}  // namespace

TBlackReplyBuilderScope::TBlackReplyBuilderScope(TChessboard& node, bool restoresSet)
    : m_rNode(node), m_rData(*node.analysisData), m_ucEntryByte(m_rData.m_bInBlackReplyBuilder),
      m_uiSet(node.heuristics), m_nKey(node.heuristicsKey), m_bRestoresSet(restoresSet)
{
    if (m_ucEntryByte == 0)
        m_rData.m_pBlackReplyBuilderNode = &node;
    m_rData.m_bInBlackReplyBuilder = 1;
}

TBlackReplyBuilderScope::~TBlackReplyBuilderScope()
{
    m_rData.m_bInBlackReplyBuilder = m_ucEntryByte;
    if (m_bRestoresSet && (m_rNode.heuristics & SH_FINDFORCEDMATE)) {
        m_rNode.heuristics = m_uiSet;
        m_rNode.heuristicsKey = m_nKey;
    }
}

uint8_t ReplyScoreByte(int16_t coarse, int16_t fine)
{
    const auto v = static_cast<int16_t>(4 * coarse + fine);
    return static_cast<uint8_t>(static_cast<int8_t>(std::clamp<int16_t>(v, -128, 126)));
}

template <bool Large, bool Verified, bool Logged, bool StoreRefutation>
int BuildBlackReplyListAs(TChessboard& node, int count, TMove* list)
{
    assert(count >= 0 && count <= kMaxMoves);
    assert(node.analysisData && !node.IsWhiteToMove());
    // The compact searches call the basic forms for any count, but only this far from the end.
    assert(Large || node.halfMovesLeft >= 4);
    if (node.problem && node.problem->m_bPlainReplyLists) {
        if constexpr (!Verified)
            return count;
        count = FilterLegalBlackMoves(node, list, static_cast<uint8_t>(count));
        return JudgeReplies<Logged>(node, count, list);
    }
    TReplyListBuilder<Large, Verified, Logged, StoreRefutation> builder(node, count, list);
    return builder.Run();
}

template int BuildBlackReplyListAs<true, false, false, false>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<true, false, true, false>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<true, true, false, false>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<true, true, true, false>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<true, true, false, true>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<true, true, true, true>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<false, false, false, false>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<false, true, false, false>(TChessboard&, int, TMove*);
template int BuildBlackReplyListAs<false, true, true, false>(TChessboard&, int, TMove*);
