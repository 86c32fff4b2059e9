// The stages of the reply scoring that weigh material and pawns: captures, the approach to the
// own king and promotions, the listed promoting pawns and the black pawn replies.

#include <cassert>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/material_reply_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "heuristics/replies/reply_stages.h"
#include "heuristics/replies/safe_white_checks.h"
#include "heuristics/setup/material_tests.h"
#include "heuristics/setup/square_safety.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// The promotion scan's answer for one reply, asked at most once.
enum class TScan : uint8_t { Untested, NoneFound, Found };

// The capture stage for a capture of weight w.
class TCaptureScoring {
public:
    TCaptureScoring(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
        : m_call(call), m_pass(pass), m_r(r), m_rNode(*call.node), m_rChild(*r.child)
    {}
    void Run();

private:
    void TakenPieceThreat();
    // A heavy capture; answers whether the material terms follow.
    void HeavyCapture();
    void PawnCapture();
    void MaterialScan();
    void SurroundedKing();
    void FlightSquares();
    bool Scan(bool checkRequired) { return CanWhitePromoteFromSeventh(m_rChild, checkRequired); }

    const TReplyCall& m_call;
    const TPassValues& m_pass;
    TReplyInHand& m_r;
    TChessboard& m_rNode;
    TChessboard& m_rChild;
    TScan m_scan = TScan::Untested;
};

void TCaptureScoring::Run()
{
    // The weight, kept for the later stages.
    const int w = HeavyAdjustedWeight(m_rNode, m_r.captured);
    m_r.captureWeight = static_cast<int8_t>(w);
    m_r.coarse -= w;
    TakenPieceThreat();
    if (w >= 3) {
        HeavyCapture();
    } else if (w == 1) {
        PawnCapture();
        FlightSquares();
        return;
    }
    MaterialScan();
    SurroundedKing();
    FlightSquares();
}

// The best target the taken white piece had.
void TCaptureScoring::TakenPieceThreat()
{
    const TThreadAnalysisData& data = *m_rNode.analysisData;
    const bool ffm = (m_rNode.heuristics & SH_FINDFORCEDMATE) != 0;
    const bool verifying = data.m_bFfmCustom != 0 || data.m_bFfmPreliminaryPass != 0;
    const bool nearKing = data.m_bFfmAddKingAreaCaptures != 0;
    if (m_call.minimal || (ffm && (verifying || !(nearKing || data.FfmType >= 5))))
        return;
    const Square t = BestSafeTargetOfWhitePiece(m_rNode, m_r.reply.to);
    if (t >= 64 || t == m_r.reply.from || !IsBlackOfficer(m_rNode.squares[t]))
        return;
    if (!ffm || data.FfmType >= 5 || (nearKing && KingDistance(t, m_rNode.BlackKingSquare()) <= 3))
        m_r.coarse -= PromotionAdjustedWeight(m_call, m_rNode.squares[t]);
}

// A rook, a queen, or a minor piece on a board without queens and rooks.
void TCaptureScoring::HeavyCapture()
{
    const TChessboard& node = m_rNode;
    const bool ffm = (node.heuristics & SH_FINDFORCEDMATE) != 0;
    const int whiteHeavy = node.whiteQueenCount + node.whiteRookCount;
    const int whiteMinors = node.whiteBishopCount + node.whiteKnightCount;
    if (ffm) {
        // White keeps no promotion for the lost queen, or for its only rook.
        if (m_r.captured == KIND_QUEEN && !Scan(true)) {
            m_r.coarse -= 11;
            return;
        }
        if (m_r.captured == KIND_ROOK && whiteHeavy == 1 && !Scan(false)) {
            m_r.coarse -= node.whitePawnCount > 0 || whiteMinors > 1 ? 7 : 11;
            return;
        }
    }
    // A single heavy white piece.
    if (whiteHeavy == 1) {
        m_r.fine -= ffm ? 6 : 2;
        if (node.whitePawnCount == 0 && whiteMinors <= 1)
            m_r.coarse -= 11;
    } else if (node.blackQueenCount + node.blackRookCount > 0) {
        m_r.fine -= 2;
    }
}

// A pawn; the officer-balance and surrounded-king terms do not follow.
void TCaptureScoring::PawnCapture()
{
    const Square to = m_r.reply.to;
    const int toRank = RankOf(to);
    if (toRank == 6) {
        if (CanWhitePawnPromoteFromSeventh(m_rNode, FileOf(to), false)) {
            if (WhiteHeavyPieces(m_rChild) == 0)
                m_r.fine -= 10;
            else if (m_rChild.whiteQueenCount == 0)
                m_r.fine -= 6;
        }
    } else if (!(m_rNode.stateFlags & SF_LONGTASKMARGIN)) {
        m_r.fine += 3;
    }
    if (m_call.whiteOfficers != 0)
        return;
    if (!m_call.minimal && m_rNode.whitePawnCount != 1 && CanWhiteReachSquare(m_rChild, FileOf(to), toRank))
        return;
    if (m_pass.freestPawn != kNoSquare && toRank == RankOf(m_pass.freestPawn))
        m_r.coarse -= 1;
    else
        m_r.fine -= 1;
}

// Black far ahead in officers: a capture that leaves White no promotion counts twice.
void TCaptureScoring::MaterialScan()
{
    const TChessboard& node = m_rNode;
    const bool asked = (node.stateFlags & SF_SMALLATTACKFORCE) ||
        ((node.heuristics & (SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE)) && m_call.blackOfficers > 3 &&
            GetBlackOfficerMaterial(node) > GetWhiteOfficerMaterial(node));
    if (!asked)
        return;
    m_scan = Scan(false) ? TScan::Found : TScan::NoneFound;
    if (m_scan == TScan::NoneFound)
        m_r.coarse -= m_r.captureWeight;
}

// Near the surrounded king, once per reply whichever step ran the scan.
void TCaptureScoring::SurroundedKing()
{
    const TChessboard& node = m_rNode;
    if (!(node.heuristics & SH_ASSERTBLACKKINGSURROUNDED) || m_call.whiteOfficers > 3 ||
        KingDistance(m_r.reply.to, node.BlackKingSquare()) > 2)
        return;
    if (m_scan == TScan::Untested)
        m_scan = Scan(false) ? TScan::Found : TScan::NoneFound;
    if (m_scan == TScan::NoneFound)
        m_r.coarse -= 5;
}

// A king with room on an open board, when White cannot settle on the square taken.
void TCaptureScoring::FlightSquares()
{
    const TChessboard& node = m_rNode;
    TChessboard& child = m_rChild;
    if (m_call.reduced || !(node.stateFlags & SF_LONGTASKMARGIN) || node.BlackKingEdgeDistance() != 0 ||
        child.BlackKingEdgeDistance() != 0 || (WhiteHeavyPieces(child) > 0 && m_r.captureWeight < 3))
        return;
    uint8_t flights;
    {
        const ScopedEmptySquare lifted(child, child.BlackKingSquare());
        flights = CountBlackKingFlights(child);
    }
    if (flights >= 3 && !CanWhiteOccupySquareSafely(child, FileOf(m_r.reply.to), RankOf(m_r.reply.to)))
        m_r.coarse -= 3;
}

// The first piece met on the file below (file, rank) in `board`, 0 for none.
PieceCode FirstPieceBelow(const TChessboard& board, int file, int rank)
{
    for (int r = rank - 1; r >= 0; --r)
        if (const PieceCode code = board.squares[MakeSquare(file, r)]; code != 0)
            return code;
    return 0;
}

// The pawn replies' last test: a pawn on the second rank that White cannot win, whose promotion
// square a guarded black piece covers. `defended` is the defence test's d when it was tested.
void SaveQueenRookPawnTest(TReplyInHand& r, const bool* defended)
{
    TChessboard& child = *r.child;
    const int file = FileOf(r.reply.to);
    uint8_t attackers[kMaxReachEntries];
    uint8_t n = ListWhiteAttackers(child, file, 1, attackers);
    if (child.heuristics & SH_SWEEPINGWHITEROOK)
        KeepWhiteRookSquares(child, attackers, n);
    uint8_t found = 0;
    if (n > 0 && CheapestPieceSquare(child, n, attackers) != kNoSquare &&
        !FindBlackPieceReaching(child, file, 1, &found) &&
        (n > 1 || KingDistance(child.BlackKingSquare(), r.reply.to) > 1))
        return;  // the pawn is lost
    const bool guarded = defended ? *defended : IsSquareAttackedByBlack(child, file, 1);
    if (!guarded && HasSafeQueenCheckControllingSquare(child, file, 1))
        return;
    uint8_t reaching[kMaxReachEntries];
    const uint8_t m = CollectBlackPiecesReachingMarkPinned(child, file, 0, reaching);
    for (uint8_t i = 0; i < m; ++i) {
        const Square s = reaching[i] & 63;
        if (IsSquareAttackedByBlack(child, FileOf(s), RankOf(s))) {
            r.coarse -= 7;
            return;
        }
    }
}

// The pawn replies, for a pawn that passed the guard.
void ScorePawnAdvance(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const TReplySetup& setup = call.setup;
    const Square from = r.reply.from, to = r.reply.to;
    const int toFile = FileOf(to), toRank = RankOf(to);
    // A path blocked by a white piece or a black pawn.
    if (!setup.pawnListFlag) {
        const PieceCode first = FirstPieceBelow(child, toFile, toRank);
        if (IsWhitePiece(first) || IsBlackPawnCode(first)) {
            if (call.whiteOfficers + call.blackOfficers < 3)
                r.fine += 4;
            return;
        }
    }
    // A long task's listed pawns.
    if (node.stateFlags & SF_LONGTASKMARGIN) {
        if (!call.reduced && setup.pawnListFlag &&
            (setup.listA.HasRankBelow(toRank) || setup.listB.HasRankBelow(toRank)))
            r.fine -= 3;
        else
            r.coarse -= 1;
        if (from - to == 16)
            r.fine -= 1;
        if (toRank == 1) {
            r.fine -= 2;
            if (!call.reduced && node.squares[to - 8] == 0 && IsSquareAttackedByBlack(child, toFile, 1) &&
                IsSquareAttackedByBlack(child, toFile, 0))
                r.coarse -= 4;
        }
        return;
    }
    // The advance.
    r.fine -= toRank <= 2 ? 2 : 1;
    // The second rank.
    if (toRank != 1 || node.squares[to - 8] != 0) {
        if (!call.reduced && TestBlackPawnPromotion(child, toFile, toRank) != kPawnStopped)
            r.fine -= 1;
        return;
    }
    // On the second rank with the promotion square free.
    const bool a = IsSquareAttackedByWhite(child, toFile, 1);
    const bool d = a && IsSquareAttackedByBlack(child, toFile, 1);
    if (!(a && !d)) {
        const bool p = IsSquareAttackedByWhite(child, toFile, 0);
        if (!(p && !IsSquareAttackedByBlack(child, toFile, 0))) {
            r.fine -= node.blackQueenCount > 0 ? 3 : 6;
            if (a || p)
                r.fine += 1;
        }
    }
    // The save-queen-and-rook pawn test.
    if (!call.reduced && (node.heuristics & SH_SAVEQUEENROOK))
        SaveQueenRookPawnTest(r, a ? &d : nullptr);
}

}  // namespace

void ScoreCaptures(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    if (r.captured == 0)
        return;
    TCaptureScoring(call, pass, r).Run();
}

bool ScoreApproachAndPromotion(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    const Square king = node.BlackKingSquare();
    // A piece that comes to stand next to its king.
    if (r.mover != BLACK_KING && KingDistance(to, king) <= 1 && KingDistance(from, king) > 1)
        r.fine += 1;
    const uint8_t kind = r.reply.Promotion();
    if (kind == 0)
        return false;
    // The approach.
    r.fine -= 2;
    // A new piece White takes for nothing ends the stage.
    const int toFile = FileOf(to), toRank = RankOf(to);
    const bool a = !call.reduced && IsSquareAttackedByWhite(child, toFile, toRank);
    if (a && !IsSquareAttackedByBlack(child, toFile, toRank)) {
        if (kind == KIND_QUEEN)
            r.fine -= 1;
        return false;
    }
    const int whiteOfficers = call.whiteOfficers;
    if (kind == KIND_QUEEN) {
        // The coarse term.
        int c = r.coarse - 4;
        if ((node.stateFlags & SF_LONGTASKMARGIN) || whiteOfficers <= 1)
            c -= 2;
        if (node.halfMovesLeft >= 19)
            r.fine -= 2;
        if ((node.heuristics & (SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE)) && !a) {
            c -= 1;
            if (whiteOfficers <= 2)
                c -= 2;
        }
        if (node.heuristics & SH_SAVEQUEENROOK)
            c -= 7;
        r.coarse = static_cast<int16_t>(c);
    } else {
        // The promotion's weight.
        r.coarse -= PromotionAdjustedWeight(call, kind);
        if ((node.heuristics & SH_DONTLETPROMOTEDFIGUREMOVE) && !a)
            r.fine -= 2;
    }
    // The check term is the caller's, after its probe.
    return IsCheckCode(child.whiteKingCheck) && node.halfMovesLeft >= 13 && CountWhiteKingFlights(child) <= 2;
}

void ScoreListedPromotingPawns(const TReplyCall& call, TReplyInHand& r)
{
    const TReplySetup& setup = call.setup;
    if (setup.listA.count == 0 || !setup.codesValid)
        return;
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    for (int i = 0; i < setup.listA.count; ++i) {
        const Square a = setup.listA.squares[i];
        // A promotion of the listed pawn leaves the list.
        if (from == a && RankOf(to) == 0)
            continue;
        const Square s = from == a ? to : a;
        // Whether White reaches the pawn's square, and safely.
        int v = 0;
        if (CanWhiteReachSquare(child, FileOf(s), RankOf(s))) {
            v = 1 + (CanWhiteOccupySquareSafely(child, FileOf(s), RankOf(s)) ? 1 : 0);
            if (v == 1 && setup.fewWhite)
                v = 0;
        }
        // Score against the listed code.
        r.fine += 2 * (v - setup.codes[i]);
        // A piece blocking the pawn's path, or clearing it.
        if (!IsBlackPawnCode(r.mover)) {
            const Square b = s - 8;
            if (node.squares[b] == 0)
                r.fine += 2;
            if (child.squares[b] == 0)
                r.fine -= 2;
        }
    }
}

void ScoreBlackPawnReply(const TReplyCall& call, TReplyInHand& r)
{
    if (r.mover != BLACK_PAWN)
        return;
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    const int toRank = RankOf(to);
    // The guard: the pawn can still reach the first rank in the half-moves left.
    if (toRank >= 1 && toRank + 1 <= child.halfMovesLeft / 2)
        ScorePawnAdvance(call, r);
    // The tail.
    const Square king = node.BlackKingSquare();
    if (KingDistance(from, king) == 1 && KingDistance(to, king) > 1 &&
        !IsSquareAttackedByWhite(child, FileOf(from), RankOf(from))) {
        r.coarse -= 1;
        if (!BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
            r.coarse -= 1;
    }
    const bool quickMode = node.problem && node.problem->m_bQuickModeOff.load(std::memory_order_relaxed) == 0;
    if (from - to == 16 && !call.setup.pawnListFlag && quickMode)
        r.fine += 2;
    if ((node.stateFlags & SF_SAFEMODE) && FileOf(to) == toRank)
        r.coarse -= 1;
    if (node.squares[node.lastMove.to] == WHITE_KING && call.whiteOfficers >= 3 && call.blackOfficers >= 3)
        r.fine += 1;
}
