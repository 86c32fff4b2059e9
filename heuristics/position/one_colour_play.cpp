/*
 * Answers yes-or-no questions that decide whether a line may be played on squares of one colour
 * with the black bishop taken away. Two groups look at the white knights round the black king: one
 * asks whether a knight is the sole cover of a square there, the other works out target squares
 * from the knight's offset and counts their attackers. The rest judge the bishop's square, a black
 * piece's freedom to move and whether the pawns can change the colour pattern. The tests take the
 * node as const and keep no state between calls, so they can be asked in any order.
 */
#include "heuristics/position/one_colour_play.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/movegen.h"

namespace {

// An attacker entry carries the attacker's square in its low six bits, 0 to 63; anything above
// them must be masked off before comparing with a square.
constexpr uint8_t kSquareBits = 0x3F;
constexpr int kAttackerRoom = 32;
constexpr int kPieceMovesRoom = 32;  // a queen's 27
// A piece with this many moves counts as mobile.
constexpr int kFewestMobileMoves = 5;

// The knight on `knight` is the only white piece attacking (file, rank).
bool IsSoleGuard(const TChessboard& node, Square knight, int file, int rank)
{
    uint8_t entries[kAttackerRoom];
    // The count is tested first, because entries[0] is meaningful only when at least one attacker
    // was written.
    return ListWhiteAttackers(node, file, rank, entries) == 1 && (entries[0] & kSquareBits) == knight;
}

// One knight near the black king guards one of its guard squares alone.
bool GuardsAlone(const TChessboard& node, Square knight)
{
    const int nf = FileOf(knight), nr = RankOf(knight);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = std::abs(kf - nf), dr = std::abs(kr - nr);
    const int distance = std::max(df, dr);
    // A knight jump shortens the distance by at most two on one axis and one on the other. From
    // three files and three ranks away it still lands two steps from the king, so that corner is
    // left out.
    if (distance > 3 || (df == 3 && dr == 3))
        return false;
    // u and v point from the knight towards the king, by rank and by file.
    const int u = Sign(kr - nr), v = Sign(kf - nf);
    int tries[2][2];
    int count = 0;
    // On the king's file the candidates are the two jumps of two ranks towards the king. A knight
    // on e2 below a king on e5 tries d4 and f4, both next to the king.
    if (nf == kf) {
        tries[count][0] = nf - 1, tries[count++][1] = nr + 2 * u;
        tries[count][0] = nf + 1, tries[count++][1] = nr + 2 * u;
    } else if (nr == kr) {
        tries[count][0] = nf + 2 * v, tries[count++][1] = nr - 1;
        tries[count][0] = nf + 2 * v, tries[count++][1] = nr + 1;
    } else {
        const int a[2] = {nf + v, nr + 2 * u}, b[2] = {nf + 2 * v, nr + u};
        // At distance three only the jump with its long leg along the three-step axis lands beside
        // the king. With two files and three ranks between them, a ends one file and one rank
        // away, while b would still be two ranks short.
        if (distance != 3 || dr == 3)
            tries[count][0] = a[0], tries[count++][1] = a[1];
        if (distance != 3 || df == 3)
            tries[count][0] = b[0], tries[count++][1] = b[1];
    }
    for (int t = 0; t < count; ++t)
        if (IsOnBoard(tries[t][0], tries[t][1]) && IsSoleGuard(node, knight, tries[t][0], tries[t][1]))
            return true;
    return false;
}

}  // namespace

// No test is known for this term: it never holds.
bool TraceSeparatedBlackBishop(const TChessboard&, Square, TWhiteCutLists&) { return false; }

bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard& node)
{
    Square knights[64];
    int n = 0;
    // The kept list has room for two knight squares, hence the bound of two; without it the board
    // itself is scanned and every knight found is asked.
    if (node.officerSquaresKept) {
        for (int k = 0; k < node.whiteKnightCount && k < 2; ++k)
            knights[n++] = node.whiteKnightSquares[k];
    } else {
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_KNIGHT)
                knights[n++] = static_cast<Square>(s);
    }
    for (int k = 0; k < n; ++k)
        if (!GuardsAlone(node, knights[k]))
            return false;
    return true;
}

bool HasNoBlackPawnsOrBlackPieceMobile(const TChessboard& node, Square square)
{
    if (node.blackPawnCount == 0)
        return true;
    TMove moves[kPieceMovesRoom];
    // The moves are counted as the generator lists them, with no separate legality filter here,
    // and five are enough.
    return GenerateBlackPieceMoves(node, square, moves) >= kFewestMobileMoves;
}

bool IsBishopSquareHarmlessForOneColourPlay(const TChessboard& node, Square square)
{
    // The tests below matter only for a bishop next to the king.
    if (KingDistance(square, node.BlackKingSquare()) > 1)
        return true;
    const TChessboard* parent = node.parent;
    const TChessboard* grandparent = parent ? parent->parent : nullptr;
    // A non-null grandparent implies a non-null parent, so the dereferences below hold. The depth
    // condition wants at least three half-moves between the task's length and what is left: with
    // taskHalfMoves 7 it passes at 4 left and fails at 5.
    if (grandparent && node.taskHalfMoves >= node.halfMovesLeft + 3) {
        // The bishop has just come to a square that was empty before Black's last move.
        if (parent->lastMove.to == square && grandparent->squares[square] == 0)
            return true;
        const Square kingTo = grandparent->lastMove.to;
        // The range test must come first, since kingTo is used as a board index right after it.
        if (kingTo < 64 && grandparent->squares[kingTo] == BLACK_KING && grandparent->parent &&
            !IsCheckCode(grandparent->parent->blackKingCheck))
            return true;
    }
    // At one step from the king a different square colour means the bishop stands orthogonally
    // beside it, because diagonal neighbours share the king's colour.
    return IsSquareAttackedByWhite(node, FileOf(square), RankOf(square)) &&
        SquareColour(square) != SquareColour(node.BlackKingSquare());
}

namespace {

bool IsBlackPieceOtherThanBishop(PieceCode c) { return IsBlackPiece(c) && c != BLACK_BISHOP; }

// The black pawn on (file, rank) can neither step nor capture, nor leave room to a white man.
bool IsBlackPawnFixed(const TChessboard& node, int file, int rank)
{
    // Must precede the square below, which does not exist for the lowest rank.
    if (rank == 0)
        return true;
    const Square pawn = MakeSquare(file, rank);
    const Square below = MakeSquare(file, rank - 1);
    const PieceCode c = node.squares[below];
    if (IsBlackPiece(c))
        return true;
    // A white man in front blocks the pawn only as long as Black cannot take him; a capture there
    // would put another black man on that square or reopen the file later.
    if (IsWhitePiece(c))
        return !IsSquareAttackedByBlack(node, file, rank - 1);
    // Reached only with an empty square in front. One capture that no pin forbids is enough to
    // make the pawn mobile.
    for (const int df : {-1, +1}) {
        const int f = file + df;
        if (IsOnBoard(f, rank - 1) && IsWhitePiece(node.squares[MakeSquare(f, rank - 1)]) &&
            !IsBlackMovePinned(node, pawn, MakeSquare(f, rank - 1)))
            return false;
    }
    if (IsBlackMovePinned(node, pawn, below))
        return true;
    // An empty square in front still holds the pawn back when White covers it and Black does not,
    // as the step would just lose the pawn. The pawn's own attack is diagonal, so it does not
    // count as cover for that square.
    return IsSquareAttackedByWhite(node, file, rank - 1) && !IsSquareAttackedByBlack(node, file, rank - 1);
}

}  // namespace

bool ArePawnsFixedForOneColourPlay(const TChessboard& node, uint8_t colour)
{
    if (node.whitePawnCount == 0 && node.blackPawnCount == 0)
        return true;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        // A single black pawn on the given colour, or one that can still move, refuses the whole
        // position.
        if (SquareColour(static_cast<Square>(s)) == colour || !IsBlackPawnFixed(node, FileOf(s), RankOf(s)))
            return false;
    }
    // Squares 8 to 55 are the ranks a white pawn can stand on, and they keep s + 8 inside the
    // board.
    for (int s = 8; s < 56; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        if (SquareColour(static_cast<Square>(s)) != colour)
            return false;
        const int rank = RankOf(static_cast<Square>(s));
        // A black pawn directly in front makes any rank acceptable. Otherwise, for colour 1, a
        // pawn on e4 (square 28, rank 3) passes and one on e2 (square 12, rank 1) refuses.
        if (!IsBlackPawnCode(node.squares[s + 8]) && (rank < 2 || rank > 4))
            return false;
    }
    return true;
}

// Takes the knight's offset from the king and picks a row by the sum of its absolute file and rank
// parts. The signs sf and sr then turn that row to the side the knight stands on, so one row
// serves the mirrored placements.
TKnightTargets GetKnightTargetSquares(Square knight, Square blackKing)
{
    const int kf = FileOf(blackKing), kr = RankOf(blackKing);
    const int df = FileOf(knight) - kf, dr = RankOf(knight) - kr;
    const int a = std::abs(df), b = std::abs(dr);
    const int sf = Sign(df), sr = Sign(dr);
    int first[2], second[2];
    int count = 2;
    auto set = [](int* p, int f, int r) { p[0] = f, p[1] = r; };
    // Outside these limits no jump lands next to the king; a sum of 0 would be the king's own
    // square.
    if (a > 3 || b > 3 || a + b > 5 || a + b == 0)
        return TKnightTargets{0, {}};
    // For a sum of 1, a king on e4 and a knight on f4 give d3 and d5, behind the king as seen from
    // the knight.
    switch (a + b) {
    case 1:
        if (df != 0)
            set(first, kf - sf, kr - 1), set(second, kf - sf, kr + 1);
        else
            set(first, kf - 1, kr - sr), set(second, kf + 1, kr - sr);
        break;
    case 2:
        if (df == 0)
            set(first, kf - 1, kr), set(second, kf + 1, kr);
        else if (dr == 0)
            set(first, kf, kr - 1), set(second, kf, kr + 1);
        else
            // Kept as the table gives it, + 1 on both offsets: for a knight diagonally above and
            // to the right of the king both candidates are the king's own square.
            set(first, kf, kr - dr + 1), set(second, kf - df + 1, kr);
        break;
    case 3:
        if (df == 0)
            set(first, kf - 1, kr + sr), set(second, kf + 1, kr + sr);
        else
            set(first, kf + sf, kr - 1), set(second, kf + sf, kr + 1);
        break;
    // With a king on e5, a knight on g7 gives e6 and f5. The offsets one-and-three and
    // three-and-one leave a single square.
    case 4:
        if (a == 2)
            set(first, kf, kr + sr), set(second, kf + sf, kr);
        else if (a == 1)
            set(first, kf, kr + sr), count = 1;
        else
            set(first, kf + sf, kr), count = 1;
        break;
    // Only a sum of 5 gets here: a king on e5 and a knight on h7 give f6.
    default: set(first, kf + sf, kr + sr), count = 1; break;
    }
    // Squares off the board are dropped and the remaining one moves to the front, so callers must
    // go by count. second is read only when count is 2, since the single-square rows never set it.
    TKnightTargets out{0, {}};
    if (IsOnBoard(first[0], first[1]))
        out.squares[out.count++] = TFileRank{static_cast<uint8_t>(first[0]), static_cast<uint8_t>(first[1])};
    if (count == 2 && IsOnBoard(second[0], second[1]))
        out.squares[out.count++] = TFileRank{static_cast<uint8_t>(second[0]), static_cast<uint8_t>(second[1])};
    return out;
}

bool DoesEveryKnightHaveUncoveredTarget(const TChessboard& node)
{
    if (!node.officerSquaresKept)
        return false;
    // Only two knight squares are kept: a third knight is not asked, as in the guard test above.
    const int knights = std::min<int>(node.whiteKnightCount, 2);
    for (int k = 0; k < knights; ++k) {
        const TKnightTargets targets = GetKnightTargetSquares(node.whiteKnightSquares[k], node.BlackKingSquare());
        bool uncovered = false;
        // Stops at the first suitable square. A knight whose targets were all off the board, or
        // that is too far away, has none and makes the answer false.
        for (int t = 0; t < targets.count && !uncovered; ++t) {
            const TFileRank square = targets.squares[t];
            // The bishop is the piece that one-colour play removes, so it does not rule the square
            // out; any other black man does.
            if (IsBlackPieceOtherThanBishop(node.squares[MakeSquare(square.file, square.rank)]))
                continue;
            uint8_t entries[kAttackerRoom];
            // The knight's own attack is part of the count, so fewer than two means that no second
            // white piece helps it.
            uncovered = ListWhiteAttackers(node, square.file, square.rank, entries) < 2;
        }
        if (!uncovered)
            return false;
    }
    return true;
}
