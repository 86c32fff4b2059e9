/*
 * Answers yes-or-no, counting and distance questions about the squares around the black king by
 * short scans of one node's board. The public functions mostly pick a predicate or a threshold and
 * hand it to a shared helper: a clipped box count, a neighbour visitor that stops at the first
 * true, an offset along the edge, a rectangle scan or a best-key search. Collecting and summing
 * callbacks return false so that the visitor reaches every neighbour. Some tests answer 255 for
 * "none", which is nonzero, so their result cannot be read as a plain boolean.
 */
#include "heuristics/ordering/king_surroundings_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/ordering/king_box_counts.h"
#include "search/probes/ordering_predicates.h"

namespace {

// Counts the squares of the box of half-width n around (file, rank), clipped, whose code passes.
template <typename Pred>
uint8_t CountInBox(const TChessboard& node, int file, int rank, int n, Pred pred)
{
    // The centre square belongs to the box, so callers that want only its surroundings subtract
    // it. Clipping shrinks the box at the border: around a1 with n = 2 it covers files 0 to 2 and
    // ranks 0 to 2, nine squares.
    uint8_t count = 0;
    for (int f = std::max(file - n, 0); f <= std::min(file + n, 7); ++f)
        for (int r = std::max(rank - n, 0); r <= std::min(rank + n, 7); ++r)
            if (pred(node.squares[MakeSquare(f, r)]))
                ++count;
    return count;
}

// Neighbour order of the unattacked-neighbour tests.
constexpr int kNeighbourSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

// Visits the on-board squares next to the black king, file offset outer and rank offset inner,
// until `visit` answers true; answers whether it did.
template <typename Visit>
bool AnyBlackKingNeighbour(const TChessboard& node, Visit visit)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            // The board test must come before `visit`, because callbacks index the squares with
            // these coordinates.
            if ((df != 0 || dr != 0) && IsOnBoard(f, r) && visit(f, r))
                return true;
        }
    return false;
}

// `inside` is asked for the file and the rank separately, so it describes a centred box of the
// board. It runs before the attack test, which is then spared for neighbours outside that box.
template <typename Inside>
uint8_t HasUnattackedNeighbour(const TChessboard& node, Inside inside)
{
    for (const auto& step : kNeighbourSteps) {
        const int f = node.blackKingFile + step[0], r = node.blackKingRank + step[1];
        if (IsOnBoard(f, r) && inside(f) && inside(r) && !IsSquareAttackedByWhite(node, f, r))
            return 1;
    }
    return 0;
}

uint8_t IsSquareOffAlongEdge(const TChessboard& node, Square square, int threshold)
{
    const uint8_t side = GetBlackKingEdgeSide(node);
    if (side == kNoAnswer)
        return kNoAnswer;
    // Odd sides are files, where the distance along the edge is the rank difference; even sides
    // are ranks. King e1 and square h3 give side 0 and |7 - 4| = 3, which meets both thresholds in
    // use, 2 and 3.
    const int diff =
        (side & 1) != 0 ? std::abs(RankOf(square) - node.blackKingRank) : std::abs(FileOf(square) - node.blackKingFile);
    return diff >= threshold ? 1 : 0;
}

// The rectangle of files first..last and ranks 0..last with `emptied` cleared: the first square
// that passes answers 1. An emptied square off the board (kNoSquare) clears nothing.
template <typename Pred>
uint8_t ScanRectangle(TChessboard& node, int firstFile, int lastFile, int lastRank, Square emptied, Pred pred)
{
    const auto scan = [&] {
        // The bounds are not clipped here, so they must lie on the board; reversed bounds scan
        // nothing and give 0.
        for (int f = firstFile; f <= lastFile; ++f)
            for (int r = 0; r <= lastRank; ++r)
                if (pred(f, r))
                    return uint8_t{1};
        return uint8_t{0};
    };
    if (emptied >= 64)
        return scan();
    ScopedEmptySquare cleared(node, emptied);
    return scan();
}

uint8_t DistanceKeyToList(int file, int rank, const TSquareList64& list, bool largest)
{
    // Real keys end at 16 * 7 + 14 = 126, so both empty-list answers lie above them: an empty list
    // compares as farther away than any square.
    if (list.count == 0)
        return largest ? kEmptyListMaxKey : kEmptyListMinKey;
    uint8_t best = largest ? 0 : kEmptyListMinKey;
    for (int i = 0; i < list.count; ++i) {
        const Square s = list.squares[i] & ReachSquareMask;
        const uint8_t key = KingDistanceKey(file, rank, FileOf(s), RankOf(s));
        best = largest ? std::max(best, key) : std::min(best, key);
    }
    return best;
}

}  // namespace

uint8_t GetBlackKingEdgeSide(const TChessboard& node)
{
    // The edge and the ring inside it are read alike, the ring's lines standing in for the edges.
    const int ring = node.BlackKingEdgeDistance();
    if (ring > 1)
        return kNoAnswer;
    const int f = node.blackKingFile, r = node.blackKingRank;
    // `ring` is 0 or 1 here. King b4 has ring 1 and file 1, so only fileEdge holds and the answer
    // is 1; king b2 meets both and counts as a corner. King a2 has ring 0, its rank index 1
    // matches neither 0 nor 7, and it still belongs to the a-file.
    const bool fileEdge = f == ring || f == 7 - ring, rankEdge = r == ring || r == 7 - ring;
    if (fileEdge == rankEdge)
        return kNoAnswer;
    if (rankEdge)
        return r == ring ? 0 : 2;
    return f == ring ? 1 : 3;
}

uint8_t KingDistanceKey(int file1, int rank1, int file2, int rank2)
{
    const int df = std::abs(file1 - file2), dr = std::abs(rank1 - rank2);
    // The two differences add up to at most 14, less than one step of 16, so they only break ties
    // between equal king distances. From a1, c2 gives 32 + 3 = 35, c3 gives 36 and d1 gives 51.
    return static_cast<uint8_t>(16 * std::max(df, dr) + df + dr);
}

uint8_t CountBlackNonPawnsNearKing(const TChessboard& node)
{
    // The king passes this predicate too and is taken off by the - 1. That needs the king to stand
    // on the square named by blackKingFile and blackKingRank; a count of 0 would wrap to 255.
    return CountInBox(node, node.blackKingFile, node.blackKingRank, 2, [](PieceCode c) {
        return IsBlackPiece(c) && !IsBlackPawnCode(c);
    }) - 1;
}

uint8_t CountBlackNonPawnsNextToKing(const TChessboard& node)
{
    return CountInBox(node, node.blackKingFile, node.blackKingRank, 1, [](PieceCode c) {
        return IsBlackPiece(c) && !IsBlackPawnCode(c);
    }) - 1;
}

uint8_t CountBlackPiecesAroundKing(const TChessboard& node)
{
    return CountInBox(node, node.blackKingFile, node.blackKingRank, 1, [](PieceCode c) { return IsBlackPiece(c); }) - 1;
}

uint8_t IsBlackPieceNextToBlackKing(const TChessboard& node) { return CountBlackPiecesAroundKing(node) > 0 ? 1 : 0; }

uint8_t CountBlackPawnsNearSquare(const TChessboard& node, Square square)
{
    return CountInBox(node, FileOf(square), RankOf(square), 2, [](PieceCode c) { return IsBlackPawnCode(c); });
}

uint8_t CountBlackPiecesAroundSquare(const TChessboard& node, int file, int rank)
{
    // The centre is taken off only if a black piece stands there, so the result covers the
    // neighbours alone whatever the square holds.
    const bool own = IsBlackPiece(node.squares[MakeSquare(file, rank)]);
    return CountInBox(node, file, rank, 1, [](PieceCode c) { return IsBlackPiece(c); }) - (own ? 1 : 0);
}

uint8_t IsBlackOfficerNextToSquare(const TChessboard& node, int file, int rank)
{
    for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); ++f)
        for (int r = std::max(rank - 1, 0); r <= std::min(rank + 1, 7); ++r)
            if ((f != file || r != rank) && IsBlackOfficer(node.squares[MakeSquare(f, r)]))
                return 1;
    return kNoAnswer;
}

uint8_t HasBlackKingUnattackedInnerNeighbour(const TChessboard& node)
{
    // With the king on a1 only b2 qualifies, since a2 and b1 each have one coordinate on the edge.
    return HasUnattackedNeighbour(node, [](int i) { return EdgeDistance(i) >= 1; });
}

uint8_t HasBlackKingUnattackedCentralNeighbour(const TChessboard& node)
{
    return HasUnattackedNeighbour(node, [](int i) { return EdgeDistance(i) >= 2; });
}

uint8_t HasWhitePawnOnSeventhNearBlackKingFile(const TChessboard& node)
{
    // A pawn counts only while the square straight ahead of it on the eighth rank is empty;
    // promotion by capture is not considered.
    for (int f = std::max(node.blackKingFile - 1, 0); f <= std::min(node.blackKingFile + 1, 7); ++f)
        if (node.squares[MakeSquare(f, 6)] == WHITE_PAWN && node.squares[MakeSquare(f, 7)] == 0)
            return 1;
    return 0;
}

uint8_t IsSquareOffBlackKingAlongEdge(const TChessboard& node, Square square)
{
    return IsSquareOffAlongEdge(node, square, 2);
}

uint8_t IsSquareFarOffBlackKingAlongEdge(const TChessboard& node, Square square)
{
    return IsSquareOffAlongEdge(node, square, 3);
}

uint8_t IsRectangleAttackedByWhite(TChessboard& node, int firstFile, int /*firstRank*/, int lastFile, int lastRank,
    Square emptied)
{
    return ScanRectangle(node, firstFile, lastFile, lastRank, emptied,
        [&node](int f, int r) { return IsSquareAttackedByWhiteScan(node, f, r); });
}

uint8_t HasRectangleSquareHeldByWhite(TChessboard& node, int firstFile, int /*firstRank*/, int lastFile, int lastRank,
    Square emptied)
{
    // Both attack tests run while `emptied` is cleared, so lines opened through that square count
    // for White and for Black alike.
    return ScanRectangle(node, firstFile, lastFile, lastRank, emptied, [&node](int f, int r) {
        return IsSquareAttackedByWhiteScan(node, f, r) && !IsSquareAttackedByBlack(node, f, r);
    });
}

uint8_t IsSquareAttackedByOtherWhitePiece(const TChessboard& node, Square square, Square other)
{
    uint8_t entries[kMaxReachEntries];
    const uint8_t n = ListWhiteAttackers(node, FileOf(square), RankOf(square), entries);
    if (n == 0)
        return 0;
    // Of two attackers at most one can stand on `other`, so the squares need comparing only when
    // there is a single attacker.
    if (n >= 2)
        return 1;
    return (entries[0] & ReachSquareMask) != other ? 1 : 0;
}

uint8_t MinKingDistanceKeyToList(int file, int rank, const TSquareList64& list)
{
    return DistanceKeyToList(file, rank, list, false);
}

uint8_t MaxKingDistanceKeyToList(int file, int rank, const TSquareList64& list)
{
    return DistanceKeyToList(file, rank, list, true);
}

namespace {

// The pieces of one side that reach a square next to the black king, each once, in first-found
// order; White's king and pawns are left out (Black's king never reaches).
template <bool White>
uint8_t CollectPiecesReachingKingBox(const TChessboard& node, TSquareList& list)
{
    // A piece that reaches several neighbours is offered to the list once for each of them.
    // Nothing here filters the repeats, so the each-once rule rests on Add.
    AnyBlackKingNeighbour(node, [&](int f, int r) {
        uint8_t entries[kMaxReachEntries];
        const uint8_t n = ReachingPieces<White, 0>(node, f, r, entries);
        for (int i = 0; i < n; ++i) {
            const Square s = entries[i] & ReachSquareMask;
            const PieceCode c = node.squares[s];
            if (!White || (c != WHITE_KING && c != WHITE_PAWN))
                list.Add(s);  // a full list takes no more
        }
        return false;
    });
    return list.count;
}

}  // namespace

uint8_t CollectWhitePiecesReachingKingBox(const TChessboard& node, TSquareList& list)
{
    return CollectPiecesReachingKingBox<true>(node, list);
}

uint8_t CollectBlackPiecesReachingKingBox(const TChessboard& node, TSquareList& list)
{
    return CollectPiecesReachingKingBox<false>(node, list);
}

uint8_t SumWhiteReachAroundBlackKing(const TChessboard& node)
{
    // The sum is taken per square, not per piece: a piece reported for three neighbours adds
    // three.
    uint8_t sum = 0;
    AnyBlackKingNeighbour(node, [&](int f, int r) {
        uint8_t entries[kMaxReachEntries];
        sum += CollectWhitePiecesAndKingReachingWithXRay(node, f, r, entries);
        return false;
    });
    return sum;
}

uint8_t SumWhiteAttackersAroundBlackKing(const TChessboard& node)
{
    uint8_t sum = 0;
    AnyBlackKingNeighbour(node, [&](int f, int r) {
        uint8_t entries[kMaxReachEntries];
        sum += ListWhiteAttackers(node, f, r, entries);
        return false;
    });
    return sum;
}

bool HasBlackPawnNextToKingWithSafeMove(TChessboard& node)
{
    return AnyBlackKingNeighbour(node, [&node](int f, int r) {
        // The pawn test goes first, so the safe-move search runs only for pawns, and the visitor
        // stops at the first pawn that has such a move.
        return IsBlackPawnCode(node.squares[MakeSquare(f, r)]) && HasBlackPieceSafeMove(node, MakeSquare(f, r), false);
    });
}
