#include "heuristics/position/checking_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/entering.h"
#include "board/line_helpers.h"
#include "board/movegen.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "board/side.h"

namespace {

// The rank index as the black side's telling counts it: the white side turns the board over.
template <bool White>
constexpr int Rel(int rank)
{
    return White ? 7 - rank : rank;
}

template <bool White>
constexpr bool IsOwnPawn(PieceCode c)
{
    return White ? c == WHITE_PAWN : IsBlackPawnCode(c);
}

bool Aligned(int f1, int r1, int f2, int r2)
{
    const int df = f2 - f1, dr = r2 - r1;
    return (df != 0 || dr != 0) && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr));
}

// Every square strictly between two aligned squares is empty.
bool Clear(const TChessboard& node, int f1, int r1, int f2, int r2)
{
    const int sf = Sign(f2 - f1), sr = Sign(r2 - r1);
    for (int f = f1 + sf, r = r1 + sr; !(f == f2 && r == r2); f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)])
            return false;
    return true;
}

// The first piece met stepping from (file, rank) by (sf, sr) carries every bit of the mask.
bool RayHits(const TChessboard& node, int file, int rank, int sf, int sr, uint8_t mask)
{
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (const PieceCode c = node.squares[MakeSquare(f, r)])
            return (c & mask) == mask;
    return false;
}

template <bool White>
bool PinnedWithSquareVacated(TChessboard& node, Square from, Square to, Square vacated)
{
    return White ? IsWhitePinnedWithSquareVacated(node, FileOf(from), RankOf(from), FileOf(to), RankOf(to), vacated)
                 : IsBlackPinnedWithSquareVacated(node, FileOf(from), RankOf(from), FileOf(to), RankOf(to), vacated);
}

// The node's last move was the enemy pawn's double step; answers the pawn's square, else 255.
template <bool White>
Square EnemyDoubleStep(const TChessboard& node)
{
    using S = SideTraits<White>;
    const TMove& last = node.lastMove;
    if (!node.parent || last.to >= 64 || last.from >= 64)
        return kNoSquare;
    const int step = White ? last.from - last.to : last.to - last.from;
    if (step != 16 || RankOf(last.to) != S::kEnPassantRank || node.squares[last.to] != S::kEnemyPawn)
        return kNoSquare;
    return last.to;
}

// The piece on `from` of the side to move, stepping onto (tf, tr), gives check from there (a pawn
// reaching the last rank counted as a queen or a knight). `from` is taken off for the line walk.
template <bool White>
bool ChecksFrom(TChessboard& node, Square from, int tf, int tr)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const int df = std::abs(kf - tf), dr = std::abs(kr - tr);
    uint8_t kind = node.squares[from] & KIND_MASK;
    if (kind == KIND_PAWN && tr == S::kLastRank)
        kind = KIND_QUEEN | KIND_KNIGHT;  // a promotion: any piece may come
    if (kind == KIND_PAWN)
        return df == 1 && kr == tr + S::kForward;
    if ((kind & KIND_KNIGHT) && df * dr == 2)
        return true;
    const bool lines = (kind & KIND_ROOK) && (df == 0 || dr == 0);
    const bool diagonals = (kind & KIND_BISHOP) && df == dr;
    if (!(lines || diagonals) || (df == 0 && dr == 0))
        return false;
    ScopedEmptySquare lifted(node, from);
    return Clear(node, tf, tr, kf, kr);
}

// The piece on (file, rank) of the side to move stands on an open line to the enemy king and the
// first piece behind it is its own line piece of that line's kind: moving off the line checks.
// Answers the step from the king towards the piece, or {0, 0}.
template <bool White>
bool MasksOwnLinePiece(const TChessboard& node, int file, int rank, int& sf, int& sr)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    if (!Aligned(kf, kr, file, rank) || !Clear(node, kf, kr, file, rank))
        return false;
    sf = Sign(file - kf);
    sr = Sign(rank - kr);
    return RayHits(node, file, rank, sf, sr, sf == 0 || sr == 0 ? S::kOrthogonalMask : S::kDiagonalMask);
}

// The capture or interposition from `from` onto (tf, tr) of a side in check gives check: directly
// from the target, or by leaving a line (the ray test alone, no legality test).
template <bool White>
bool AnswerChecks(TChessboard& node, Square from, int tf, int tr)
{
    int sf = 0, sr = 0;
    return ChecksFrom<White>(node, from, tf, tr) || MasksOwnLinePiece<White>(node, FileOf(from), RankOf(from), sf, sr);
}

// A bishop or rook of the side to move on `piece` reaching the square x on a line of the enemy
// king gives check there; x must lie off the piece's own square and the king's.
template <bool White>
bool CrossingChecks(const TChessboard& node, Square piece, int xf, int xr)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    if (!IsOnBoard(xf, xr))
        return false;
    const Square x = MakeSquare(xf, xr);
    if (x == piece || (xf == kf && xr == kr) || (node.squares[x] & S::kOwn))
        return false;
    return Clear(node, FileOf(piece), RankOf(piece), xf, xr) && Clear(node, xf, xr, kf, kr) &&
        !S::MovePinned(node, piece, x);
}

// A line piece on the enemy king's line with exactly one piece between, an enemy one, takes it
// with check.
template <bool White>
bool CaptureOnLineChecks(const TChessboard& node, Square piece)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const int sf = Sign(kf - FileOf(piece)), sr = Sign(kr - RankOf(piece));
    Square between = kNoSquare;
    for (int f = FileOf(piece) + sf, r = RankOf(piece) + sr; !(f == kf && r == kr); f += sf, r += sr) {
        if (!node.squares[MakeSquare(f, r)])
            continue;
        if (between != kNoSquare)
            return false;
        between = MakeSquare(f, r);
    }
    return between != kNoSquare && (node.squares[between] & S::kEnemy) && !S::MovePinned(node, piece, between);
}

// A pawn one step from promotion: a queen or knight on the promotion square checks.
template <bool White>
bool PromotionChecks(TChessboard& node, Square pawn)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const int kingRank = Rel<White>(kr);
    const int f = FileOf(pawn), r = RankOf(pawn) + S::kForward;
    auto checks = [&](int tf) {
        const Square to = MakeSquare(tf, r);
        if (S::MovePinned(node, pawn, to))
            return false;
        if ((kingRank == 1 || kingRank == 2) && std::abs(tf - kf) * kingRank == 2)
            return true;
        if (!Aligned(tf, r, kf, kr))
            return false;
        // The walk may pass the pawn's own square.
        ScopedEmptySquare lifted(node, pawn);
        return Clear(node, tf, r, kf, kr);
    };
    if (node.squares[MakeSquare(f, r)] == 0 && checks(f))
        return true;
    for (int tf : {f - 1, f + 1}) {
        if (tf < 0 || tf > 7)
            continue;
        const PieceCode c = node.squares[MakeSquare(tf, r)];
        if ((c & S::kEnemy) && (c & KIND_MASK) != KIND_KING && checks(tf))
            return true;
    }
    return false;
}

// Castling with check by the rook.
template <bool White>
bool CastlingChecks(TChessboard& node)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const int home = S::kHome;
    if (kr == home) {
        if (Clear(node, 4, home, kf, kr))
            return CanCastle(node, White, true) || CanCastle(node, White, false);
        return false;
    }
    if (kf == 3 && Clear(node, kf, kr, 3, home) && node.squares[MakeSquare(3, home)] == 0)
        return CanCastle(node, White, false);
    if (kf == 5 && Clear(node, kf, kr, 5, home) && node.squares[MakeSquare(5, home)] == 0)
        return CanCastle(node, White, true);
    return false;
}

}  // namespace

template <bool White>
bool QueenHasCheckingMove(TChessboard& node, Square queen)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    for (int sf = -1; sf <= 1; ++sf) {
        for (int sr = -1; sr <= 1; ++sr) {
            if (sf == 0 && sr == 0)
                continue;
            for (int f = FileOf(queen) + sf, r = RankOf(queen) + sr; IsOnBoard(f, r); f += sf, r += sr) {
                const PieceCode c = node.squares[MakeSquare(f, r)];
                if ((c & S::kOwn) || (f == kf && r == kr))
                    break;
                if (Aligned(f, r, kf, kr) && Clear(node, f, r, kf, kr) && !S::MovePinned(node, queen, MakeSquare(f, r)))
                    return true;
                if (c)
                    break;
            }
        }
    }
    return false;
}

template <bool White>
bool DoesEnPassantGiveCheck(TChessboard& node, int file, int rank)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const Square taken = node.lastMove.to;
    if (taken >= 64)
        return false;
    const int wf = FileOf(taken), wr = RankOf(taken);
    const int lr = wr + S::kForward;
    // The king on the pawns' rank: both pawns leave it.
    if (kr == rank) {
        ScopedEmptySquare lifted(node, taken);
        if (Clear(node, kf, kr, file, rank) && RayHits(node, file, rank, Sign(file - kf), 0, S::kOrthogonalMask))
            return true;
    } else if (kf == file) {
        // The king on the capturing pawn's file.
        if (Clear(node, kf, kr, file, rank) && RayHits(node, file, rank, 0, Sign(rank - kr), S::kOrthogonalMask))
            return true;
    } else if (std::abs(kf - file) == std::abs(kr - rank)) {
        // The capturing pawn on the king's diagonal; it lands on the landing square.
        const Square landing = MakeSquare(wf, lr);
        const PieceCode saved = node.squares[landing];
        node.squares[landing] = S::kPawn;
        const bool opens = Clear(node, kf, kr, file, rank) &&
            RayHits(node, file, rank, Sign(file - kf), Sign(rank - kr), S::kDiagonalMask);
        node.squares[landing] = saved;
        if (opens)
            return true;
    }
    // The taken pawn on the king's diagonal; the squares between are not looked at.
    return std::abs(kf - wf) == std::abs(kr - wr) && kf != wf &&
        RayHits(node, wf, wr, Sign(wf - kf), Sign(wr - kr), S::kDiagonalMask);
}

template <bool White>
bool HasPawnCheckBesideKing(TChessboard& node)
{
    using S = SideTraits<White>;
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const int kingRank = Rel<White>(kr);
    constexpr int up = -S::kForward;  // towards the side's own back rank
    if (kingRank <= 4) {
        const int sr = kr + up, pr = sr + up;
        for (int sf : {kf - 1, kf + 1}) {
            if (sf < 0 || sf > 7)
                continue;
            const Square s = MakeSquare(sf, sr);
            const PieceCode c = node.squares[s];
            if (c & S::kEnemy) {
                for (int pf : {sf - 1, sf + 1}) {
                    const Square p = MakeSquare(pf, pr);
                    if (pf >= 0 && pf <= 7 && IsOwnPawn<White>(node.squares[p]) && !S::MovePinned(node, p, s))
                        return true;
                }
            } else if (c == 0) {
                const Square p = MakeSquare(sf, pr);
                if (IsOwnPawn<White>(node.squares[p])) {
                    if (!S::MovePinned(node, p, s))
                        return true;
                } else if (node.squares[p] == 0 && kingRank == 3) {
                    const Square p2 = MakeSquare(sf, pr + up);
                    if (IsOwnPawn<White>(node.squares[p2]) && !S::MovePinned(node, p2, s))
                        return true;
                }
            }
        }
    }

    return false;
}

template <bool White>
bool HasCheckingMoveFast(TChessboard& node)
{
    using S = SideTraits<White>;
    if (IsCheckCode(S::KingCheck(node)))
        return HasCheckingEvasion<White>(node);
    const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
    const int kingRank = Rel<White>(kr);

    // Pawn checks beside the king.
    if (HasPawnCheckBesideKing<White>(node))
        return true;

    // The pawn that takes en passant checks from its landing square.
    const Square doubled = EnemyDoubleStep<White>(node);
    if (doubled != kNoSquare && kingRank == 1 && std::abs(FileOf(doubled) - kf) == 1) {
        const Square landing = MakeSquare(FileOf(doubled), RankOf(doubled) + S::kForward);
        for (int pf : {FileOf(doubled) - 1, FileOf(doubled) + 1}) {
            const Square p = MakeSquare(pf, RankOf(doubled));
            if (pf >= 0 && pf <= 7 && IsOwnPawn<White>(node.squares[p]) &&
                !PinnedWithSquareVacated<White>(node, p, landing, doubled))
                return true;
        }
    }

    // Every piece of the side, square by square.
    for (int s = 0; s < 64; ++s) {
        const Square sq = static_cast<Square>(s);
        const PieceCode c = node.squares[sq];
        if (!(c & S::kOwn))
            continue;
        const int f = FileOf(sq), r = RankOf(sq);
        const uint8_t kind = c & KIND_MASK;
        switch (kind) {
        case KIND_PAWN:
            if (Rel<White>(r) == 1 && PromotionChecks<White>(node, sq))
                return true;
            break;
        case KIND_BISHOP:
            if (std::abs(kf - f) == std::abs(kr - r)) {
                if (CaptureOnLineChecks<White>(node, sq))
                    return true;
            } else if (((kf - f) + (kr - r)) % 2 == 0) {
                // Where the piece's diagonals cross the king's.
                const int a = f - r, b = kf + kr, c2 = f + r, d = kf - kr;
                if (CrossingChecks<White>(node, sq, (a + b) / 2, (b - a) / 2) ||
                    CrossingChecks<White>(node, sq, (c2 + d) / 2, (c2 - d) / 2))
                    return true;
            }
            break;
        case KIND_ROOK:
            if (f == kf || r == kr) {
                if (CaptureOnLineChecks<White>(node, sq))
                    return true;
            } else if (CrossingChecks<White>(node, sq, f, kr) || CrossingChecks<White>(node, sq, kf, r)) {
                return true;
            }
            break;
        case KIND_QUEEN:
            if (QueenHasCheckingMove<White>(node, sq))
                return true;
            break;
        case KIND_KNIGHT:
            for (const uint8_t j : KnightJumpTable[MakeSquare(kf, kr)].squares)
                if (std::abs(FileOf(j) - f) * std::abs(RankOf(j) - r) == 2)
                    return true;
            break;
        default: break;
        }
        // A piece that masks its own line piece checks by leaving the line.
        int sf = 0, sr = 0;
        if (kind != KIND_QUEEN && MasksOwnLinePiece<White>(node, f, r, sf, sr) &&
            CanPieceMoveOffLine<White>(node, f, r, sf, sr))
            return true;
        // En passant beside the pawn that has just made its double step.
        if (kind == KIND_PAWN && doubled != kNoSquare && RankOf(doubled) == r && std::abs(FileOf(doubled) - f) == 1 &&
            DoesEnPassantGiveCheck<White>(node, f, r) &&
            !PinnedWithSquareVacated<White>(node, sq, MakeSquare(FileOf(doubled), r + S::kForward), doubled))
            return true;
        if (kind == KIND_KING && sq == MakeSquare(4, S::kHome) && CastlingChecks<White>(node))
            return true;
    }
    return false;
}

template <bool White>
bool HasCheckingEvasion(TChessboard& node)
{
    using S = SideTraits<White>;
    const uint8_t checker = S::KingCheck(node);
    const int ownKf = S::KingFile(node), ownKr = S::KingRank(node);
    if (checker < 64) {
        const int cf = FileOf(checker), cr = RankOf(checker);
        // Captures of the checker, the king first.
        uint8_t capturers[kMaxReachEntries];
        const uint8_t n = White ? CollectWhitePiecesAndKingReaching(node, cf, cr, capturers)
                                : CollectBlackPiecesAndKingReaching(node, cf, cr, capturers);
        for (uint8_t i = 0; i < n; ++i)
            if (AnswerChecks<White>(node, capturers[i] & ReachSquareMask, cf, cr))
                return true;
        // En passant taking the checker, the pawn that has just made its double step.
        const Square doubled = EnemyDoubleStep<White>(node);
        if (doubled == checker) {
            const int wf = FileOf(doubled), wr = RankOf(doubled);
            const Square landing = MakeSquare(wf, wr + S::kForward);
            for (int pf : {wf - 1, wf + 1}) {
                const Square p = MakeSquare(pf, wr);
                if (pf < 0 || pf > 7 || !IsOwnPawn<White>(node.squares[p]) ||
                    PinnedWithSquareVacated<White>(node, p, landing, doubled))
                    continue;
                const int kf = S::EnemyKingFile(node), kr = S::EnemyKingRank(node);
                if ((Rel<White>(kr) == 1 && std::abs(kf - wf) == 1) || DoesEnPassantGiveCheck<White>(node, pf, wr))
                    return true;
            }
        }
        // Interpositions against a line piece, from the king's side.
        const uint8_t kind = node.squares[checker] & KIND_MASK;
        if (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN) {
            const int sf = Sign(cf - ownKf), sr = Sign(cr - ownKr);
            for (int f = ownKf + sf, r = ownKr + sr; !(f == cf && r == cr); f += sf, r += sr) {
                TFileRank movers[kMaxEnteringPieces];
                const uint8_t m = White ? CollectWhitePiecesEntering(node, f, r, movers)
                                        : CollectBlackPiecesEntering(node, f, r, movers);
                for (uint8_t i = 0; i < m; ++i)
                    if (AnswerChecks<White>(node, MakeSquare(movers[i].file, movers[i].rank), f, r))
                        return true;
            }
        }
    }
    // A king step off the line between the two kings opens it for a line piece behind the king.
    int sf = 0, sr = 0;
    return MasksOwnLinePiece<White>(node, ownKf, ownKr, sf, sr) &&
        CanPieceMoveOffLine<White>(node, ownKf, ownKr, sf, sr);
}

template bool HasPawnCheckBesideKing<false>(TChessboard&);
template bool HasPawnCheckBesideKing<true>(TChessboard&);
template bool HasCheckingMoveFast<false>(TChessboard&);
template bool HasCheckingMoveFast<true>(TChessboard&);
template bool QueenHasCheckingMove<false>(TChessboard&, Square);
template bool QueenHasCheckingMove<true>(TChessboard&, Square);
template bool DoesEnPassantGiveCheck<false>(TChessboard&, int, int);
template bool DoesEnPassantGiveCheck<true>(TChessboard&, int, int);
template bool HasCheckingEvasion<false>(TChessboard&);
template bool HasCheckingEvasion<true>(TChessboard&);
