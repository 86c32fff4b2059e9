/*
 * Answers yes-or-no questions about attacks, pins and open lines. The attack tests start at the
 * target and try the near attackers first, then the rays; for White, kept officer squares can
 * replace the ray walk. The pin tests start at the moving piece and look both ways along its line
 * to the king: towards him for a clear path, away from him for an enemy line piece. Piece counts
 * and king coordinates are used alongside the squares, so the three must agree. A few tests change
 * the board while they run and therefore take it non-const.
 */
#include "board/attacks.h"

#include <cstdlib>

#include "board/line_steps.h"

namespace {

// First piece met from (file, rank) stepping by (df, dr); 0 when the edge comes first.
inline PieceCode FirstPieceOnRay(const TChessboard& board, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr)
        if (const PieceCode c = board.squares[MakeSquare(f, r)])
            return c;
    return 0;
}

// The whole mask must match, since sharing only some of its bits does not make a man the wanted
// kind. A ray that reaches the edge yields 0, which cannot match a nonzero mask.
inline bool RayHits(const TChessboard& board, int file, int rank, int df, int dr, uint8_t mask)
{
    return (FirstPieceOnRay(board, file, rank, df, dr) & mask) == mask;
}

// The first man on one of the four rays carries every bit of `mask`.
inline bool AnyRayHits(const uint8_t* squares, const TRay* rays, uint8_t mask)
{
    // `rays` points at the first of four neighbouring table entries, so the table must keep the
    // diagonal rays together and the straight rays together.
    for (int d = 0; d < 4; ++d) {
        const TRay& ray = rays[d];
        for (int i = 0; i < ray.count; ++i)
            if (const PieceCode c = squares[ray.squares[i]]) {
                if ((c & mask) == mask)
                    return true;
                // Leaves this ray only; the man blocks whatever stands behind him, but the other
                // directions are still to be tried.
                break;
            }
    }
    return false;
}

inline bool AnyDiagonalHits(const TChessboard& board, int file, int rank, uint8_t mask)
{
    return AnyRayHits(board.squares, &RayTable[MakeSquare(file, rank)][kFirstDiagonalRay], mask);
}

inline bool AnyLineHits(const TChessboard& board, int file, int rank, uint8_t mask)
{
    return AnyRayHits(board.squares, &RayTable[MakeSquare(file, rank)][kFirstStraightRay], mask);
}

inline bool KnightOnJumps(const TChessboard& board, int file, int rank, PieceCode knight)
{
    const TKnightJumps& j = KnightJumpTable[MakeSquare(file, rank)];
    bool hit = false;
    // Runs over the whole array and not just the first `count` slots, so a spare slot must hold a
    // square that cannot give a false match, such as a repeated jump.
    for (uint8_t s : j.squares)
        hit |= board.squares[s] == knight;
    return hit;
}

// The white attack test's first checks: king, pawns, knights.
inline bool WhiteShortRangeAttacks(const TChessboard& board, int file, int rank)
{
    if (IsNextTo(board.whiteKingFile, board.whiteKingRank, file, rank))
        return true;
    // An attacking white pawn stands on rank - 1, and white pawns never stand on rank index 0, so
    // targets on ranks 0 and 1 need no look.
    if (rank > 1) {
        if (file > 0 && board.squares[MakeSquare(file - 1, rank - 1)] == WHITE_PAWN)
            return true;
        if (file < 7 && board.squares[MakeSquare(file + 1, rank - 1)] == WHITE_PAWN)
            return true;
    }
    return board.whiteKnightCount > 0 && KnightOnJumps(board, file, rank, WHITE_KNIGHT);
}

// The queen moves both ways, so her count opens both scans even when no bishop or rook is left.
inline bool WhiteRayAttacks(const TChessboard& board, int file, int rank)
{
    if (board.whiteBishopCount + board.whiteQueenCount > 0 && AnyDiagonalHits(board, file, rank, WHITE_DIAGONAL_MASK))
        return true;
    return board.whiteRookCount + board.whiteQueenCount > 0 && AnyLineHits(board, file, rank, WHITE_ORTHOGONAL_MASK);
}

// A kept officer on `piece` attacks `target` along its lines (`kinds`: kLineOrthogonal,
// kLineDiagonal): every square between is empty.
inline bool KeptOfficerAttacks(const TChessboard& board, Square target, Square piece, uint8_t kinds)
{
    // A value of 64 or more is no square and must not index the table.
    if (piece >= 64)
        return false;
    const TLineStep line = LineStepTable[target][piece];
    return (line.kind & kinds) != 0 && IsOpenBetween(board.squares, target, piece, line.step);
}

// ExceptKing drops only the king's own attack on neighbouring squares; as a man on the board he
// still blocks rays. The pawn test masks the code and so also accepts a pawn code with further
// bits set, where FindAttackers wants the exact code.
template <bool ExceptKing>
bool BlackAttacks(const TChessboard& board, int file, int rank)
{
    if (!ExceptKing && IsNextTo(board.blackKingFile, board.blackKingRank, file, rank))
        return true;
    if (rank <= 5) {
        if (file > 0 && (board.squares[MakeSquare(file - 1, rank + 1)] & BLACK_PAWN) == BLACK_PAWN)
            return true;
        if (file < 7 && (board.squares[MakeSquare(file + 1, rank + 1)] & BLACK_PAWN) == BLACK_PAWN)
            return true;
    }
    if (board.blackKnightCount > 0 && KnightOnJumps(board, file, rank, BLACK_KNIGHT))
        return true;
    if (board.blackBishopCount + board.blackQueenCount > 0 && AnyDiagonalHits(board, file, rank, BLACK_DIAGONAL_MASK))
        return true;
    return board.blackRookCount + board.blackQueenCount > 0 && AnyLineHits(board, file, rank, BLACK_ORTHOGONAL_MASK);
}

// The line test towards a king at (kf, kr): open between, and the first piece beyond carries
// the mask of the line's kind. `guarded` applies the piece-count guards.
bool LineOpenToKing(const TChessboard& board, int file, int rank, int kf, int kr, uint8_t orthogonalMask,
    uint8_t diagonalMask, bool haveOrthogonal, bool haveDiagonal)
{
    // The square must already share a rank, file or diagonal with the king, as this is not checked
    // here. From (0, 0) towards a king on (2, 5) the step would be (+1, +1) and the walk would
    // miss him.
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    // On the king's own square there is no direction, and a ray with step (0, 0) would never move
    // on to the edge.
    if (sf == 0 && sr == 0)
        return false;
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r) && !(f == kf && r == kr); f += sf, r += sr)
        if (board.squares[MakeSquare(f, r)])
            return false;
    const bool orthogonal = sf == 0 || sr == 0;
    if (orthogonal ? !haveOrthogonal : !haveDiagonal)
        return false;
    // The reversed step looks past the piece, away from the king. With the king on e1 and the
    // square e3, e2 must be empty and the first man from e4 upward must be a rook or queen.
    return RayHits(board, file, rank, -sf, -sr, orthogonal ? orthogonalMask : diagonalMask);
}

// Shared pin rule with the king at (kf, kr); `kingOnEdge` is the side's own knowledge of it.
template <bool White>
bool MovePinned(const TChessboard& board, Square from, Square to)
{
    const int kf = White ? board.whiteKingFile : board.blackKingFile;
    const int kr = White ? board.whiteKingRank : board.blackKingRank;
    const int fs = FileOf(from), rs = RankOf(from);
    const int dfk = fs - kf, drk = rs - kr;
    if (!(dfk == 0 || drk == 0 || std::abs(dfk) == std::abs(drk)))
        return false;
    if (dfk == 0 && drk == 0)
        return false;
    // Cross product of the king-to-piece vector and the move, without division. For a king on (4,
    // 0) and a piece on (4, 2) the vector is (0, 2): a move to (4, 4) gives 0 == 0 and stays on
    // the line, a move to (3, 3) gives 2 against 0 and leaves it. Capturing the pinning piece
    // stays on the line too.
    if ((fs - FileOf(to)) * drk == (rs - RankOf(to)) * dfk)
        return false;  // the move runs along the line
    // Behind a piece on the edge there is room for a pinning piece only along that same edge. A
    // piece on a4 with the king on d1 has nothing beyond it on the diagonal, while with the king
    // on a1 the a-file still has to be tested.
    if (IsEdgeLine(fs) || IsEdgeLine(rs)) {
        const bool kingOnEdge = White ? (IsEdgeLine(kf) || IsEdgeLine(kr)) : board.BlackKingEdgeDistance() == 0;
        // A king off the edge cannot share an edge line, so this settles the common case before
        // the closer comparison.
        if (!kingOnEdge)
            return false;
        const bool shares = (IsEdgeLine(fs) && kf == fs) || (IsEdgeLine(rs) && kr == rs);
        if (!shares)
            return false;
    }
    return White ? IsLineOpenToWhiteKing(board, fs, rs) : IsLineOpenToBlackKing(board, fs, rs);
}

}  // namespace

bool IsSquareAttackedByWhite(const TChessboard& board, int file, int rank)
{
    if (WhiteShortRangeAttacks(board, file, rank))
        return true;
    if (!board.officerSquaresKept)
        return WhiteRayAttacks(board, file, rank);
    // The kept squares replace the ray scans.
    const Square target = MakeSquare(file, rank);
    // The kept squares cover one queen, two rooks and two bishops, so officerSquaresKept may be
    // set only while White has no more than that.
    if (board.whiteQueenCount > 0 &&
        KeptOfficerAttacks(board, target, board.whiteQueenSquare, kLineOrthogonal | kLineDiagonal))
        return true;
    if (board.whiteRookCount > 0) {
        if (KeptOfficerAttacks(board, target, board.whiteRookSquares[0], kLineOrthogonal))
            return true;
        // The second slot is read only at a count of 2; a single remaining rook must therefore
        // stand in slot 0. The bishops follow the same rule.
        if (board.whiteRookCount == 2 && KeptOfficerAttacks(board, target, board.whiteRookSquares[1], kLineOrthogonal))
            return true;
    }
    if (board.whiteBishopCount > 0) {
        if (KeptOfficerAttacks(board, target, board.whiteBishopSquares[0], kLineDiagonal))
            return true;
        if (board.whiteBishopCount == 2 &&
            KeptOfficerAttacks(board, target, board.whiteBishopSquares[1], kLineDiagonal))
            return true;
    }
    return false;
}

// Leaves the kept officer squares unread, so the answer does not depend on them; the counts and
// the king coordinates still matter.
bool IsSquareAttackedByWhiteScan(const TChessboard& board, int file, int rank)
{
    return WhiteShortRangeAttacks(board, file, rank) || WhiteRayAttacks(board, file, rank);
}

bool IsSquareAttackedByBlack(const TChessboard& board, int file, int rank)
{
    return BlackAttacks<false>(board, file, rank);
}

bool IsSquareAttackedByBlackExceptKing(const TChessboard& board, int file, int rank)
{
    return BlackAttacks<true>(board, file, rank);
}

bool IsSquareAttackedByBlackIgnoring(TChessboard& board, int file, int rank, Square ignored)
{
    // The result is computed before `empty` goes out of scope, so the whole test sees the square
    // as empty and rays run on through it.
    ScopedEmptySquare empty(board, ignored);
    return BlackAttacks<false>(board, file, rank);
}

bool IsSquareAttackedByBlackExceptKingIgnoring(TChessboard& board, int file, int rank, Square ignored)
{
    ScopedEmptySquare empty(board, ignored);
    return BlackAttacks<true>(board, file, rank);
}

// Looks from the piece to the target and ignores pins and whatever stands on the target. For line
// pieces the table must show a shared line of a fitting kind before the squares between are read.
bool DoesPieceAttackSquare(const TChessboard& board, Square target, Square pieceSquare)
{
    const PieceCode code = board.squares[pieceSquare];
    const int df = FileOf(target) - FileOf(pieceSquare), dr = RankOf(target) - RankOf(pieceSquare);
    uint8_t lines = 0;
    switch (code & KIND_MASK) {
    // Distance 0 passes as well, so a king is said to attack his own square.
    case KIND_KING: return std::abs(df) <= 1 && std::abs(dr) <= 1;
    case KIND_PAWN: return std::abs(df) == 1 && dr == (IsWhitePiece(code) ? 1 : -1);
    // Only the distances 1 and 2 multiply to 2; a straight step gives 0 and a diagonal one 1, 4 or
    // more.
    case KIND_KNIGHT: return std::abs(df * dr) == 2;
    case KIND_BISHOP: lines = kLineDiagonal; break;
    case KIND_ROOK: lines = kLineOrthogonal; break;
    case KIND_QUEEN: lines = kLineOrthogonal | kLineDiagonal; break;
    default: return false;
    }
    // The step belongs to the direction from the first index to the second, so the same order is
    // needed in the IsOpenBetween call.
    const TLineStep line = LineStepTable[pieceSquare][target];
    return (line.kind & lines) != 0 && IsOpenBetween(board.squares, pieceSquare, target, line.step);
}

// `ignored` must not be the piece's own square, because the code is read after that square has
// been emptied.
bool DoesPieceAttackSquareIgnoring(TChessboard& board, Square target, Square pieceSquare, Square ignored)
{
    ScopedEmptySquare empty(board, ignored);
    return DoesPieceAttackSquare(board, target, pieceSquare);
}

// The step must be a straight one: the direction is not compared with the mask, so a diagonal step
// would report a rook that does not attack along it.
bool RayHitsWhiteRookOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    return RayHits(board, file, rank, fileStep, rankStep, WHITE_ORTHOGONAL_MASK);
}

bool RayHitsBlackRookOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    return RayHits(board, file, rank, fileStep, rankStep, BLACK_ORTHOGONAL_MASK);
}

bool RayHitsWhiteBishopOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    return RayHits(board, file, rank, fileStep, rankStep, WHITE_DIAGONAL_MASK);
}

bool RayHitsBlackBishopOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    return RayHits(board, file, rank, fileStep, rankStep, BLACK_DIAGONAL_MASK);
}

bool IsLineOpenToBlackKing(const TChessboard& board, int file, int rank)
{
    return LineOpenToKing(board, file, rank, board.blackKingFile, board.blackKingRank, WHITE_ORTHOGONAL_MASK,
        WHITE_DIAGONAL_MASK, board.whiteRookCount + board.whiteQueenCount > 0,
        board.whiteQueenCount + board.whiteBishopCount > 0);
}

bool IsLineOpenToWhiteKing(const TChessboard& board, int file, int rank)
{
    return LineOpenToKing(board, file, rank, board.whiteKingFile, board.whiteKingRank, BLACK_ORTHOGONAL_MASK,
        BLACK_DIAGONAL_MASK, board.blackRookCount + board.blackQueenCount > 0,
        board.blackQueenCount + board.blackBishopCount > 0);
}

// Tests the alignment itself, unlike IsLineOpenToBlackKing, and passes true for both piece flags,
// so the white piece counts have no say in the answer.
bool IsOnOpenLineToBlackKing(const TChessboard& board, Square square)
{
    const int file = FileOf(square), rank = RankOf(square);
    const int df = board.blackKingFile - file, dr = board.blackKingRank - rank;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    return LineOpenToKing(board, file, rank, board.blackKingFile, board.blackKingRank, WHITE_ORTHOGONAL_MASK,
        WHITE_DIAGONAL_MASK, true, true);
}

bool IsWhiteMovePinned(const TChessboard& board, Square from, Square to) { return MovePinned<true>(board, from, to); }

bool IsBlackMovePinned(const TChessboard& board, Square from, Square to) { return MovePinned<false>(board, from, to); }

// Whether a black man stands on the target is not looked at. For e5 the pawns on d4 and f4 are
// tried, and one pinned along its capture diagonal still counts, as the pin rule allows moves on
// the line.
bool CanWhitePawnCaptureOn(const TChessboard& board, int file, int rank)
{
    if (rank <= 1 || board.whitePawnCount == 0)
        return false;
    const Square target = MakeSquare(file, rank);
    for (int pf : {file - 1, file + 1}) {
        if (pf < 0 || pf > 7)
            continue;
        const Square pawn = MakeSquare(pf, rank - 1);
        if (board.squares[pawn] == WHITE_PAWN && !IsWhiteMovePinned(board, pawn, target))
            return true;
    }
    return false;
}

// The ends themselves do not count as between, and they may be given in either order. Two equal
// ends give false.
bool IsSquareBetween(Square square, Square end1, Square end2)
{
    const int af = FileOf(square), ar = RankOf(square);
    const int bf = FileOf(end1), br = RankOf(end1);
    const int cf = FileOf(end2), cr = RankOf(end2);
    auto strictlyBetween = [](int v, int x, int y) { return (x < v && v < y) || (y < v && v < x); };
    if (br == cr)
        return ar == br && strictlyBetween(af, bf, cf);
    if (bf == cf)
        return af == bf && strictlyBetween(ar, br, cr);
    // The ends must share a diagonal themselves: (3, 3) lies diagonally from both (0, 0) and (4,
    // 2) with its file between theirs, yet the path bends there. On a true diagonal, comparing the
    // files is enough.
    return IsSameDiagonal(af, ar, bf, br) && IsSameDiagonal(af, ar, cf, cr) && IsSameDiagonal(bf, br, cf, cr) &&
        strictlyBetween(af, bf, cf);
}

bool IsPathBetweenEmpty(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    const int sf = Sign(toFile - fromFile), sr = Sign(toRank - fromRank);
    // There is no edge test, so the ends must share a line or the walk runs off the board. From a1
    // to d4 it reads b2 and c3; neighbouring or equal squares give true.
    for (int f = fromFile + sf, r = fromRank + sr; f != toFile || r != toRank; f += sf, r += sr)
        if (board.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

bool IsPathClearWithPieceOn(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, PieceCode code,
    Square square)
{
    // The square must be empty on entry, since it is set to 0 at the end and not to its former
    // content.
    board.squares[square] = code;
    const int sf = Sign(toFile - fromFile), sr = Sign(toRank - fromRank);
    bool clear = true;
    for (int f = fromFile + sf, r = fromRank + sr; IsOnBoard(f, r) && !(f == toFile && r == toRank); f += sf, r += sr) {
        if (board.squares[MakeSquare(f, r)]) {
            clear = false;
            // Leaves the loop instead of returning, so that the piece put down above is taken off
            // again.
            break;
        }
    }
    board.squares[square] = 0;
    return clear;
}
