#include "heuristics/position/reply_line_utilities.h"

#include <cstdlib>

#include "board/line_steps.h"
#include "heuristics/replies/move_scores.h"

namespace {

struct TStep {
    int df;
    int dr;
};

// 0 on the edge files and ranks, 3 in the middle.

// The direction of the diagonal from `centre` to `other`: 0 the same square, +1 the a1-h8 kind,
// -1 the a8-h1 kind, 2 on no diagonal.
int DiagonalKind(Square centre, Square other)
{
    const int df = FileOf(other) - FileOf(centre), dr = RankOf(other) - RankOf(centre);
    if (df == 0 && dr == 0)
        return 0;
    if (std::abs(df) != std::abs(dr))
        return 2;
    return df == dr ? 1 : -1;
}

// Lowers a signed score, stopping at -128 instead of wrapping round to a high score.
void LowerScore(TMove& move, int by)
{
    const int lowered = static_cast<int8_t>(move.score) - by;
    move.score = static_cast<uint8_t>(static_cast<int8_t>(lowered < INT8_MIN ? INT8_MIN : lowered));
}

}  // namespace

bool AllMovesFromOnePiece(const TChessboard& node, const TMove* list, int count)
{
    if (count <= 0 || list[0].score == kDroppedMoveScore || IsBlackPawnCode(node.squares[list[0].from]))
        return false;
    for (int i = 1; i < count && list[i].score != kDroppedMoveScore; ++i)
        if (list[i].from != list[0].from)
            return false;
    return true;
}

Square FindWhitePieceOnDiagonals(const TChessboard& node, Square square)
{
    constexpr TStep kOrder[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const TStep& s : kOrder) {
        for (int f = FileOf(square) + s.df, r = RankOf(square) + s.dr; IsOnBoard(f, r); f += s.df, r += s.dr) {
            const Square q = MakeSquare(f, r);
            if (IsWhitePiece(node.squares[q]))
                return q;
        }
    }
    return kNoSquare;
}

Square FindWhiteQueenOrRookSquare(const TChessboard& node)
{
    if (node.officerSquaresKept) {
        if (node.whiteQueenCount > 0)
            return node.whiteQueenSquare;
        if (node.whiteRookCount > 0)
            return node.whiteRookSquares[0];
        return kNoSquare;
    }
    const PieceCode wanted = node.whiteQueenCount > 0 ? WHITE_QUEEN : node.whiteRookCount > 0 ? WHITE_ROOK : 0;
    if (wanted == 0)
        return kNoSquare;
    return FirstSquareOf(node, wanted);
}

template <bool Diagonal>
uint8_t CountBlackLineMoves(const TChessboard& node, Square square)
{
    const int first = Diagonal ? kFirstDiagonalRay : kFirstStraightRay;
    uint8_t moves = 0;
    for (int d = first; d < first + 4; ++d) {
        const TRay& ray = RayTable[square][d];
        for (int i = 0; i < ray.count; ++i) {
            const PieceCode c = node.squares[ray.squares[i]];
            if (c == 0) {
                ++moves;
                continue;
            }
            if (IsWhitePiece(c))
                ++moves;
            break;
        }
    }
    return moves;
}

template uint8_t CountBlackLineMoves<true>(const TChessboard&, Square);
template uint8_t CountBlackLineMoves<false>(const TChessboard&, Square);

uint8_t ListSquaresNearTargetOnPieceLines(const TChessboard& node, Square target, Square piece)
{
    const int tf = FileOf(target), tr = RankOf(target);
    const int pf = FileOf(piece), pr = RankOf(piece);
    const int dx = tf - pf, dy = tr - pr;
    const PieceCode code = node.squares[piece];
    uint64_t seen = 0;  // at most the nine squares around the target can be counted
    uint8_t count = 0;

    auto visit = [&](int f, int r) {
        if (KingDistance(f, r, tf, tr) <= 1) {
            const uint64_t bit = uint64_t{1} << MakeSquare(f, r);
            if (!(seen & bit)) {
                seen |= bit;
                ++count;
            }
        }
        return node.squares[MakeSquare(f, r)] != 0;
    };
    // A zero step visits the piece's own square once: it is occupied, so the walk ends there.
    auto walk = [&](int sf, int sr) {
        if (sf == 0 && sr == 0) {
            visit(pf, pr);
            return;
        }
        for (int f = pf + sf, r = pr + sr; IsOnBoard(f, r); f += sf, r += sr)
            if (visit(f, r))
                return;
    };

    if (code & KIND_ROOK) {
        if (std::abs(dx) <= 1)
            walk(0, Sign(dy));
        if (std::abs(dy) <= 1)
            walk(Sign(dx), 0);
    }
    if (code & KIND_BISHOP) {
        if (std::abs(dy - dx) <= 2)
            walk(dx != 0 ? Sign(dx) : Sign(dy), dy != 0 ? Sign(dy) : Sign(dx));
        if (std::abs(dx + dy) <= 2)
            walk(dx != 0 ? Sign(dx) : -Sign(dy), dy != 0 ? Sign(dy) : -Sign(dx));
    }
    return count;
}

void AdjustKeysNearWhiteKing(const TChessboard& node, TMove* list, int count)
{
    if (count <= 0)
        return;
    constexpr int kReductions[3] = {18, 9, 5};
    constexpr int kStepReduction = 4;
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const Square from = list[0].from;
    bool lowered = false;

    // Each kept move of the first move's piece that `near` accepts loses `by`.
    auto lower = [&](auto near, int by) {
        for (int i = 0; i < count; ++i) {
            TMove& m = list[i];
            if (m.score == kDroppedMoveScore || m.from != from || !near(FileOf(m.to), RankOf(m.to)))
                continue;
            LowerScore(m, by);
            lowered = true;
        }
    };
    // A king on an edge file (rank) or near it: the steps beside it along its rank (file).
    for (int i = 0; i < 3; ++i) {
        if (kf == i || kf == 7 - i)
            lower([&](int f, int r) { return r == kr && std::abs(f - kf) == 1; }, kReductions[i]);
        if (kr == i || kr == 7 - i)
            lower([&](int f, int r) { return f == kf && std::abs(r - kr) == 1; }, kReductions[i]);
    }
    // Otherwise any step beside the king along its file or rank.
    if (!lowered)
        lower([&](int f, int r) { return (f == kf && std::abs(r - kr) == 1) || (r == kr && std::abs(f - kf) == 1); },
            kStepReduction);
    // Sort again when a key was lowered.
    if (lowered)
        SortMovesByScore(list, list + count);
}

bool IsMoveOnDiagonalWithSquare(const TChessboard& /*node*/, Square square, uint16_t move)
{
    const unsigned from = move & 0xFF, to = move >> 8;
    if (square >= 64 || from >= 64 || to >= 64)
        return false;
    // Both on one diagonal line through the square: the same direction, or one of them the square.
    const int k1 = DiagonalKind(square, static_cast<Square>(from));
    const int k2 = DiagonalKind(square, static_cast<Square>(to));
    if (k1 == 2 || k2 == 2)
        return false;
    return k1 == 0 || k2 == 0 || k1 == k2;
}
