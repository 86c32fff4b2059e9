#include "heuristics/ordering/black_pawn_census.h"

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/king_lines.h"
#include "board/position_tests.h"
#include "board/reach.h"

namespace {

// A black pawn diagonally above the pawn on s that may capture onto s; looked for below rank 7.
bool HasGuardingBlackPawn(const TChessboard& node, Square s)
{
    if (s >= 48)
        return false;
    const int f = FileOf(s), r = RankOf(s);
    for (int gf : {f - 1, f + 1}) {
        if (gf < 0 || gf > 7)
            continue;
        const Square guard = MakeSquare(gf, r + 1);
        if (IsBlackPawnCode(node.squares[guard]) && !IsBlackMovePinned(node, guard, s))
            return true;
    }
    return false;
}

bool IsAttackedByWhitePawn(const TChessboard& node, Square s)
{
    const int f = FileOf(s), r = RankOf(s);
    if (r <= 1)
        return false;
    for (int pf : {f - 1, f + 1})
        if (pf >= 0 && pf <= 7 && node.squares[MakeSquare(pf, r - 1)] == WHITE_PAWN)
            return true;
    return false;
}

// The black pawn on s may take a white piece diagonally below it (left first).
bool CanPawnCaptureBelow(const TChessboard& node, Square s)
{
    const int f = FileOf(s), r = RankOf(s);
    if (r == 0)
        return false;
    for (int tf : {f - 1, f + 1}) {
        if (tf < 0 || tf > 7)
            continue;
        const Square t = MakeSquare(tf, r - 1);
        if (IsWhitePiece(node.squares[t]) && !IsBlackMovePinned(node, s, t))
            return true;
    }
    return false;
}

// The black pawn on s may push to an empty square below that White does not attack or that Black
// defends, both judged with the pawn lifted.
bool CanPawnPushToSafety(TChessboard& node, Square s)
{
    if (RankOf(s) == 0)
        return false;
    const Square below = s - 8;
    if (node.squares[below] != 0 || IsBlackMovePinned(node, s, below))
        return false;
    const ScopedEmptySquare lifted(node, s);
    return !IsSquareAttackedByWhiteScan(node, FileOf(below), RankOf(below)) ||
        IsSquareAttackedByBlack(node, FileOf(below), RankOf(below));
}

// The black pawn on k is asked without the pin test: it stands on the king's file with an empty
// square below, or diagonally below the king where it may open a capture.
bool IsPawnAskedWithoutPinTest(const TChessboard& node, Square k)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int f = FileOf(k), r = RankOf(k);
    if (f == kf)
        return r > 0 && node.squares[k - 8] == 0;
    if (r != kr - 1 || r == 0)
        return false;
    if (f == kf - 1)
        return kf == 1 || (f > 0 && IsWhitePiece(node.squares[MakeSquare(f - 1, r - 1)]));
    if (f == kf + 1)
        return kf == 6 || (f < 7 && IsWhitePiece(node.squares[MakeSquare(f + 1, r - 1)]));
    return false;
}

// Some other black piece can attack s with its next move.
bool CanBlackDefendNextMove(TChessboard& node, Square s)
{
    for (int k = 0; k < 64; ++k) {
        const PieceCode code = node.squares[k];
        if (k == s || !IsBlackPiece(code))
            continue;
        const int kind = code & KIND_MASK;
        bool ask = true;
        if (kind == KIND_PAWN)
            ask = IsPawnAskedWithoutPinTest(node, static_cast<Square>(k)) ||
                !IsBlackPiecePinned(node, FileOf(k), RankOf(k));
        else if (kind != KIND_KING)
            ask = !IsBlackPiecePinned(node, FileOf(k), RankOf(k));
        if (ask && CanBlackPieceAttackSquareNextMove(node, static_cast<Square>(k), s))
            return true;
    }
    return false;
}

}  // namespace

uint8_t CountAttackedBlackPawns(TChessboard& node, TBlackPawnCensus& census)
{
    census = TBlackPawnCensus{};
    unsigned total = 0;
    const int wkf = node.whiteKingFile, wkr = node.whiteKingRank;
    for (int sq = 0; sq < 64; ++sq) {
        if (!IsBlackPawnCode(node.squares[sq]))
            continue;
        const Square s = static_cast<Square>(sq);
        const int f = FileOf(s), r = RankOf(s);

        // The attackers, the white king among them when it stands next to the pawn.
        uint8_t entries[kMaxReachEntries + 1];
        int j = CollectWhitePiecesReaching(node, f, r, entries);
        const bool kingNext = KingDistance(wkf, wkr, f, r) <= 1;
        if (kingNext)
            entries[j++] = node.WhiteKingSquare();
        total += static_cast<unsigned>(j);

        // Attacked, and can it be won.
        const bool guarded = HasGuardingBlackPawn(node, s);
        if (j > 0) {
            ++census.attacked;
            if (s <= 23)
                ++census.attackedLow;
            bool canWin;
            if (IsAttackedByWhitePawn(node, s))
                canWin = true;
            else if (guarded)
                canWin = false;
            else if (j >= 2)
                canWin = true;
            else
                canWin = BlackKingDistance(node, s) > 1 &&
                    DoesWhiteMoveStopBlackPromotions(node, entries[0] & ReachSquareMask, s);
            if (canWin) {
                ++census.won;
                if (s <= 23) {
                    ++census.wonLow;
                    if (!CanPawnCaptureBelow(node, s) && !CanPawnPushToSafety(node, s) &&
                        !CanBlackDefendNextMove(node, s))
                        ++census.lost;
                }
            }
        }

        // The white king's distances to unguarded pawns.
        const int d = KingDistance(wkf, wkr, f, r);
        if (!guarded) {
            if (d < census.kingReach && BlackKingDistance(node, s) > 1)
                census.kingReach = static_cast<uint8_t>(d);
            if (d < census.kingReachAny)
                census.kingReachAny = static_cast<uint8_t>(d);
        }
    }
    return static_cast<uint8_t>(total > 255 ? 255 : total);
}

bool DoesWhiteMoveStopBlackPromotions(const TChessboard& node, Square from, Square to)
{
    for (int sq = 8; sq < 16; ++sq) {
        const Square p = static_cast<Square>(sq);
        if (p == to || !IsBlackPawnCode(node.squares[p]))
            continue;
        const int f = FileOf(p);
        Square steps[3];
        int n = 0;
        // Judged in the position before White's move: left capture, push, right capture.
        if (f > 0 && IsWhitePiece(node.squares[p - 9]))
            steps[n++] = p - 9;
        if (node.squares[p - 8] == 0)
            steps[n++] = p - 8;
        if (f < 7 && IsWhitePiece(node.squares[p - 7]))
            steps[n++] = p - 7;
        for (int i = 0; i < n; ++i) {
            // White's move on a copy, with counts, king and officer squares kept as PutPiece keeps them.
            TChessboard trial = node;
            const PieceCode mover = trial.squares[from];
            TLiftedPiece taken{}, moved{};
            LiftPieceScoped(taken, trial, to);
            LiftPieceScoped(moved, trial, from);
            PutPiece(trial, to, mover);
            bool promotionFree;
            {
                const ScopedEmptySquare lifted(trial, p);
                promotionFree = !IsSquareAttackedByWhiteScan(trial, FileOf(steps[i]), RankOf(steps[i]));
            }
            if (promotionFree && !IsSquareAttackedByWhite(trial, trial.blackKingFile, trial.blackKingRank))
                return false;
        }
    }
    return true;
}
