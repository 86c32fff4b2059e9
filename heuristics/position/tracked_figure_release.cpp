/*
 * Decides whether a blocked black figure can get away along a line or by a knight's jump that has
 * become of interest. CanTrackedFigureGetLoose aims the figure first at the square the last move
 * left, then at another figure's recorded square, and walks the line through that target. If the
 * walk only gets next to the figure's own recorded square, HasTrackedFigureOpenStep looks for a
 * turn off the line from there. The node and the thread's analysis data are only read.
 */
#include "heuristics/position/tracked_figure_release.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_lines.h"
#include "threads/thread_analysis_data.h"

namespace {

// The piece moves along the line from s to d.
bool IsOnPieceLine(PieceCode piece, Square s, Square d)
{
    const int df = FileOf(d) - FileOf(s), dr = RankOf(d) - RankOf(s);
    // Equal squares would pass as both straight and diagonal yet give the caller no direction to
    // walk, so they are refused first. Pieces standing between s and d are left to the caller's
    // walk.
    if (df == 0 && dr == 0)
        return false;
    const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
    return (straight && (piece & KIND_ROOK)) || (diagonal && (piece & KIND_BISHOP));
}

}  // namespace

bool HasTrackedFigureOpenStep(const TChessboard& node, Square recorded, Square stop, PieceCode piece, int fileStep,
    int rankStep)
{
    const int f = FileOf(stop), r = RankOf(stop);
    switch (piece) {
    case BLACK_BISHOP:
        return CanBlackEnter(node, f - fileStep, r + rankStep) || CanBlackEnter(node, f + fileStep, r - rankStep);
    case BLACK_ROOK:
        // The rook came along a file, so only the squares to its left and right are new; after a
        // move along a rank, those above and below are.
        if (rankStep != 0) {
            if (f != 0 && CanBlackEnter(node, f - 1, r))
                return true;
            return f != 7 && CanBlackEnter(node, f + 1, r);
        }
        if (r != 0 && CanBlackEnter(node, f, r - 1))
            return true;
        return r != 7 && CanBlackEnter(node, f, r + 1);
    case BLACK_QUEEN:
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if ((df == 0 && dr == 0) || !IsOnBoard(f + df, r + dr))
                    continue;
                const Square n = MakeSquare(f + df, r + dr);
                if (IsBlackPiece(node.squares[n])) {
                    if (CanBlackEnter(node, f + 2 * df, r + 2 * dr))
                        return true;
                } else if (KingDistance(n, recorded) > 1) {
                    return true;
                }
            }
        return false;
    default: return false;
    }
}

bool CanTrackedFigureGetLoose(const TChessboard& node, uint8_t a, uint8_t x)
{
    // Valid indexes and data.
    if (a >= 8 || x >= 8 || !node.analysisData)
        return false;
    const TThreadAnalysisData& data = *node.analysisData;
    const Square s = node.blockedFigures[a];
    if (s >= 64)
        return false;
    const PieceCode piece = node.squares[s];
    const Square v = data.m_aucTrackedFigureSquares[x], w = data.m_aucTrackedFigureSquares[a];
    const bool tracking = data.m_bFigureUnblockEff != 0;
    Square d = node.lastMove.from;
    // The square the last move left, then x's recorded square.
    for (;;) {
        if (d < 64 && piece == BLACK_KNIGHT) {
            if (IsKnightJump(s, d) && !IsBlackPiecePinned(node, FileOf(s), RankOf(s)))
                return true;
        } else if (d < 64 && IsOnPieceLine(piece, s, d)) {
            const int l = Sign(FileOf(d) - FileOf(s)), t = Sign(RankOf(d) - RankOf(s));
            // Testing the first step is enough, since all further squares lie on the same line.
            if (!IsBlackMovePinned(node, s, MakeSquare(FileOf(s) + l, RankOf(s) + t))) {
                Square beside = kNoSquare;
                for (int f = FileOf(s) + l, r = RankOf(s) + t; IsOnBoard(f, r); f += l, r += t) {
                    const Square q = MakeSquare(f, r);
                    const PieceCode c = node.squares[q];
                    if (IsBlackPiece(c))
                        break;
                    // The walk does not stop at d. With w on d4 and tracking on, d5 is one step
                    // away and is kept in `beside`, while d6 is two away and succeeds. If a black
                    // piece holds d6, a rook is tested for a turn from d5 to c5 or e5.
                    if (!tracking || (w < 64 && KingDistance(q, w) > 1))
                        return true;
                    if (w < 64 && KingDistance(q, w) == 1)
                        beside = q;
                    // A white piece can be taken but not passed, so its square is judged before
                    // the walk ends.
                    if (c != 0)
                        break;
                }
                if (beside != kNoSquare && HasTrackedFigureOpenStep(node, w, beside, piece, l, t))
                    return true;
            }
        }
        // A new square each step.
        if (d == v || s == d || v == s || v >= 64)
            return false;
        // At most one more pass follows, because d then equals v and the check above returns.
        d = v;
    }
}
