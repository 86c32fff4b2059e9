#include "heuristics/verdicts/check_defence.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/checks.h"
#include "board/entering.h"
#include "board/king_route_tests.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"

namespace {

// The squares strictly between the two on one rank, file or diagonal are empty; false when the
// squares share no line.
bool IsLineClearBetween(const TChessboard& node, Square a, Square b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if (a == b || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(b) || r != RankOf(b); f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

}  // namespace

bool CanWhiteBlockOrCaptureChecker(TChessboard& node)
{
    // Double check: only the king could answer.
    if (!IsCheckCode(node.whiteKingCheck) || node.whiteKingCheck == kDoubleCheck)
        return false;
    const Square checker = node.whiteKingCheck;
    const int cf = FileOf(checker), cr = RankOf(checker);
    // A capture of the checker that leaves no line to the king open.
    TFileRank pairs[16];
    uint64_t count = 0;
    FindWhiteAttackers(node, cf, cr, pairs, count);
    for (uint64_t i = 0; i < count; ++i)
        if (!IsWhiteMovePinned(node, MakeSquare(pairs[i].file, pairs[i].rank), checker))
            return true;
    // A piece put between the king and a line checker.
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const int df = cf - kf, dr = cr - kr;
    const bool diagonal = std::abs(df) == std::abs(dr);
    const bool straight = (df == 0 || dr == 0) && (std::abs(df) > 1 || std::abs(dr) > 1);
    if (diagonal || straight) {
        const int sf = Sign(df), sr = Sign(dr);
        TFileRank found[1];
        for (int f = kf + sf, r = kr + sr; f != cf || r != cr; f += sf, r += sr)
            if (FindWhitePieceEntering(node, f, r, found))
                return true;
    }
    // En passant on a pawn that has just stepped twice to give check.
    if (cr == 4 && node.squares[checker] == BLACK_PAWN && node.lastMove.to == checker &&
        node.lastMove.from == MakeSquare(cf, 6)) {
        const Square target = MakeSquare(cf, 5);
        for (const int pf : {cf - 1, cf + 1})
            if (pf >= 0 && pf <= 7 && node.squares[MakeSquare(pf, 4)] == WHITE_PAWN &&
                !IsWhiteMovePinned(node, MakeSquare(pf, 4), target))
                return true;
    }
    return false;
}

template <bool BlackReachTest>
bool CanWhiteQueenReachSquareSafelyAs(TChessboard& node, int file, int rank)
{
    // The only queen's square.
    if (node.whiteQueenCount != 1)
        return false;
    Square queen = node.officerSquaresKept ? node.whiteQueenSquare : kNoSquare;
    if (!node.officerSquaresKept) {
        for (Square s = 0; s < 64 && queen == kNoSquare; ++s)
            if (node.squares[s] == WHITE_QUEEN)
                queen = s;
        node.whiteQueenSquare = queen;
    }
    if (queen >= 64)
        return false;
    // White's legal checking moves; only the queen's count, in list order.
    TMove moves[kMaxMoves];
    uint8_t count = GenerateWhiteCheckingMoves(node, moves);
    count = FilterLegalWhiteMoves(node, moves, count);
    const Square target = MakeSquare(file, rank);
    const Square king = node.BlackKingSquare();
    uint8_t found = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        if (move.from != queen)
            continue;
        // Straight onto the target: the first such move decides.
        if (move.to == target) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, move) == kMoveRefused || FindBlackPieceReaching(child, file, rank, &found))
                return false;
            return KingDistance(target, child.BlackKingSquare()) > 1 ||
                FindWhitePieceOrKingReachingMarkPinned(child, file, rank, &found);
        }
        // A check from M with a clear line on to the target.
        const Square m = move.to;
        if (!IsLineClearBetween(node, m, king) || !IsLineClearBetween(node, m, target) ||
            IsWhiteMovePinned(node, queen, m))
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused || FindBlackPieceReaching(child, FileOf(m), RankOf(m), &found))
            continue;
        const Square childKing = child.BlackKingSquare();
        if (KingDistance(m, childKing) <= 1 &&
            !FindWhitePieceOrKingReachingMarkPinned(child, FileOf(m), RankOf(m), &found))
            continue;
        if (BlackReachTest && FindBlackPieceOrKingReaching(child, file, rank, &found))
            continue;
        const int distance = KingDistance(target, childKing);
        if (distance > 2 ||
            (distance == 2 && IsKingPassCoveredByWhite(child, file, rank, FileOf(childKing), RankOf(childKing))))
            return true;
    }
    // No queen move qualifies.
    return false;
}

template bool CanWhiteQueenReachSquareSafelyAs<true>(TChessboard&, int, int);
