/*
 * Answers small questions about lines toward the black king by stepping over the board array
 * square by square. Nothing here writes to the node, and the functions do not call one another.
 * Directions come from the signs of coordinate differences, so a walk toward a target ends on it
 * only if both squares share a line; the early returns for other pairs have to stay in front of
 * the walks.
 */
#include "heuristics/ordering/king_line_tests.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/ordering/board_test_helpers.h"

using ordering_tests::AreAligned;
using ordering_tests::FirstPieceOnRay;

uint8_t IsBlackLinePieceBehindSquare(const TChessboard& node, const TMove& move, Square square)
{
    const Square t = move.to;
    if (!AreAligned(t, square) || !IsPathBetweenEmpty(node, t, square))
        return 0;
    const int df = Sign(FileOf(square) - FileOf(t)), dr = Sign(RankOf(square) - RankOf(t));
    const PieceCode c = FirstPieceOnRay(node, FileOf(square), RankOf(square), df, dr);
    const uint8_t mask = (df != 0 && dr != 0) ? BLACK_DIAGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    // The comparison asks for every bit of the mask; a plain nonzero test would also accept a
    // piece sharing just one of them.
    return c != 0 && (c & mask) == mask ? 1 : 0;
}

uint8_t CountEmptySquaresOnKingwardLine(const TChessboard& node, Square square)
{
    // Signs alone fix the direction, so the square need not be aligned with the king: from b1 with
    // the king on e8 the walk goes up the diagonal. If no other piece is in the way, c2 to h7 give
    // 6, and the opposite direction leaves the board at once.
    const int df = Sign(node.blackKingFile - FileOf(square)), dr = Sign(node.blackKingRank - RankOf(square));
    if (df == 0 && dr == 0)
        return 0;
    uint8_t count = 0;
    for (int dir = 1; dir >= -1; dir -= 2)
        for (int f = FileOf(square) + dir * df, r = RankOf(square) + dir * dr;
             IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0; f += dir * df, r += dir * dr)
            ++count;
    return count;
}

uint8_t AreOnlyRookMoversBetween(const TChessboard& node, int file1, int rank1, int file2, int rank2)
{
    if ((file1 != file2 && rank1 != rank2) || (file1 == file2 && rank1 == rank2))
        return 0;
    const PieceCode first = node.squares[MakeSquare(file1, rank1)];
    const uint8_t colour = first & (COLOUR_WHITE | COLOUR_BLACK);
    const int df = Sign(file2 - file1), dr = Sign(rank2 - rank1);
    int otherColour = 0;
    for (int f = file1 + df, r = rank1 + dr; f != file2 || r != rank2; f += df, r += dr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (c == 0)
            continue;
        if ((c & KIND_ROOK) == 0)
            return 0;
        // Neither end square is counted. The colour comes from the first one, so if that is empty,
        // each piece in between counts as the other colour.
        if ((c & (COLOUR_WHITE | COLOUR_BLACK)) != colour && ++otherColour > 1)
            return 0;
    }
    return 1;
}

uint16_t FindWhiteRookSwitch(const TChessboard& node)
{
    assert(node.parent && node.parent->parent && node.parent->parent->parent);
    const TMove& p = node.parent->lastMove;
    const TMove& g = node.parent->parent->parent->lastMove;
    // Both rooks must still stand where they arrived. This rules out a single rook going a1-d1 and
    // back, which leaves no rook on d1.
    if (node.squares[p.to] != WHITE_ROOK || node.squares[g.to] != WHITE_ROOK)
        return 0;
    const bool pAlongRank = FileOf(p.from) != FileOf(p.to);
    const bool gAlongRank = FileOf(g.from) != FileOf(g.to);
    if (pAlongRank != gAlongRank)
        return 0;
    // Just the coordinate along the movement is compared: a1-d1 followed by d2-a2 counts as
    // crossed although the ranks differ.
    const bool crossed = pAlongRank ? FileOf(p.from) == FileOf(g.to) && FileOf(p.to) == FileOf(g.from)
                                    : RankOf(p.from) == RankOf(g.to) && RankOf(p.to) == RankOf(g.from);
    return crossed ? static_cast<uint16_t>(g.to * 256 + p.to) : 0;
}

uint8_t CanWhiteRookCheckOnKingFile(const TChessboard& node)
{
    if (node.whiteRookCount == 0)
        return 0;
    // Read without the valid flag: its callers run where the rook squares are kept.
    const Square rook = node.whiteRookSquares[0];
    if (rook >= 64)
        return 0;
    const int rf = FileOf(rook), rr = RankOf(rook), bf = node.blackKingFile, br = node.blackKingRank;
    if (rf == bf) {
        if (std::abs(rr - br) <= 1)
            return 0;
        int pieces = 0;
        Square between = kNoSquare;
        for (int r = std::min(rr, br) + 1; r < std::max(rr, br); ++r)
            if (node.squares[MakeSquare(bf, r)] != 0) {
                ++pieces;
                between = MakeSquare(bf, r);
            }
        // One black piece in between is the passing case: the rook can take it with check if black
        // does not guard that square. With nothing in between the answer is 0.
        return pieces == 1 && IsBlackPiece(node.squares[between]) &&
                !IsSquareAttackedByBlack(node, FileOf(between), RankOf(between))
            ? 1
            : 0;
    }
    if (rr == br)
        return 0;
    // The corner where the rook would turn onto the king's file: from a1 against a king on e8 it
    // is e1, which needs b1-d1 and e2-e7 empty.
    const Square c = MakeSquare(bf, rr);
    const bool fileOpen = std::abs(rr - br) <= 1 || IsPathBetweenEmpty(node, c, node.BlackKingSquare());
    const bool rankOpen = std::abs(rf - bf) <= 1 || IsPathBetweenEmpty(node, rook, c);
    return fileOpen && rankOpen && !IsSquareAttackedByBlack(node, bf, rr) ? 1 : 0;
}

uint8_t IsStoredWhiteMovePlayable(const TChessboard& node, const TMove& move)
{
    const PieceCode piece = node.squares[move.from];
    if (!IsWhitePiece(piece) || IsWhitePiece(node.squares[move.to]))
        return 0;
    // Unaligned moves, such as a knight's, have no squares between to test.
    if (AreAligned(move.from, move.to) && !IsPathBetweenEmpty(node, move.from, move.to))
        return 0;
    if (piece == WHITE_KING)
        return IsSquareAttackedByBlack(node, FileOf(move.to), RankOf(move.to)) ? 0 : 1;
    return IsWhiteMovePinned(node, move.from, move.to) ? 0 : 1;
}

uint8_t CanDiagonalMoverReachCrossSquare(const TChessboard& node, Square cross, Square from)
{
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const int xf = FileOf(cross), xr = RankOf(cross);
    const int yf = FileOf(from), yr = RankOf(from);
    auto emptyBetween = [&node](int f1, int r1, int f2, int r2) {
        const int sf = Sign(f2 - f1), sr = Sign(r2 - r1);
        for (int f = f1 + sf, r = r1 + sr; f != f2 || r != r2; f += sf, r += sr)
            if (node.squares[MakeSquare(f, r)] != 0)
                return false;
        return true;
    };
    auto qualifies = [&](int zf, int zr) {
        // This has to come first: emptyBetween stops only on its exact target or on a piece, so a
        // pair without a common line could carry it off the board.
        if (std::abs(yf - zf) != std::abs(yr - zr))
            return false;
        return emptyBetween(zf, zr, xf, xr) && emptyBetween(yf, yr, zf, zr);
    };
    if (xf == bf) {
        const int d = std::abs(br - xr);
        // For a king on e8 and a cross square e5 the distance is 3, so b5 and h5 are tried. A
        // mover on d3 reaches b5 if c4 is empty, and c5 and d5 must be empty too.
        for (int i = 0; i < 8; ++i)
            if (std::abs(i - bf) == d && qualifies(i, xr))
                return 1;
        return 0;
    }
    if (xr == br) {
        const int d = std::abs(bf - xf);
        for (int j = 0; j < 8; ++j)
            if (std::abs(j - br) == d && qualifies(xf, j))
                return 1;
    }
    return 0;
}

bool HasFileApproachToBlackOfficerNearKing(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const int d = Sign(br - r), e = Sign(bf - f);
    if (std::abs(f - bf) <= 1 || d == 0)
        return false;
    for (int t = r + d; t >= 0 && t < 8; t += d) {
        const PieceCode code = node.squares[MakeSquare(f, t)];
        uint8_t found[1];
        if (std::abs(t - br) <= 1 && !IsWhitePiece(code) && !FindBlackPieceReaching(node, f, t, found)) {
            for (int g = f + e; g >= 0 && g < 8; g += e) {
                const PieceCode seen = node.squares[MakeSquare(g, t)];
                if (std::abs(g - bf) <= 1 && IsBlackOfficer(seen))
                    return true;
                if (seen != 0)
                    break;
            }
        }
        // The square is judged before this stop, so a black piece ending the file walk can itself
        // be the approach square.
        if (code != 0)
            break;
    }
    return false;
}
