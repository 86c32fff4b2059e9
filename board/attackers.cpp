/*
 * Finds the pieces that attack one square by searching outward from that square, not from the
 * pieces. One template serves both colours and reduces the result to a check code, with an
 * optional list of pairs. The second half builds a white capture list whose entries carry marks
 * above the square number, and picks the cheapest usable entry from such a list. The board's piece
 * counts decide which searches run, so they and the king coordinates must agree with the squares.
 */
#include "board/attackers.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_line_tests.h"

namespace {

// Diagonals up-right, down-right, up-left, down-left; lines down, up, left, right. Callers
// rely on this order: the first attacker found is the one they use.
constexpr int kDiagonals[4][2] = {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}};
constexpr int kLines[4][2] = {{0, -1}, {0, +1}, {-1, 0}, {+1, 0}};
constexpr int kKnightOffsets[8][2] = {{-2, -1}, {+2, -1}, {-1, -2}, {+1, -2}, {-2, +1}, {+2, +1}, {-1, +2}, {+1, +2}};

// The king is looked at before `hit` can run, so its square counts as the first attacker: a king
// next to the target plus one rook gives kDoubleCheck, though the pairs hold the rook alone.
template <bool White>
uint8_t FindAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count)
{
    constexpr PieceCode pawn = White ? WHITE_PAWN : BLACK_PAWN;
    constexpr PieceCode knight = White ? WHITE_KNIGHT : BLACK_KNIGHT;
    constexpr uint8_t diagonalMask = White ? WHITE_DIAGONAL_MASK : BLACK_DIAGONAL_MASK;
    constexpr uint8_t orthogonalMask = White ? WHITE_ORTHOGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    const int kingFile = White ? board.whiteKingFile : board.blackKingFile;
    const int kingRank = White ? board.whiteKingRank : board.blackKingRank;
    const uint8_t queens = White ? board.whiteQueenCount : board.blackQueenCount;
    const uint8_t rooks = White ? board.whiteRookCount : board.blackRookCount;
    const uint8_t bishops = White ? board.whiteBishopCount : board.blackBishopCount;
    const uint8_t knights = White ? board.whiteKnightCount : board.blackKnightCount;

    uint8_t code = kNoCheck;
    // The king counts for the code but is never appended.
    if (IsNextTo(kingFile, kingRank, file, rank))
        code = MakeSquare(kingFile, kingRank);
    auto hit = [&](int f, int r) {
        if (pairs) {
            pairs[count] = TFileRank{static_cast<uint8_t>(f), static_cast<uint8_t>(r)};
            ++count;
        }
        code = code == kNoCheck ? MakeSquare(f, r) : kDoubleCheck;
    };

    // Exact pawn code: a black pawn that may not advance is not listed.
    const int pawnRank = White ? rank - 1 : rank + 1;
    // A pawn stands one rank short of the square it attacks: for a target at rank index 3, white
    // pawns are sought on rank 2 and black ones on rank 4. At the board's end that rank does not
    // exist.
    if (pawnRank >= 0 && pawnRank <= 7) {
        if (file > 0 && board.squares[MakeSquare(file - 1, pawnRank)] == pawn)
            hit(file - 1, pawnRank);
        if (file < 7 && board.squares[MakeSquare(file + 1, pawnRank)] == pawn)
            hit(file + 1, pawnRank);
    }
    if (knights > 0) {
        for (const auto& o : kKnightOffsets) {
            const int f = file + o[0], r = rank + o[1];
            if (IsOnBoard(f, r) && board.squares[MakeSquare(f, r)] == knight)
                hit(f, r);
        }
    }
    auto scan = [&](const int(&directions)[4][2], uint8_t mask) {
        for (const auto& d : directions) {
            // The first man met ends the ray whether it matches or not, so a piece standing behind
            // another is not counted.
            for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                const PieceCode c = board.squares[MakeSquare(f, r)];
                if (c == 0)
                    continue;
                if ((c & mask) == mask)
                    hit(f, r);
                break;
            }
        }
    };
    if (bishops != 0 || queens != 0)
        scan(kDiagonals, diagonalMask);
    if (rooks != 0 || queens != 0)
        scan(kLines, orthogonalMask);
    return code;
}

}  // namespace

uint8_t FindWhiteAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count)
{
    return FindAttackers<true>(board, file, rank, pairs, count);
}

uint8_t FindBlackAttackers(const TChessboard& board, int file, int rank, TFileRank* pairs, uint64_t& count)
{
    return FindAttackers<false>(board, file, rank, pairs, count);
}

namespace {

// Walks away from (file, rank) and takes white line pieces until the edge or any other man. The
// first gets the X-ray mark only when `firstMarked` is set, the later ones regardless: with rooks
// on e2 and e1 and the target e5, e2 is stored plain and e1 as its square + 128. The caller must
// carry on with the returned count.
uint8_t AppendLinePieces(const TChessboard& node, int file, int rank, int df, int dr, uint8_t mask, bool firstMarked,
    uint8_t* out, uint8_t n)
{
    bool marked = firstMarked;
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (c == 0)
            continue;
        if (!IsWhitePiece(c) || (c & mask) != mask)
            break;
        out[n++] = static_cast<uint8_t>(MakeSquare(f, r) + (marked ? ReachMarkXRay : 0));
        marked = true;
    }
    return n;
}

}  // namespace

uint8_t FindCheapestCapturer(const TChessboard& board, uint8_t count, const uint8_t* entries, Square target)
{
    uint8_t best = 255;
    uint8_t bestValue = 255;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = entries[i];
        if (entry & ReachMarkXRay)
            continue;
        const Square square = entry & ReachSquareMask;
        if ((entry & ReachMarkPinned) && !HasClearLinesToOwnKingAndTarget(board, square, target))
            continue;
        const uint8_t value = PieceValue(board.squares[square]);
        // The strict comparison keeps the earliest entry on equal values, so in a list from
        // CollectWhiteCapturers a usable knight is preferred to a bishop, both being worth 3.
        if (value < bestValue) {
            bestValue = value;
            best = entry;
        }
    }
    return best;
}

uint8_t CollectWhiteCapturers(const TChessboard& node, int file, int rank, uint8_t* out)
{
    const Square target = MakeSquare(file, rank);
    const bool diagonals = node.whiteBishopCount + node.whiteQueenCount > 0;
    uint8_t n = 0;

    // Pawns, each with the diagonal line pieces behind it.
    if (node.whitePawnCount > 0 && rank >= 2) {
        // For the target e5 a pawn on d4 is stored first, then a bishop on c3 or b2 behind it. The
        // later diagonal scan from e5 stops at that pawn, so the bishop is not listed twice.
        for (int df : {-1, +1}) {
            const int f = file + df;
            if (f < 0 || f > 7 || node.squares[MakeSquare(f, rank - 1)] != WHITE_PAWN)
                continue;
            out[n++] = MakeSquare(f, rank - 1);
            if (diagonals)
                n = AppendLinePieces(node, f, rank - 1, df, -1, WHITE_DIAGONAL_MASK, true, out, n);
        }
    }

    // Knights.
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteKnightCount && i < 2; ++i) {
            const Square k = node.whiteKnightSquares[i];
            const int df = std::abs(FileOf(k) - file), dr = std::abs(RankOf(k) - rank);
            if (df * dr == 2)
                out[n++] = k;
        }
    } else if (node.whiteKnightCount > 0) {
        // Knight jumps work both ways, so the target's own table entry gives the squares a knight
        // could come from.
        const TKnightJumps& jumps = KnightJumpTable[target];
        for (int i = 0; i < jumps.count; ++i)
            if (node.squares[jumps.squares[i]] == WHITE_KNIGHT)
                out[n++] = jumps.squares[i];
    }

    // Line pieces: diagonals up-right, down-right, up-left, down-left; lines down, up,
    // left, right.
    if (diagonals)
        for (const auto& d : kDiagonals)
            n = AppendLinePieces(node, file, rank, d[0], d[1], WHITE_DIAGONAL_MASK, false, out, n);
    // A queen can match in both scans, but she shares at most one line with the target and so is
    // stored once.
    if (node.whiteRookCount + node.whiteQueenCount > 0)
        for (const auto& d : kLines)
            n = AppendLinePieces(node, file, rank, d[0], d[1], WHITE_ORTHOGONAL_MASK, false, out, n);

    // Pin marks.
    for (int i = 0; i < n; ++i)
        if (IsWhiteMovePinned(node, out[i] & ReachSquareMask, target))
            out[i] |= ReachMarkPinned;
    return n;
}
