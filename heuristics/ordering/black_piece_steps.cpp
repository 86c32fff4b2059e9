/*
 * Answers two quick questions about one black piece: whether it has some step, and whether it can
 * reach a square next to its own king. Both look up the piece on the given square and branch by
 * kind, answering at the first square that serves, without generating a move list or changing the
 * board themselves. An empty square or a white piece gives false in both.
 */
#include "heuristics/ordering/black_piece_steps.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"

namespace {

// Open means empty or held by a white piece that could be taken. The coordinates must be on the
// board, since the square is read directly.
bool IsOpenForBlack(const TChessboard& node, int f, int r) { return !IsBlackPiece(node.squares[MakeSquare(f, r)]); }

}  // namespace

// For the bishop, rook and queen the neighbouring squares are enough, because any longer move has
// to pass one of them first. The pawn and knight branches do not ask whether the piece is pinned.
bool CanBlackPieceMoveQuick(TChessboard& node, int file, int rank)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    switch (c) {
    case BLACK_KING: return BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
    case BLACK_PAWN: {
        if (rank == 0)
            return false;
        if (node.squares[MakeSquare(file, rank - 1)] == 0)
            return true;
        for (int df = -1; df <= 1; df += 2)
            if (IsOnBoard(file + df, rank - 1) && IsWhitePiece(node.squares[MakeSquare(file + df, rank - 1)]))
                return true;
        // En passant: a black pawn on the fourth rank (index 3) beside a white pawn whose double
        // step was the last move. For a black pawn on d4 the move e2-e4 matches, from square 12 to
        // square 28.
        if (rank == 3)
            for (int df = -1; df <= 1; df += 2)
                if (IsOnBoard(file + df, rank) && node.squares[MakeSquare(file + df, rank)] == WHITE_PAWN &&
                    node.lastMove.from == MakeSquare(file + df, 1) && node.lastMove.to == MakeSquare(file + df, 3))
                    return true;
        return false;
    }
    case BLACK_BISHOP:
        return CanBlackEnter(node, file - 1, rank - 1) || CanBlackEnter(node, file - 1, rank + 1) ||
            CanBlackEnter(node, file + 1, rank - 1) || CanBlackEnter(node, file + 1, rank + 1);
    case BLACK_ROOK:
        return CanBlackEnter(node, file - 1, rank) || CanBlackEnter(node, file + 1, rank) ||
            CanBlackEnter(node, file, rank - 1) || CanBlackEnter(node, file, rank + 1);
    case BLACK_QUEEN:
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if ((df != 0 || dr != 0) && CanBlackEnter(node, file + df, rank + dr))
                    return true;
        return false;
    case BLACK_KNIGHT: {
        const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
        for (int i = 0; i < jumps.count; ++i)
            if (!IsBlackPiece(node.squares[jumps.squares[i]]))
                return true;
        return false;
    }
    default: return false;
    }
}

// The knight tries its jump table, the rook walks along a rank or file, the bishop along a
// diagonal, and the queen tries the rook's part before the bishop's. Kings and pawns answer false.
bool CanBlackPieceStepNextToKing(const TChessboard& node, int file, int rank)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const int df = std::abs(file - bf), dr = std::abs(rank - br);
    if (c == BLACK_KNIGHT) {
        // A jump shifts one coordinate by two and the other by one. From 3 and 3 away it gets no
        // nearer than 1 and 2, which is still not next to the king, so such knights leave early.
        if (std::max(df, dr) > 3 || (df > 2 && dr > 2))
            return false;
        const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
        for (int i = 0; i < jumps.count; ++i) {
            const Square t = jumps.squares[i];
            if (!IsBlackPiece(node.squares[t]) && KingDistance(FileOf(t), RankOf(t), bf, br) == 1)
                return true;
        }
        return false;
    }
    const uint8_t kind = c & KIND_MASK;
    if (c == 0 || (kind != KIND_ROOK && kind != KIND_QUEEN && kind != KIND_BISHOP))
        return false;
    // Walks from the piece by (sf, sr): the first open square within one of the king answers.
    auto walk = [&](int sf, int sr, bool byRank) {
        // A zero step would stay on the same square for ever.
        if (sf == 0 && sr == 0)
            return false;
        for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
            // One coordinate is enough, because the caller has already made sure that the one left
            // unchanged by the walk is within one of the king's.
            const bool near = byRank ? std::abs(r - br) <= 1 : std::abs(f - bf) <= 1;
            if (near && IsOpenForBlack(node, f, r))
                return true;
            // Tested after the capture case, so a white piece near the king can still be the
            // target while any piece ends the walk.
            if (node.squares[MakeSquare(f, r)] != 0)
                return false;
        }
        return false;
    };
    // The bit test admits the queen along with the rook. The plain rook therefore has to leave at
    // the end of this block, while the queen goes on to the diagonal tests.
    if (kind & KIND_ROOK) {
        if (df <= 1) {
            // A piece diagonally next to the king needs one of the two squares that touch both of
            // them, (file, br) or (bf, rank).
            if (dr <= 1 && (df == 0 || dr == 0 || CanBlackEnter(node, file, br) || CanBlackEnter(node, bf, rank)))
                return true;
            if (walk(0, Sign(br - rank), true))
                return true;
        } else if (dr <= 1 && walk(Sign(bf - file), 0, false)) {
            return true;
        }
        if (kind == KIND_ROOK)
            return false;
    }
    // On the king's file a diagonal step helps only from one or two ranks away. From two away it
    // lands diagonally beside the king, from one away directly at his side; from further off no
    // diagonal meets his neighbourhood.
    if (df == 0) {
        if (dr > 2)
            return false;
        const int d = Sign(br - rank);
        return CanBlackEnter(node, file - 1, rank + d) || CanBlackEnter(node, file + 1, rank + d);
    }
    if (dr == 0) {
        if (df > 2)
            return false;
        const int e = Sign(bf - file);
        return CanBlackEnter(node, file + e, rank - 1) || CanBlackEnter(node, file + e, rank + 1);
    }
    // Off the king's lines only the diagonal heading towards him can reach his neighbourhood. The
    // king's own square passes the distance test but is not open, so it ends the walk with false.
    const int sf = Sign(bf - file), sr = Sign(br - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
        if (KingDistance(f, r, bf, br) <= 1 && IsOpenForBlack(node, f, r))
            return true;
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return false;
}
