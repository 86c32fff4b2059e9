// The SH_DONTLETFIGUREUNBLOCK section of the move verdict: black figures listed as blocked may
// not move more than one square from their listed squares, unless the figure can be taken, White
// mates at once, or White keeps its attack.
//
// Static mode (tracking flag 0) judges a reply that leaves a listed square of the thread's list.
// Tracking mode judges a reply that moves a figure of the node's list: a rook or queen by the
// heavy branch, a bishop, knight or pawn by the minor branch. The short probes answer 0 (no
// mate), 1 (mate) or 2 (no decision, which raises the doubtful flag and is never an objection).

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/king_flights.h"
#include "board/king_lines.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/capture_exchange_tests.h"
#include "heuristics/position/king_neighbourhood_counts.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/short_forced_mate.h"
#include "heuristics/position/square_safety_tests.h"
#include "heuristics/position/white_promotion_tests.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/verdicts/check_probes.h"
#include "heuristics/verdicts/check_sequence_probes.h"
#include "heuristics/verdicts/king_surroundings_counts.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/save_queen_rook.h"
#include "heuristics/verdicts/short_of_moves.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_n_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// An entry's answer when it leaves the decision to the next entry.
constexpr int8_t kNextEntry = INT8_MIN;
// The half-moves from which the probes run the short forced-mate searches on their copy.
constexpr uint16_t kForcedMateCopyFrom = 8;
constexpr uint16_t kChecksBound = 7;

enum class ShortProbeKind : uint8_t { Check, Register, Deep };

// Squares at most one king step apart; an entry of 64 or more is near nothing.
bool IsNear(uint8_t a, uint8_t b) { return a < 64 && b < 64 && KingDistance(a, b) <= 1; }

// What one verdict call of the section knows.
struct TUnblockCall {
    TVerdictCall& call;
    TChessboard& node;
    TThreadAnalysisData& data;
    TChessboard* parent;       // P, or null
    TChessboard* grandparent;  // the node before White's move, or null
    uint8_t count;             // blocked-figure count, at most 8 read
    Square from, to;           // the reply
    PieceCode captured;        // what the reply took (0 also without a parent)
    bool weak;

    bool CapturedNothingOrPawn() const { return captured == 0 || (captured & KIND_MASK) == KIND_PAWN; }
    bool CapturedWhiteOfficer() const { return IsWhiteOfficer(captured); }
    // White's last move took nothing; unknown without the grandparent.
    bool WhiteMoveWasQuiet() const { return grandparent && grandparent->squares[parent->lastMove.to] == 0; }
    bool WhiteMoveCaptured() const { return grandparent && grandparent->squares[parent->lastMove.to] != 0; }
    uint8_t Listed(int i) const { return data.m_aucTrackedFigureSquares[i]; }

    // Another entry of the node's list stands two or more squares from its listed square.
    bool OtherFigureEscaped(int i) const
    {
        if (count < 2)
            return false;
        for (int j = 0; j < count; ++j) {
            const uint8_t at = node.blockedFigures[j];
            if (j != i && at != 255 && at < 64 && Listed(j) < 64 && KingDistance(at, Listed(j)) >= 2)
                return true;
        }
        return false;
    }

    // Officers White has gained, net, since the start position (a signed byte).
    int8_t OfficerGain() const
    {
        const int start = node.problem ? node.problem->m_byBlackPieces - node.problem->m_byWhitePieces : 0;
        return static_cast<int8_t>(start + WhiteOfficers(node) - BlackOfficers(node));
    }
    // The gain plus one for a promotion chance when it is 0 or 1.
    int8_t OfficerGainWithPromotion() const
    {
        int8_t g = OfficerGain();
        if (static_cast<uint8_t>(g) <= 1 && HasWhitePromotionChance(node))
            ++g;
        return g;
    }
};

// One short probe: the verdict probe on the node or its cut copy, or the short forced-mate search
// on the copy when many half-moves are left and no other listed figure has escaped.
uint8_t RunShortProbe(TUnblockCall& u, int i, ShortProbeKind kind)
{
    const bool forcedMate = u.node.halfMovesLeft >= kForcedMateCopyFrom && !u.OtherFigureEscaped(i);
    switch (kind) {
    case ShortProbeKind::Check:
        return ShortProbe(u.node, 3, [&](TChessboard& n) -> uint8_t {
            return forcedMate ? FindShortForcedMateByChecks(n) : ProbeMateWithinThreePliesByCheck(n);
        });
    case ShortProbeKind::Register:
        return ShortProbe(u.node, 3,
            [&](TChessboard& n) -> uint8_t { return forcedMate ? FindShortForcedMate(n) : ProbeTemporaryRegister(n); });
    case ShortProbeKind::Deep:
        return ShortProbe(u.node, 5, [&](TChessboard& n) -> uint8_t {
            return forcedMate ? FindShortForcedMateDeep(n) : ProbeTemporaryRegisterDeep(n);
        });
    }
    return kShortMateNone;
}

// The probe outcome rule: true with `answer` set when the outcome decides the entry (2 raises the
// doubtful flag and goes on; a mate accepts unless the flag is up); false on no mate.
bool ProbeDecides(TUnblockCall& u, uint8_t outcome, int8_t& answer)
{
    if (outcome == kShortMateNone)
        return false;
    if (outcome == kShortMateUndecided) {
        u.call.doubtful = true;
        answer = kNextEntry;
    } else {
        answer = u.call.doubtful ? kNextEntry : kSectionAccepts;
    }
    return true;
}

// Corner battery: the black king in a corner, a white rook diagonally next to it towards the
// centre on a white rook line, and a white bishop or queen behind it on that diagonal.
bool IsCornerBattery(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    if (!IsCorner(node.BlackKingSquare()) || node.whiteRookCount + node.whiteQueenCount < 2)
        return false;
    const int sf = kf == 0 ? 1 : -1, sr = kr == 0 ? 1 : -1;
    const int f = kf + sf, r = kr + sr;
    if (node.squares[MakeSquare(f, r)] != WHITE_ROOK || !IsSquareOnWhiteRookLine(node, f, r))
        return false;
    for (int g = f + sf, h = r + sr; IsOnBoard(g, h); g += sf, h += sr) {
        const PieceCode c = node.squares[MakeSquare(g, h)];
        if (c != 0)
            return c == WHITE_BISHOP || c == WHITE_QUEEN;
    }
    return false;
}

// White may mate through check chains: the forcing-check search of the roots within 7 half-moves.
bool ChecksMate(TChessboard& node) { return IsForcedMateByChecksWithoutMateInOne(node, kChecksBound); }

// Either a is not 0 or White has few pieces near the black king: the probes are worth running.
bool FewWhitePiecesNearKing(const TChessboard& node, int a)
{
    return a != 0 || CountWhitePiecesNextToBlackKing(node) < 2 || CountWhitePiecesWithinTwoOfBlackKing(node) < 3;
}

// The heavy branch: a listed black rook or queen moved to s.
int8_t JudgeHeavyFigure(TUnblockCall& u, int i, Square s)
{
    TChessboard& node = u.node;
    const uint8_t listed = u.Listed(i);
    // A corner figure that took nothing much, or a single step.
    if (IsCorner(s) && u.CapturedNothingOrPawn())
        return kNextEntry;
    if (listed >= 64 || IsNear(s, listed))
        return kNextEntry;
    // An extra figure that stood near its square before White's move.
    if (u.data.m_bExtraBlockedListFlag && u.grandparent) {
        const int extra = std::min<int>(u.data.m_ucExtraBlockedCount, 8);
        if (std::find(u.data.m_aucExtraBlockedSquares, u.data.m_aucExtraBlockedSquares + extra, listed) !=
                u.data.m_aucExtraBlockedSquares + extra &&
            IsNear(u.grandparent->blockedFigures[i], listed))
            return kNextEntry;
    }
    // Corner battery.
    if (IsCornerBattery(node))
        return kNextEntry;
    // A figure White can take.
    if (u.CapturedNothingOrPawn() &&
        (CanWhitePawnCaptureOn(node, FileOf(s), RankOf(s)) ||
            (IsSquareAttackedByWhite(node, s) &&
                (!IsSquareAttackedByBlack(node, s) || CanWhiteForceSafePromotion(node, s))))) {
        u.call.MarkReply(MOVE_WHITE_MARK);
        return kNextEntry;
    }
    // The officer balance.
    const int8_t g = u.OfficerGainWithPromotion();
    bool step9 = false;
    int a = 0;
    if (g > 0) {
        a = CountBlackFiguresWithinTwoOfBlackKing(node, s);
        if (g < 2) {
            step9 = CountBlackKingFlightsLifted(node) < 2;
        } else if (node.heuristics & SH_SEASNAKE) {
            u.call.MarkReply(MOVE_WHITE_MARK);
            return kNextEntry;
        } else {
            step9 = true;
        }
    }
    int8_t answer = kNextEntry;
    if (step9) {
        // The register probe where White's pieces are thin near the king.
        if (!FewWhitePiecesNearKing(node, a) || ChecksMate(node))
            return kNextEntry;
        if (ProbeDecides(u, RunShortProbe(u, i, ShortProbeKind::Register), answer))
            return answer;
        if (node.halfMovesLeft >= 5 && node.whiteQueenCount >= 2 && CountWhiteQueensNearBlackKing(node) >= 2 &&
            FindMateInTwo(node))
            return kNextEntry;
        return kVerdictHopeless;
    }
    // The check probe.
    if (ChecksMate(node))
        return kNextEntry;
    if (ProbeDecides(u, RunShortProbe(u, i, ShortProbeKind::Check), answer))
        return answer;
    return kVerdictHopeless;
}

// The mate search M of the minor branch: checks first, then the register or the deep probe.
uint8_t MinorMateSearch(TUnblockCall& u, int i)
{
    TChessboard& node = u.node;
    if (ChecksMate(node))
        return kShortMateFound;
    const int k = CountWhitePiecesReachingKingBox(node) + (KingsDistance(node) < 4 ? 1 : 0);
    const int b = BlackOfficers(node) - u.count;
    return RunShortProbe(u, i, k < 4 || b >= 2 ? ShortProbeKind::Register : ShortProbeKind::Deep);
}

// The root-origin rescue after a probe found no mate: 1, or the next entry for a figure of the
// extra list that left the king's area while White still mates.
int8_t RootOriginRescue(TUnblockCall& u)
{
    TChessboard& node = u.node;
    if (node.halfMovesLeft < 7)
        return kVerdictHopeless;
    const uint8_t origin = TraceSquareToRoot(node, u.to);
    const int extra = std::min<int>(u.data.m_ucExtraBlockedCount, 8);
    if (extra == 0 ||
        std::find(u.data.m_aucExtraBlockedSquares, u.data.m_aucExtraBlockedSquares + extra, origin) ==
            u.data.m_aucExtraBlockedSquares + extra)
        return kVerdictHopeless;
    if (u.parent && DoesPieceBearOnBlackKingArea(*u.parent, u.from) && !DoesPieceBearOnBlackKingArea(node, u.to) &&
        CountBlackKingFlightsLifted(node) <= 1 && CollectWhiteGuardsOfBlackKingZoneNoPawns(node) >= 2 &&
        HasWhiteMoveToUnattackedSquare(node) && FindMateInNMoves(node, 4))
        return kNextEntry;
    return kVerdictHopeless;
}

// A probe's outcome, then the rescue when it found no mate.
int8_t ProbeThenRescue(TUnblockCall& u, uint8_t outcome)
{
    int8_t answer = kNextEntry;
    return ProbeDecides(u, outcome, answer) ? answer : RootOriginRescue(u);
}

// Checks first, then the check probe.
int8_t ChecksThenCheckProbe(TUnblockCall& u, int i)
{
    if (ChecksMate(u.node))
        return kNextEntry;
    return ProbeThenRescue(u, RunShortProbe(u, i, ShortProbeKind::Check));
}

// The figure is the only defender of the key blocker square and stands between it and
// the black king, where the key white figure does not reach it.
bool ShieldsKeyBlocker(TUnblockCall& u)
{
    TChessboard& node = u.node;
    if (!u.parent || IsCheckCode(node.whiteKingCheck))
        return false;
    uint8_t found[2] = {255, 0};
    const uint8_t k = FindKeyWhiteFigureSquare(node, found)[0];
    const uint8_t b = u.data.m_ucKeyPinnedSquare;
    assert(b < 64 || b == 255);
    if (k >= 64 || b >= 64 || !IsBlackPiece(node.squares[b]))
        return false;
    TChessboard& p = *u.parent;
    uint8_t defenders[kMaxReachEntries + 1];
    int n = CollectBlackPiecesReachingWithXRay(p, FileOf(b), RankOf(b), defenders);
    if (KingDistance(p.BlackKingSquare(), b) <= 1 && !IsSquareAttackedByWhiteIgnoring(p, FileOf(b), RankOf(b), u.from))
        defenders[n++] = p.BlackKingSquare();
    if (n != 1 || (defenders[0] & ReachSquareMask) != u.from)
        return false;
    const Square king = node.BlackKingSquare();
    if (!IsSquareBetween(u.to, k, king))
        return false;
    // The to square is the only occupied square between b and the king on their line.
    const int df = FileOf(king) - FileOf(b), dr = RankOf(king) - RankOf(b);
    if ((df == 0 && dr == 0) || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    bool sole = false;
    for (int f = FileOf(b) + sf, r = RankOf(b) + sr; MakeSquare(f, r) != king; f += sf, r += sr) {
        if (node.squares[MakeSquare(f, r)] == 0)
            continue;
        if (MakeSquare(f, r) != u.to)
            return false;
        sole = true;
    }
    return sole && !DoesPieceAttackSquare(node, k, u.to);
}

// The lifted king has at most one free inner neighbour square.
uint8_t CountInnerFreeKingSquares(TChessboard& node)
{
    const ScopedEmptySquare lifted(node, node.BlackKingSquare());
    int count = 0;
    for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1; ++r) {
            if ((f == node.blackKingFile && r == node.blackKingRank) || f < 1 || f > 6 || r < 1 || r > 6)
                continue;
            if (!IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r))
                ++count;
        }
    return static_cast<uint8_t>(count);
}

// The minor branch: a listed black bishop, knight or pawn moved to s.
int8_t JudgeMinorFigure(TUnblockCall& u, int i, Square s)
{
    TChessboard& node = u.node;
    const PieceCode figure = node.squares[s];
    // A pawn of a weak position.
    if ((figure & KIND_MASK) == KIND_PAWN && u.weak)
        return kNextEntry;
    // The reply took a white officer.
    bool c = u.CapturedWhiteOfficer();
    // The band holds while the heavy figures stay blocked.
    if ((node.heuristics & SH_DONTLETKINGOUTOFBAND) && u.data.m_bKingBandStrict) {
        if (static_cast<int>(CountBlockedRooksAndQueens(node)) < node.blackRookCount + node.blackQueenCount)
            return kNextEntry;
        if (u.grandparent) {
            const PieceCode lost = u.grandparent->squares[u.parent->lastMove.to];
            if (IsBlackPiece(lost) && (lost & KIND_ROOK))
                return kNextEntry;
        }
    }
    // A capture White answers anyway counts as none; the edge rule.
    if (c && (HasUnstoppableWhitePawn(node, u.to) || (u.parent && WasBlackMoveForced(*u.parent, node.lastMove))))
        c = false;
    if (!c && IsEdgeSquare(s) && !(node.heuristics & SH_SWEEPINGWHITEROOK))
        return kNextEntry;
    // A single step.
    if (u.Listed(i) >= 64 || IsNear(s, u.Listed(i)))
        return kNextEntry;
    // Key white figure exception.
    if ((node.heuristics & SH_KEYWHITEFIGURE) && ShieldsKeyBlocker(u))
        return kNextEntry;
    // Heavy-blockade release. The write to the parent's list is part of the result: later
    // replies from the same parent no longer see the figure as listed.
    const int8_t gain = u.OfficerGain();
    if (node.whiteQueenCount != 0 && node.BlackKingEdgeDistance() == 0 && WhiteOfficers(node) >= 2 &&
        CountBlockedBlackQueens(node) + CountBlockedBlackRooks(node) == node.blackQueenCount + node.blackRookCount &&
        gain >= 1) {
        if (u.WhiteMoveWasQuiet())
            u.parent->blockedFigures[i] = 255;
        return kNextEntry;
    }
    // A figure White can take.
    const bool x = CanWhitePawnCaptureOn(node, FileOf(s), RankOf(s)) ||
        (IsSquareAttackedByWhite(node, s) && !IsSquareAttackedByBlack(node, s));
    if (x && !c) {
        u.call.MarkReply(MOVE_WHITE_MARK);
        return kNextEntry;
    }
    if (x && node.halfMovesLeft >= 2 && CanCaptureOnSquareForceMate(node, s))
        return kNextEntry;
    // Corner battery.
    if (IsCornerBattery(node))
        return kNextEntry;
    // The officer balance (signed from here on).
    const int g = u.OfficerGainWithPromotion();
    int a = -1;
    if (g >= 1) {
        a = CountBlackFiguresWithinTwoOfBlackKing(node, s);
        if (g >= 2 && (node.heuristics & SH_SEASNAKE))
            return kNextEntry;
    }
    // White is ahead by more than the figures and flights near the king.
    if (a < g && g - a - CountBlackKingFlightsLifted(node) >= 1) {
        if (!FewWhitePiecesNearKing(node, a))
            return kNextEntry;
        return ProbeThenRescue(u, MinorMateSearch(u, i));
    }
    // With a white queen.
    const bool far = node.BlackKingEdgeDistance() != 0;
    if (node.whiteQueenCount != 0) {
        if (g >= 1 && WhiteOfficers(node) >= 2 && CountInnerFreeKingSquares(node) <= 1 &&
            (node.halfMovesLeft <= 1 || HasWhiteMoveToUnattackedSquare(node)))
            return kNextEntry;
        if (far || c)
            return ChecksThenCheckProbe(u, i);
        return ProbeThenRescue(u, MinorMateSearch(u, i));
    }
    // Without one.
    if (far || !u.WhiteMoveCaptured())
        return ChecksThenCheckProbe(u, i);
    if (ChecksMate(node))
        return kNextEntry;
    return ProbeThenRescue(u, RunShortProbe(u, i, ShortProbeKind::Register));
}

// Static mode: a reply leaving a listed square of the thread's list.
int8_t JudgeStatic(TUnblockCall& u)
{
    for (int i = 0; i < u.count; ++i) {
        const uint8_t q = u.Listed(i);
        if (q >= 64 || u.from != q)
            continue;
        // No earlier move of the line ended on q.
        bool earlier = false;
        for (const TChessboard* x = u.parent; x && x->parent && !earlier; x = x->parent)
            earlier = x->lastMove.to == q;
        if (earlier)
            continue;
        // Checks mate, or the figure went where it is safe.
        if (IsForcedMateByChecks(u.node, kChecksBound))
            return kSectionAccepts;
        if (u.CapturedWhiteOfficer() || IsSquareAttackedByBlack(u.node, u.to) || !IsSquareAttackedByWhite(u.node, u.to))
            return kVerdictHopeless;
    }
    return kSectionPasses;
}

// Tracking mode: a reply moving a figure of the node's list.
int8_t JudgeTracked(TUnblockCall& u)
{
    for (int i = 0; i < u.count; ++i) {
        const uint8_t s = u.node.blockedFigures[i];
        if (s == 255 || s != u.to)
            continue;
        u.data.m_ucVerdictScratch = static_cast<uint8_t>(i);
        const PieceCode figure = u.node.squares[s];
        const int8_t answer =
            IsBlackPiece(figure) && (figure & KIND_ROOK) ? JudgeHeavyFigure(u, i, s) : JudgeMinorFigure(u, i, s);
        if (answer != kNextEntry)
            return answer;
    }
    return kSectionPasses;
}

}  // namespace

int8_t VerdictDontLetFigureUnblock(TVerdictCall& call)
{
    TChessboard& node = call.node;
    if (!node.analysisData)
        return kSectionPasses;
    TThreadAnalysisData& data = *node.analysisData;
    TChessboard* parent = node.parent;
    TUnblockCall u{call, node, data, parent, parent ? parent->parent : nullptr,
        static_cast<uint8_t>(std::min<int>(data.m_ucTrackedFigureCount, 8)), node.lastMove.from, node.lastMove.to,
        parent ? parent->squares[node.lastMove.to] : PieceCode{0}, false};
    // The set-up's pawn case with a king short of room.
    const bool setUp = data.m_bSaveQueenRookPawnCase != 0;
    if (setUp) {
        const uint8_t flights = CountBlackKingFlightsLifted(node);
        if (BlackOfficers(node) <= 1 && flights <= 1)
            return kSectionPasses;
        u.weak = node.blackPawnCount < 5 && flights <= 1;
    }
    // White without officers needs a far advanced pawn.
    if (WhiteOfficers(node) == 0) {
        const int p = static_cast<int8_t>(FindMostAdvancedWhitePawn(node));
        if (p < 32 || (p < 40 && HasBlackNonPawnLegalMove(node)))
            return kVerdictHopeless;
    }
    // The mode.
    return data.m_bFigureUnblockDynamic == 0 ? JudgeStatic(u) : JudgeTracked(u);
}
