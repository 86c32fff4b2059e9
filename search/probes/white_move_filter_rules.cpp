#include "search/probes/white_move_filter_rules.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_escape.h"
#include "board/king_flights.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "problems/chess_problem.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// Room for the reach searches' square lists.
constexpr int kReachRoom = 64;
// CountBlackKingEscapes' mode for a king in check.
constexpr int8_t kEscapesInCheck = -2;
// The most rooks one side can have: two and eight promoted pawns.
constexpr int kMostRooks = 10;

bool BlackPieceReaches(const TChessboard& board, Square square)
{
    uint8_t out[kReachRoom];
    return FindBlackPieceReaching(board, FileOf(square), RankOf(square), out);
}

// The first black pawn from a1 upward; kNoSquare when there is none.
Square FirstBlackPawn(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnCode(board.squares[s]))
            return static_cast<Square>(s);
    return kNoSquare;
}

bool WhitePawnOnSeventh(const TChessboard& b)
{
    for (int s = 48; s < 56; ++s)
        if (b.squares[s] == WHITE_PAWN)
            return true;
    return false;
}

// On the black king's file when that is the a- or h-file, or on its rank when that is the first
// or last rank.
bool OnEdgeLineOfBlackKing(const TChessboard& b, Square s)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    return (FileOf(s) == kf && (kf == 0 || kf == 7)) || (RankOf(s) == kr && (kr == 0 || kr == 7));
}

// The squares strictly between a and c on one line are empty.
bool EmptyBetween(const TChessboard& b, Square a, Square c)
{
    const int df = Sign(FileOf(c) - FileOf(a)), dr = Sign(RankOf(c) - RankOf(a));
    int f = FileOf(a) + df, r = RankOf(a) + dr;
    while (f != FileOf(c) || r != RankOf(c)) {
        if (b.squares[MakeSquare(f, r)] != 0)
            return false;
        f += df;
        r += dr;
    }
    return true;
}

// White's move before Black's last one (the move into the node's parent) took a black queen.
bool PreviousWhiteMoveTookQueen(const TChessboard& node)
{
    const TChessboard* parent = node.parent;
    return parent && parent->parent && parent->parent->squares[parent->lastMove.to] == BLACK_QUEEN;
}

// Filter 1, the rook part: the move is refused.
bool SweepingRookRefuses(TChessboard& node, TChessboard& child, bool probe)
{
    const Square from = child.lastMove.from, to = child.lastMove.to;
    if (node.squares[from] != WHITE_ROOK || RankOf(to) == 0)
        return false;
    if (probe && !OnEdgeLineOfBlackKing(child, from))
        return false;
    if (RankOf(from) != 0 && !OnEdgeLineOfBlackKing(child, from) && OnEdgeLineOfBlackKing(child, to))
        return false;
    if (IsCheckCode(child.blackKingCheck) || FindPinnedBlackPieceAlongRank(child, to))
        return false;
    const PieceCode captured = node.squares[to];
    const Square pawn = FirstBlackPawn(child);
    if (captured == 0 && pawn != kNoSquare && RankOf(pawn) <= RankOf(to)) {
        // Along the black king's rank a rook may still sweep when it keeps its material and
        // threatens mate.
        const bool excused = RankOf(to) == child.blackKingRank && !DoesLastMoveLoseMaterial(child) && probe &&
            PassAndTestMateInOne(child);
        if (!excused)
            return true;
    }
    if (BlackPieceReaches(child, to))
        return true;
    if (KingDistance(to, child.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(child, to))
        return true;
    if (IsBlackPawnCode(captured) && pawn != kNoSquare && RankOf(pawn) <= 1) {
        // A copy, so the thread's node slots stay as the caller left them. Black is not in
        // check here, so the pass is always legal.
        TChessboard passed = child;
        passed.parent = &child;
        if (!MakeBlackNullMove(passed) || !IsMateInOne(passed))
            return true;
    }
    return false;
}

// Filter 1, the switch-off part: a rook sweep is over once an officer falls and the black king
// can still run.
void SwitchOffSweepingRook(TChessboard& node, TChessboard& child, bool arrivalCaptureCounts)
{
    const Square to = child.lastMove.to;
    const PieceCode captured = node.squares[to];
    if (!IsBlackOfficer(captured))
        return;
    const bool rankOk = RankOf(to) != 0 ||
        (node.parent && (to != node.lastMove.to || (arrivalCaptureCounts && node.lastMove.Promotion() == 0)));
    if (rankOk && BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank) &&
        (KingDistance(to, child.BlackKingSquare()) > 1 || IsSquareAttackedByWhite(child, to)) &&
        !BlackPieceReaches(child, to))
        child.heuristics &= ~SH_SWEEPINGWHITEROOK;
}

// Filter 2's limit of black king escapes before the move's own additions.
int SurroundLimit(const TChessboard& child, bool inCheck)
{
    const int wq = child.whiteQueenCount;
    const bool wider = wq > 1 || (child.stateFlags & SF_BAREBLACKKING) ||
        (child.whiteRookCount > 0 && child.BlackKingEdgeDistance() == 0 && (wq > 0 || WhitePawnOnSeventh(child)));
    int limit = inCheck ? 3 : 2;
    if (!inCheck && (child.heuristics & SH_SAVEQUEENROOK) && WhiteOfficers(child) == 1)
        limit = 3;
    if (wider) {
        ++limit;
        if (wq > 2 && WhiteOfficers(child) < 5)
            ++limit;
    }
    return limit;
}

// A White rook can close the black king's rank or file on a square Black does not attack.
bool RookClosesKingLine(const TChessboard& child)
{
    Square rooks[kMostRooks];
    int n = 0;
    if (child.officerSquaresKept) {
        for (int r = 0; r < child.whiteRookCount && r < 2; ++r)
            rooks[n++] = child.whiteRookSquares[r];
    } else {
        for (int s = 0; s < 64 && n < kMostRooks; ++s)
            if (child.squares[s] == WHITE_ROOK)
                rooks[n++] = static_cast<Square>(s);
    }
    const Square king = child.BlackKingSquare();
    for (int r = 0; r < n; ++r) {
        const Square rook = rooks[r];
        const Square meets[2] = {MakeSquare(FileOf(rook), child.blackKingRank),
            MakeSquare(child.blackKingFile, RankOf(rook))};
        // The rook's own square is a white piece's, so it never counts as a meeting square.
        for (const Square s : meets)
            if (s != king && !IsWhitePiece(child.squares[s]) && EmptyBetween(child, rook, s) &&
                EmptyBetween(child, s, king) && !IsSquareAttackedByBlack(child, FileOf(s), RankOf(s)))
                return true;
    }
    return false;
}

// Filter 2, SH_ASSERTBLACKKINGSURROUNDED: the move is refused.
bool SurroundRefuses(TChessboard& node, TChessboard& child)
{
    const uint8_t check = child.blackKingCheck;
    if (check == kDoubleCheck)
        return false;
    const bool inCheck = IsCheckCode(check);
    const Square to = child.lastMove.to;
    const PieceCode captured = node.squares[to];
    const int wq = child.whiteQueenCount, wr = child.whiteRookCount;
    const uint8_t edge = child.BlackKingEdgeDistance();
    int limit = SurroundLimit(child, inCheck);
    limit += (child.lastMove.Promotion() == KIND_QUEEN) + IsBlackOfficer(captured);
    if (child.stateFlags & SF_LONGTASKMARGIN) {
        const int near = KingDistance(child.WhiteKingSquare(), child.BlackKingSquare()) <= 3 ? 1 : 0;
        const auto n = static_cast<uint8_t>(limit);
        if (wq + wr > 0 && WhiteOfficers(child) + near >= 3)
            return BlackKingHasMoreInnerFlightsThan(child, n);
        return BlackKingHasMoreFlightsThan(child, n);
    }
    const bool queenTaken = wq > 0 && child.blackQueenCount == 0 &&
        (captured == BLACK_QUEEN || (IsCheckCode(node.whiteKingCheck) && PreviousWhiteMoveTookQueen(node)));
    if (inCheck) {
        if (CountBlackKingEscapes(child, static_cast<uint8_t>(limit), kEscapesInCheck) <= limit || queenTaken)
            return false;
        if (child.squares[check] != WHITE_QUEEN)
            return true;
        const bool promotedQueenCheck = check == to && RankOf(child.lastMove.from) == 7 && node.parent &&
            node.parent->lastMove.Promotion() == KIND_QUEEN;
        return !promotedQueenCheck && WhiteOfficers(child) + (edge == 0) < 4;
    }
    if (BlackOfficers(child) == 0 && WhiteOfficers(child) >= 3) {
        ++limit;
        if (IsBlackPawnCode(captured))
            ++limit;
    }
    const int heavy = wq + (wr > 0);
    const int8_t promote = heavy >= 2 || (heavy == 1 && CanWhitePawnPromoteOnUnguardedSquare(child)) ? 1 : 0;
    const int escapes = CountBlackKingEscapes(child, static_cast<uint8_t>(limit), promote);
    if (escapes <= limit || queenTaken)
        return false;
    if (limit < 3 && escapes - limit <= 1 && wr > 0 && edge == 1 && RookClosesKingLine(child) &&
        !BlackKingHasCentreFlight(child))
        return false;
    TChessboard lifted = node;
    lifted.squares[node.BlackKingSquare()] = 0;
    if (escapes < CountBlackKingFlights(lifted))
        return false;
    return !(wq > 0 && edge <= 1 && HasHangingPieceNextToBlackKing(child) &&
        CountBlackKingEscapesEdgeHalf(child, static_cast<uint8_t>(limit), promote) <= limit);
}

// Filter 3: a bishop leaves a diagonal of the black king for a square off every such diagonal.
bool BishopLeavesKingDiagonal(const TChessboard& node, const TChessboard& child)
{
    const Square from = child.lastMove.from, to = child.lastMove.to, king = child.BlackKingSquare();
    return node.squares[from] == WHITE_BISHOP && IsSameDiagonal(from, king) && !IsSameDiagonal(to, king);
}

// Filter 4: the tracked figures and promoted pieces; the heuristic bit that refuses the move, or 0.
uint32_t FiguresRefuse(const TChessboard& node, const TChessboard& child, const TThreadAnalysisData& data)
{
    const uint32_t set = child.heuristics;
    if (set & SH_DONTLETFIGUREUNBLOCK) {
        for (int k = 0; k < data.m_ucTrackedFigureCount && k < 8; ++k)
            if (child.blockedFigures[k] != kNoSquare && child.blockedFigures[k] != data.m_aucTrackedFigureSquares[k])
                return SH_DONTLETFIGUREUNBLOCK;
    }
    if (!(child.stateFlags & SF_BLACKPROMOTIONS) || !node.parent)
        return 0;
    const TMove& black = node.lastMove;
    const PieceCode before = node.parent->squares[black.from];
    const bool takesIt = child.lastMove.to == black.to;
    if ((set & SH_DONTLETPROMOTEDQUEENMOVE) && node.squares[black.to] == BLACK_QUEEN && before == BLACK_QUEEN &&
        (!node.problem->m_bPromotedQueen || CameFromBlackPawnUnlessAfterQueenCapture(node, black.to)) && !takesIt)
        return SH_DONTLETPROMOTEDQUEENMOVE;
    const uint8_t kind = before & KIND_MASK;
    if ((set & SH_DONTLETPROMOTEDFIGUREMOVE) && before != 0 && kind != KIND_KING && kind != KIND_PAWN &&
        CameFromBlackPawnUnlessAfterQueenCapture(node, black.to) && !takesIt)
        return SH_DONTLETPROMOTEDFIGUREMOVE;
    return 0;
}

}  // namespace

TWhiteMoveFilterSwitches GenericNodeScreenSwitches(const TThreadAnalysisData& data)
{
    TWhiteMoveFilterSwitches on;
    on.bProbe = data.m_ucQuickerMateNesting != 0;
    on.bFfmCustom = data.FfmWithOtherHeuristics != 0;
    // The king-band flag is the pass marker: it is set only while a king-band pass has added
    // SH_DONTLETKINGOUTOFBAND.
    on.bKingBandStrict = data.m_ucKingBandPass != 0;
    // The figure rules and the officer-loss note run only while the unblock heuristic is in effect.
    on.bFigures = on.bOfficerLoss = data.m_bFigureUnblockEff != 0;
    on.bArrivalCaptureCounts = data.m_bInBlackReplyBuilder == 0;
    return on;
}

TWhiteMoveFilterSwitches RootScreenSwitches(const TThreadAnalysisData& data)
{
    TWhiteMoveFilterSwitches on;
    on.bProbe = data.m_ucQuickerMateNesting != 0;
    on.bFfmCustom = data.m_bFfmCustom != 0;
    on.bKingBandStrict = data.m_bKingBandStrict != 0;
    on.bFigures = data.m_bPromotedStrict != 0;
    on.bOfficerLoss = true;
    on.bArrivalCaptureCounts = true;
    return on;
}

uint32_t WhiteMoveFilterVerdict(TChessboard& node, TChessboard& child, const TWhiteMoveFilterSwitches& on)
{
    const uint32_t set = child.heuristics;
    // Sweeping white rook.
    if ((set & SH_SWEEPINGWHITEROOK) && (BlackOfficers(child) > 0 || WhiteOfficers(child) == 0)) {
        if (SweepingRookRefuses(node, child, on.bProbe))
            return SH_SWEEPINGWHITEROOK;
        SwitchOffSweepingRook(node, child, on.bArrivalCaptureCounts);
    }
    // Black king surrounded.
    if ((set & SH_ASSERTBLACKKINGSURROUNDED) && !((set & SH_FINDFORCEDMATE) && on.bFfmCustom) &&
        SurroundRefuses(node, child))
        return SH_ASSERTBLACKKINGSURROUNDED;
    // Main diagonal while the band is strict.
    const uint32_t band = SH_DONTLEAVEMAINDIAGONAL | SH_DONTLETKINGOUTOFBAND;
    if ((set & band) == band && on.bKingBandStrict && BishopLeavesKingDiagonal(node, child))
        return SH_DONTLEAVEMAINDIAGONAL;
    // Tracked and promoted figures, after a marked Black move.
    if (!node.parent || !(node.lastMove.flags & MOVE_WHITE_MARK))
        return 0;
    if (on.bFigures)
        if (const uint32_t pruned = FiguresRefuse(node, child, *node.analysisData))
            return pruned;
    if (on.bOfficerLoss && (child.heuristics & SH_DONTLOSEANYFIGURES) &&
        IsWhiteOfficer(node.parent->squares[node.lastMove.to]))
        child.stateFlags |= SF_OFFICERLOST;
    return 0;
}
