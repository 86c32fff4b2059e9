/*
 * Judges one white move by playing it in the node slot below, playing each black reply on a copy
 * one slot further down and probing whether White still mates. Mated and escaping replies update a
 * shared working set and the caller's record, and closing tests then look closer when one or two
 * replies escape. The answer is the number of escapes or a special code for an illegal, repeating,
 * refuted or condemned move. The slots below the child are reused by every reply and by several
 * helpers, so a reply has to be made again before its node is read later. Template arguments
 * choose the probes and how much of the record is filled.
 */
#include "heuristics/ordering/candidate_evaluation.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/check_analyses.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "ffm/ffm_candidates.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/boxed_in_white_figures.h"
#include "heuristics/position/candidate_position_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/piece_lists.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/key_white_figure.h"
#include "heuristics/setup/square_safety.h"
#include "heuristics/verdicts/candidate_capture_tests.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/probes/black_saving_moves.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate_services.h"
#include "search/probes/short_mate_probes.h"
#include "search/thread_level_analysis.h"
#include "threads/thread_analysis_data.h"

// Saves the four fields that the caller set around a full Reset, so that a quick evaluation can be
// started again as a full one on the same record.
void TCandidateAnalysis::ResetKeepingCallerFields()
{
    const TMove move = m_Move;
    const uint8_t nearKing = m_bNearKing;
    const uint8_t seventh = m_ucSeventhRankPawn;
    const int16_t balance = m_shMaterialBalance;
    Reset();
    m_Move = move;
    m_bNearKing = nearKing;
    m_ucSeventhRankPawn = seventh;
    m_shMaterialBalance = balance;
}

namespace {

// Holds the verdict function that each reply is put to. It is atomic because threads read it while
// SetCandidateReplyVerdict may exchange it, and it is never null, since null is replaced by the
// default.
std::atomic<TReplyVerdict> g_ReplyVerdict{GetMoveHeuristicVerdict};

// Marks the count of safe movers as not yet made; zero would be a real result.
constexpr uint8_t kUnknownCount = 255;
// The probe of an escape that may win the moved piece goes this deep (plus two with a tempo).
constexpr uint16_t kRaisedProbeDepth = 7;
constexpr uint16_t kShortProbeDepth = 3;
constexpr uint16_t kQuickProbeDepth = 1;
// Upper limit for the depths that are otherwise taken from the half-moves left.
constexpr uint16_t kLongProbeDepthCap = 7;
constexpr uint16_t kDeepRootTask = 21;
constexpr uint8_t kDeepRootReplies = 10;
constexpr uint16_t kHeavyRootTask = 23;
constexpr uint16_t kLongNode = 62;
constexpr uint16_t kSafeCaptureNode = 13;
constexpr uint16_t kTempoRaiseNode = 17;
constexpr uint16_t kFfmLongNode = 30;
constexpr uint8_t kManyOfficers = 11;
constexpr uint8_t kManyMenBesidesKings = 10;

// The piece class of the closing analysis: none 0, pawn 1, bishop and knight 2, rook 3, queen 4,
// king 5.
int PieceClass(PieceCode c)
{
    switch (c & KIND_MASK) {
    case KIND_PAWN: return 1;
    case KIND_BISHOP:
    case KIND_KNIGHT: return 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    case KIND_KING: return 5;
    default: return 0;
    }
}

Square BlackKing(const TChessboard& b) { return b.BlackKingSquare(); }

// Black can take on t: the king next to t where White does not cover it, or a piece reaching it.
bool BlackCanTakeOn(const TChessboard& c, Square t)
{
    uint8_t found[32];
    if (KingDistance(BlackKing(c), t) <= 1 && !IsSquareAttackedByWhite(c, FileOf(t), RankOf(t)))
        return true;
    return FindBlackPieceReaching(c, FileOf(t), RankOf(t), found);
}

// White attacks (file, rank) by its rays with `lifted` emptied for the call.
bool WhiteAttacksWithSquareLifted(TChessboard& c, Square target, Square lifted)
{
    const PieceCode saved = c.squares[lifted];
    // With the square emptied, a white line piece behind it sees through to the target, as it will
    // once the man there has moved on. The code is put back before returning.
    c.squares[lifted] = 0;
    const bool attacked = IsSquareAttackedByWhiteScan(c, FileOf(target), RankOf(target));
    c.squares[lifted] = saved;
    return attacked;
}

// Every square strictly between a and b (on a rank, file or diagonal) is empty.
bool IsPathEmpty(const TChessboard& c, Square a, Square b)
{
    const int df = (FileOf(b) > FileOf(a)) - (FileOf(b) < FileOf(a));
    const int dr = (RankOf(b) > RankOf(a)) - (RankOf(b) < RankOf(a));
    int f = FileOf(a) + df, r = RankOf(a) + dr;
    while (MakeSquare(f, r) != b) {
        if (c.squares[MakeSquare(f, r)] != 0)
            return false;
        f += df;
        r += dr;
    }
    return true;
}

// Equal squares are not aligned. Together with the line test this is the condition that
// IsPathEmpty needs.
bool AreAligned(Square a, Square b)
{
    const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
    return a != b && (df == 0 || dr == 0 || df == dr || df == -dr);
}

// A capture by the seventh-rank pawn on s onto t promotes safely (the threat's promotion tests):
// Black cannot take on t, and the capture is not pinned; or a second white pawn also covers t
// and at most one black piece (x-rays included) reaches it. The pawn on s is lifted by the caller.
bool PromotingCaptureHolds(TChessboard& c, Square s, Square t, Square secondPawn, PieceCode pawn)
{
    if (!BlackCanTakeOn(c, t)) {
        // The pin test looks at a move from s, so the pawn has to stand there while it runs.
        // Afterwards the square is emptied again, as the caller expects.
        c.squares[s] = pawn;
        const bool pinned = IsWhiteMovePinned(c, s, t);
        c.squares[s] = 0;
        return !pinned;
    }
    // The capturing pawn is lifted, so a pawn found here must be the second one.
    if (!CanWhitePawnCaptureOn(c, FileOf(t), RankOf(t)))
        return false;
    // Lifting the second pawn as well brings black pieces behind it into the count.
    ScopedEmptySquare second(c, secondPawn);
    uint8_t reaching[32];
    return CollectBlackPiecesAndKingReachingWithXRay(c, FileOf(t), RankOf(t), reaching) <= 1;
}

// The pawn on s still promotes by a capture to the left or right.
bool CanPromoteByCapture(TChessboard& c, Square s)
{
    const PieceCode pawn = c.squares[s];
    ScopedEmptySquare lifted(c, s);
    const int f = FileOf(s);
    // The file tests prevent a wrap round the edge: from a7 (48) adding 7 would give h7 (55), and
    // from h7 adding 9 would leave the board.
    if (f >= 1 && IsBlackPiece(c.squares[s + 7]) && PromotingCaptureHolds(c, s, s + 7, s - 2, pawn))
        return true;
    return f <= 6 && IsBlackPiece(c.squares[s + 9]) && PromotingCaptureHolds(c, s, s + 9, s + 2, pawn);
}

// The pawn on s takes the checker on k (an eighth-rank square diagonally in front of it) safely.
bool CanTakeCheckerAndPromote(TChessboard& c, Square s, uint8_t k)
{
    const int f = FileOf(s);
    // Two checkers cannot be taken with one move, so a double check never qualifies.
    if (k < 56 || k == kDoubleCheck || !((k == s + 7 && f >= 1) || (k == s + 9 && f <= 6)))
        return false;
    {
        // The pawn is lifted so that lines through its square count for Black. The inner scope
        // puts it back before the pin test, which needs it on s.
        ScopedEmptySquare lifted(c, s);
        if (BlackCanTakeOn(c, k))
            return false;
    }
    return !IsWhiteMovePinned(c, s, k);
}

// Under check only taking the checker counts. Otherwise the push is tried first and the captures
// after it. The check code comes from the caller and need not be the one stored in the node.
bool QualifiesForPromotion(TChessboard& c, Square s, uint8_t whiteCheck)
{
    if (IsCheckCode(whiteCheck))
        return CanTakeCheckerAndPromote(c, s, whiteCheck);
    if (c.squares[s + 8] == 0) {
        bool free;
        {
            ScopedEmptySquare lifted(c, s);
            free = !BlackCanTakeOn(c, static_cast<Square>(s + 8));
        }
        if (free && !IsWhiteMovePinned(c, s, static_cast<Square>(s + 8)))
            return true;
    }
    return CanPromoteByCapture(c, s);
}

// The last move of `y` ended on a square where no pawn stands now and nothing stood before.
bool IsQuietMove(const TChessboard& y)
{
    // A node without a parent has no earlier board to compare with and counts as not quiet.
    if (!y.parent)
        return false;
    const Square to = y.lastMove.to;
    return (y.squares[to] & KIND_MASK) != KIND_PAWN && y.parent->squares[to] == 0;
}

// Compares the men and Black's castling rights but not the side to move; LineTempoValue tests that
// through the parity of the half-moves.
bool IsSamePosition(const TChessboard& a, const TChessboard& b)
{
    return std::memcmp(a.squares, b.squares, 64) == 0 && BlackCastlingRights(a) == BlackCastlingRights(b);
}

int OriginalPlies(const TChessboard& node) { return node.problem ? node.problem->m_shOriginalPlies : 0; }

// A copy of `reply` node with `halfMoves` left standing in its place (same parent) in the slot
// below it, carrying the node's repetition-table entry.
TChessboard& ProbeCopy(TChessboard& reply, uint16_t halfMoves)
{
    // A copy can only shorten the node, never deepen it.
    assert(halfMoves <= reply.halfMovesLeft);
    assert(reply.halfMovesLeft < kNodeStackSize);
    TThreadAnalysisData& data = *reply.analysisData;
    TChessboard& copy = CutNodeDepth(reply, halfMoves);
    // The table is indexed by half-moves left plus one. Cutting a reply with 9 half-moves left to
    // 3 therefore has to carry entry 10 over to entry 4.
    data.m_ausPlyValue[halfMoves + 1] = data.m_ausPlyValue[reply.halfMovesLeft + 1];
    return copy;
}

// The reply made on a fresh copy of the child in the slot below it.
uint8_t MakeReplyOnCopy(TChessboard& child, const TMove& reply, TChessboard*& out)
{
    assert(child.halfMovesLeft >= 1 && child.halfMovesLeft < kNodeStackSize);
    TChessboard& r = NextNodeSlot(child);
    TMove m = reply;
    out = &r;
    return MakeBlackMove(r, m);
}

// Black's replies in the child, in the evaluation's order; bounded by the list.
int ListBlackReplies(TChessboard& child, TMove* replies)
{
    if (IsCheckCode(child.blackKingCheck))
        return GenerateBlackCheckEvasions(child, replies);
    int count = 0;
    TMove piece[kMaxMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(child.squares[s]))
            continue;
        const int k = GenerateBlackPieceMoves(child, static_cast<Square>(s), piece);
        for (int i = 0; i < k && count < kMaxMoves; ++i)
            replies[count++] = piece[i];
    }
    return count;
}

// The working values of one evaluation besides the record.
struct TCandidateWork {
    TChessboard* node;
    TChessboard* child;
    TMove move;
    bool lastMoveCaptured;
    bool sweeping;
    bool fewOfficers;
    // The probe depth for the replies still to come. An escape can lower it during the loop, so it
    // is not fixed after ChooseProbeDepth.
    uint16_t depth;
    uint16_t tempo;
    // Filled as a flag, 0 or 1, and only when `tempo` is 0.
    uint16_t parentTempo;
    uint8_t safeMovers = kUnknownCount;
    int kingFlights = -1;  // of the node's black king lifted, counted once
    // Cleared when an escape lands on the moved piece's square, or when the single escape wins a
    // white piece above a pawn. The tail then keeps the mark for lost material.
    bool noRecapture = true;
    bool allMated = true;
    uint16_t escaped = 0;
    // Indexes into the reply list of the first two escapes; the closing tests look at one or two
    // escapes only.
    uint8_t escapeIndexes[2] = {0, 0};
    int lastEscapeIndex = -1;
    // The starting squares of stuck black pawns whose moves escaped at the deep probe's depth.
    TSquareList blockade = {};
    uint8_t capturedValue = 0;
};

template <CandidateUse Use>
void RecordMatedReply(TCandidateWork& w, TCandidateAnalysis& record, TChessboard& r, const TMove& reply)
{
    const TChessboard& n = *w.node;
    // Landing on the moved piece's square counts here only when the king was not next to it before
    // the move, so the king's own captures are left out. RecordEscapingReply raises the same
    // counter for escapes.
    if (reply.to == w.move.to && KingDistance(reply.to, BlackKing(n)) > 1)
        ++record.m_ucFarCapturesOfMoved;
    if (Use != CandidateUse::Root && w.sweeping) {
        // Counts mates by a rook that leaves the first rank for an empty square while sharing
        // neither rank nor file with the black king, so that it was not yet on one of his lines.
        const TMove mate = r.analysisData->m_RecordedMove;
        if (RankOf(mate.from) == 0 && r.squares[mate.from] == WHITE_ROOK && RankOf(mate.from) != r.blackKingRank &&
            FileOf(mate.from) != r.blackKingFile && RankOf(mate.to) != 0 && r.squares[mate.to] == 0)
            ++record.m_ucRookSweepMates;
    }
}

// The first-rank rook of the sweeping-rook count wins the piece that just landed on `to`.
bool FirstRankRookWins(TChessboard& r, Square to)
{
    // Squares 0 to 7 come first in the scan, so a rook on the first rank is found before any
    // other. If the one found stands higher, there is none on the first rank.
    Square q = kNoSquare;
    for (int s = 0; s < 64; ++s)
        if (r.squares[s] == WHITE_ROOK) {
            q = static_cast<Square>(s);
            break;
        }
    // The caller passes only first-rank squares as `to`, which puts rook and target on one rank
    // and lets the path walk end.
    if (q == kNoSquare || RankOf(q) != 0 || q == to || !IsPathEmpty(r, q, to) || IsWhiteMovePinned(r, q, to))
        return false;
    // With the rook lifted, black guards behind it are seen and it does not count as its own
    // support. A black king next to the target is harmless only when another white man covers it.
    ScopedEmptySquare rook(r, q);
    uint8_t found[32];
    if (FindBlackPieceReaching(r, FileOf(to), RankOf(to), found))
        return false;
    return KingDistance(BlackKing(r), to) > 1 || IsSquareAttackedByWhiteScan(r, FileOf(to), RankOf(to));
}

// Updates the working set for every use, but the ordering's finer counts only when the record
// belongs to the move ordering. The node r is read as it stands after the reply, so it must still
// hold that reply.
template <CandidateUse Use>
void RecordEscapingReply(TCandidateWork& w, TCandidateAnalysis& record, TChessboard& r, const TMove& reply, int index,
    uint8_t whiteWasInCheck)
{
    TChessboard& n = *w.node;
    TChessboard& c = *w.child;
    TThreadAnalysisData& data = *n.analysisData;
    const Square to = reply.to, from = reply.from;
    // The root candidates keep only the counts of the root pre-analysis.
    constexpr bool ordering = Use != CandidateUse::Root;
    // Not every reply is mated; the last escape.
    w.allMated = false;
    w.lastEscapeIndex = index;
    if (to == w.move.to) {
        w.noRecapture = false;
        if (ordering)
            ++record.m_ucEscapingCapturesOfMoved;
        if (KingDistance(to, BlackKing(n)) > 1)
            ++record.m_ucFarCapturesOfMoved;
    }
    // Escaping promotions.
    if (reply.Promotion() != 0) {
        ++record.m_ucEscapingPromotions;
        // A promotion is safe when White does not attack the square, or when Black holds it as
        // well.
        if (ordering &&
            (!IsSquareAttackedByWhite(r, FileOf(to), RankOf(to)) || IsSquareAttackedByBlack(r, FileOf(to), RankOf(to))))
            ++record.m_ucSafePromotions;
    }
    // Keep the first two escapes.
    if (w.escaped < 2)
        w.escapeIndexes[w.escaped] = static_cast<uint8_t>(index);
    ++w.escaped;
    if (ordering) {
        record.m_LastEscape = reply;
        // The least white pressure on the king.
        const int16_t pressure = ScoreWhitePressureOnBlackKing(r);
        // Keeps the minimum over the escapes, and a second minimum over those that took the moved
        // piece.
        record.m_shLeastPressure = std::min(record.m_shLeastPressure, pressure);
        if (to == w.move.to)
            record.m_shLeastPressureAfterCapture = std::min(record.m_shLeastPressureAfterCapture, pressure);
    }
    // A stuck black pawn at the deep probe's depth.
    if (w.depth == kDeepProbeDepth) {
        // The deep depth survives only while every escape is a stuck pawn's move. The first other
        // escape drops the remaining replies to the short probe, and the blockade test at the end,
        // which asks for the deep depth, then falls away.
        if (IsBlackPawnStuck(r, to, 1)) {
            w.blockade.Add(from);
        } else {
            w.depth = kShortProbeDepth;
            data.m_usQuickerMateMoveCap = kShortProbeDepth;
        }
    }
    // Pawn replies.
    const PieceCode piece = r.squares[to];
    // The piece is read after the reply, so a promoted pawn is treated as the piece it became.
    if (IsBlackPawnCode(piece)) {
        ++record.m_ucEscapingPawnReplies;
        if (ordering && (n.heuristics & SH_DONTLETFIGUREUNBLOCK) && DoesBlockedFigureAttackSquare(n, from))
            ++record.m_ucPawnRepliesFreeingFigure;
    } else if (piece == BLACK_KING) {
        if (ordering)
            ++record.m_ucEscapingKingReplies;
        // A king that starts in a corner is left out, since its step along the edge is no new
        // approach to it.
        if (IsEdgeSquare(to) && !IsCorner(from))
            ++record.m_ucKingRepliesToEdge;
    } else if (ordering) {
        if ((n.heuristics & SH_SWEEPINGWHITEROOK) && RankOf(to) == 0 && !IsBlackPawnCode(n.squares[from]) &&
            FirstRankRookWins(r, to))
            ++record.m_ucFirstRankRookWins;
        // The sort evaluation counts every risky reply; the preliminary one stops at the first.
        if (Use == CandidateUse::ForSort || record.m_ucRiskCount == 0) {
            // Loose means that no white pawn can take the piece and White either does not attack
            // it or meets a black guard. A reply that took a value above 1 is counted even when
            // the piece is not loose.
            const bool loose = !CanWhitePawnCaptureOn(r, FileOf(to), RankOf(to)) &&
                (!IsSquareAttackedByWhite(r, FileOf(to), RankOf(to)) ||
                    IsSquareAttackedByBlack(r, FileOf(to), RankOf(to)));
            if (w.capturedValue > 1 || loose)
                ++record.m_ucRiskCount;
        }
    }
    if (!ordering)
        return;
    // A blocked figure moves.
    if (n.heuristics & SH_DONTLETFIGUREUNBLOCK) {
        for (int k = 0; k < 8; ++k) {
            // The child's list of blocked figures and the thread's tracked squares use the same
            // index k, so the match gives the figure's tracked square.
            if (c.blockedFigures[k] != from)
                continue;
            const Square origin = data.m_aucTrackedFigureSquares[k];
            // With m_bFigureUnblockEff set, a step within one square of the tracked square is
            // tolerated; otherwise only the tracked square itself is. Any other target counts
            // unless White can occupy it safely.
            const bool allowed = data.m_bFigureUnblockEff ? origin < 64 && KingDistance(to, origin) <= 1 : to == origin;
            if (!allowed && !CanWhiteOccupySquareSafely(r, FileOf(to), RankOf(to)))
                ++record.m_ucTrackedFigureEscapes;
            break;
        }
    }
    // A queen check the reply answers.
    const uint8_t k = c.blackKingCheck;
    // The limit of 64 guards the board read. What is wanted is a reply that leaves the checking
    // queen standing and attacks her with the piece just moved.
    if (k < 64 && c.squares[k] == WHITE_QUEEN && w.fewOfficers && !record.m_bQueenCheck && to != k &&
        piece != BLACK_QUEEN && DoesPieceAttackSquare(r, to, k)) {
        uint8_t found[32];
        // Asked in the child, before the reply: neither the king nor another black piece could
        // take the queen, so the threat to her comes from the reply.
        const bool queenSafe =
            (KingDistance(BlackKing(c), k) > 1 || IsSquareAttackedByWhite(c, FileOf(k), RankOf(k))) &&
            !FindBlackPieceReaching(c, FileOf(k), RankOf(k), found);
        if (queenSafe) {
            uint8_t attackers[32];
            // The answering piece counts as held when another black piece reaches its square, or
            // when the king stands beside it and White had at most one attacker on that square.
            const bool held = FindBlackPieceReaching(r, FileOf(to), RankOf(to), found) ||
                (KingDistance(BlackKing(r), to) == 1 && ListWhiteAttackers(c, FileOf(to), RankOf(to), attackers) <= 1);
            if (held && !HasSafeCheckFromNoRepetition(r, k) && !CanWhitePieceCaptureFreely(r, k) &&
                DidBlackFigureLeaveEdge(r))
                record.m_bQueenCheck = 1;
        }
    }
    // A checking reply.
    if (IsCheckCode(r.whiteKingCheck)) {
        record.m_bCheckingReply = 1;
        if (!IsBlackPawnCode(piece)) {
            record.m_bCheckingPieceReply = 1;
            // Set only when White was already in check before the candidate, by the caller's flag,
            // and the checking piece cannot be won. Once set, later replies do not clear it.
            if (whiteWasInCheck && !record.m_bUnanswerableCheck)
                record.m_bUnanswerableCheck = CanLastMovedPieceBeWon(r) ? 0 : 1;
        }
    }
    // Officer captures.
    if (IsWhiteOfficer(c.squares[to]))
        ++record.m_ucOfficerCaptures;
    // The seventh-rank pawn.
    const Square s = record.m_ucSeventhRankPawn;
    // A pawn that made the candidate move itself no longer stands on s and is not followed.
    if (s < 64 && s != w.move.from) {
        // Landing on s takes the pawn. Otherwise the king stops it by standing within one step of
        // the promotion square s + 8 while White does not cover that square, unless the pawn can
        // still promote by a capture.
        if (to == s) {
            record.m_bSeventhPawnAttacked = 1;
        } else if (!record.m_bSeventhPawnStopped && s + 8 < 64 && piece == BLACK_KING &&
            KingDistance(to, static_cast<Square>(s + 8)) <= 1 &&
            !IsSquareAttackedByWhite(r, FileOf(s + 8), RankOf(s + 8))) {
            bool promotes = false;
            if (s >= 48 && r.squares[s] == WHITE_PAWN) {
                if (!IsCheckCode(r.whiteKingCheck))
                    promotes = CanPromoteByCapture(r, s);
                else
                    promotes = CanTakeCheckerAndPromote(r, s, r.whiteKingCheck);
            }
            if (!promotes)
                record.m_bSeventhPawnStopped = 1;
        }
    }
}

// Takes back an escape that the FindForcedMate search turned into a mate (the n = 2 analysis).
template <CandidateUse Use>
void TakeBackEscape(TCandidateWork& w, TCandidateAnalysis& record, const TMove& reply, const TMove& other,
    uint16_t escapedBefore)
{
    constexpr bool ordering = Use != CandidateUse::Root;
    const TChessboard& n = *w.node;
    const TChessboard& c = *w.child;
    --w.escaped;
    if (ordering) {
        if (escapedBefore == 2 && reply.Equals(record.m_LastEscape))
            record.m_LastEscape = other;
        // The callers withdraw only replies that take a white officer, so this count was raised
        // for each of them.
        --record.m_ucOfficerCaptures;
    }
    const PieceCode piece = c.squares[reply.from];
    if (IsBlackPawnCode(piece)) {
        --record.m_ucEscapingPawnReplies;
        if (ordering && (n.heuristics & SH_DONTLETFIGUREUNBLOCK) && DoesBlockedFigureAttackSquare(n, reply.from))
            --record.m_ucPawnRepliesFreeingFigure;
    } else if (piece == BLACK_KING) {
        if (ordering)
            --record.m_ucEscapingKingReplies;
        if (IsEdgeSquare(reply.to) && !IsCorner(reply.from))
            --record.m_ucKingRepliesToEdge;
    }
}

// The kind of probe is fixed at compile time: the register version uses the plain tests, the other
// one the tests that record their move.
template <CandidateProbes Probes>
bool MateInOneTest(TChessboard& r, bool forced)
{
    if constexpr (Probes == CandidateProbes::Register)
        return forced ? IsMateInOneOrForcedByCheck(r) : IsMateInOne(r);
    else
        return forced ? IsMateInOneOrForcedByCheckRecordingMove(r) : IsMateInOneRecordingMove(r);
}

// Receives a node with at most three half-moves left; a longer reply node is cut to three by the
// caller first.
template <CandidateProbes Probes>
bool ShortProbe(TChessboard& q)
{
    if constexpr (Probes == CandidateProbes::Register)
        return ProbeTemporaryRegister(q);
    else
        return ProbeMateInTwoNoLookup(q);
}

template <CandidateProbes Probes>
bool FullProbe(TChessboard& d)
{
    if constexpr (Probes == CandidateProbes::Register)
        return AnalyzeWhiteToMove(d, true) == kNodeMate;
    else
        return ThreadLevelWhiteAnalysis(d, true) == kNodeMate;
}

}  // namespace

// Passing null restores the default verdict. The former function is returned so that the caller
// can put it back afterwards.
TReplyVerdict SetCandidateReplyVerdict(TReplyVerdict verdict)
{
    return g_ReplyVerdict.exchange(verdict ? verdict : GetMoveHeuristicVerdict);
}

// Looks up the line for the same position at an odd distance, which means the other side was to
// move there. The answer is 0 for no finding, that position's half-moves left, or 1 when the flag
// is asked for or the whole stretch was quiet.
uint16_t LineTempoValue(const TChessboard& x, bool asFlag)
{
    // Below the root a capture or a pawn move as the last move rules out a repeat, so the walk is
    // not started.
    if (x.halfMovesLeft < x.taskHalfMoves && !IsQuietMove(x))
        return 0;
    if (!x.parent)
        return 0;
    uint16_t value = 0;
    const int ceiling = OriginalPlies(x);
    // The walk from X's parent reaches the positions 3, 5, 7 and 9 half-moves above X.
    WalkLineInPairs(
        *x.parent,
        [](const TChessboard& later, const TChessboard& middle) { return IsQuietMove(later) && IsQuietMove(middle); },
        [&](const TChessboard& earlier, uint16_t links) {
            // The links are counted from the parent, so x itself is one further away.
            const int distance = links + 1;
            if (IsSamePosition(x, earlier)) {
                const uint16_t h = earlier.halfMovesLeft;
                // With 10 half-moves left in x and 13 in the equal position three moves higher,
                // the parities differ and the value is 13, provided the ceiling is not lower. A
                // match that fails these tests still ends the walk with 0.
                if (((h ^ x.halfMovesLeft) & 1) != 0 && static_cast<int>(h) <= ceiling && h != 0)
                    value = asFlag ? 1 : h;
                return true;
            }
            // Reached at distance 9 without a match: the quiet stretch is long enough to count as
            // 1.
            if (distance + 2 >= 11) {
                value = 1;
                return true;
            }
            return false;
        });
    return value;
}

// The pawns are read from the child, but the check code from `node`, so the caller chooses whose
// check state governs by what it passes there.
bool HasPromotionThreat(const TChessboard& node, TChessboard& child)
{
    for (int s = 48; s < 56; ++s)
        if (child.squares[s] == WHITE_PAWN && QualifiesForPromotion(child, static_cast<Square>(s), node.whiteKingCheck))
            return true;
    return false;
}

// The first matching case sets the depth: a checking promotion, a heavy capture with many queens,
// a quick call, a long or crowded node, the root, and last the short default. Safe captures then
// raise it and one-colour play lowers it, in that order.
uint16_t ChooseProbeDepth(const TChessboard& node, TChessboard& child, const TMove& move, bool quick,
    bool promotionThreat, bool lastMoveCaptured, int replies, const TProbeDepthRules& rules)
{
    const Square p = move.to;
    // A child with 6 half-moves left leaves 5 for the reply node, so the depth is 5; from 8 upward
    // the cap of 7 applies.
    const uint16_t capped = static_cast<uint16_t>(std::min<int>(child.halfMovesLeft - 1, kLongProbeDepthCap));
    const uint16_t root = node.taskHalfMoves;
    const PieceCode captured = node.squares[move.to];
    uint16_t depth;
    bool checkingPromotion = false;
    if (child.squares[p] == WHITE_PAWN && p >= 48 && p < 56 && child.squares[p + 8] == 0) {
        const Square q = static_cast<Square>(p + 8);
        const Square bk = BlackKing(child);
        uint8_t found[32];
        // The pawn must stand safe from king and pieces, and the promotion square must be out of
        // the king's reach and in line with him. The pawn is lifted for the king test because it
        // may hide a white line piece behind it.
        checkingPromotion = (KingDistance(bk, p) > 1 || IsSquareAttackedByWhite(child, FileOf(p), RankOf(p))) &&
            !FindBlackPieceReaching(child, FileOf(p), RankOf(p), found) &&
            (!rules.promotionSquareUnattacked ||
                !IsSquareAttackedByBlackExceptKingIgnoring(child, FileOf(q), RankOf(q), p)) &&
            (KingDistance(bk, q) > 1 || WhiteAttacksWithSquareLifted(child, q, p)) && AreAligned(q, bk);
        if (checkingPromotion) {
            // The pawn itself can stand on the line. With a pawn on e7, promotion on e8 and the
            // king on e5, the path runs over e7, which is empty after the push.
            ScopedEmptySquare pawn(child, p);
            checkingPromotion = IsPathEmpty(child, q, bk);
        }
    }
    int officers = WhiteOfficers(node) + node.blackQueenCount + node.blackRookCount + node.blackBishopCount +
        node.blackKnightCount;
    if (checkingPromotion) {
        depth = capped;
    } else if (child.whiteQueenCount >= 4 && (captured == BLACK_ROOK || captured == BLACK_QUEEN)) {
        depth = capped;
    } else if (quick) {
        depth = promotionThreat ? kShortProbeDepth : kQuickProbeDepth;
    } else if (node.halfMovesLeft >= kLongNode ||
        (rules.manyOfficersProbeDeep && officers >= kManyOfficers && node.halfMovesLeft >= kSafeCaptureNode)) {
        depth = lastMoveCaptured ? 7 : 5;
    } else if (node.halfMovesLeft == root) {
        // The deep probe is kept for long tasks with few replies and no check. The limit on
        // replies is meaningful because the root's list has been filtered to legal moves before
        // this call.
        if (root >= kDeepRootTask && !IsCheckCode(child.blackKingCheck) && replies <= kDeepRootReplies)
            depth = kDeepProbeDepth;
        else if (root >= kHeavyRootTask && KingDistance(node.WhiteKingSquare(), BlackKing(node)) == 2 &&
            node.whiteQueenCount + node.whiteRookCount >= 2 && node.whiteQueenCount == 0 && node.blackQueenCount == 0 &&
            CountHeavyPiecesOnBlackKingLines(node) >= 2)
            depth = 7;
        else
            depth = kShortProbeDepth;
    } else {
        depth = kShortProbeDepth;
    }
    // Safe capture.
    if (captured != 0 && depth < 5 && !IsSquareAttackedByBlack(child, FileOf(move.to), RankOf(move.to)) &&
        node.halfMovesLeft >= kSafeCaptureNode) {
        // A quick depth of 1 becomes 3, and 5 when the node lies two half-moves below the root. A
        // depth of 3 becomes 5 and is not raised again.
        depth += 2;
        if (depth < 5 && node.halfMovesLeft + 2 == root)
            depth += 2;
    }
    // One-colour play.
    if (depth > 3 && (node.heuristics & SH_ONECOLORPLAYPOSSIBLE) && (node.colourMode & CM_ONECOLOUR_MASK) != 0)
        depth = kShortProbeDepth;
    // The cap in the thread data has to follow the chosen depth; RecordEscapingReply adjusts it
    // again when it lowers the depth.
    if (node.analysisData)
        node.analysisData->m_usQuickerMateMoveCap = depth == kDeepProbeDepth ? kDeepProbeHalfMoves : depth;
    return depth;
}

// The answer is the count of escaping replies, or a code; refuted and condemned moves carry the
// escapes found so far on top of their base. The record must come in with the move set. An early
// return leaves it filled only up to that point, and 0 does not by itself mean mate, since
// stalemate answers 0 too: m_bMates tells them apart for the ordering uses.
template <CandidateProbes Probes, CandidateUse Use>
uint16_t EvaluateCandidate(TChessboard& node, TCandidateAnalysis& record, uint8_t quick, uint8_t listPinned,
    uint8_t collectSingleDefences, uint8_t whiteWasInCheck)
{
    assert(node.analysisData);
    assert(node.halfMovesLeft < kNodeStackSize);
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem* problem = node.problem;
    // The root candidates fill only the figures of the root pre-analysis; the rest stays zero.
    constexpr bool ordering = Use != CandidateUse::Root;
    const bool atRoot = node.halfMovesLeft == node.taskHalfMoves;
    if (ordering && problem)
        problem->m_ullCandidateEvaluations.fetch_add(1, std::memory_order_relaxed);
    const TMove move = record.m_Move;

    // Node features.
    TCandidateWork w;
    w.node = &node;
    w.move = move;
    // The destination was occupied in the parent, so the move leading to this node was a capture.
    w.lastMoveCaptured = node.parent && node.parent->squares[node.lastMove.to] != 0;
    w.sweeping = (node.heuristics & SH_SWEEPINGWHITEROOK) != 0;
    const int officers = WhiteOfficers(node);
    // Three officers count as few when at least one of them is boxed in or the supported black
    // pawn on the second rank is blocked.
    w.fewOfficers = officers <= 2 ||
        (officers == 3 &&
            3 - CountBoxedInWhiteFigures(node) - (IsSupportedBlackPawnBlockedOnSecondRank(node) ? 1 : 0) <= 2);

    // The child and the move. A node without a half-move left makes no move.
    if (node.halfMovesLeft == 0)
        return kCandidateIllegal;
    // The child sits in the slot below the node. The record keeps a plain pointer to it, which the
    // next use of that slot overwrites.
    TChessboard& child = NextNodeSlot(node);
    record.m_pChild = &child;
    w.child = &child;
    TMove made = move;
    // Equal from and to squares stand for White passing.
    const bool legal = move.from == move.to ? MakeWhiteNullMove(child) : MakeWhiteMove(child, made) == kMoveMade;
    if (!legal)
        return kCandidateIllegal;

    // Check flags.
    if (IsCheckCode(child.blackKingCheck)) {
        // The check code names the checker's square. When it is not the square the piece moved to,
        // the check was uncovered by the move.
        record.m_bGivesCheck = 1;
        if (child.blackKingCheck == kDoubleCheck || child.blackKingCheck != move.to)
            record.m_bDiscoveredCheck = 1;
    }
    // Pinned figures.
    if (listPinned) {
        TSquareList pinned;
        ListPinnedWhiteFigures(child, pinned);
        record.m_ucPinnedFigures = pinned.count;
    }
    // Repetition of the candidate.
    if (problem && problem->m_bQuickModeOff.load(std::memory_order_relaxed) != 0 && RepeatsEarlierPosition(child)) {
        // Returns before any reply is looked at; the root use gets only the code, without the
        // mark.
        if (ordering)
            record.m_bRepetition = 1;
        return kCandidateRepeats;
    }
    // Move features.
    bool promotionThreat = false;
    if (child.squares[move.to] == WHITE_PAWN) {
        record.m_bLosesMaterial = FindEnPriseLoneWhiteHeavyPiece(child) != 0 ? 1 : 0;
        // The root asks about the child, where White is never in check.
        if (move.to >= 48)
            promotionThreat = HasPromotionThreat(ordering ? node : child, child);
    } else {
        AssessCandidateMoveRisk(node, record, move, child);
    }
    // Tempo.
    w.tempo = LineTempoValue(child, false);
    // Asked only when the child itself shows no tempo value, so at most one of the two is nonzero.
    w.parentTempo = (w.tempo == 0 && node.parent) ? LineTempoValue(*node.parent, true) : 0;

    // Black's replies.
    TMove replies[kMaxMoves];
    // At the root ChooseProbeDepth compares the number of replies, and without half-moves left the
    // count itself is the answer, so both cases need legal moves. Elsewhere the cheaper unfiltered
    // list is enough, because illegal replies are refused when made.
    int count = ListBlackReplies(child, replies);
    if (atRoot || (ordering && child.halfMovesLeft == 0))
        count = FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(count));

    // Probe depth.
    w.depth = ChooseProbeDepth(node, child, move, quick != 0, promotionThreat, w.lastMoveCaptured, count,
        ordering ? kOrderingProbeRules : kRootCandidateProbeRules);

    // The reply loop.
    if (ordering)
        record.m_bUnstoppablePromotion = 1;
    if (child.halfMovesLeft == 0) {
        // No reply can be made below the child: every legal one escapes.
        if (!ordering)
            return static_cast<uint16_t>(count);
        record.m_ucLegalReplies = static_cast<uint8_t>(count);
        // No legal reply means mate when the king is in check and stalemate otherwise; both answer
        // 0.
        if (count == 0) {
            if (IsCheckCode(child.blackKingCheck))
                record.m_bMates = 1;
            return 0;
        }
        record.m_LastEscape = replies[count - 1];
        return static_cast<uint16_t>(count);
    }
    // Half-moves already played since the root, used below to widen the mate test near the top.
    const uint16_t taskPlayed = node.taskHalfMoves - node.halfMovesLeft;
    for (int i = 0; i < count; ++i) {
        const TMove& reply = replies[i];
        // Make the reply.
        TChessboard* rp = nullptr;
        const uint8_t answer = MakeReplyOnCopy(child, reply, rp);
        TChessboard& r = *rp;
        // One refuting reply settles the candidate, so the remaining replies are not tried.
        if (answer == kMoveRefuted) {
            if (ordering) {
                record.m_bRefuted = 1;
                record.m_bUnstoppablePromotion = 0;
                ++record.m_ucLegalReplies;
            }
            return kCandidateRefutedBase + w.escaped;
        }
        if (answer == kMoveRefused)
            continue;
        // Count the legal reply; an unstoppable promotion held.
        if (ordering) {
            ++record.m_ucLegalReplies;
            // The mark starts at 1 and each legal reply can only clear it, by taking the moved
            // piece or by leaving White without a safe promotion.
            if (record.m_bUnstoppablePromotion && (reply.to == move.to || !CanWhitePawnPromoteSafely(r)))
                record.m_bUnstoppablePromotion = 0;
        }
        // The global register.
        if ((r.stateFlags & SF_GLOBALREGISTER) && !(problem && problem->m_bDefenceAnalysis) &&
            AreCastlingAndEnPassantImpossible(r)) {
            TGlobalRegisterManager& manager = GlobalRegisterManager();
            TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, r);
            if (reg) {
                // Must stay alive while the subregister is read; its scope ends with the lookup
                // block.
                const TGlobalRegisterUse use(manager, reg);
                const int16_t v = static_cast<int16_t>(reg->IsMateByIndex(r));
                // The value -1 leaves the reply to the probes. With 9 half-moves left in the node,
                // 0 or 11 ends the candidate as refuted, while 7 counts the reply as mated and
                // goes on to the next.
                if (v == 0 || v > static_cast<int>(node.halfMovesLeft)) {
                    if (ordering)
                        record.m_bRefuted = 1;
                    return kCandidateRefutedBase + w.escaped;
                }
                if (v != -1)
                    continue;
            }
        }
        // The value taken.
        w.capturedValue = PieceValue(child.squares[reply.to]);
        // Repetition and the verdict condemn the candidate.
        const bool condemned = RepeatsEarlierPosition(r) ||
            (node.relaxationStage <= 1 && g_ReplyVerdict.load(std::memory_order_relaxed)(r, nullptr) > 0);
        // The verdict function is consulted only in relaxation stages 0 and 1; a repeated position
        // condemns the candidate in every stage.
        if (condemned) {
            if (ordering) {
                record.m_bReplyCondemned = 1;
                record.m_bCheckingPieceReply = 1;
                record.m_bCheckingReply = 1;
                ++record.m_ucRiskCount;
                ++record.m_shCondemnedReplies;
            }
            return kCandidateCondemnedBase + w.escaped;
        }
        // The temporary register.
        bool mated = false;
        bool decided = false;
        // The root candidates ask it only in a later-position analysis.
        if (problem && (ordering || problem->m_bWhiteAnalysis != 0) &&
            (r.halfMovesLeft >= 3 || (data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0)) &&
            MayUseOwnTable(r) &&
            problem->m_regTemporary.Lookup(r.halfMovesLeft, r.squares, r.heuristics, r.heuristicsKey) ==
                TAggregatedTemporaryChessboardRegister::kMate) {
            record.m_bRegisterMate = 1;
            mated = decided = true;
        }
        if (!decided) {
            // Depth raise.
            uint16_t dr = w.depth;
            if (node.halfMovesLeft >= kTempoRaiseNode && (w.tempo != 0 || w.parentTempo != 0) &&
                data.m_ucQuickerMateNesting == 0 && !IsBlackPawnCode(r.squares[reply.to]) && dr < kRaisedProbeDepth &&
                CanLastMovedPieceBeWon(r)) {
                // Counted at most once per candidate, and only when a reply first needs it.
                if (w.safeMovers == kUnknownCount) {
                    w.safeMovers = CountBlackPiecesWithSafeMove(child);
                    // The count used the slots below the child: make the reply again.
                    MakeReplyOnCopy(child, reply, rp);
                }
                if (w.safeMovers <= 1)
                    dr = static_cast<uint16_t>(2 * w.parentTempo + kRaisedProbeDepth);
            }
            // The first mate-in-one test.
            const bool pawnDoubleStep = child.squares[move.to] == WHITE_PAWN && move.to == move.from + 16;
            // The wider test, which also follows forced checks, is used after a pawn's double step
            // and, at depth 1, near the root or in long FindForcedMate nodes.
            const bool forced = pawnDoubleStep ||
                (dr == 1 &&
                    (taskPlayed <= 2 ||
                        (node.halfMovesLeft >= 23 &&
                            (taskPlayed <= 4 || ((node.heuristics & SH_FINDFORCEDMATE) && data.FfmType >= 4)))));
            const bool m = MateInOneTest<Probes>(r, forced);
            // The probe.
            if (dr <= 1 || m) {
                // At depth 1 this test is the whole probe; at greater depths a mate in one makes
                // the longer search unnecessary.
                mated = m;
            } else if (dr == kShortProbeDepth || r.halfMovesLeft <= 3) {
                // A single half-move leaves no room for the short probe, so the plain test
                // decides.
                if (r.halfMovesLeft == 1)
                    mated = IsMateInOne(r);
                else
                    mated = ShortProbe<Probes>(r.halfMovesLeft <= 3 ? r : ProbeCopy(r, 3));
            } else if (dr == kDeepProbeDepth) {
                TChessboard& d = r.halfMovesLeft == kDeepProbeHalfMoves ? r : ProbeCopy(r, kDeepProbeHalfMoves);
                // Counted in the node, before the candidate, so one count serves every reply.
                if (w.kingFlights < 0)
                    w.kingFlights = CountBlackKingFlightsAt(node, node.blackKingFile, node.blackKingRank);
                if (w.kingFlights <= 1 && officers > 1) {
                    // With at most one flight and more than one white officer the probe runs under
                    // an added heuristic. The key must be recomputed with the set, or lookups
                    // would use the key of the old set.
                    d.heuristics |= SH_ASSERTBLACKKINGSURROUNDED;
                    d.heuristicsKey = ComputeHeuristicsKey(d);
                }
                mated = FullProbe<Probes>(d);
            } else {
                // A probe copy never gets more half-moves than its reply node has.
                assert(dr <= r.halfMovesLeft);
                // Keeps the depth within the reply node even where the assertion is compiled out.
                const uint16_t h = std::min<uint16_t>(dr, r.halfMovesLeft);
                mated = FullProbe<Probes>(r.halfMovesLeft == h ? r : ProbeCopy(r, h));
            }
        }
        // Record the mated or escaping reply.
        if (mated)
            RecordMatedReply<Use>(w, record, r, reply);
        else
            RecordEscapingReply<Use>(w, record, r, reply, i, whiteWasInCheck);
    }

    // The closing analyses.
    bool rootPosition = false;
    if (w.escaped == 1) {
        const TMove r1 = replies[w.escapeIndexes[0]];
        // Material.
        const PieceCode taken = child.squares[r1.to];
        // Class 2 and above means more than a pawn is lost to the single escape.
        if (IsWhitePiece(taken) && PieceClass(taken) >= 2) {
            // After a promotion the loss is excused when a white pawn can take back on that
            // square.
            if (move.Promotion() == 0 || !CanWhitePawnCaptureOn(child, FileOf(r1.to), RankOf(r1.to))) {
                // A king drawn to the edge is excused when something then hangs for Black. The
                // limits 8 and 55 are a2 and h7, which the file tests cover already.
                const bool kingEdgeStep = child.squares[r1.from] == BLACK_KING &&
                    (FileOf(r1.to) == 0 || FileOf(r1.to) == 7 || r1.to <= 8 || r1.to >= 55) &&
                    HangingValueAfterBlackKingStep(child, r1.to) != 0;
                if (!kingEdgeStep)
                    record.m_bLosesMaterial = 1;
            }
            w.noRecapture = false;
        }
        // The tests below are the ordering's.
        if (ordering) {
            TChessboard* r = nullptr;
            // Single defences.
            if (Use == CandidateUse::Preliminary && collectSingleDefences &&
                MakeReplyOnCopy(child, r1, r) == kMoveMade) {
                // The list is created on first need, so most records carry none.
                if (!record.m_pSingleDefences)
                    record.m_pSingleDefences = std::make_unique<TSingleDefenceList>();
                CollectSingleDefencePositions(*r, *record.m_pSingleDefences, quick);
            }
            // Root candidates.
            if (problem && node.halfMovesLeft + 2 == node.taskHalfMoves && !problem->m_setCandidatePositions.empty() &&
                MakeReplyOnCopy(child, r1, r) != kMoveRefused) {
                // Two half-moves below the root, the position after the single escape is compared
                // with the stored candidate positions by its 64 squares. A match replaces the
                // escape count in the final answer.
                TBoardSquares key;
                std::memcpy(key.data(), r->squares, 64);
                if (FindBoardKey(problem->m_setCandidatePositions, key) != problem->m_setCandidatePositions.end())
                    rootPosition = true;
            }
            // Unblocking.
            if (node.squares[move.to] == 0) {
                // The slot may hold another reply or a probe by now, so the escape is made again.
                // A refuting answer counts as unblocking too.
                const uint8_t a = MakeReplyOnCopy(child, r1, r);
                record.m_bUnblocking =
                    a == kMoveRefuted ? 1 : (a == kMoveMade && HasLastWhiteMoveUnblockedBlackPawn(*r));
            }
        }
    } else if (w.escaped == 2) {
        if (quick) {
            // The full evaluation of the same move; the caller's fields go with it.
            record.ResetKeepingCallerFields();
            // The second round runs with quick set to 0, so this branch cannot be entered again. A
            // sort evaluation continues as a preliminary one and collects no single defences.
            constexpr CandidateUse again = ordering ? CandidateUse::Preliminary : CandidateUse::Root;
            return EvaluateCandidate<Probes, again>(node, record, 0, listPinned,
                Use == CandidateUse::ForSort ? 0 : collectSingleDefences, whiteWasInCheck);
        }
        const int men = node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount +
            node.whiteBishopCount + node.blackBishopCount + node.whiteKnightCount + node.blackKnightCount +
            node.whitePawnCount + node.blackPawnCount;
        if ((node.stateFlags & SF_WHITEMARKEDLINE) && !(node.stateFlags & SF_LONGTASKMARGIN) &&
            men >= kManyMenBesidesKings) {
            const Square bk = BlackKing(child);
            int guards = 0;
            // Counts black men directly around the king. At least two are needed before the
            // costlier search is worth trying.
            for (int s = 0; s < 64; ++s)
                if (s != bk && IsBlackPiece(child.squares[s]) && KingDistance(static_cast<Square>(s), bk) == 1)
                    ++guards;
            if (guards >= 2) {
                const TMove r1 = replies[w.escapeIndexes[0]];
                const TMove r2 = replies[w.escapeIndexes[1]];
                const bool takes1 = IsWhiteOfficer(child.squares[r1.to]);
                const bool takes2 = IsWhiteOfficer(child.squares[r2.to]);
                if (takes1 || takes2) {
                    // Officers shut in by their own pawns are not counted, nor one more when the
                    // supported black pawn on the second rank is blocked.
                    const int free = officers - CountWhiteFiguresBlockedByOwnPawns(node) -
                        (IsSupportedBlackPawnBlockedOnSecondRank(node) ? 1 : 0);
                    if (free <= 2) {
                        const uint16_t budget = node.halfMovesLeft >= kFfmLongNode ? 8 : 6;
                        const uint16_t kept = node.halfMovesLeft >= kFfmLongNode ? 15 : 11;
                        for (int j = 0; j < 2; ++j) {
                            const TMove& rj = j == 0 ? r1 : r2;
                            if (!(j == 0 ? takes1 : takes2))
                                continue;
                            TChessboard* r = nullptr;
                            // Only a reply that takes an officer is searched. If the search finds
                            // nothing, the escape stands and the other reply is still tried.
                            if (MakeReplyOnCopy(child, rj, r) != kMoveMade || !FfmSearchForCandidates(*r, budget))
                                continue;
                            if (node.halfMovesLeft == node.taskHalfMoves && problem) {
                                // The set takes no lock: only the search root writes to it.
                                assert(node.halfMovesLeft == node.taskHalfMoves);
                                problem->AddBoardPlyPair(*r, kept);
                            }
                            // The escape count is passed by value before it is lowered, so the
                            // callee still sees whether two escapes stood.
                            TakeBackEscape<Use>(w, record, rj, j == 0 ? r2 : r1, w.escaped);
                        }
                    }
                } else if (ordering && r1.from == bk && r2.from == bk && !(node.heuristics & SH_DONTLETFIGUREUNBLOCK)) {
                    const uint8_t b1 = FindBlockedBlackFiguresAfterBlackMove(child, r1);
                    const uint8_t b2 = FindBlockedBlackFiguresAfterBlackMove(child, r2);
                    if (b1 != 0 || b2 != 0) {
                        // The reply with the lower value is played and the check chain is aimed at
                        // the other reply's square; equal values take the first reply.
                        const TMove& fewer = b2 >= b1 ? r1 : r2;
                        const TMove& other = b2 >= b1 ? r2 : r1;
                        TChessboard* r = nullptr;
                        if (MakeReplyOnCopy(child, fewer, r) == kMoveMade && HasSafeCheckChainToMate(*r, other.to))
                            record.m_bManyAnswersCheck = 1;
                    }
                }
            }
        }
    }

    // The tail. 1.
    // The root keeps the mark while a lone heavy piece stands en prise at all.
    if (record.m_bLosesMaterial && w.noRecapture && FindEnPriseLoneWhiteHeavyPiece(child) <= (ordering ? 1 : 0))
        record.m_bLosesMaterial = 0;
    // Every reply mated.
    if (w.allMated) {
        // With no legal reply the mated flag was never cleared, so stalemate arrives here as well
        // and is told apart by the missing check.
        if (ordering && record.m_ucLegalReplies == 0 && IsCheckCode(child.blackKingCheck))
            record.m_bMates = 1;
        return 0;
    }
    // Blockade.
    if (w.depth == kDeepProbeDepth && !record.m_bLosesMaterial && !IsCheckCode(child.blackKingCheck) &&
        !CanBlackSafelyReachSquare(child, FileOf(move.to), RankOf(move.to)) && !PassAndTestMateInOne(child)) {
        // Filters the reply list in place, so the stored escape indexes must not be used after
        // this point.
        const int legalCount = FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(count));
        bool pawnEscape = false, mobile = false;
        const Square bk = BlackKing(child);
        for (int i = 0; i < legalCount && !pawnEscape; ++i) {
            const TMove& reply = replies[i];
            const PieceCode piece = child.squares[reply.from];
            if (IsBlackPawnCode(piece)) {
                // Only pawn moves that start or end beside the king are tried. One that refutes,
                // or that leaves no mate in one, rules the blockade out and ends the loop.
                if (KingDistance(reply.from, bk) <= 1 || KingDistance(reply.to, bk) <= 1) {
                    TChessboard* r = nullptr;
                    const uint8_t a = MakeReplyOnCopy(child, reply, r);
                    if (a == kMoveRefuted || (a == kMoveMade && !IsMateInOne(*r)))
                        pawnEscape = true;
                }
            } else if (piece == BLACK_KING || !IsBlackFigureBlocked(child, reply.from, 1, 1)) {
                // The king or a figure that is not blocked can move, so Black is not left with
                // pawn moves alone.
                mobile = true;
            }
        }
        if (mobile && !pawnEscape) {
            record.m_bBlockade = 1;
            // The count grows while the loop adds squares, so a whole column is followed: a stuck
            // pawn on 20 brings in a black pawn on 28, and that one a pawn on 36.
            for (int i = 0; i < w.blockade.count; ++i) {
                const int above = w.blockade.squares[i] + 8;
                if (above < 64 && IsBlackPawnCode(child.squares[above]))
                    w.blockade.Add(static_cast<Square>(above));
            }
            record.m_BlockadeSquares = w.blockade;
        }
    }
    // A position matching a stored candidate takes precedence over the number of escapes.
    return rootPosition ? kCandidateRootPosition : w.escaped;
}

// The template is defined in a source file, so other units can link only against the five
// combinations instantiated here. A new pairing of probes and use needs its own line.
template uint16_t EvaluateCandidate<CandidateProbes::Register, CandidateUse::Preliminary>(TChessboard&,
    TCandidateAnalysis&, uint8_t, uint8_t, uint8_t, uint8_t);
template uint16_t EvaluateCandidate<CandidateProbes::NoRegister, CandidateUse::Preliminary>(TChessboard&,
    TCandidateAnalysis&, uint8_t, uint8_t, uint8_t, uint8_t);
template uint16_t EvaluateCandidate<CandidateProbes::Register, CandidateUse::ForSort>(TChessboard&, TCandidateAnalysis&,
    uint8_t, uint8_t, uint8_t, uint8_t);
template uint16_t EvaluateCandidate<CandidateProbes::NoRegister, CandidateUse::ForSort>(TChessboard&,
    TCandidateAnalysis&, uint8_t, uint8_t, uint8_t, uint8_t);
template uint16_t EvaluateCandidate<CandidateProbes::Register, CandidateUse::Root>(TChessboard&, TCandidateAnalysis&,
    uint8_t, uint8_t, uint8_t, uint8_t);
