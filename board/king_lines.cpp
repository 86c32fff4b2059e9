/*
 * Answers questions about lines on the board: what white line pieces see through other pieces,
 * which black pieces are tied to their king, and whether White can uncover a check or capture on a
 * square. The public functions do not call each other and leave the position unchanged. Three of
 * them choose between two sources for the white officers: the kept squares while
 * officerSquaresKept is set, with no fallback, and a walk over the board otherwise. Kept squares
 * and piece counts must therefore match the board before a call.
 */
#include "board/king_lines.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/directions.h"
#include "threads/thread_analysis_data.h"

namespace {

bool BlocksXray(PieceCode c) { return IsBlackPiece(c) || c == WHITE_PAWN; }

// A kept officer on `piece` sees the square along its lines through at most one white piece.
bool KeptOfficerSees(const TChessboard& b, int file, int rank, Square piece, bool lines, bool diagonals)
{
    // Without the second test a piece would see its own square: both steps would be 0 and the walk
    // would end at once with true.
    if (piece >= 64 || piece == MakeSquare(file, rank))
        return false;
    const int df = FileOf(piece) - file, dr = RankOf(piece) - rank;
    const bool orthogonal = df == 0 || dr == 0;
    // Alignment also makes the walk below end: from (0, 0) to a piece on (3, 1), steps of (1, 1)
    // would miss the piece and leave the board.
    if (!((lines && orthogonal) || (diagonals && std::abs(df) == std::abs(dr))))
        return false;
    int passed = 0;
    for (int f = file + Sign(df), r = rank + Sign(dr); MakeSquare(f, r) != piece; f += Sign(df), r += Sign(dr)) {
        const PieceCode c = b.squares[MakeSquare(f, r)];
        if (!c)
            continue;
        // With the square on (0, 7) and a rook on (0, 0), a white knight on (0, 4) makes passed 1
        // and the walk goes on; a white bishop on (0, 2) makes it 2 and ends it.
        if (BlocksXray(c) || ++passed > 1)
            return false;
    }
    return true;
}

bool RaySees(const TChessboard& b, int file, int rank, const int (&dirs)[4][2], uint8_t mask)
{
    for (const auto& d : dirs) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const PieceCode c = b.squares[MakeSquare(f, r)];
            if (!c)
                continue;
            if ((c & mask) == mask)
                return true;
            if (BlocksXray(c))
                break;
        }
    }
    return false;
}

}  // namespace

bool IsSquareAttackedByWhiteXray(const TChessboard& b, int file, int rank)
{
    if (std::abs(b.whiteKingFile - file) <= 1 && std::abs(b.whiteKingRank - rank) <= 1)
        return true;
    // A white pawn stands on rank 1 or higher and attacks the rank above, so rank 2 is the lowest
    // it can hit.
    if (rank >= 2) {
        if (file > 0 && b.squares[MakeSquare(file - 1, rank - 1)] == WHITE_PAWN)
            return true;
        if (file < 7 && b.squares[MakeSquare(file + 1, rank - 1)] == WHITE_PAWN)
            return true;
    }
    if (b.whiteKnightCount) {
        const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
        for (int i = 0; i < jumps.count; ++i)
            if (b.squares[jumps.squares[i]] == WHITE_KNIGHT)
                return true;
    }
    if (b.officerSquaresKept) {
        if (b.whiteQueenCount && KeptOfficerSees(b, file, rank, b.whiteQueenSquare, true, true))
            return true;
        for (int i = 0; i < b.whiteRookCount && i < 2; ++i)
            if (KeptOfficerSees(b, file, rank, b.whiteRookSquares[i], true, false))
                return true;
        for (int i = 0; i < b.whiteBishopCount && i < 2; ++i)
            if (KeptOfficerSees(b, file, rank, b.whiteBishopSquares[i], false, true))
                return true;
        return false;
    }
    if (b.whiteQueenCount + b.whiteBishopCount && RaySees(b, file, rank, kBishopDirections, WHITE_DIAGONAL_MASK))
        return true;
    return b.whiteQueenCount + b.whiteRookCount && RaySees(b, file, rank, kRookDirections, WHITE_ORTHOGONAL_MASK);
}

bool IsBlackPiecePinned(const TChessboard& board, int file, int rank)
{
    // Black pawns advance towards rank 0, so a push on the king's file stays on the only line that
    // can pin the pawn there.
    if (board.squares[MakeSquare(file, rank)] == BLACK_PAWN && file == board.blackKingFile && rank > 0 &&
        board.squares[MakeSquare(file, rank - 1)] == 0)
        return false;
    return IsPieceOnPinLine<false>(board, file, rank);
}

bool IsBlackMoveToKingLineUncapturable(const TChessboard& node)
{
    if (node.analysisData && node.analysisData->m_bKingLineMoveUncapturable)
        return true;
    const Square target = node.lastMove.to;
    const TChessboard* parent = node.parent;
    // The parent is asked because the node's board already has the black piece on the target; only
    // the position before the move shows what was captured.
    if (!parent || target >= 64 || !IsWhitePiece(parent->squares[target]) ||
        !IsWhitePiecePinned(*parent, FileOf(target), RankOf(target)))
        return true;
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = ListWhiteAttackers(node, FileOf(target), RankOf(target), attackers);
    if (n != 1)
        return n == 0;
    // The entry can carry mark bits beside the square, so it is masked before the comparison. A
    // king may not take a covered piece, hence the second condition.
    return (attackers[0] & ReachSquareMask) == node.WhiteKingSquare() &&
        IsSquareAttackedByBlack(node, FileOf(target), RankOf(target));
}

bool CanWhiteDiscoverCheck(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    auto fits = [&](Square s, PieceCode expected) {
        if (s >= 64 || node.squares[s] != expected)
            return false;
        const int df = std::abs(FileOf(s) - kf), dr = std::abs(RankOf(s) - kr);
        // A bishop leaves a file or rank with any move, a rook leaves a diagonal. With the king on
        // (4, 7), a rook on (1, 4) has df = dr = 3 and passes; one on (4, 3) has 0 and 4 and
        // fails, as it could stay on the file.
        if (expected == WHITE_BISHOP && df != 0 && dr != 0)
            return false;
        if (expected == WHITE_ROOK && df != dr)
            return false;
        return IsOnOpenLineToBlackKing(node, s);
    };
    if (node.officerSquaresKept) {
        const struct {
            const uint8_t* slots;
            uint8_t count;
            PieceCode code;
        } kinds[] = {{node.whiteKnightSquares, node.whiteKnightCount, WHITE_KNIGHT},
            {node.whiteBishopSquares, node.whiteBishopCount, WHITE_BISHOP},
            {node.whiteRookSquares, node.whiteRookCount, WHITE_ROOK}};
        for (const auto& k : kinds)
            for (int i = 0; i < k.count && i < 2; ++i)
                if (fits(k.slots[i], k.code))
                    return true;
        return false;
    }
    for (const PieceCode code : {WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK})
        for (int s = 0; s < 64; ++s)
            if (fits(static_cast<Square>(s), code))
                return true;
    return false;
}

bool IsSquareOnWhiteRookLine(const TChessboard& node, int file, int rank)
{
    auto sees = [&](Square x) {
        const int xf = FileOf(x), xr = RankOf(x);
        if ((xf == file) == (xr == rank))
            return false;  // shares both or neither
        const int sf = Sign(xf - file), sr = Sign(xr - rank);
        int occupied = 0;
        // No bound is needed: x lies on this line, so the walk must meet it. x is compared before
        // the occupancy test and does not count as a blocker; pieces of both colours in between
        // do.
        for (int f = file + sf, r = rank + sr;; f += sf, r += sr) {
            if (MakeSquare(f, r) == x)
                return true;
            if (node.squares[MakeSquare(f, r)] && ++occupied > 1)
                return false;
        }
    };
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            if (node.whiteRookSquares[i] < 64 && sees(node.whiteRookSquares[i]))
                return true;
        return node.whiteQueenCount > 0 && node.whiteQueenSquare < 64 && sees(node.whiteQueenSquare);
    }
    for (int s = 0; s < 64; ++s)
        if ((node.squares[s] == WHITE_ROOK || node.squares[s] == WHITE_QUEEN) && sees(static_cast<Square>(s)))
            return true;
    return false;
}

Square FindDiagonalSquareNextToBlackKing(const TChessboard& node, Square square)
{
    constexpr int kOrder[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
    for (const auto& d : kOrder) {
        const int f = FileOf(square) + d[0], r = RankOf(square) + d[1];
        // Distance 1 leaves out the king's own square. For square (4, 5) and king (4, 7), (3, 4)
        // is 3 steps away, then (3, 6) is 1 away and is returned.
        if (IsOnBoard(f, r) && KingDistance(f, r, node.blackKingFile, node.blackKingRank) == 1)
            return MakeSquare(f, r);
    }
    return kNoSquare;
}

bool IsBlackRookSafelyPlaced(const TChessboard& node)
{
    Square rook = kNoSquare;
    for (int s = 0; s < 64 && rook == kNoSquare; ++s)
        if (node.squares[s] == BLACK_ROOK)
            rook = static_cast<Square>(s);
    if (rook == kNoSquare)
        return false;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = std::abs(FileOf(rook) - kf), dr = std::abs(RankOf(rook) - kr);
    // Next to the king, attacked, or on the king's diagonal.
    if (KingDistance(df, dr, 0, 0) == 1 || IsSquareAttackedByWhite(node, FileOf(rook), RankOf(rook)) || df == dr)
        return false;
    // A black bishop or queen behind the king on the kings' diagonal.
    const int wf = node.whiteKingFile, wr = node.whiteKingRank;
    // The walk starts behind the black king as seen from the white one: kings on (2, 2) and (4, 4)
    // give steps of (1, 1) and a first square of (5, 5). Only the first piece met counts.
    if (KingDistance(df, dr, 0, 0) <= 2 && std::abs(wf - kf) == std::abs(wr - kr) && wf != kf) {
        const int sf = Sign(kf - wf), sr = Sign(kr - wr);
        for (int f = kf + sf, r = kr + sr; IsOnBoard(f, r); f += sf, r += sr) {
            if (const PieceCode c = node.squares[MakeSquare(f, r)]) {
                if ((c & BLACK_DIAGONAL_MASK) == BLACK_DIAGONAL_MASK)
                    return false;
                break;
            }
        }
    }
    // The knight forks.
    if (node.whiteKnightCount == 0)
        return true;
    // Two knight jumps can add up to these offsets: (1, 2) and (-1, 2) make (0, 4), (2, 1) and
    // (-2, 1) make (0, 2). A knight where the two jumps join hits king and rook together.
    if (df == 0)
        return dr != 2 && dr != 4;
    if (dr == 0)
        return df != 2 && df != 4;
    return df != 1 || dr != 3;
}
