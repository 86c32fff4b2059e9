/*
 * Lists the moves that check the enemy king, written once as templates for both colours.
 * CheckingMovesFrom first writes the direct checks of the piece on a square, then DiscoveredChecks
 * appends the moves that open a line from a piece behind it; a queen has direct checks alone. Most
 * of these helpers work backward from the enemy king to the few squares that matter instead of
 * trying each move. The lists are candidates: an own king left in check has to be found by the
 * caller, as Analyse in check_analyses.cpp does.
 */
#include "board/checks.h"

#include <cstdlib>

#include "board/directions.h"
#include "board/movegen.h"
#include "board/side.h"

namespace {

template <bool White>
using Side = SideTraits<White>;

inline bool IsEmpty(const TChessboard& b, int f, int r) { return b.squares[MakeSquare(f, r)] == 0; }

// Every square strictly between the two is empty; `vacated` counts as empty.
bool PathClear(const TChessboard& b, int f1, int r1, int f2, int r2, Square vacated = kNoSquare)
{
    // The two squares must share a rank, file or diagonal, since the loop ends only on reaching
    // the second one; otherwise it would run off the board. From e1 to e4 it reads e2 and e3.
    // Neighbouring squares give true without a read.
    const int sf = Sign(f2 - f1), sr = Sign(r2 - r1);
    for (int f = f1 + sf, r = r1 + sr; !(f == f2 && r == r2); f += sf, r += sr) {
        const Square s = MakeSquare(f, r);
        if (s != vacated && b.squares[s])
            return false;
    }
    return true;
}

// The last move was the enemy pawn's double step onto (file, rank).
template <bool White>
bool EnemyDoubleStepOnto(const TChessboard& b, int file, int rank)
{
    // The pawn on the square is tested first, so the move history is asked only where en passant
    // is possible at all.
    return b.squares[MakeSquare(file, rank)] == Side<White>::kEnemyPawn &&
        WasDoubleStepOnto(b, MakeSquare(file, rank), !White);
}

template <bool White>
uint8_t KingDiscoveryMoves(const TChessboard& b, int file, int rank, TMove* out)
{
    using S = Side<White>;
    // Assumes an own line piece behind the king with a clear line to the enemy king; nothing here
    // tests that. A step counts when it leaves this line.
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    const bool orthogonal = file == kf || rank == kr;
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    for (const auto& s : kKingSteps) {
        const int f = file + s[0], r = rank + s[1];
        if (!IsOnBoard(f, r) || (b.squares[MakeSquare(f, r)] & S::kOwn))
            continue;
        if (orthogonal ? (f == kf || r == kr) : IsSameDiagonal(f, r, kf, kr))
            continue;  // the step keeps the king on the line
        n = EmitMove(out, n, from, MakeSquare(f, r));
    }
    // Castling can open a line along the home rank. With a white king on e1, rook on h1 and black
    // king on b1, castling short puts the rook on f1, from where it checks through e1, d1 and c1.
    // Hence the squares between the kings must be empty.
    if (file == 4 && rank == S::kHome && kr == S::kHome && PathClear(b, file, rank, kf, kr)) {
        if (CanCastle(b, White, true))
            n = EmitMove(out, n, from, MakeSquare(6, S::kHome));
        if (CanCastle(b, White, false))
            n = EmitMove(out, n, from, MakeSquare(2, S::kHome));
    }
    return n;
}

template <bool White>
uint8_t PawnDiscoveryMoves(const TChessboard& b, int file, int rank, TMove* out)
{
    using S = Side<White>;
    // With White in check the evasion list is returned as it comes; the line tests below are not
    // applied to it.
    if (White && b.whiteKingCheck != kNoCheck)
        return GenerateWhitePawnCheckEvasions(b, file, rank, out);
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    const bool diagonalLine = !(file == kf || rank == kr);
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    const int ahead = rank + S::kForward;
    // On the king's own file a push would keep the line closed. From a rank or a diagonal each
    // push leaves the line, so the file is all that needs testing.
    if (file != kf && IsEmpty(b, file, ahead)) {
        if (rank == S::kPromoteFrom) {
            n = EmitPromotions(out, n, from, MakeSquare(file, ahead));
        } else {
            n = EmitMove(out, n, from, MakeSquare(file, ahead));
            if (rank == S::kDoubleFrom && IsEmpty(b, file, ahead + S::kForward))
                n = EmitMove(out, n, from, MakeSquare(file, ahead + S::kForward));
        }
    }
    // A capture leaves a rank or file line in any case, so only a diagonal needs the test. With a
    // pawn on e4 and the king on h7, taking on f5 stays on the diagonal and is dropped, while
    // taking on d5 opens it.
    for (int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7)
            continue;
        if (diagonalLine && IsSameDiagonal(f, ahead, kf, kr))
            continue;  // stays on the line
        const Square to = MakeSquare(f, ahead);
        if (b.squares[to] & S::kEnemy)
            n = rank == S::kPromoteFrom ? EmitPromotions(out, n, from, to) : EmitMove(out, n, from, to);
        // The square behind a pawn that just made its double step is empty, so the ordinary
        // capture above has not written this move already.
        if (rank == S::kEnPassantRank && EnemyDoubleStepOnto<White>(b, f, rank))
            n = EmitMove(out, n, from, to);
    }
    return n;
}

template <bool White>
uint8_t KingDirectChecks(const TChessboard& b, int file, int rank, TMove* out)
{
    using S = Side<White>;
    uint8_t n = 0;
    // A king gives no check himself, so the direct check left to him is castling from the e file.
    // A check along the home rank belongs to KingDiscoveryMoves.
    if (file != 4 || rank != S::kHome)
        return 0;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    // The castled rook checks along its file: f for the king side, d for the queen side.
    for (bool kingSide : {true, false}) {
        const int rookFile = kingSide ? 5 : 3;
        // The path starts at the square where the rook lands: with the black king on f8, castling
        // short needs f2 to f7 empty.
        if (kf == rookFile && PathClear(b, rookFile, S::kHome, kf, kr) && CanCastle(b, White, kingSide))
            n = EmitMove(out, n, MakeSquare(4, S::kHome), MakeSquare(kingSide ? 6 : 2, S::kHome));
    }
    return n;
}

template <bool White>
uint8_t PawnDirectChecks(const TChessboard& b, int f, int r, TMove* out)
{
    using S = Side<White>;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    const int fwd = S::kForward;
    const Square from = MakeSquare(f, r);
    uint8_t n = 0;

    // En passant that uncovers a line to the king through the captured pawn's square.
    if (r == S::kEnPassantRank && b.parent) {
        for (int uf : {f - 1, f + 1}) {
            if (uf < 0 || uf > 7 || !EnemyDoubleStepOnto<White>(b, uf, r))
                continue;
            if (!(kr == r || IsSameDiagonal(uf, r, kf, kr)))
                continue;
            const int sf = Sign(uf - kf), sr = Sign(r - kr);
            if (sf == 0 && sr == 0)
                continue;
            const Square u = MakeSquare(uf, r);
            const uint8_t mask = sr == 0 ? S::kOrthogonalMask : S::kDiagonalMask;
            // The walk goes from the king through the captured pawn and treats the squares that
            // the capture empties as empty. King a5, black pawn d5, white pawn e5, rook h5: it
            // passes b5 and c5, skips d5 and e5, and finds the rook, so e5 takes d6 is a check. On
            // a diagonal `from` is not on the line, so only a rank needs its skip. The landing
            // square is never on the walked line.
            for (int wf = kf + sf, wr = kr + sr; IsOnBoard(wf, wr); wf += sf, wr += sr) {
                const Square s = MakeSquare(wf, wr);
                if (s == u || (sr == 0 && s == from))
                    continue;
                if (const PieceCode c = b.squares[s]) {
                    if ((c & mask) == mask)
                        n = EmitMove(out, n, from, MakeSquare(uf, r + fwd));
                    break;
                }
            }
        }
    }

    const int ahead = r + fwd;
    // With the king two ranks ahead, a single step or a capture puts the pawn one rank below him.
    // The three branches of this chain exclude each other by rank.
    if ((kr - r) * fwd == 2) {
        // A pawn on e4 checks a king on d6 or f6 by e5. Returning here loses nothing, because its
        // captures land on d5 or f5 and attack only the c, e and g files.
        if (std::abs(kf - f) == 1 && IsEmpty(b, f, ahead))
            return EmitMove(out, n, from, MakeSquare(f, ahead));
        if (kf == f) {
            for (int tf : {f - 1, f + 1})
                if (tf >= 0 && tf <= 7 && (b.squares[MakeSquare(tf, ahead)] & S::kEnemy))
                    n = EmitMove(out, n, from, MakeSquare(tf, ahead));
        }
        // With the pawn on e4 and the king on g6 the capture must land on the file between, (4 +
        // 6) / 2 = 5, that is f5. The middle file is always on the board.
        if (std::abs(kf - f) == 2 && (b.squares[MakeSquare((f + kf) / 2, ahead)] & S::kEnemy))
            n = EmitMove(out, n, from, MakeSquare((f + kf) / 2, ahead));
        // The same geometry as the captures above, but the target square is empty and the pawn to
        // take stands beside. Only one pawn can have made the last move, so at most one side
        // applies.
        if (r == S::kEnPassantRank) {
            if ((kf == f || kf == f + 2) && f + 1 <= 7 && EnemyDoubleStepOnto<White>(b, f + 1, r))
                n = EmitMove(out, n, from, MakeSquare(f + 1, ahead));
            else if ((kf == f || kf == f - 2) && f - 1 >= 0 && EnemyDoubleStepOnto<White>(b, f - 1, r))
                n = EmitMove(out, n, from, MakeSquare(f - 1, ahead));
        }
    } else if (r == S::kDoubleFrom && kr == r + 3 * fwd && std::abs(kf - f) == 1 && IsEmpty(b, f, ahead) &&
        IsEmpty(b, f, ahead + fwd)) {
        // From e2 the double step to e4 checks a king on d5 or f5; both squares ahead have been
        // tested as empty.
        n = EmitMove(out, n, from, MakeSquare(f, ahead + fwd));
    } else if (r == S::kPromoteFrom) {
        const int last = S::kLastRank;
        for (int tf : {f, f + 1, f - 1}) {
            if (tf < 0 || tf > 7)
                continue;
            // Straight ahead the last rank must be empty; to the side there must be an enemy
            // piece.
            const PieceCode target = b.squares[MakeSquare(tf, last)];
            if (tf == f ? target != 0 : (target & S::kEnemy) == 0)
                continue;
            const Square to = MakeSquare(tf, last);
            // The pawn's old square counts as empty, since the new piece may check through it: a
            // pawn on e7 that promotes on e8 checks a king on e5, and one that takes on d8 checks
            // a king on f6. Queen and the matching line piece are both written as separate moves.
            if (kr == last && PathClear(b, tf, last, kf, kr, from)) {
                n = EmitMove(out, n, from, to, KIND_QUEEN);
                n = EmitMove(out, n, from, to, KIND_ROOK);
            } else if (tf == kf && PathClear(b, kf, kr, tf, last, from)) {
                n = EmitMove(out, n, from, to, KIND_QUEEN);
                n = EmitMove(out, n, from, to, KIND_ROOK);
            } else if (IsSameDiagonal(tf, last, kf, kr) && PathClear(b, tf, last, kf, kr, from)) {
                n = EmitMove(out, n, from, to, KIND_QUEEN);
                n = EmitMove(out, n, from, to, KIND_BISHOP);
            }
            // A product of 2 means one file and two ranks apart or the reverse, which is a
            // knight's jump.
            if (std::abs(tf - kf) * std::abs(last - kr) == 2)
                n = EmitMove(out, n, from, to, KIND_KNIGHT);
        }
    }
    return n;
}

// On a king line: the first piece met towards the king is taken when it is an enemy with a
// clear path on to the king.
template <bool White>
uint8_t CaptureTowardsKing(const TChessboard& b, int f, int r, int kf, int kr, TMove* out, uint8_t n)
{
    // The piece already stands on a line to the king, so only removing a single enemy man between
    // them gives a new check. Rook e1, black knight e5, king e8: taking on e5 needs e6 and e7
    // empty. Moves across the line run parallel to the king's other line and never meet it. New
    // moves go after the first `n` entries.
    const int sf = Sign(kf - f), sr = Sign(kr - r);
    for (int x = f + sf, y = r + sr; !(x == kf && y == kr); x += sf, y += sr) {
        if (const PieceCode c = b.squares[MakeSquare(x, y)]) {
            if ((c & Side<White>::kEnemy) && PathClear(b, x, y, kf, kr))
                n = EmitMove(out, n, MakeSquare(f, r), MakeSquare(x, y));
            break;
        }
    }
    return n;
}

template <bool White>
uint8_t BishopDirectChecks(const TChessboard& b, int f, int r, TMove* out)
{
    using S = Side<White>;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    // A bishop never changes the colour of its square, so a king on the other colour cannot be
    // checked.
    if (((f + r) & 1) != ((kf + kr) & 1))
        return 0;
    if (IsSameDiagonal(f, r, kf, kr))
        return CaptureTowardsKing<White>(b, f, r, kf, kr, out, 0);
    uint8_t n = 0;
    int rays[2][2];
    // The bishop's diagonals cross those of the king at two points, both on the side where the
    // king is farther away. For a bishop on c1 and a king on e7 the ranks differ by 6 and the
    // files by 2, so the two upward rays are taken; they cross at a3 and g5.
    if (std::abs(kr - r) >= std::abs(kf - f)) {
        rays[0][0] = -1, rays[0][1] = Sign(kr - r);
        rays[1][0] = +1, rays[1][1] = Sign(kr - r);
    } else {
        rays[0][0] = Sign(kf - f), rays[0][1] = -1;
        rays[1][0] = Sign(kf - f), rays[1][1] = +1;
    }
    for (const auto& d : rays) {
        for (int x = f + d[0], y = r + d[1]; IsOnBoard(x, y); x += d[0], y += d[1]) {
            const PieceCode c = b.squares[MakeSquare(x, y)];
            if (c & S::kOwn)
                break;
            // Each ray has one crossing square, so the walk ends there whether or not the rest of
            // the way is clear. An enemy man on it may be taken; one met earlier ends the ray.
            if (IsSameDiagonal(x, y, kf, kr)) {
                if (PathClear(b, x, y, kf, kr))
                    n = EmitMove(out, n, MakeSquare(f, r), MakeSquare(x, y));
                break;
            }
            if (c)
                break;
        }
    }
    return n;
}

template <bool White>
uint8_t RookDirectChecks(const TChessboard& b, int f, int r, TMove* out)
{
    using S = Side<White>;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    if (f == kf || r == kr)
        return CaptureTowardsKing<White>(b, f, r, kf, kr, out, 0);
    uint8_t n = 0;
    // (f, kr) along the rook's file, then (kf, r) along its rank.
    const int candidates[2][2] = {{f, kr}, {kf, r}};
    // For a rook on a1 and a king on e8 the two corners are a8 and e1. Both legs must be clear,
    // and the corner itself may be empty or hold an enemy man to take.
    for (const auto& c : candidates) {
        if (b.squares[MakeSquare(c[0], c[1])] & S::kOwn)
            continue;
        if (PathClear(b, f, r, c[0], c[1]) && PathClear(b, c[0], c[1], kf, kr))
            n = EmitMove(out, n, MakeSquare(f, r), MakeSquare(c[0], c[1]));
    }
    return n;
}

template <bool White>
uint8_t QueenDirectChecks(const TChessboard& b, int f, int r, TMove* out)
{
    using S = Side<White>;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    constexpr int kDirections[8][2] = {{-1, -1}, {-1, 0}, {-1, +1}, {0, -1}, {0, +1}, {+1, -1}, {+1, 0}, {+1, +1}};
    uint8_t n = 0;
    for (const auto& d : kDirections) {
        for (int x = f + d[0], y = r + d[1]; IsOnBoard(x, y); x += d[0], y += d[1]) {
            const PieceCode c = b.squares[MakeSquare(x, y)];
            if ((c & S::kOwn) || (x == kf && y == kr))
                break;
            // The queen still stands on her old square here, so a move straight back from the king
            // along their common line finds her in the way and is not listed.
            if (IsSameLine(x, y, kf, kr) && PathClear(b, x, y, kf, kr))
                n = EmitMove(out, n, MakeSquare(f, r), MakeSquare(x, y));
            if (c)
                break;
        }
    }
    return n;
}

template <bool White>
uint8_t KnightDirectChecks(const TChessboard& b, int f, int r, TMove* out)
{
    using S = Side<White>;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    const int df = kf - f, dr = kr - r;
    const int adf = std::abs(df), adr = std::abs(dr);
    const int sdf = Sign(df), sdr = Sign(dr);
    int targets[2][2];
    int count = 0;
    auto add = [&](int x, int y) {
        targets[count][0] = x;
        targets[count][1] = y;
        ++count;
    };
    // A jump changes the colour of the square, so the knight must start on the king's colour,
    // which makes the distance in files plus ranks even. Two jumps cover at most 6. At most two
    // squares fit, which is the room in `targets`. A knight on e4 and a king on e8 give 0 + 4 and
    // the squares f6 and d6; from c3 to a king on e7, 2 + 4, only d5 remains.
    switch (adf + adr) {
    case 2:
        if (df == 0) {
            add(f + 2, r + dr / 2), add(f - 2, r + dr / 2);
        } else if (dr == 0) {
            add(f + df / 2, r + 2), add(f + df / 2, r - 2);
        } else {
            add(f + 2 * df, r - dr), add(f - df, r + 2 * dr);
        }
        break;
    case 4:
        // No two jumps add up to two files and two ranks.
        if (adf == 2 && adr == 2)
            break;
        if (df == 0) {
            add(f + 1, r + dr / 2), add(f - 1, r + dr / 2);
        } else if (dr == 0) {
            add(f + df / 2, r + 1), add(f + df / 2, r - 1);
        } else if (adf == 1) {
            add(f + 2 * df, r + sdr), add(f - df, r + 2 * sdr);
        } else {
            add(f + 2 * sdf, r - dr), add(f + sdf, r + 2 * dr);
        }
        break;
    case 6:
        if (adf == 3 && adr == 3) {
            add(f + sdf, r + 2 * sdr), add(f + 2 * sdf, r + sdr);
        } else if (adf == 2 && adr == 4) {
            add(f + sdf, r + 2 * sdr);
        } else if (adf == 4 && adr == 2) {
            add(f + 2 * sdf, r + sdr);
        }
        break;
    default: break;
    }
    uint8_t n = 0;
    for (int i = 0; i < count; ++i) {
        const int x = targets[i][0], y = targets[i][1];
        if (IsOnBoard(x, y) && !(b.squares[MakeSquare(x, y)] & S::kOwn))
            n = EmitMove(out, n, MakeSquare(f, r), MakeSquare(x, y));
    }
    return n;
}

// Moves of the piece on (f, r) that uncover a check from a line piece behind it.
template <bool White>
uint8_t DiscoveredChecks(const TChessboard& b, int f, int r, PieceCode code, TMove* out)
{
    using S = Side<White>;
    const int kf = S::EnemyKingFile(b), kr = S::EnemyKingRank(b);
    // The piece must be the only man between the king and whatever stands behind it, so the way
    // from it to the king has to be clear.
    if (!IsSameLine(f, r, kf, kr) || (f == kf && r == kr) || !PathClear(b, f, r, kf, kr))
        return 0;
    const bool orthogonal = f == kf || r == kr;
    const uint8_t mask = orthogonal ? S::kOrthogonalMask : S::kDiagonalMask;
    // The negated signs point away from the king; the first man met in that direction decides.
    const int sf = -Sign(kf - f), sr = -Sign(kr - r);
    PieceCode behind = 0;
    for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr)
        if ((behind = b.squares[MakeSquare(x, y)]) != 0)
            break;
    if ((behind & mask) != mask)
        return 0;
    const Square from = MakeSquare(f, r);
    if (code == S::kKing)
        return KingDiscoveryMoves<White>(b, f, r, out);
    if (code == S::kPawn)
        return PawnDiscoveryMoves<White>(b, f, r, out);
    // A knight's jump leaves any line, so all its moves count. The same holds for a rook on a
    // diagonal and a bishop on a rank or file. King and pawn can move along the line and have
    // helpers that sort such moves out.
    if (code == S::kKnight)
        return White ? GenerateWhiteKnightMoves(b, f, r, out) : GenerateBlackKnightMoves(b, f, r, out);
    if (code == S::kRook && !orthogonal)
        return White ? GenerateWhiteRookMoves(b, from, out) : GenerateBlackRookMoves(b, from, out);
    if (code == S::kBishop && orthogonal)
        return White ? GenerateWhiteBishopMoves(b, from, out) : GenerateBlackBishopMoves(b, from, out);
    // A rook, bishop or queen that moves along this line already attacks the king from where it
    // stands, so it has nothing to uncover.
    return 0;
}

template <bool White>
uint8_t CheckingMovesFrom(const TChessboard& b, Square square, TMove* out)
{
    using S = Side<White>;
    const int f = FileOf(square), r = RankOf(square);
    const PieceCode code = b.squares[square];
    // Returning the queen's list at once skips the discovered part, which would add nothing for
    // her. An empty square or an enemy piece matches no code and gives 0.
    uint8_t direct;
    if (code == S::kKing)
        direct = KingDirectChecks<White>(b, f, r, out);
    else if (code == S::kPawn)
        direct = PawnDirectChecks<White>(b, f, r, out);
    else if (code == S::kBishop)
        direct = BishopDirectChecks<White>(b, f, r, out);
    else if (code == S::kRook)
        direct = RookDirectChecks<White>(b, f, r, out);
    else if (code == S::kQueen)
        return QueenDirectChecks<White>(b, f, r, out);
    else if (code == S::kKnight)
        direct = KnightDirectChecks<White>(b, f, r, out);
    else
        return 0;
    const uint8_t discovered = DiscoveredChecks<White>(b, f, r, code, out + direct);
    // Black's list keeps both parts as written, so a move that checks directly and by discovery
    // stands in it twice.
    if (!White)
        return static_cast<uint8_t>(direct + discovered);
    // A white move that checks both ways stays once, in its direct-check place.
    uint8_t n = direct;
    // The list is packed in place: `n` never passes `i`, so no entry is overwritten before it has
    // been read.
    for (uint8_t i = direct; i < direct + discovered; ++i) {
        bool duplicate = false;
        for (uint8_t j = 0; j < direct; ++j)
            duplicate |= out[i].Equals(out[j]);
        if (!duplicate)
            out[n++] = out[i];
    }
    return n;
}

template <bool White>
uint8_t CheckingMoves(const TChessboard& b, TMove* out)
{
    uint8_t n = 0;
    // Squares are taken from a1 upward and each piece's moves follow the previous ones. The bound
    // test leaves at least 40 of kMaxMoves entries free for the next piece, so `out` must have
    // room for kMaxMoves moves.
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = b.squares[s];
        if (c & Side<White>::kOwn) {
            // A side has at most a few dozen checks; the list bound is never near.
            if (n > kMaxMoves - 40)
                break;
            n = static_cast<uint8_t>(n + CheckingMovesFrom<White>(b, static_cast<Square>(s), out + n));
        }
    }
    return n;
}

}  // namespace

uint8_t GenerateWhiteCheckingMoves(const TChessboard& board, TMove* out) { return CheckingMoves<true>(board, out); }
uint8_t GenerateBlackCheckingMoves(const TChessboard& board, TMove* out) { return CheckingMoves<false>(board, out); }

uint8_t GenerateWhiteCheckingMovesFrom(const TChessboard& board, Square square, TMove* out)
{
    return CheckingMovesFrom<true>(board, square, out);
}

uint8_t GenerateBlackCheckingMovesFrom(const TChessboard& board, Square square, TMove* out)
{
    return CheckingMovesFrom<false>(board, square, out);
}

uint8_t GenerateWhiteKingDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    // Called directly, this skips the tests DiscoveredChecks makes first, so the caller must
    // already know that a white line piece stands behind the king on a clear line. The same holds
    // for the three wrappers below.
    return KingDiscoveryMoves<true>(board, file, rank, out);
}

uint8_t GenerateWhitePawnDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return PawnDiscoveryMoves<true>(board, file, rank, out);
}

uint8_t GenerateBlackKingDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return KingDiscoveryMoves<false>(board, file, rank, out);
}

uint8_t GenerateBlackPawnDiscoveryMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return PawnDiscoveryMoves<false>(board, file, rank, out);
}
