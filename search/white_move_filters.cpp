#include "search/white_move_filters.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_escape.h"
#include "board/king_flights.h"
#include "board/make_move.h"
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

// Room for the reach searches' square pairs.
constexpr int kReachRoom = 64;
// CountBlackKingEscapes' mode for a king in check.
constexpr int8_t kEscapesInCheck = -2;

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

int WhiteOfficers(const TChessboard& b)
{
    return b.whiteQueenCount + b.whiteRookCount + b.whiteBishopCount + b.whiteKnightCount;
}

int BlackOfficers(const TChessboard& b)
{
    return b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount;
}

bool WhitePawnOnSeventh(const TChessboard& b)
{
    for (int s = 48; s < 56; ++s)
        if (b.squares[s] == WHITE_PAWN)
            return true;
    return false;
}

// White's move before Black's last one (the move into the node's parent) took a black queen.
bool PreviousWhiteMoveTookQueen(const TChessboard& node)
{
    const TChessboard* parent = node.parent;
    return parent && parent->parent && (parent->parent->squares[parent->lastMove.to] & ~0x20) == BLACK_QUEEN;
}

// The squares strictly between a and b, on one rank or file, are empty.
bool EmptyBetween(const TChessboard& b, Square a, Square c)
{
    const int df = (FileOf(c) > FileOf(a)) - (FileOf(c) < FileOf(a));
    const int dr = (RankOf(c) > RankOf(a)) - (RankOf(c) < RankOf(a));
    int f = FileOf(a) + df, r = RankOf(a) + dr;
    while (f != FileOf(c) || r != RankOf(c)) {
        if (b.squares[MakeSquare(f, r)] != 0)
            return false;
        f += df;
        r += dr;
    }
    return true;
}

bool OnEdgeLineOfBlackKing(const TChessboard& b, Square s)
{
    const int kf = b.blackKingFile, kr = b.blackKingRank;
    return (FileOf(s) == kf && (kf == 0 || kf == 7)) || (RankOf(s) == kr && (kr == 0 || kr == 7));
}

bool OnDiagonalThrough(Square s, Square king)
{
    return std::abs(FileOf(s) - FileOf(king)) == std::abs(RankOf(s) - RankOf(king));
}

// Filter 1, SH_SWEEPINGWHITEROOK.
bool PrunedBySweepingRook(TChessboard& node, TChessboard& child, bool probe)
{
    const Square from = child.lastMove.from, to = child.lastMove.to;
    const PieceCode captured = node.squares[to];
    const Square king = child.BlackKingSquare();
    const int kf = child.blackKingFile, kr = child.blackKingRank;
    const bool blackInCheck = IsCheckCode(child.blackKingCheck);
    if (node.squares[from] == WHITE_ROOK && RankOf(to) != 0 && (!probe || OnEdgeLineOfBlackKing(child, from))) {
        const bool ontoEdgeLine =
            RankOf(from) != 0 && !OnEdgeLineOfBlackKing(child, from) && OnEdgeLineOfBlackKing(child, to);
        if (!ontoEdgeLine && !blackInCheck && !FindPinnedBlackPieceAlongRank(child, to)) {
            const Square pawn = FirstBlackPawn(child);
            if (captured == 0 &&
                (RankOf(to) != kr || DoesLastMoveLoseMaterial(child) || !probe || !PassAndTestMateInOne(child)) &&
                pawn != kNoSquare && RankOf(pawn) <= RankOf(to))
                return true;
            if (BlackPieceReaches(child, to))
                return true;
            if (KingDistance(to, king) == 1 && !IsSquareAttackedByWhite(child, FileOf(to), RankOf(to)))
                return true;
            if (IsBlackPawnCode(captured) && pawn != kNoSquare && pawn < 16) {
                TChessboard& passed = NextNodeSlot(child);
                if (MakeBlackNullMove(passed) && !IsMateInOne(passed))
                    return true;
            }
        }
    }
    // A rook sweep is over once an officer falls and the black king can still run.
    const TThreadAnalysisData& data = *node.analysisData;
    if (IsOfficer(captured) &&
        (RankOf(to) != 0 ||
            (node.parent &&
                (to != node.lastMove.to || (!data.m_bInBlackReplyBuilder && node.lastMove.Promotion() == 0)))) &&
        BlackKingHasFlight(child, kf, kr) &&
        (KingDistance(to, king) > 1 || IsSquareAttackedByWhite(child, FileOf(to), RankOf(to))) &&
        !BlackPieceReaches(child, to))
        child.heuristics &= ~SH_SWEEPINGWHITEROOK;
    return false;
}

// The flights test of filter 2 under state bit 2.
bool TooManyFlights(TChessboard& child, int k)
{
    const int wq = child.whiteQueenCount, wr = child.whiteRookCount;
    const int near = KingDistance(child.WhiteKingSquare(), child.BlackKingSquare()) <= 3 ? 1 : 0;
    if (wr + wq == 0 || WhiteOfficers(child) + near < 3)
        return BlackKingHasMoreFlightsThan(child, static_cast<uint8_t>(k));
    return BlackKingHasMoreInnerFlightsThan(child, static_cast<uint8_t>(k));
}

// A White rook can close the black king's rank or file on a square Black does not attack.
bool RookCanCloseKingLine(TChessboard& child)
{
    Square rooks[10];
    int n = 0;
    if (child.officerSquaresKept) {
        for (int r = 0; r < child.whiteRookCount && r < 2; ++r)
            rooks[n++] = child.whiteRookSquares[r];
    } else {
        for (int s = 0; s < 64 && n < 10; ++s)
            if (child.squares[s] == WHITE_ROOK)
                rooks[n++] = static_cast<Square>(s);
    }
    const Square king = child.BlackKingSquare();
    for (int r = 0; r < n; ++r) {
        const Square rook = rooks[r];
        const Square tries[2] = {MakeSquare(FileOf(rook), child.blackKingRank),
            MakeSquare(child.blackKingFile, RankOf(rook))};
        for (const Square s : tries) {
            if (s == rook || s == king || IsWhitePiece(child.squares[s]))
                continue;
            if (!EmptyBetween(child, rook, s) || !EmptyBetween(child, s, king))
                continue;
            if (IsSquareAttackedByBlack(child, FileOf(s), RankOf(s)))
                continue;
            return true;
        }
    }
    return false;
}

// Filter 2, SH_ASSERTBLACKKINGSURROUNDED.
bool PrunedByKingSurrounded(TChessboard& node, TChessboard& child)
{
    const uint8_t check = child.blackKingCheck;
    if (check == kDoubleCheck)
        return false;
    const Square to = child.lastMove.to;
    const PieceCode captured = node.squares[to];
    const int wq = child.whiteQueenCount, bq = child.blackQueenCount, wr = child.whiteRookCount;
    const int officers = WhiteOfficers(child);
    const uint8_t edge = child.BlackKingEdgeDistance();
    const bool longMargin = (child.stateFlags & SF_LONGTASKMARGIN) != 0;
    const bool stronger =
        (child.stateFlags & SF_BAREBLACKKING) || (wr > 0 && edge == 0 && (wq == 1 || WhitePawnOnSeventh(child)));
    const bool queenTaken =
        (captured & ~0x20) == BLACK_QUEEN || (IsCheckCode(node.whiteKingCheck) && PreviousWhiteMoveTookQueen(node));
    const int bonus = (child.lastMove.Promotion() == KIND_QUEEN) + IsOfficer(captured);
    if (!IsCheckCode(check)) {
        int k = (child.heuristics & SH_SAVEQUEENROOK) && officers == 1 ? 3 : 2;
        if (wq > 1 || stronger) {
            ++k;
            if (wq >= 3 && officers < 5)
                ++k;
        }
        k += bonus;
        if (longMargin)
            return TooManyFlights(child, k);
        if (BlackOfficers(child) == 0 && officers >= 3) {
            ++k;
            if (IsBlackPawnCode(captured))
                ++k;
        }
        const int heavy = (wr > 0) + wq;
        const int8_t g = heavy >= 2 || (heavy == 1 && CanWhitePawnPromoteOnUnguardedSquare(child)) ? 1 : 0;
        const int e = CountBlackKingEscapes(child, static_cast<uint8_t>(k), g);
        if (e <= k)
            return false;
        if (wq > 0 && bq == 0 && queenTaken)
            return false;
        if (k < 3 && e - k <= 1 && wr > 0 && edge == 1 && RookCanCloseKingLine(child) &&
            !BlackKingHasCentreFlight(child))
            return false;
        TChessboard lifted = node;
        lifted.squares[node.BlackKingSquare()] = 0;
        const int f = CountBlackKingFlights(lifted);
        if (e < f)
            return false;
        return !(wq > 0 && edge <= 1 && HasHangingPieceNextToBlackKing(child) &&
            k >= CountBlackKingEscapesEdgeHalf(child, static_cast<uint8_t>(k), g));
    }
    int k = 3;
    if (wq >= 2 || stronger)
        k = wq >= 3 && officers < 5 ? 5 : 4;
    k += bonus;
    if (longMargin)
        return TooManyFlights(child, k);
    if (CountBlackKingEscapes(child, static_cast<uint8_t>(k), kEscapesInCheck) <= k)
        return false;
    if (wq > 0 && bq == 0 && queenTaken)
        return false;
    if (child.squares[check] == WHITE_QUEEN) {
        if (check == to && RankOf(child.lastMove.from) == 7 && node.parent &&
            node.parent->lastMove.Promotion() == KIND_QUEEN)
            return false;
        if (officers + (edge == 0) >= 4)
            return false;
    }
    return true;
}

// Filter 3: a bishop leaves a diagonal of the black king for a square off every such diagonal.
bool PrunedByMainDiagonal(const TChessboard& node, const TChessboard& child)
{
    const Square from = child.lastMove.from, to = child.lastMove.to;
    const Square king = child.BlackKingSquare();
    return node.squares[from] == WHITE_BISHOP && OnDiagonalThrough(from, king) && !OnDiagonalThrough(to, king);
}

// Filter 4: the tracked figures and promoted pieces.
uint32_t PrunedByTrackedFigures(const TChessboard& node, const TChessboard& child, const TThreadAnalysisData& data)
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

uint32_t FilterWhiteMove(TChessboard& node, TChessboard& child)
{
    if (node.relaxationStage != 1 || !(child.heuristics & kFilteredHeuristics))
        return 0;
    const TThreadAnalysisData& data = *node.analysisData;
    const bool probe = data.m_ucQuickerMateNesting != 0;
    // 1. Sweeping white rook.
    if ((child.heuristics & SH_SWEEPINGWHITEROOK) && (BlackOfficers(child) > 0 || WhiteOfficers(child) == 0) &&
        PrunedBySweepingRook(node, child, probe))
        return SH_SWEEPINGWHITEROOK;
    // 2. Black king surrounded.
    if ((child.heuristics & SH_ASSERTBLACKKINGSURROUNDED) &&
        !((child.heuristics & SH_FINDFORCEDMATE) && data.FfmWithOtherHeuristics != 0) &&
        PrunedByKingSurrounded(node, child))
        return SH_ASSERTBLACKKINGSURROUNDED;
    // 3. Main diagonal in the king-band pass.
    const uint32_t band = SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL;
    if ((child.heuristics & band) == band && data.m_ucKingBandPass && PrunedByMainDiagonal(node, child))
        return SH_DONTLEAVEMAINDIAGONAL;
    // 4 and 5 only after a marked black move.
    if (!(node.lastMove.flags & MOVE_WHITE_MARK) || !data.m_bFigureUnblockEff)
        return 0;
    if (const uint32_t pruned = PrunedByTrackedFigures(node, child, data))
        return pruned;
    if ((child.heuristics & SH_DONTLOSEANYFIGURES) && node.parent) {
        const PieceCode taken = node.parent->squares[node.lastMove.to];
        if (IsWhitePiece(taken) && IsOfficer(taken))
            child.stateFlags |= SF_OFFICERLOST;
    }
    return 0;
}
