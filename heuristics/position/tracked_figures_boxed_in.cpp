/*
 * Tests on black figures listed as shut in, answered from the current board during the search. The
 * thread's analysis data holds the recorded squares and their count;
 * `AreBlockedFiguresStillBoxedIn` traces those squares to the present node and stores the results
 * in `node.blockedFigures`. `DoesBlockedFigureAttackSquare` reads that stored list under the same
 * count, so its entries have to be set before it is called. The test of a moved figure and the
 * pawn test use neither list: they work from the board and, for the figure, from the reply and the
 * parent node.
 */
#include "heuristics/position/tracked_figures_boxed_in.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "board/setup.h"
#include "threads/thread_analysis_data.h"

namespace {

// Caps the thread's count, which bounds every loop over the recorded squares and the node's list.
constexpr int kMaxListed = 8;

// A node without analysis data counts as zero, so a non-zero result also proves that
// `analysisData` may be dereferenced.
uint8_t TrackedCount(const TChessboard& node)
{
    return node.analysisData ? std::min<uint8_t>(node.analysisData->m_ucTrackedFigureCount, kMaxListed) : 0;
}

struct TStep {
    int df;
    int dr;
};
constexpr TStep kStraight[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr TStep kDiagonal[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr TStep kAround[8] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Looking one step away is enough, because a line piece cannot pass a black neighbour. Squares off
// the board count as wall; an empty square or a white piece is a way out.
template <size_t N>
bool AreNeighboursBlack(const TChessboard& node, Square s, const TStep (&steps)[N])
{
    for (const TStep& d : steps) {
        const int f = FileOf(s) + d.df, r = RankOf(s) + d.dr;
        if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]))
            return false;
    }
    return true;
}

bool IsBoxedIn(const TChessboard& node, Square s)
{
    switch (node.squares[s]) {
    case BLACK_BISHOP: return AreNeighboursBlack(node, s, kDiagonal);
    case BLACK_ROOK: return AreNeighboursBlack(node, s, kStraight);
    case BLACK_QUEEN: return AreNeighboursBlack(node, s, kAround);
    case BLACK_KNIGHT: {
        const TKnightJumps& jumps = KnightJumpTable[s];
        for (int i = 0; i < jumps.count; ++i)
            if (!IsBlackPiece(node.squares[jumps.squares[i]]))
                return false;
        return true;
    }
    // Anything but the four figures above, an empty square included, counts as boxed in and so
    // never fails the caller's test.
    default: return true;
    }
}

// Counts the open ways of the figure on s; true once there are two.
template <size_t N>
bool AddOpenLines(const TChessboard& node, Square s, const TStep (&steps)[N], int& open)
{
    for (const TStep& d : steps) {
        const int f1 = FileOf(s) + d.df, r1 = RankOf(s) + d.dr, f2 = f1 + d.df, r2 = r1 + d.dr;
        // A way is open only when two squares in a row are empty. Testing the second for the
        // board's edge covers the first, which lies between. `open` carries over between calls: a
        // queen with one straight and one diagonal way reaches 2 in the second call.
        if (IsOnBoard(f2, r2) && node.squares[MakeSquare(f1, r1)] == 0 && node.squares[MakeSquare(f2, r2)] == 0 &&
            ++open >= 2)
            return true;
    }
    return false;
}

// MovedBlackFigureHasSafeSquare's walk along the given directions.
template <size_t N>
bool HasSafeSquareAlong(TChessboard& node, Square s, Square from, const TStep (&steps)[N])
{
    const uint8_t value = PieceValue(node.squares[s]);
    for (const TStep& d : steps) {
        int f = FileOf(s) + d.df, r = RankOf(s) + d.dr;
        // Skips the way back after a one-step move. After a longer move the adjacent square is not
        // `from`, and the direction is walked.
        if (!IsOnBoard(f, r) || MakeSquare(f, r) == from)
            continue;
        for (; IsOnBoard(f, r); f += d.df, r += d.dr) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (IsBlackPiece(c))
                break;
            // Such a capture at least recovers the figure's value, so whether White can retake
            // does not matter.
            if (IsWhitePiece(c) && PieceValue(c) >= value)
                return true;
            // A square a white pawn can capture on is no stop, but if it is empty the walk goes on
            // beyond it.
            if (!CanWhitePawnCaptureOn(node, f, r)) {
                if (!IsSquareAttackedByWhite(node, f, r))
                    return true;
                uint8_t reaching[kMaxReachEntries];
                // One black piece is not enough on an attacked square: once it has moved there, no
                // other is left to retake.
                if (CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, reaching) >= 2)
                    return true;
            }
            if (IsWhitePiece(c))
                break;
        }
    }
    return false;
}

}  // namespace

bool AreBlockedFiguresStillBoxedIn(TChessboard& node)
{
    // No tracked figure: no.
    const uint8_t count = TrackedCount(node);
    if (count == 0)
        return false;
    const uint8_t* listed = node.analysisData->m_aucTrackedFigureSquares;
    // The last move ended beside a listed figure, on its line of movement.
    const Square to = node.lastMove.to;
    // Rejects a move without a board square before it is used in distances and differences.
    if (to >= 64)
        return false;
    bool beside = false;
    for (int j = 0; j < count && !beside; ++j) {
        const Square s = listed[j];
        if (s >= 64 || KingDistance(to, s) != 1)
            continue;
        const PieceCode piece = node.squares[s];
        // Square numbers rise by 1 per file and 8 per rank, so neighbours differ by 1 or 8 on a
        // straight line and by 7 or 9 on a diagonal. The distance test has to come first: squares
        // 7 and 8 differ by 1 but lie at opposite edges.
        const int d = std::abs(to - s);
        beside = piece != BLACK_KNIGHT &&
            (piece == BLACK_QUEEN || (IsOrthogonalMover(piece) && (d == 8 || d == 1)) ||
                (IsDiagonalMover(piece) && (d == 7 || d == 9)));
    }
    if (!beside)
        return false;
    // Every listed figure still on its square.
    for (int j = 0; j < count; ++j) {
        // The traced square is stored before the comparison, so the list stays changed even when
        // the answer is false.
        node.blockedFigures[j] = TraceSquareFromRoot(node, listed[j]);
        if (node.blockedFigures[j] != listed[j])
            return false;
    }
    // Each walled in by black pieces or the edge.
    for (int j = 0; j < count; ++j)
        if (listed[j] < 64 && !IsBoxedIn(node, listed[j]))
            return false;
    return true;
}

bool MovedBlackFigureHasSafeSquare(TChessboard& node, const TMove& reply)
{
    const Square s = reply.to;
    if (s >= 64)
        return false;
    const PieceCode piece = node.squares[s];
    // A second open way ends the test.
    int open = 0;
    // `node` is the position after the reply, so the figure already stands on `s`. For a knight,
    // each jump not blocked by a black piece is a way.
    if (piece == BLACK_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[s];
        for (int i = 0; i < jumps.count; ++i)
            if (!IsBlackPiece(node.squares[jumps.squares[i]]) && ++open >= 2)
                return false;
    } else if (IsBlackPiece(piece) && (IsOrthogonalMover(piece) || IsDiagonalMover(piece))) {
        if (IsOrthogonalMover(piece) && AddOpenLines(node, s, kStraight, open))
            return false;
        if (IsDiagonalMover(piece) && AddOpenLines(node, s, kDiagonal, open))
            return false;
    }
    // Nothing worth a minor piece was taken: a white pawn below or an undefended attacked square.
    const PieceCode taken = node.parent ? node.parent->squares[s] : 0;
    // The parent's board shows what stood on `s` before the reply. Without a parent nothing counts
    // as taken, and the tests below apply.
    if (PieceValue(taken) < 3) {
        const int f = FileOf(s), r = RankOf(s);
        // White pawns stand on the second rank or higher, hence `r > 1`, which also keeps the
        // indexes on the board. The file tests prevent wrapping round the edge: for square 35 the
        // pawns are looked for on 26 and 28.
        const bool pawnBelow =
            r > 1 && ((f > 0 && node.squares[s - 9] == WHITE_PAWN) || (f < 7 && node.squares[s - 7] == WHITE_PAWN));
        if (pawnBelow || (IsSquareAttackedByWhite(node, f, r) && !IsSquareAttackedByBlack(node, f, r)))
            return false;
    }
    // A square on its lines to go on to.
    if (IsOrthogonalMover(piece) && HasSafeSquareAlong(node, s, reply.from, kStraight))
        return true;
    return IsDiagonalMover(piece) && HasSafeSquareAlong(node, s, reply.from, kDiagonal);
}

bool DoesBlockedFigureAttackSquare(const TChessboard& node, Square square)
{
    const uint8_t count = TrackedCount(node);
    for (int i = 0; i < count; ++i) {
        const Square e = node.blockedFigures[i];
        // An entry equal to `square` is passed over, since a piece does not attack its own square.
        if (e >= 64 || e == square || !DoesPieceAttackSquare(node, square, e))
            continue;
        // The colour is read from the board, as each side has its own pin test.
        const bool pinned =
            IsBlackPiece(node.squares[e]) ? IsBlackMovePinned(node, e, square) : IsWhiteMovePinned(node, e, square);
        if (!pinned)
            return true;
    }
    return false;
}

// Searches downwards by recursion, each call one rank lower, and reaching the first rank means not
// stuck. Recursive calls pass 0 for `checkFlag` because the pawn is not really on those squares.
// With a pawn on 16 and 8 and 0 empty, the calls go 16, 8, 0; the last answers false, and so does
// each caller.
bool IsBlackPawnStuck(const TChessboard& node, Square square, uint8_t checkFlag)
{
    // A black pawn above the first rank.
    if ((checkFlag && node.squares[square] != BLACK_PAWN) || RankOf(square) == 0)
        return false;
    // Push.
    if (node.squares[square - 8] == 0 && !IsBlackPawnStuck(node, static_cast<Square>(square - 8), 0))
        return false;
    // Capture to the lower left.
    if (FileOf(square) > 0 && IsWhitePiece(node.squares[square - 9]) && !IsWhitePiece(node.squares[square - 1]) &&
        !IsBlackPawnStuck(node, static_cast<Square>(square - 9), 0))
        return false;
    // Capture to the lower right.
    if (FileOf(square) == 7)
        return true;
    // As on the left, a white piece beside the pawn on the file it would enter rules the capture
    // out. Push and left capture have failed by now, so this branch alone decides.
    if (IsWhitePiece(node.squares[square - 7]) && !IsWhitePiece(node.squares[square + 1]))
        return IsBlackPawnStuck(node, static_cast<Square>(square - 7), 0);
    return true;
}
