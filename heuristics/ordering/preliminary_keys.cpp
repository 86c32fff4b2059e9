#include "heuristics/ordering/preliminary_keys.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_sets.h"
#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/check_analyses.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/king_lines.h"
#include "board/king_route_tests.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/ordering/black_piece_steps.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/king_line_tests.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/line_assessment.h"
#include "heuristics/ordering/officer_win_tests.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/preliminary_tests.h"
#include "heuristics/ordering/sweeping_rook.h"
#include "heuristics/ordering/tracked_figure_tests.h"
#include "heuristics/ordering/white_king_routes.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/ordering/white_piece_routes.h"
#include "heuristics/position/black_king_ring_counts.h"
#include "heuristics/position/blocked_figure_ordering_tests.h"
#include "heuristics/position/candidate_position_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/line_piece_tests.h"
#include "heuristics/position/lone_pawn_tests.h"
#include "heuristics/position/long_diagonals.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/square_safety.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/black_move_probe.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quick_reply_probes.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kStateManyPieces = 0x20;       // first state word 0x20
constexpr uint32_t kStateBlackImmobile = 0x4000;  // first state word 0x4000
constexpr uint32_t kStateSignBit = 0x8000;        // first state word 0x8000: preferred moves apply
constexpr uint32_t kStateRepetitionMark = 0x200;  // first state word 0x200: the lone rook may repeat

int16_t Wrap(int v) { return static_cast<int16_t>(v); }

bool IsRootNode(const TChessboard& node) { return node.halfMovesLeft == node.taskHalfMoves; }

bool IsWhiteInCheck(const TChessboard& node) { return IsCheckCode(node.whiteKingCheck); }

uint8_t KindOf(PieceCode c) { return c & KIND_MASK; }

// A white rook or queen backs the square from behind along its file.
bool IsSquareBackedByWhiteRookOnFile(const TChessboard& node, Square square)
{
    return HasWhiteLinePieceBehindSquare(node, FileOf(square), RankOf(square), false);
}

// The first sort indication of `list` that matches the move.
const TSortIndication* FindInList(const std::vector<TSortIndication>& list, const TSortIndicationMap& map,
    int16_t depth, const TChessboard& node, const TChessboard& child, const TMove& move)
{
    const uint8_t level = CheckLevelOf(child);
    for (const TSortIndication& e : list)
        if (SortIndicationMatch(e, move, node, level) &&
            (e.parsed == 0 || SortIndicationConditionsHold(map, depth, child)))
            return &e;
    return nullptr;
}

// Sets the forcing mark (unless the register proved the mate) and counts the move.
void MarkForcing(TMove& move, const TCandidateAnalysis& rec, uint8_t& forcingMoves)
{
    if (!rec.m_bRegisterMate)
        move.flags |= kForcingMark;
    ++forcingMoves;
}

}  // namespace

const TSortIndication* FindMatchingSortIndication(const TChessboard& node, const TChessboard& child, const TMove& move,
    int16_t depth)
{
    if (!node.problem)
        return nullptr;
    const TSortIndicationMap& map = node.problem->m_sortIndicationsRun;
    if (const auto it = map.find(depth); it != map.end())
        if (const TSortIndication* e = FindInList(it->second, map, depth, node, child, move))
            return e;
    if (depth == 0)
        return nullptr;
    if (const auto it = map.find(0); it != map.end())
        return FindInList(it->second, map, depth, node, child, move);
    return nullptr;
}

bool IsKeyFigureMoveRefused(TChessboard& node, const TOrderingContext& ctx, const TMove& move)
{
    const Square figure = ctx.m_ucKeyFigureSquare;
    if (figure >= 64 || figure != move.from)
        return false;
    const int df = node.blackKingFile - FileOf(figure), dr = node.blackKingRank - RankOf(figure);
    const bool rookKind = node.analysisData && node.analysisData->m_bKeyFigureIsRook != 0;
    const bool onLine = rookKind ? (df == 0 || dr == 0) : std::abs(df) == std::abs(dr);
    if (!onLine)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    const int mf = Sign(FileOf(move.to) - FileOf(move.from)), mr = Sign(RankOf(move.to) - RankOf(move.from));
    if ((sf != 0 || mf == 0) && (sr != 0 || mr == 0) && sf * mr == sr * mf)
        return false;  // stays on the line, towards the king or away
    if (HasWhiteBatteryOnKingLine(node, -sf, -sr))
        return false;
    if (!ctx.m_bSortIndications)
        return true;
    TMove m = move;
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, m) == kMoveRefused)
        return true;
    const TSortIndication* e = FindMatchingSortIndication(node, child, move, ctx.m_shIndicationDepth);
    return !e || e->negation != 0;
}

uint8_t PreliminaryCaptureClass(const TChessboard& node, PieceCode captured)
{
    switch (KindOf(captured)) {
    case KIND_PAWN: return 1;
    case KIND_BISHOP:
    case KIND_KNIGHT:
        return node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount == 0 ? 3 : 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    case KIND_KING: return 5;
    default: return 0;
    }
}

uint8_t PreliminaryLossClass(uint8_t h)
{
    // The loss classes of the material-loss term, by the en-prise value 0..9.
    constexpr uint8_t kLossClass[10] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4};
    return h < 10 ? kLossClass[h] : 4;
}

int16_t ScaleBySeventhRankPawn(int16_t d, bool attacked, bool stopped, int whiteOfficers)
{
    if (attacked)
        return Wrap(d * (whiteOfficers <= 1 ? 16 : 4));
    if (stopped)
        return Wrap(d * (whiteOfficers <= 1 ? 6 : 2));
    return d;
}

uint8_t PreliminaryKeyOfScore(int score)
{
    if (score >= 0 && score > kPreliminaryHighest)
        return kPreliminaryHighest;
    return static_cast<uint8_t>(score & 0xFF);
}

int16_t KeyFigureTerm(int16_t d, bool keySquareAttacked, uint8_t capturesOfMoved)
{
    if (!keySquareAttacked)
        return Wrap(d + 4 + (capturesOfMoved != 0 ? 18 : 0));
    if (capturesOfMoved == 0)
        return Wrap(std::max(d - 4, 0));
    return d;
}

int16_t LongDiagonalTerm(int16_t d, int z, int c, LongDiagonalRook rook)
{
    if (z > c)
        return Wrap(z - c + 244);
    if (z < c)
        return Wrap(z);
    if (rook == LongDiagonalRook::KingSide)
        return 8;
    if (rook == LongDiagonalRook::OtherSide)
        return d;
    return Wrap(std::min(d + 9, 244));
}

namespace {

// One visit of the pass after the evaluation: the steps share the node, the record and the
// values the earlier steps set.
class TVisit {
public:
    TVisit(TChessboard& node, TOrderingContext& ctx, TMove& move, uint8_t& forcingMoves)
        : m_rNode(node), m_rCtx(ctx), m_rMove(move), m_rRec(ctx.m_Candidate), m_rForcing(forcingMoves)
    {
        m_Pm.m_ucMover = node.squares[move.from];
        m_Pm.m_ucCaptured = move.to < 64 ? node.squares[move.to] : 0;
        m_Pm.m_ucMoverValue = PieceValue(m_Pm.m_ucMover);
        m_Pm.m_ucCaptureClass = PreliminaryCaptureClass(node, m_Pm.m_ucCaptured);
        if (m_rRec.m_pChild)
            m_Child = *m_rRec.m_pChild;
    }

    PreliminaryVisit Run(uint16_t answer);

private:
    enum class Flow : uint8_t { Go, Keyed, Late };

    TChessboard& Child() { return m_Child; }
    bool Captures() const { return m_Pm.m_ucCaptured != 0; }
    bool MoverIs(PieceCode c) const { return m_Pm.m_ucMover == c; }
    void SetKey(uint8_t key) { m_rMove.score = key; }

    Flow SpecialKeys();
    Flow BaseScore();
    void QueenFence();
    bool FencesKing(TChessboard& p, Square s);
    void HeuristicTerms();
    void SweepingRookTerms();
    PreliminaryVisit LateAdjustments();
    void RookBlockadeTerm(int& s);
    void LoneOfficerTerm(int& s);
    bool MatesAfterPass(TChessboard& after);
    bool TargetHolds();
    void Key(int s);

    TChessboard& m_rNode;
    TOrderingContext& m_rCtx;
    TMove& m_rMove;
    TCandidateAnalysis& m_rRec;
    uint8_t& m_rForcing;
    TPreliminaryMove m_Pm;
    int16_t m_d = 0;
    // The position after the move, kept apart from the child slot that the probes reuse.
    TChessboard m_Child;
};

// A square S is safe in P: two or more steps from P's black king or attacked by White, and no
// black piece can capture on it.
bool IsSafeSquare(const TChessboard& p, Square s)
{
    const int f = FileOf(s), r = RankOf(s);
    if (KingDistance(s, p.BlackKingSquare()) < 2 && !IsSquareAttackedByWhite(p, f, r))
        return false;
    uint8_t out[2];
    return !FindBlackPieceReaching(p, f, r, out);
}

// The special keys (sort indications, preferred moves, repetition, stalemate).
TVisit::Flow TVisit::SpecialKeys()
{
    const bool bias = m_rCtx.m_bBias;
    // Sort indications.
    if (bias && m_rCtx.m_bSortIndications && m_rRec.m_pChild) {
        if (const TSortIndication* e =
                FindMatchingSortIndication(m_rNode, Child(), m_rMove, m_rCtx.m_shIndicationDepth)) {
            m_rCtx.m_bIndicationKey = true;
            if (e->negation) {
                SetKey(kPreliminaryRefused);
            } else {
                SetKey(0);
                if (m_d <= 1)
                    MarkForcing(m_rMove, m_rRec, m_rForcing);
            }
            return Flow::Keyed;
        }
    }
    // Preferred moves.
    if (bias && (m_rNode.stateFlags & kStateSignBit) && m_rNode.problem) {
        const TChessProblem& p = *m_rNode.problem;
        const uint8_t target = p.m_arrPreferredTargets[m_rMove.from];
        const uint8_t king = p.m_byPreferredKingSquare;
        if (p.m_arrPreferredPieces[m_rMove.from] == m_Pm.m_ucMover && target < 64 && target == m_rMove.to &&
            (king == 255 || king == m_rNode.BlackKingSquare())) {
            m_rCtx.m_bIndicationKey = true;
            SetKey(0);
            if (m_d <= 1)
                MarkForcing(m_rMove, m_rRec, m_rForcing);
            return Flow::Keyed;
        }
    }
    // Repetition.
    if (m_rCtx.m_bPassRepetitionFlag && m_rRec.m_bRepetition) {
        SetKey(kPreliminaryRepeats);
        return Flow::Keyed;
    }
    // Reply squares, the in-check increment, stalemate.
    if (m_d >= 1) {
        if (!m_rRec.m_bRefuted && !m_rRec.m_bReplyCondemned)
            m_rCtx.m_ReplySquares.Add(m_rMove.from);
        if (IsWhiteInCheck(m_rNode) && !MoverIs(WHITE_KING)) {
            uint8_t f = 0, r = 0;
            GetCheckerOfWhiteKing(m_rNode, f, r);
            if (m_rMove.to != MakeSquare(f, r))
                m_d = Wrap(m_d + 1);
        }
    } else if (m_rRec.m_ucLegalReplies == 0 && m_rRec.m_pChild && !IsCheckCode(Child().blackKingCheck)) {
        const uint8_t mode = m_rNode.colourMode & CM_ONECOLOUR_MASK;
        if (!(m_rNode.heuristics & SH_ONECOLORPLAYPOSSIBLE) || (mode != 1 && mode != 2)) {
            SetKey(kPreliminaryRepeats);
            return Flow::Keyed;
        }
    }
    return Flow::Go;
}

// The forcing marks and the base score.
TVisit::Flow TVisit::BaseScore()
{
    TChessboard& node = m_rNode;
    // Forcing marks.
    bool goOn = m_d <= 1;
    if (m_rRec.m_bManyAnswersCheck) {
        m_rMove.flags |= kForcingMark;
        m_Pm.m_bCountedForcing = true;
        if (m_d >= 2)
            ++m_rForcing;
    }
    if (goOn) {
        m_Pm.m_bCountedForcing = true;
        MarkForcing(m_rMove, m_rRec, m_rForcing);
        if (m_rRec.m_bGivesCheck && MoverIs(WHITE_QUEEN) &&
            (m_d == 0 || HasWhitePieceSafeCheckAfterBlackMove(Child(), m_rMove.to, m_rRec.m_LastEscape)))
            m_Pm.m_bQueenCheck = true;
        if (m_d == 0) {
            if (m_rRec.m_bMates) {
                m_rCtx.m_RememberedMove = m_rMove;
                m_rCtx.m_bRemembered = true;
            }
            return Flow::Late;
        }
        m_Pm.m_bSingleReply = true;
        const TThreadAnalysisData* data = node.analysisData;
        if ((node.heuristics & SH_FINDFORCEDMATE) && data && data->FfmType < 4 && !IsRootNode(node) &&
            node.whiteRookCount >= 2)
            m_Pm.m_ucBlackMoveProbe = ProbeAfterBlackMove(Child(), m_rRec.m_LastEscape);
    }
    // Rook-sweep mates.
    m_d = Wrap(m_d + m_rRec.m_ucRookSweepMates);
    // Single reply.
    if (m_d == 1 && m_rRec.m_ucOfficerCaptures != 0 && !(node.stateFlags & kStateManyPieces) &&
        node.whiteQueenCount + node.whiteRookCount <= 1 && m_rCtx.m_ucWhiteOfficers < m_rCtx.m_ucBlackOfficers + 2)
        m_d = m_rMove.Promotion() ? 2 : 3;
    // Seventh-rank multipliers.
    if (m_rCtx.m_ucSeventhRankPawn != kNoSquare)
        m_d = ScaleBySeventhRankPawn(m_d, m_rRec.m_bSeventhPawnAttacked, m_rRec.m_bSeventhPawnStopped,
            m_rCtx.m_ucWhiteOfficers);
    // First-rank rook wins.
    if (const int s = m_rRec.m_ucFirstRankRookWins; s > 0)
        m_d = m_d < s ? 0 : Wrap(m_d - s);
    // Tempo value.
    int p = m_rRec.m_ucEscapingPawnReplies;
    const int e = m_rRec.m_ucEscapingPromotions, safe = m_rRec.m_ucSafePromotions;
    int a = m_d - p;
    if (e != 0) {
        a += safe - e;
        p += (e - safe + 3) / 4;
    }
    // King-reply cap.
    const int k = m_rRec.m_ucEscapingKingReplies;
    if (!(node.heuristics & SH_SWEEPINGWHITEROOK) && a > k && m_rRec.m_ucRiskCount == 0 &&
        (node.whitePawnCount > 0 || node.whiteRookCount != 1 || m_rCtx.m_ucWhiteOfficers != 1)) {
        const int x = static_cast<uint8_t>(a - k);
        a -= x;
        p = p + x >= 4 ? 3 : p + x;
    }
    m_rRec.m_ucEscapingPawnReplies = static_cast<uint8_t>(p);
    m_Pm.m_shTempo = Wrap(a);
    // Main formula.
    if (node.stateFlags & kStateBlackImmobile) {
        m_d = Wrap((m_d % 16384) * 4);
        return Flow::Go;
    }
    const int t = m_rRec.m_ucKingRepliesToEdge, r = m_rRec.m_ucPawnRepliesFreeingFigure;
    if (p == 0 && t == 1 && a == 1 && node.BlackKingEdgeDistance() != 0 &&
        MaxBlackKingFlightsAfterReply(Child()) == 0) {
        m_Pm.m_bEdgeMate = true;
        return Flow::Go;
    }
    const int whiteWeighted = 9 * node.whiteQueenCount + 5 * node.whiteRookCount +
        3 * (node.whiteBishopCount + node.whiteKnightCount) + node.whitePawnCount;
    const int blackWeighted = 9 * node.blackQueenCount + 5 * node.blackRookCount +
        3 * (node.blackBishopCount + node.blackKnightCount) + node.blackPawnCount;
    const bool strong = (m_rRec.m_bGivesCheck && Captures()) || m_rCtx.m_nKingBoxSum >= 8 ||
        m_rCtx.m_ucLiftedKingFlights == 0 || (whiteWeighted + 1 >= 2 * blackWeighted && m_rCtx.m_ucWhiteOfficers >= 5);
    if (strong) {
        m_d = Wrap(4 * a + 4 * r + p - t);
    } else {
        const int y = a + r - t;
        m_d = Wrap(3 * std::min(y, 4) + y + 3 * t + p);
        if (MoverIs(WHITE_QUEEN) && !Captures() && !m_rRec.m_bGivesCheck)
            QueenFence();
    }
    return Flow::Go;
}

bool TVisit::FencesKing(TChessboard& p, Square s)
{
    const int kf = p.blackKingFile, kr = p.blackKingRank;
    const int f = FileOf(s), r = RankOf(s);
    uint8_t out[2];
    if ((KingDistance(s, p.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(p, f, r)) ||
        FindBlackPieceReaching(p, f, r, out))
        return false;
    // The walk along the line from S towards the king's rank (file) reaches a square next to the
    // king or the square one step beyond it.
    auto walk = [&](int lineF, int lineR, int fileStep, int rankStep, int goalF, int goalR) {
        for (int wf = lineF, wr = lineR; IsOnBoard(wf, wr); wf += fileStep, wr += rankStep) {
            if (KingDistance(wf, wr, kf, kr) == 1 || (wf == goalF && wr == goalR))
                return true;
            if (wf != lineF || wr != lineR)
                if (p.squares[MakeSquare(wf, wr)] != 0)
                    return false;
        }
        return false;
    };
    if (std::abs(f - kf) == 1 && r != kr) {
        const int step = Sign(kr - r);
        const int beyond = IsOnBoard(f, kr + step) ? kr + step : kr;
        if (walk(f, r, 0, step, f, beyond))
            return true;
    }
    if (std::abs(r - kr) == 1 && f != kf) {
        const int step = Sign(kf - f);
        const int beyond = IsOnBoard(kf + step, r) ? kf + step : kf;
        if (walk(f, r, step, 0, beyond, r))
            return true;
    }
    return false;
}

void TVisit::QueenFence()
{
    TChessboard& node = m_rNode;
    const Square from = m_rMove.from;
    if (KingDistance(from, node.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(node, FileOf(from), RankOf(from)))
        return;
    if (!FencesKing(node, from))
        return;
    const Square q = FindBlackPiecePinnedBy(Child(), m_rMove.to);
    if (q == 0 || q >= 64 || FencesKing(Child(), m_rMove.to))
        return;
    if (!CanWhiteOccupySquareSafely(Child(), FileOf(q), RankOf(q)) ||
        CanWhiteOccupySquareSafely(node, FileOf(q), RankOf(q)))
        m_d = Wrap(4 * m_d / 3);
}

PreliminaryVisit TVisit::Run(uint16_t answer)
{
    m_d = Wrap(answer);
    Flow flow = SpecialKeys();
    if (flow == Flow::Keyed)
        return PreliminaryVisit::Next;
    flow = BaseScore();
    if (flow == Flow::Go)
        HeuristicTerms();
    return LateAdjustments();
}

}  // namespace

PreliminaryVisit ScorePreliminaryMove(TChessboard& node, TOrderingContext& ctx, TMove& move, uint16_t d,
    uint8_t& forcingMoves)
{
    TVisit visit(node, ctx, move, forcingMoves);
    const PreliminaryVisit result = visit.Run(d);
    ctx.m_Candidate.m_pSingleDefences.reset();
    return result;
}

namespace {

bool IsSafeIn(const TChessboard& p, Square s) { return IsSafeSquare(p, s); }

bool IsOnTrackedList(const TChessboard& node, Square square)
{
    for (const uint8_t s : node.blockedFigures)
        if (s == square)
            return true;
    return false;
}

// The tracked figure on `square` is the one of the root board and has not moved along the line.
bool IsUnmovedTrackedFigure(const TChessboard& node, Square square)
{
    const TChessboard* root = node.analysisData ? node.analysisData->m_pRootNode : nullptr;
    if (!IsOnTrackedList(node, square) || !root || root->squares[square] != node.squares[square])
        return false;
    for (const TChessboard* p = &node; p && p != root && p->parent; p = p->parent)
        if (p->lastMove.to == square)
            return false;
    return true;
}

// The terms of the moving piece, the captured piece, checks, the king march and the node's
// heuristics.
void TVisit::HeuristicTerms()
{
    TChessboard& node = m_rNode;
    TThreadAnalysisData* data = node.analysisData;
    TCandidateAnalysis& rec = m_rRec;
    const Square from = m_rMove.from, to = m_rMove.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    const uint8_t cls = m_Pm.m_ucCaptureClass;
    int16_t& d = m_d;
    int16_t& tempo = m_Pm.m_shTempo;
    const bool blackInCheckAfter = IsCheckCode(Child().blackKingCheck);
    // King march.
    if (m_rCtx.m_bKingMarch) {
        if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
            const uint8_t checker = GetCheckerOfBlackKing(Child());
            if (checker < 64 && to == checker && toRank < 6 && node.squares[to + 8] != 0 &&
                IsBlackPawnCode(node.squares[to + 8]) && IsSafeIn(Child(), to) &&
                IsSquareNextToBlockedFigure(node, static_cast<uint8_t>(to + 8)))
                d = Wrap(3 * d / 4);
        }
        if (m_rCtx.m_ucKingRouteStep == kNoSquare) {
            if (m_rMove.Equals(m_rCtx.m_KingMarchMove))
                d = Wrap(d / 2);
            if (cls != 0 && rec.m_ucEscapingCapturesOfMoved == 0 &&
                FindWhiteKingRouteToBlackKing(Child()) != kNoSquare) {
                tempo = 0;
                d = Wrap(d / 2);
            }
        }
    }
    // White in check with an unanswerable check.
    if (IsWhiteInCheck(node) && rec.m_bUnanswerableCheck)
        d = Wrap(d + d / 2 + 1);
    // Captures.
    if (Captures()) {
        const bool m = cls >= 2 ? CanBlackPieceMoveQuick(node, toFile, toRank) : true;
        bool quietReplyTerm = cls != 1;
        if (tempo >= 1) {
            const uint8_t r = IsBlackPieceBuried(node, to);
            m_Pm.m_ucBuried = r;
            if (r == 0) {
                d = Wrap(std::max<int>(m ? d - std::min<int>(cls, 3) : d - 1, 0));
                if (cls >= 2 && KingDistance(to, node.BlackKingSquare()) <= 1 &&
                    CanBlackPieceMove(node, toFile, toRank) && CountBlackNonPawnsNearKing(node) < 2) {
                    d = Wrap(d / cls);
                    if (MoverIs(WHITE_PAWN) && to >= 40 && !IsPawnPathAttackedByBlack(Child(), toFile, toRank))
                        d = Wrap(d / 2);
                }
                if (cls >= 2 && m_rCtx.m_ucBlackOfficers == 1 &&
                    (node.blackPawnCount == 0 || m_rCtx.m_ucFirstBlackPawnSquare >= 16))
                    d = Wrap(d / 4);
            } else if (r >= 2) {
                d = Wrap(d + 1);
            }
        }
        // Quiet-reply term.
        if (quietReplyTerm && rec.m_ucOfficerCaptures == 0 && (node.heuristics & SH_DONTLETFIGUREUNBLOCK) && data &&
            !data->m_bRelaxedUnblock && m && IsBlackPieceBuried(node, to) == 0) {
            const bool keep = MoverIs(WHITE_QUEEN) && !blackInCheckAfter && IsUnmovedTrackedFigure(node, to) &&
                AreBlackFiguresBlockedExceptRookAtKing(node);
            if (!keep) {
                if (blackInCheckAfter) {
                    d = 1;
                } else if (d >= 3 &&
                    (IsWhiteInCheck(node) || (rec.m_ucEscapingPromotions == 0 && !rec.m_bCheckingReply))) {
                    if (IsWhiteInCheck(node)) {
                        d = 2;
                    } else {
                        if (!HasSafeCapturingCheck(node, to))
                            d = 2;
                        // The move is made again on the child slot, which the capture test used.
                        if (node.halfMovesLeft >= 2) {
                            TMove again = m_rMove;
                            TChessboard& child = NextNodeSlot(node);
                            if (MakeWhiteMove(child, again) != kMoveRefused) {
                                rec.m_pChild = &child;
                                m_Child = child;
                            }
                        }
                    }
                }
            }
        }
    }
    // Mover terms.
    if (m_rCtx.m_bKingWalk && MoverIs(WHITE_KING)) {
        d = Wrap(d - 1);
    } else if (MoverIs(WHITE_PAWN) && FileOf(from) != toFile && (node.heuristics & SH_KEYFIELD) && data) {
        const int8_t keyField = static_cast<int8_t>(data->m_ucKeyFieldSquare);
        if (keyField >= 0 && node.squares[keyField] == BLACK_KING)
            d = Wrap(std::max(d - 6, 0));
    }
    // Material loss.
    if (rec.m_bSecondRisk) {
        d = Wrap(rec.m_bLosesMaterial ? (d + 5 * m_Pm.m_ucMoverValue) / 4 : d / 4);
    } else if (rec.m_bLosesMaterial) {
        if (d != 1 || (m_rCtx.m_ucWhiteOfficers <= 3 && cls <= 1)) {
            const uint8_t h = FindEnPriseLoneWhiteHeavyPiece(Child());
            const uint8_t l = PreliminaryLossClass(h);
            const uint8_t c = m_rMove.Promotion() ? 4 : PreliminaryCaptureClass(node, m_Pm.m_ucMover);
            if (cls < std::max(l, c) && (!m_Pm.m_bCountedForcing || !IsEdgeSquareHitOnlyByKnight(Child(), to))) {
                const int v = m_rMove.Promotion() ? 9 : m_Pm.m_ucMoverValue;
                d = Wrap(d + 4 * std::max<int>(h, v));
            }
        }
        if (!Captures() && rec.m_shLeastPressureAfterCapture < m_rCtx.m_shPressureScore - 6)
            d = Wrap(2 * (d % 32768));
    }
    // Black recapture.
    if (m_rCtx.m_bBlackRecapture && !IsBlackLinePieceBehindSquare(node, m_rMove, node.lastMove.to))
        d = Wrap(d + 16);
    // Promotions.
    bool promotionDone = false;
    if (const uint8_t p = m_rMove.Promotion(); p != 0) {
        if (IsSafeIn(Child(), to) && (blackInCheckAfter || HasCheckingMoveFrom(Child(), to))) {
            d = Wrap(p == KIND_ROOK ? 3 * d / 4 : p == KIND_QUEEN ? d / 3 : 7 * d / 8);
            promotionDone = d >= 8;
        }
        if (!promotionDone && p != KIND_QUEEN)
            d = Wrap(d + 1);
    }
    // Key figure.
    if (from == m_rCtx.m_ucKeyFigureSquare)
        d = KeyFigureTerm(d, m_rCtx.m_bKeySquareAttacked, rec.m_ucEscapingCapturesOfMoved);
    // King and one-colour terms.
    const TChessboard* parent = node.parent;
    if (!MoverIs(WHITE_KING)) {
        if ((node.colourMode & CM_ONECOLOUR_MASK) != 0 && !Captures())
            d = Wrap(d + 10);
    } else if (d >= 2 && parent && parent->lastMove.to == from && parent->lastMove.from < 64 &&
        KingDistance(to, parent->lastMove.from) == 1) {
        d = Wrap(std::max(d - 1, 1));
    }
    // Forcing discovered or double checks.
    if ((m_rMove.flags & kForcingMark) && rec.m_bDiscoveredCheck) {
        if (MoverIs(WHITE_KNIGHT)) {
            const int k = KingDistance(to, Child().BlackKingSquare());
            if (k >= 4)
                d = Wrap(d + (k - 2) / 2);
        }
        if (MoverIs(WHITE_BISHOP) && parent && parent->parent && parent->lastMove.to < 64) {
            // White's previous move: the parent's last move; it checked from `from` and captured nothing.
            const TChessboard& before = *parent;
            const TChessboard* prior = before.parent;
            if (before.lastMove.to == from && prior && prior->squares[from] == 0) {
                const int kf = before.blackKingFile, kr = before.blackKingRank;
                const bool onDiagonal = std::abs(toFile - kf) == std::abs(toRank - kr);
                if (IsCheckCode(before.blackKingCheck) && (onDiagonal || Captures())) {
                    int nd = d - 1;
                    if (KingDistance(to, node.BlackKingSquare()) >= 3 || Captures())
                        nd -= 1;
                    d = Wrap(std::max(nd, 0));
                }
            }
        }
    }
    // Queen terms.
    if (data && data->m_cQueenTargetSquare >= 0 && MoverIs(WHITE_QUEEN)) {
        const Square q = static_cast<Square>(data->m_cQueenTargetSquare);
        bool lineTerm = true;
        if (rec.m_bGivesCheck) {
            if (node.BlackKingEdgeDistance() == 0 && rec.m_ucEscapingKingReplies != 0) {
                const int kf = Child().blackKingFile, kr = Child().blackKingRank;
                if ((toFile == kf && kf >= 1 && kf <= 6) || (toRank == kr && kr >= 1 && kr <= 6))
                    d = Wrap(4 * (d % 16384));
            }
        } else {
            if (to == q && FindBlackPiecePinnedBy(Child(), to) != 0)
                d = Wrap(d - 5);
            if (HasBlackUnanswerableCheck(Child()))
                d = Wrap(d + std::max<int>(d, 3));
        }
        if (lineTerm &&
            (toFile == FileOf(q) || toRank == RankOf(q) ||
                std::abs(toFile - FileOf(q)) == std::abs(toRank - RankOf(q)))) {
            d = Wrap(d - 1);
            if (rec.m_bGivesCheck)
                d = Wrap(to == q ? d + 2 : KingDistance(to, node.BlackKingSquare()) >= 4 ? d - 1 : d - 2);
        }
        if (from == q && (!Captures() || IsBlackPawnCode(m_Pm.m_ucCaptured)) &&
            KingDistance(q, node.BlackKingSquare()) < KingDistance(to, node.BlackKingSquare()) &&
            !CanDiagonalMoverReachCrossSquare(node, to, q))
            d = Wrap(d + 1);
        d = Wrap(std::max<int>(d, 1));
    }
    // Tempo term.
    if (tempo != 0) {
        if (!m_Pm.m_bEdgeMate)
            d = Wrap(d + 8);
    } else if (node.whitePawnCount == 0 && node.whiteRookCount == 1 && !rec.m_bGivesCheck &&
        !m_rCtx.m_bPassRepetitionFlag && rec.m_ucEscapingPawnReplies != 0 && m_rCtx.m_ucBlackOfficers > 0 &&
        m_rCtx.m_ucWhiteOfficers == 1 && node.problem && node.problem->GetStartBoard() &&
        node.problem->GetStartBoard()->whiteRookCount > 0) {
        const int n = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
        const int k = CountBlockedBlackQueens(node) + CountBlockedBlackRooks(node) + CountBlockedBlackBishops(node) +
            CountBlockedBlackKnights(node);
        if (n - k >= 2 || (n - k == 1 && m_Pm.m_ucCaptured < 0x84)) {
            node.stateFlags |= kStateRepetitionMark;
            node.problem->m_bQuickModeOff.store(1, std::memory_order_relaxed);
        }
    }
    // Knight checks on the edge.
    if (MoverIs(WHITE_KNIGHT) && d >= 2 && (toFile == 0 || toFile == 7 || toRank == 0 || toRank == 7) &&
        rec.m_bGivesCheck && !rec.m_bDiscoveredCheck)
        d = Wrap(d + 1);
    // Lone rook against pawns.
    if (node.whitePawnCount == 0 && node.blackPawnCount > 0 && rec.m_ucEscapingPawnReplies != 0 &&
        node.whiteRookCount == 1 && m_rCtx.m_ucWhiteOfficers == 1 && MoverIs(WHITE_ROOK) &&
        toRank >= m_rCtx.m_ucFirstBlackPawnRank && to != m_rCtx.m_ucFirstBlackPawnSquare)
        d = Wrap(d + 4);
    // Undefended arrival.
    if (m_rCtx.m_bUndefendedArrival)
        d = (to == node.lastMove.to && parent && from == parent->lastMove.to) ? 1 : Wrap(d + 1);
    // Pinned figures.
    if (m_rCtx.m_PinnedFigures.count != 0 && rec.m_ucPinnedFigures < m_rCtx.m_PinnedFigures.count)
        d = Wrap(std::max(d - (m_rCtx.m_PinnedFigures.count - rec.m_ucPinnedFigures), 0));
    // Queen check.
    if (m_Pm.m_bQueenCheck && d >= 1)
        d = Wrap(d - 1);
    // Capture terms.
    if (Captures()) {
        bool pawnRule = IsBlackPawnCode(m_Pm.m_ucCaptured);
        if ((node.stateFlags & SF_LONGTASKMARGIN) && node.BlackKingEdgeDistance() != 0 && !pawnRule &&
            m_rCtx.m_ucWhiteOfficers == 1 && !IsSquareAttackedByBlack(node, toFile, toRank) &&
            !(node.whitePawnCount >= 2 && CountWhitePawnsInWideKingBox(node) >= 2)) {
            const Square king = node.BlackKingSquare();
            node.squares[king] = 0;
            const uint8_t flights = CountBlackKingFlights(node);
            node.squares[king] = BLACK_KING;
            if (flights >= 3 && (FindMostAdvancedWhitePawn(node) < 32 || !HasPromotingWhitePawn(node)))
                d = 0;
        }
        if (pawnRule) {
            if (m_rCtx.m_bLoneBishop && IsFileBelowOpenAndUnguarded(node, to))
                d = Wrap(d / 4);
            if (node.blackKingRank >= 6 && !rec.m_bLosesMaterial && std::abs(toFile - node.blackKingFile) <= 1 &&
                toRank >= 5)
                d = Wrap(d - d / 4);
        }
        if (cls >= 2 && (node.heuristics & SH_DONTLETFIGUREUNBLOCK) && IsOnTrackedList(node, to) &&
            to == node.lastMove.to && parent && node.lastMove.from < 64 &&
            CanBlackPieceStepNextToKing(node, toFile, toRank) &&
            !CanBlackPieceStepNextToKing(*parent, FileOf(node.lastMove.from), RankOf(node.lastMove.from)) &&
            IsSafeIn(Child(), to))
            d = Wrap(d / 2);
    }
    // Unblocking.
    if (rec.m_bUnblocking)
        d = Wrap(4 * (d % 16384));
    // Recorded positions: a pawn recaptured on the square of White's previous move.
    if (node.problem && !node.problem->m_setBoardPlies.empty() && parent && IsBlackPawnCode(m_Pm.m_ucCaptured) &&
        to == parent->lastMove.to && (MoverIs(WHITE_PAWN) || !IsSquareAttackedByBlackPiece(Child(), to)))
        d = Wrap(d / 4);
    // Promoted figures.
    if (data && data->m_bPromotedFigureMode && rec.m_ucEscapingCapturesOfMoved == 0) {
        const bool figureCapture = Captures() &&
            (IsBlockedFigureOnTargetList(node, to) ||
                (!IsBlackPawnCode(m_Pm.m_ucCaptured) && (node.heuristics & SH_DONTLETPROMOTEDFIGUREMOVE) &&
                    DidBlackPawnArriveOnSquare(node, to)));
        if (figureCapture) {
            if (rec.m_bGivesCheck)
                d = Wrap(d < 4 ? std::max(d - 2, 0) : 2 * d / 3);
            else
                d = Wrap(d < 5 ? std::max(d - 1, 0) : 3 * d / 4);
        } else if (!Captures() && MoverIs(WHITE_QUEEN) && rec.m_bGivesCheck && IsUndefendedTargetFigureNear(node, to)) {
            d = Wrap(d < 5 ? std::max(d - 1, 0) : 3 * d / 4);
        }
    }
    // Two rooks.
    if ((node.heuristics & SH_DONTLETKINGOUTOFBAND_TWO) && node.whiteRookCount == 2 && node.whiteQueenCount == 0 &&
        node.whiteBishopCount + node.whiteKnightCount < 2 && MoverIs(WHITE_ROOK)) {
        const uint8_t a = IsSquareOffBlackKingAlongEdge(node, from);
        const uint8_t b = IsSquareFarOffBlackKingAlongEdge(Child(), to);
        if (a != 255 && b != 255) {
            auto shareLine = [](const TChessboard& p) {
                Square r[2];
                int n = 0;
                for (Square s = 0; s < 64 && n < 2; ++s)
                    if (p.squares[s] == WHITE_ROOK)
                        r[n++] = s;
                return n == 2 && (FileOf(r[0]) == FileOf(r[1]) || RankOf(r[0]) == RankOf(r[1])) ? 1 : 0;
            };
            const int c = (b != 0 ? 1 : 0) - (a != 0 ? 1 : 0) + shareLine(Child()) - shareLine(node);
            if (c > 0)
                d = Wrap(d / 2);
            else if (c < 0)
                d = Wrap(2 * (d % 32768));
        }
    }
    // Sweeping rook.
    if ((node.heuristics & SH_SWEEPINGWHITEROOK) && MoverIs(WHITE_ROOK))
        SweepingRookTerms();
    // Mark 0x4000.
    if (node.stateFlags & kStateBlackImmobile) {
        if (m_rMove.Promotion() != 0 && m_rMove.Promotion() != KIND_QUEEN)
            d = Wrap(d / 2);
        if (MoverIs(WHITE_ROOK)) {
            int besideFile = -1;
            if (toFile == 0)
                besideFile = IsBlackPawnBlockedOnFile(node, 1) ? 1 : -1;
            else if (IsBlackPawnBlockedOnFile(node, toFile - 1))
                besideFile = toFile - 1;
            else if (toFile != 7 && IsBlackPawnBlockedOnFile(node, toFile + 1))
                besideFile = toFile + 1;
            if (IsOnBoard(besideFile, 0) && IsBlackPawnBlockedOnFile(node, besideFile)) {
                uint8_t between = 0;
                const uint8_t t = FindPawnBelowOnFile(node, toFile, toRank, between);
                d = Wrap(d / 2);
                if (t != 0) {
                    d = Wrap(d / 2 + (between ? 1 : 0));
                    if (t < 3)
                        d = Wrap(d / 2);
                    if (t == 1)
                        d = Wrap(d / 2);
                }
                if (node.blackPawnCount > 0 && toRank < 6) {
                    const int kf = node.blackKingFile, kr = node.blackKingRank;
                    auto cannotTake = [&](int pf, int pr, bool left) {
                        const int df = pf - kf, dr = pr - kr;
                        if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
                            return false;
                        if ((left && pf == 0) || (!left && pf == 7))
                            if (!(node.BlackKingEdgeDistance() == 0 && kf == pf))
                                return false;
                        if (left ? df == -dr : df == dr)
                            return false;
                        return IsLineOpenToBlackKing(node, pf, pr);
                    };
                    for (int side2 = 0; side2 < 2; ++side2) {
                        const bool left = side2 == 0;
                        const int pf = toFile + (left ? -1 : 1), pr = toRank + 1;
                        if (!IsOnBoard(pf, pr) || !IsBlackPawnCode(node.squares[MakeSquare(pf, pr)]) ||
                            cannotTake(pf, pr, left))
                            continue;
                        d = Wrap(d + 1);
                        if (toRank > 0) {
                            const int lf = toFile - 1, rf = toFile + 1;
                            if ((IsOnBoard(lf, toRank - 1) && IsWhitePiece(node.squares[MakeSquare(lf, toRank - 1)])) ||
                                (IsOnBoard(rf, toRank - 1) && IsWhitePiece(node.squares[MakeSquare(rf, toRank - 1)])))
                                d = Wrap(d + 1);
                        }
                        break;
                    }
                }
            }
        }
    }
    // Long diagonal.
    if (const Square t = m_rCtx.m_ucLongDiagonalTarget; t != kNoSquare) {
        if (to == t) {
            d = Wrap(d / 2);
        } else {
            const int z = CountEmptySquaresOnKingwardLine(Child(), t);
            LongDiagonalRook rook = LongDiagonalRook::None;
            if (MoverIs(WHITE_ROOK) && std::abs(toFile - FileOf(t)) == 1)
                rook = toFile == FileOf(t) + Sign(node.blackKingFile - FileOf(t)) ? LongDiagonalRook::KingSide
                                                                                  : LongDiagonalRook::OtherSide;
            d = LongDiagonalTerm(d, z, m_rCtx.m_ucLongDiagonalEmpty, rook);
        }
    }
}

}  // namespace

namespace {

// The sweeping-rook rows, in their order.
void TVisit::SweepingRookTerms()
{
    TChessboard& node = m_rNode;
    TCandidateAnalysis& rec = m_rRec;
    int16_t& d = m_d;
    const Square from = m_rMove.from, to = m_rMove.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    const int pawnValue = m_rCtx.m_cSweepingRookPawnValue;
    const PieceCode captured = m_Pm.m_ucCaptured;
    // The rook checks and captures nothing.
    if (rec.m_bGivesCheck && !Captures()) {
        if (rec.m_ucEscapingKingReplies != 0)
            d = Wrap(2 * (d % 32768));
        else if (pawnValue < 1)
            d = Wrap(4 * (d % 16384));
        else
            d = Wrap(d / 6);
        return;
    }
    // The rook takes a black officer.
    if (captured >= 0x84) {
        if (toRank == 0 && rec.m_ucEscapingCapturesOfMoved == 0) {
            d = Wrap(d / 12);
        } else if (KindOf(captured) != KIND_ROOK && KindOf(captured) != KIND_QUEEN) {
            uint8_t out[2];
            const bool exposed = (KingDistance(to, Child().BlackKingSquare()) == 1 &&
                                     !IsSquareAttackedByWhite(Child(), toFile, toRank)) ||
                FindBlackPieceReaching(Child(), toFile, toRank, out);
            if (exposed)
                d = Wrap(12 * d);
        }
        return;
    }
    // The rook takes a black pawn.
    if (IsBlackPawnCode(captured)) {
        if (IsLoneWhitePawnBelow(node, toFile, toRank) && node.blackPawnCount >= 2) {
            d = Wrap(2 * (d % 32768));
        } else {
            bool skip = false;
            Square lowest = kNoSquare;
            for (Square s = 0; s < 64 && lowest == kNoSquare; ++s)
                if (IsBlackPawnCode(Child().squares[s]))
                    lowest = s;
            if (lowest < 16 && !IsCheckCode(Child().blackKingCheck) && !PassAndTestMateInOne(Child()))
                skip = true;
            if (!skip && !DoesLastMoveLoseMaterial(Child()))
                d = Wrap(to >= 32 && HasBlackPawnAbove(Child(), toFile, toRank) ? d / 6 : d / 10);
        }
    }
    // The rook on the black king's file without check.
    if (!rec.m_bGivesCheck && pawnValue >= 1 && toFile == node.blackKingFile) {
        const int step = Sign(node.blackKingRank - toRank);
        int occupied = 0;
        Square blocker = kNoSquare;
        for (int r = toRank + step; r != node.blackKingRank; r += step)
            if (Child().squares[MakeSquare(toFile, r)] != 0) {
                ++occupied;
                blocker = MakeSquare(toFile, r);
            }
        if (occupied == 1 && Child().squares[blocker] >= 0x84 &&
            IsSquareAttackedByBlack(node, FileOf(blocker), RankOf(blocker)))
            d = Wrap(4 * (d % 16384));
    }
    // The last-moved black officer.
    if (const uint8_t s = FindLastMovedBlackOfficer(node); s < 64 && s != to && DoesPieceAttackSquare(Child(), to, s) &&
        !IsBlackPiecePinned(Child(), FileOf(s), RankOf(s)))
        d = Wrap(d + CountBlackPawnMoves(Child()) - rec.m_ucEscapingPawnReplies + 1);
    // The black king above rank 0.
    if (node.blackKingRank > 0) {
        if (!rec.m_bLosesMaterial && toRank == 0 && HasFileApproachToBlackOfficerNearKing(Child(), to))
            d = Wrap(d / 2);
        if (toFile != node.blackKingFile && toRank != node.blackKingRank && FileOf(from) != toFile && pawnValue >= 0 &&
            FindRookTargetBlackPawn(Child(), to))
            d = Wrap(d / 3);
        const bool wasOnLine = FileOf(from) == node.blackKingFile || RankOf(from) == node.blackKingRank;
        const bool leaves = toFile != node.blackKingFile && toRank != node.blackKingRank;
        if (wasOnLine && leaves && KingDistance(from, to) == 2)
            d = Wrap(d + 1 + (m_Pm.m_shTempo < 2 ? 4 : 0));
        if (!m_rCtx.m_bBlackOfficerWin && RankOf(from) < node.blackKingRank - 1 && FileOf(from) != node.blackKingFile) {
            bool empty = true;
            const int step = Sign(node.blackKingFile - FileOf(from));
            for (int f = FileOf(from) + step; f != node.blackKingFile && empty; f += step)
                empty = node.squares[MakeSquare(f, RankOf(from))] == 0;
            if (empty) {
                if (d >= 1 && FindRookTargetBlackPawn(Child(), to))
                    d = Wrap(d - 1);
                if (toRank < RankOf(from))
                    d = Wrap(d + 1);
            }
        }
    }
}

// Black passes in a copy of `after`, then White mates: by IsMateInOne, the temporary register, or
// the two short searches, tried in this order.
bool TVisit::MatesAfterPass(TChessboard& after)
{
    if (after.halfMovesLeft < 2)
        return false;
    TChessboard& copy = NextNodeSlot(after);
    if (!MakeBlackNullMove(copy))
        return false;
    if (IsMateInOne(copy))
        return true;
    if (copy.halfMovesLeft <= 3) {
        if (ProbeTemporaryRegister(copy))
            return true;
    } else {
        TChessboard& shorter = NextNodeSlot(copy);
        shorter.halfMovesLeft = 3;
        if (ProbeTemporaryRegister(shorter))
            return true;
    }
    return FindMateInTwoForOrdering(copy) || FindMateInThreeForOrdering(copy);
}

// The target holds after the move: safe, or every black reply is mated.
bool TVisit::TargetHolds() { return IsSafeSquare(Child(), m_rMove.to) || AreAllBlackRepliesMatedBySearch(Child()); }

void TVisit::Key(int s)
{
    int o = s + (m_rRec.m_bCheckingReply ? 1 : 0);
    if (m_rRec.m_bUnstoppablePromotion || (m_rMove.Promotion() != 0 && IsSafeSquare(Child(), m_rMove.to)))
        o /= 2;
    o += m_rCtx.m_bBias ? 1 : 0;
    // The tablebase key travels with the move, whatever the sorts did to the list.
    if (m_rCtx.m_bTablebaseScoresValid) {
        const uint8_t t = m_rCtx.TablebaseScoreOf(m_rMove);
        if (t != kNoTablebaseScore)
            o *= (t + 1) >> 2;
    }
    SetKey(PreliminaryKeyOfScore(Wrap(o)));
}

}  // namespace

namespace {

// The late adjustments; the key is stored here.
PreliminaryVisit TVisit::LateAdjustments()
{
    TChessboard& node = m_rNode;
    TThreadAnalysisData* data = node.analysisData;
    TCandidateAnalysis& rec = m_rRec;
    const Square from = m_rMove.from, to = m_rMove.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    int s = m_d;
    auto atLeast1 = [](int x) { return std::max(x, 1); };
    // The capture shortcut.
    if (m_rCtx.m_cLoneQueenClass != 0 && Captures() &&
        ((node.heuristics & SH_SAVEQUEENROOK) ||
            ((node.heuristics & SH_DONTLETKINGOUTOFBAND) && data && data->m_bBandSwitch))) {
        s = std::min(s, IsBlackPawnCode(m_Pm.m_ucCaptured) ? 2 : 1);
        SetKey(static_cast<uint8_t>(s & 0xFF));
        return PreliminaryVisit::Next;
    }
    // Corner factor.
    if (m_rCtx.m_bCornerNet) {
        const int reach = CountMinorPieceReachOfLines(Child(), m_rCtx.m_ucCornerFile, m_rCtx.m_ucCornerRank);
        const int k = reach - m_rCtx.m_ucCornerFactor;
        const auto lower = [&] { s = std::max(2 * s / 3, std::min(s, 1)); };
        if (k == -2) {
            s = 3 * s;
        } else if (k == -1) {
            s = 3 * s / 2;
        } else if (k == 1) {
            lower();
        } else if (k == 2) {
            s = std::max(s / 3, std::min(s, 1));
        } else if (k == 0 && reach == 2 && rec.m_bDiscoveredCheck && MoverIs(WHITE_BISHOP)) {
            const auto onCorner = [&](Square q) {
                return FileOf(q) == m_rCtx.m_ucCornerFile || RankOf(q) == m_rCtx.m_ucCornerRank;
            };
            if (onCorner(from) && onCorner(to))
                lower();
        }
        s = Wrap(s);
        if (rec.m_bLosesMaterial)
            s = Wrap(16 * (s % 4096));
    } else {
        // Corner net: found once, then the pass starts again.
        const int kf = node.blackKingFile, kr = node.blackKingRank;
        const bool nearEdges = (kf <= 1 || kf >= 6) && (kr <= 1 || kr >= 6);
        if (node.BlackKingEdgeDistance() == 0 && nearEdges && node.whiteRookCount == 2 && node.whiteQueenCount == 0 &&
            node.whiteBishopCount + node.whiteKnightCount == 1 && node.blackBishopCount + node.blackKnightCount == 1 &&
            node.blackRookCount + node.blackQueenCount == 0 && IsTwoRooksVsMinorPieceNet(Child())) {
            uint8_t scratch = kNoSquare;
            const uint8_t r = FindRookDropRankBesideBlackKing(Child(), scratch);
            const uint8_t f = FindRookDropFileBesideBlackKing(Child(), scratch);
            if ((r == 0 || r == 7) && (f == 0 || f == 7)) {
                m_rCtx.m_bCornerNet = true;
                m_rCtx.m_ucCornerFile = f;
                m_rCtx.m_ucCornerRank = r;
                m_rCtx.m_ucCornerFactor = CountMinorPieceReachOfLines(Child(), f, r);
                node.stateFlags |= SF_ROOKCORNERNET;
                return PreliminaryVisit::Restart;
            }
        }
    }
    // Only for s of 2 or more.
    if (s >= 2) {
        // Rook blockade.
        if (MoverIs(WHITE_ROOK) && (node.stateFlags & kStateManyPieces) && node.blackPawnCount > 4 &&
            !rec.m_bLosesMaterial)
            RookBlockadeTerm(s);
        // Rook switch.
        if (m_rCtx.m_usRookSwitch != 0) {
            const Square a = m_rCtx.m_usRookSwitch & 0xFF, b = m_rCtx.m_usRookSwitch >> 8;
            if (from != a && from != b && !IsStoredWhiteMovePlayable(node, m_rMove) && MatesAfterPass(Child()) &&
                TargetHolds())
                s = atLeast1(s / 6);
        }
        // Bishop on a long diagonal; the king mover.
        if (MoverIs(WHITE_BISHOP) && IsOnLongDiagonal(to) && SquareColour(to) == SquareColour(node.BlackKingSquare()) &&
            DoesPieceBearOnBlackKing(Child(), toFile, toRank) && !IsSquareBackedByWhiteRookOnFile(Child(), to)) {
            const bool g = IsOnLongDiagonal(from) || DoesPieceBearOnBlackKing(node, FileOf(from), RankOf(from));
            const uint8_t c = KindOf(m_Pm.m_ucCaptured);
            if (!(g && (c == 0 || c == KIND_PAWN)) && !BlackKingHasMoreFlightsThan(node, 0)) {
                const bool mate = MatesAfterPass(Child());
                if ((mate || (c != 0 && c != KIND_PAWN)) && TargetHolds())
                    s = mate ? atLeast1(s / 3) : atLeast1(s / 2);
            }
        } else if (MoverIs(WHITE_KING) && !rec.m_bCheckingReply && CanWhitePawnPromoteAfterKingMove(Child())) {
            s = s / 2;
        }
    }
    // Key-figure line.
    if ((node.stateFlags & kStateRepetitionMark) && data && data->m_ucKeyLineSquare != kNoSquare &&
        !rec.m_bGivesCheck && node.BlackKingEdgeDistance() == 0) {
        const Square q = data->m_ucKeyLineSquare;
        uint8_t out[2];
        const bool onLine =
            toFile == FileOf(q) || toRank == RankOf(q) || std::abs(toFile - FileOf(q)) == std::abs(toRank - RankOf(q));
        if (onLine && !FindBlackPieceReaching(Child(), toFile, toRank, out) && PassAndTestMateInOne(Child()) &&
            TestBandMatePattern(Child(), KingDistance(Child().WhiteKingSquare(), Child().BlackKingSquare()) == 2))
            s = s / 2;
    }
    // Queen promotion race.
    if (m_rCtx.m_bQueenPawnPattern && node.whiteQueenCount > 0 && node.whiteQueenSquare < 64) {
        const Square w = node.whiteQueenSquare;
        if (RankOf(w) == 7) {
            const uint8_t b = FindBlackPieceOnLongDiagonal(node, w);
            const int df = std::abs(toFile - FileOf(w)), dr = std::abs(toRank - RankOf(w));
            if (b == kNoSquare && from == w && df == dr && df <= 2)
                s = s / 16;
            else if (b != kNoSquare && b == to)
                s = s / 16;
        } else if (to == MakeSquare(FileOf(from), 7)) {
            s = s / 16;
        }
    }
    // Kings near in one-colour play.
    if ((node.heuristics & SH_AREKINGSNEAR) && (node.heuristics & SH_ONECOLORPLAYPOSSIBLE)) {
        s = Wrap(4 * (s % 16384));
        if (m_Pm.m_ucCaptureClass != 0) {
            s = s / 2;
        } else {
            uint8_t route[2];
            FindWhiteKingApproachRoute(Child(), route);
            const int a = static_cast<int8_t>(route[0]), b = static_cast<int8_t>(route[1]);
            const int p = static_cast<int8_t>(m_rCtx.m_ucKingApproachDistance);
            if (a >= 0 && p >= 0)
                s = b >= p ? Wrap(s * (b - p + 1)) : s / (p - b + 1);
            else if (a >= 0 && p < 0)
                s = s / 4;
            else if (a < 0 && p >= 1)
                s = Wrap(4 * (s % 16384));
        }
    }
    // SH_KEEPKINGNEARCORNER.
    if (((node.heuristics & SH_KEEPKINGNEARCORNER) || IsRootNode(node)) && IsSameColourBishopsVsRookPawns(node) &&
        m_rCtx.m_ucFirstBlackPawnSquare < 64 && MoverIs(WHITE_BISHOP)) {
        const int file = FileOf(m_rCtx.m_ucFirstBlackPawnSquare);
        uint8_t out[64];
        if (to == MakeSquare(file, 0) && CollectWhitePiecesReachingWithXRay(node, file, 0, out) >= 3)
            s = s / 2;
    }
    // King-box attack sum.
    if ((!(node.heuristics & SH_FINDFORCEDMATE) || IsWhiteInCheck(node)) && !IsCheckCode(Child().blackKingCheck) &&
        m_rCtx.m_ucWhiteOfficers >= 4 && node.whiteQueenCount + node.whiteRookCount >= 1) {
        const int d = SumWhiteReachAroundBlackKing(Child()) - m_rCtx.m_ucKingBoxAttackSum;
        if (d != 0) {
            const bool exposed = IsSquareAttackedByBlackPiece(Child(), to) ||
                (KingDistance(to, Child().BlackKingSquare()) <= 1 && !IsSquareAttackedByWhite(Child(), toFile, toRank));
            if (exposed) {
                s = std::max(atLeast1(s / 2), s - d);
            } else {
                s = d < 1 ? 5 * s / 4 : atLeast1(3 * s / 4);
                if (std::abs(s) >= 2)
                    s = atLeast1(s + d - Sign(d));
            }
            s = Wrap(s);
        }
    }
    // A single reply the probe settled.
    if (m_Pm.m_bSingleReply && m_Pm.m_ucBlackMoveProbe == 0)
        s = Wrap(2 * s + s / 2);
    // A lone black officer under check; the pawn double step.
    if (rec.m_bGivesCheck && m_rCtx.m_ucBlackOfficers == 1)
        LoneOfficerTerm(s);
    if (MoverIs(WHITE_PAWN) && !rec.m_bGivesCheck && m_Pm.m_bCountedForcing && std::abs(to - from) == 16 &&
        rec.m_LastEscape.from < 64 && std::abs(rec.m_LastEscape.from - to) == 1 &&
        RankOf(rec.m_LastEscape.from) == toRank) {
        const int beside = from + (to - rec.m_LastEscape.from);
        if (beside >= 0 && beside < 64 && std::abs(FileOf(beside) - FileOf(from)) == 1 &&
            node.squares[beside] == WHITE_PAWN && beside + 16 < 64 && node.squares[beside + 8] == 0 &&
            node.squares[beside + 16] == 0)
            s = s / 2;
    }
    // Record flags.
    if (m_Pm.m_bQueenCheck)
        s = Wrap(2 * (s % 32768));
    if (const int t = rec.m_ucTrackedFigureEscapes; t > 0 && !(node.heuristics & SH_SWEEPINGWHITEROOK))
        s = Wrap(s * (t + 1));
    if (m_rCtx.m_bKingMarch) {
        if (TestLastMoverNearBlackKing(Child(), 3)) {
            s = s / 3;
        } else {
            if ((node.heuristics & SH_KEYFIELD) && HasBlackPawnNextToKingWithSafeMove(Child()))
                s = Wrap(2 * (s % 32768));
            const int8_t keyField = data ? static_cast<int8_t>(data->m_ucKeyFieldSquare) : -1;
            if (keyField < 0) {
                if (!rec.m_bGivesCheck)
                    s = Wrap(2 * (s % 32768));
            } else if (rec.m_bCheckingReply) {
                s = Wrap(4 * (s % 16384));
            } else {
                s = MoverIs(WHITE_KING) && to == keyField ? 0 : Wrap(s + 1);
            }
        }
    }
    // The pawn-capture switch.
    if (data && data->m_bPawnCaptureSwitch) {
        const TMove& last = node.lastMove;
        const int kingFiles = std::abs(node.whiteKingFile - node.blackKingFile);
        const int kingRanks = std::abs(node.whiteKingRank - node.blackKingRank);
        if (MoverIs(WHITE_BISHOP) && IsBlackPawnCode(m_Pm.m_ucCaptured) && to == last.to) {
            s = s / 4;
        } else if (MoverIs(WHITE_KING) && ((kingFiles == 2 && kingRanks == 0) || (kingFiles == 0 && kingRanks == 2)) &&
            node.whiteQueenCount == 0 && node.whiteRookCount > 0 &&
            KingDistance(Child().WhiteKingSquare(), Child().BlackKingSquare()) == 2) {
            s = s / 2;
        }
    }
    // The key.
    Key(Wrap(s));
    return PreliminaryVisit::Next;
}

}  // namespace

namespace {

void TVisit::RookBlockadeTerm(int& s)
{
    TChessboard& node = m_rNode;
    const Square from = m_rMove.from, to = m_rMove.to;
    const uint8_t k = AssessLinesThroughSquare(Child(), FileOf(to), RankOf(to));
    if ((k & 3) == 0)
        return;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int ff = FileOf(from), fr = RankOf(from);
    // The rook's way to the king in the node: along its file towards the king's rank, or along its
    // rank towards the king's file, over empty squares.
    auto openWay = [&](int f, int r, int fileStep, int rankStep, bool alongFile) {
        for (f += fileStep, r += rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep) {
            if (node.squares[MakeSquare(f, r)] != 0)
                return false;
            if (alongFile ? std::abs(r - kr) <= 1 : std::abs(f - kf) <= 1)
                return true;
        }
        return false;
    };
    const bool near = KingDistance(from, node.BlackKingSquare()) <= 1 ||
        (std::abs(ff - kf) <= 1 && fr != kr && openWay(ff, fr, 0, Sign(kr - fr), true)) ||
        (std::abs(fr - kr) <= 1 && ff != kf && openWay(ff, fr, Sign(kf - ff), 0, false));
    if (near && !((k & 3) == 3 && m_Pm.m_ucBuried != 1))
        return;
    const uint8_t k2 = AssessLinesThroughSquare(node, ff, fr);
    if ((k & 3) <= (k2 & 3) || ((k & 3) == 2 && (k2 & 3) == 1))
        return;
    const uint8_t n = k & ~k2;
    if (n & 0x0C)
        s = (n & 0x30) && (n & 0xC0) ? std::max(s / 6, 1) : std::max(s / 3, 1);
    else
        s = std::max(s / 2, 1);
}

void TVisit::LoneOfficerTerm(int& s)
{
    TChessboard& child = Child();
    Square o = kNoSquare;
    for (Square q = 0; q < 64 && o == kNoSquare; ++q)
        if (IsBlackOfficer(child.squares[q]))
            o = q;
    if (o == kNoSquare)
        return;
    const Square to = m_rMove.to;
    const int df = std::abs(FileOf(o) - FileOf(to)), dr = std::abs(RankOf(o) - RankOf(to));
    const PieceCode mover = MoverIs(WHITE_PAWN) ? WHITE_PAWN : child.squares[to];
    bool reaches = false;
    switch (KindOf(mover)) {
    case KIND_QUEEN: reaches = df == 0 || dr == 0 || df == dr; break;
    case KIND_ROOK: reaches = df == 0 || dr == 0; break;
    case KIND_BISHOP: reaches = df == dr; break;
    case KIND_KNIGHT: reaches = (df == 1 && dr == 2) || (df == 2 && dr == 1); break;
    case KIND_PAWN: reaches = CanWhitePawnCaptureOn(child, FileOf(o), RankOf(o)); break;
    default: break;
    }
    uint8_t out[24];
    if (!reaches || FindBlackPieceReaching(child, FileOf(to), RankOf(to), out))
        return;
    if (KingDistance(to, child.BlackKingSquare()) < 2 &&
        !FindWhitePieceOrKingReachingMarkPinned(child, FileOf(to), RankOf(to), out))
        return;
    if (FindBlackPieceOrKingReaching(child, FileOf(o), RankOf(o), out))
        return;
    const int dist = KingDistance(o, child.BlackKingSquare());
    if (dist >= 3 ||
        (dist == 2 && IsKingPassCoveredByWhite(child, FileOf(o), RankOf(o), child.blackKingFile, child.blackKingRank)))
        s = s / 2;
}

}  // namespace
