#include "heuristics/replies/figure_tracking.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <type_traits>

#include "board/attacks.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kMaxTrackedFigures = 8;
constexpr int kMaxListedFigures = 16;

uint8_t TrackedCount(const TThreadAnalysisData& data)
{
    return std::min<uint8_t>(data.m_ucTrackedFigureCount, kMaxTrackedFigures);
}

uint8_t ListedCount(const TThreadAnalysisData& data)
{
    return std::min<uint8_t>(data.m_ucListedFigureCount, kMaxListedFigures);
}

// Both ends of a direction: the first two squares on the board and empty.
bool IsFreeWay(const TChessboard& node, int file, int rank, int df, int dr)
{
    for (int k = 1; k <= 2; ++k) {
        const int f = file + k * df, r = rank + k * dr;
        if (!IsOnBoard(f, r) || node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return true;
}

// Every square strictly between the two (on a common line) is empty.
bool IsEmptyBetween(const TChessboard& node, Square a, Square b)
{
    const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; !(f == FileOf(b) && r == RankOf(b)); f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

bool IsDiagonalPair(Square a, Square b)
{
    const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
    return df == dr && df != 0;
}

// The square beyond `near` on the line from `far` through it decides: 2 when it is on the board
// and holds no black piece, else 1.
uint8_t BeyondCode(const TChessboard& node, Square far, Square near)
{
    const int f = 2 * FileOf(near) - FileOf(far), r = 2 * RankOf(near) - RankOf(far);
    return CanBlackEnter(node, f, r) ? 2 : 1;
}

// The unblocking test for the tracked entry now on `current` with start square
// `start`, after a reply to `target`.
bool DoesReplyFreeTrackedFigure(const TChessboard& node, Square current, Square start, Square target)
{
    // Gone, or moved by the reply itself.
    if (current == kNoSquare || current == target)
        return false;
    assert(current < 64 && start < 64);
    // Only a blocked figure.
    if (!IsBlockedFigure(node, current))
        return false;
    // A target near its start square.
    if (KingDistance(target, start) > 2)
        return false;
    // The target on a way of the piece.
    const PieceCode piece = node.squares[current];
    const int df = FileOf(target) - FileOf(current), dr = RankOf(target) - RankOf(current);
    const int sf = Sign(df), sr = Sign(dr);
    if (piece & (KIND_KNIGHT | KIND_PAWN)) {
        const bool onWay = piece == BLACK_KNIGHT ? std::abs(df * dr) == 2 : (df == 0 && dr == -1);
        if (!onWay)
            return false;
    } else {
        const bool diagonal = std::abs(df) == std::abs(dr), straight = df == 0 || dr == 0;
        const bool onLine = piece == BLACK_BISHOP ? diagonal : piece == BLACK_ROOK ? straight : diagonal || straight;
        if (!onLine)
            return false;
        // The line up to the target is open.
        if (!IsEmptyBetween(node, current, target))
            return false;
    }
    // The square beyond the target.
    const int tf = FileOf(target), tr = RankOf(target);
    if (CanBlackEnter(node, tf + sf, tr + sr))
        return true;
    // The squares around Z; line pieces try all eight, the others the diagonal four.
    const int zf = tf - sr, zr = tr + sr;
    const bool allEight = (piece & (KIND_BISHOP | KIND_ROOK)) != 0;
    for (int ddf = -1; ddf <= 1; ++ddf)
        for (int ddr = -1; ddr <= 1; ++ddr) {
            if ((ddf == 0 && ddr == 0) || (!allEight && (ddf == 0 || ddr == 0)))
                continue;
            const int f = zf + ddf, r = zr + ddr;
            if (CanBlackEnter(node, f, r) && MakeSquare(f, r) != current)
                return true;
        }
    return false;
}

// The entry loop of DoesMoveUnblockFigure; with Track, an entry on the last move's from-square
// first follows the move.
template <bool Track>
bool UnblockTest(std::conditional_t<Track, TChessboard&, const TChessboard&> node, Square target)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t count = TrackedCount(data);
    for (uint8_t i = 0; i < count; ++i) {
        if constexpr (Track) {
            if (node.blockedFigures[i] == node.lastMove.from)
                node.blockedFigures[i] = node.lastMove.to;
        }
        if (DoesReplyFreeTrackedFigure(node, node.blockedFigures[i], data.m_aucTrackedFigureSquares[i], target))
            return true;
    }
    return false;
}

// The listed square still holds the piece that stood there at the root, untouched by the line.
bool IsUntouchedSinceRoot(const TChessboard& node, Square square)
{
    // The thread's root, or the top of the line when the thread has none recorded.
    const TChessboard* root = node.analysisData->m_pRootNode;
    if (!root) {
        root = &node;
        while (root->parent)
            root = root->parent;
    }
    const PieceCode piece = node.squares[square];
    if (!IsBlackPiece(piece) || piece != root->squares[square])
        return false;
    for (const TChessboard* p = &node; p && p != root; p = p->parent)
        if (p->lastMove.to == square)
            return false;
    return true;
}

}  // namespace

bool IsBlockedFigure(const TChessboard& node, Square square)
{
    const PieceCode piece = node.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    int ways = 0;
    if (piece == BLACK_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count && ways < 2; ++i)
            ways += !IsBlackPiece(node.squares[jumps.squares[i]]);
        return ways < 2;
    }
    const bool diagonals = piece == BLACK_BISHOP || piece == BLACK_QUEEN;
    const bool lines = piece == BLACK_ROOK || piece == BLACK_QUEEN;
    for (int df = -1; df <= 1 && ways < 2; ++df)
        for (int dr = -1; dr <= 1 && ways < 2; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const bool diagonal = df != 0 && dr != 0;
            if ((diagonal ? diagonals : lines) && IsFreeWay(node, file, rank, df, dr))
                ++ways;
        }
    return ways < 2;
}

uint8_t CheckBlockedFigureMobility(const TChessboard& node, Square from, Square to)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t count = TrackedCount(data);
    const bool perNode = data.m_bFigureUnblockEff != 0;
    for (uint8_t i = 0; i < count; ++i) {
        // Where the figure stands now.
        const Square origin = data.m_aucTrackedFigureSquares[i];
        assert(origin < 64);
        const Square current = perNode ? node.blockedFigures[i] : origin;
        if (current == kNoSquare)
            continue;
        assert(current < 64);
        const PieceCode piece = node.squares[current];
        // Not the reply's own piece, and still blocked.
        if (current == from || !IsBlockedFigure(node, current))
            continue;
        // A knight counts a reply from a jump of its origin square.
        if (piece == BLACK_KNIGHT) {
            if (IsKnightJump(from, origin))
                return 2;
            continue;
        }
        // The distance from the origin.
        const int d = KingDistance(from, origin);
        // A figure that has moved: a reply off its line, further out than `from`.
        if (perNode && current != origin) {
            if (d > 2)
                continue;
            const bool alongDiagonal = IsDiagonalMover(piece) && IsDiagonalPair(current, from);
            const bool alongLine = IsOrthogonalMover(piece) && current != from && IsSameFileOrRank(current, from);
            if ((alongDiagonal || alongLine) && IsEmptyBetween(node, current, from) &&
                (std::abs(FileOf(to) - FileOf(current)) > std::abs(FileOf(from) - FileOf(current)) ||
                    std::abs(RankOf(to) - RankOf(current)) > std::abs(RankOf(from) - RankOf(current))))
                return 2;
            continue;
        }
        // The reply empties the square beside the figure on its line.
        const int diff = std::abs(from - origin);
        if (d <= 1 &&
            (piece == BLACK_QUEEN || (piece == BLACK_ROOK && (diff == 1 || diff == 8)) ||
                (piece == BLACK_BISHOP && (diff == 7 || diff == 9))))
            return BeyondCode(node, origin, from);
        // With the per-node list, a reply from two squares out on its line.
        if (!perNode || d != 2)
            continue;
        if ((IsDiagonalMover(piece) && IsDiagonalPair(origin, from)) ||
            (IsOrthogonalMover(piece) && origin != from && IsSameFileOrRank(origin, from))) {
            const Square mid = MakeSquare((FileOf(origin) + FileOf(from)) / 2, (RankOf(origin) + RankOf(from)) / 2);
            if (node.squares[mid] == 0 && to != mid)
                return 2;
        }
    }
    return 0;
}

uint8_t FindTrackedFigureIndex(const TChessboard& node, Square square)
{
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK))
        return kNoSquare;
    const uint8_t count = TrackedCount(*node.analysisData);
    for (uint8_t i = 0; i < count; ++i)
        if (node.blockedFigures[i] < 128 && node.blockedFigures[i] == square)
            return i;
    return kNoSquare;
}

bool IsTrackedFigureSquare(const TChessboard& node, Square square)
{
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    const uint8_t count = TrackedCount(*node.analysisData);
    return std::find(node.blockedFigures, node.blockedFigures + count, square) != node.blockedFigures + count;
}

bool DoesMoveUnblockFigure(const TChessboard& node, Square target) { return UnblockTest<false>(node, target); }

bool TrackMovedFigureAndTestUnblock(TChessboard& node, Square target) { return UnblockTest<true>(node, target); }

uint8_t CheckListedFigureMobility(const TChessboard& node, Square from, Square to)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t tracked = TrackedCount(data), listed = ListedCount(data);
    // Only officers beyond the tracked ones.
    if (listed == 0 || listed <= tracked)
        return 0;
    const bool perNode = data.m_bFigureUnblockEff != 0;
    const uint8_t* starts = data.m_aucTrackedFigureSquares;
    for (uint8_t i = 0; i < listed; ++i) {
        // An untracked, untouched, blocked officer that the reply does not move.
        const Square g = data.m_aucListedFigureSquares[i];
        assert(g < 64);
        if (std::find(starts, starts + tracked, g) != starts + tracked)
            continue;
        if (perNode && !IsUntouchedSinceRoot(node, g))
            continue;
        if (g == from || !IsBlockedFigure(node, g))
            continue;
        const PieceCode piece = node.squares[g];
        // A knight and a reply from one of its jumps.
        if (piece == BLACK_KNIGHT) {
            if (IsKnightJump(from, g))
                return 2;
            continue;
        }
        // The reply empties a square beside it on its line.
        const int d = KingDistance(from, g), diff = std::abs(g - from);
        if (d <= 1 &&
            (piece == BLACK_QUEEN || (piece == BLACK_ROOK && diff != 7 && diff != 9) ||
                (piece == BLACK_BISHOP && (diff == 7 || diff == 9))))
            return BeyondCode(node, g, from);
        // With the per-node list, a reply from two steps out on its line.
        if (perNode && d == 2) {
            const bool diagonal = (piece == BLACK_BISHOP || piece == BLACK_QUEEN) && IsDiagonalPair(g, from);
            const bool straight =
                (piece == BLACK_ROOK || piece == BLACK_QUEEN) && g != from && IsSameFileOrRank(g, from);
            const Square mid = static_cast<Square>((from + g) / 2);
            if ((diagonal || straight) && node.squares[mid] == 0 && mid != to)
                return 2;
        }
    }
    return 0;
}
