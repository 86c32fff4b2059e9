/*
 * Measures how far black rooks and queens can get out of their squares, and picks out black
 * figures that are not shut in. The direction counts share one template, with the queen differing
 * from the rook in its directions and in which white pieces count as decisive. For each direction
 * the outer count looks at the neighbouring square, asks the inner count for a way on from there,
 * and otherwise tries a capture or a walk further along the line. Squares are emptied during these
 * tests, so the moving piece neither blocks lines nor defends its own destination.
 */
#include "heuristics/position/black_figure_mobility.h"

#include "board/attacks.h"
#include "board/blocked_black_officers.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

// The piece of White whose capture on a square is decisive, and that a capture on the
// neighbour always takes: the rook counts rooks and queens, the queen only the queen.
template <bool Queen>
bool IsDecisiveWhitePiece(PieceCode c)
{
    if constexpr (Queen)
        return c == WHITE_QUEEN;
    else
        return c == WHITE_ROOK || c == WHITE_QUEEN;
}

template <bool Queen>
bool IsCapturedOnNeighbour(PieceCode c)
{
    if constexpr (Queen)
        return c == WHITE_QUEEN;
    else
        return c == WHITE_ROOK || c == WHITE_QUEEN || c == WHITE_KNIGHT;
}

// The piece may stand on (file, rank): White does not attack it, or Black defends it and only a
// decisive piece of White can take there.
template <bool Queen>
bool IsKeptSquare(const TChessboard& node, int file, int rank)
{
    if (!IsSquareAttackedByWhiteScan(node, file, rank))
        return true;
    // When no white piece is found the code is 0, which is not decisive, so the square is not
    // kept.
    return IsSquareAttackedByBlack(node, file, rank) &&
        IsDecisiveWhitePiece<Queen>(CheapestPieceReaching(node, file, rank));
}

// The walk beyond N along (df, dr): true when it ends on a square that counts.
template <bool Queen>
bool DoesWalkBeyondCount(const TChessboard& node, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (IsBlackPiece(c))
            return false;
        // This comes before the test for an empty square, so a white piece of any kind ends the
        // walk with success if its square is kept.
        if (IsDecisiveWhitePiece<Queen>(c) || IsKeptSquare<Queen>(node, f, r))
            return true;
        // An attacked empty square can still be crossed, so the walk goes on.
        if (c == 0)
            continue;
        // A guarded knight is still worth a rook here, but not a queen; other guarded pieces block
        // the line.
        return !Queen && c == WHITE_KNIGHT;
    }
    return false;
}

// The tests for the neighbour (file, rank) in direction (df, dr).
template <bool Queen>
bool DoesCaptureOrPassageCount(const TChessboard& node, int file, int rank, int df, int dr)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    if (IsWhitePiece(c)) {
        if (IsCapturedOnNeighbour<Queen>(c))
            return true;
        // A pawn could retake at little cost, so the capture is rejected whatever Black's defence.
        if (CanWhitePawnCaptureOn(node, file, rank))
            return false;
        uint8_t defenders[kMaxReachEntries];
        // The moving piece is off the board, so the defenders collected here are other black men.
        if (IsSquareAttackedByWhiteScan(node, file, rank) &&
            CollectBlackPiecesAndKingReaching(node, file, rank, defenders) == 0)
            return false;
    }
    // The walk starts one square past the neighbour, so a white piece standing there is treated as
    // already taken.
    return DoesWalkBeyondCount<Queen>(node, file, rank, df, dr);
}

template <bool Queen>
bool IsPieceDirection(int df, int dr)
{
    if (df == 0 && dr == 0)
        return false;
    return Queen || df == 0 || dr == 0;
}

// A kept neighbour is not enough here: without a decisive capture there must be a square that
// counts beyond it. From file 6, a step to an empty file 7 fails because the walk starts off the
// board.
template <bool Queen>
uint8_t CountFreeDirectionsFrom(TChessboard& node, Square square, int excludedFileStep, int excludedRankStep)
{
    const ScopedEmptySquare emptied(node, square);
    const int file = FileOf(square), rank = RankOf(square);
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            // For a step from d4 to e4 the excluded step is (-1, 0), which leaves the rook three
            // directions and the queen, after the next test, six.
            if (!IsPieceDirection<Queen>(df, dr) || (df == excludedFileStep && dr == excludedRankStep))
                continue;
            // The queen does not count the way straight on, away from its square.
            if (Queen && df == -excludedFileStep && dr == -excludedRankStep)
                continue;
            const int nf = file + df, nr = rank + dr;
            if (!IsOnBoard(nf, nr) || IsBlackPiece(node.squares[MakeSquare(nf, nr)]))
                continue;
            if (DoesCaptureOrPassageCount<Queen>(node, nf, nr, df, dr))
                ++count;
        }
    return count;
}

template <bool Queen>
uint8_t CountFreeDirections(TChessboard& node, Square square)
{
    // The lift lasts through the nested counts, so both the starting square and the neighbour are
    // empty while they run.
    const ScopedEmptySquare lifted(node, square);
    const int file = FileOf(square), rank = RankOf(square);
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!IsPieceDirection<Queen>(df, dr))
                continue;
            const int nf = file + df, nr = rank + dr;
            if (!IsOnBoard(nf, nr) || IsBlackPiece(node.squares[MakeSquare(nf, nr)]))
                continue;
            const Square n = MakeSquare(nf, nr);
            // The negated step points back to the starting square, so simply returning there does
            // not count as a way on.
            const bool good =
                IsKeptSquare<Queen>(node, nf, nr) && CountFreeDirectionsFrom<Queen>(node, n, -df, -dr) != 0;
            // The second test also covers the way straight on that the queen's inner count leaves
            // out. A direction adds one even if both tests succeed.
            if (good || DoesCaptureOrPassageCount<Queen>(node, nf, nr, df, dr))
                ++count;
        }
    return count;
}

}  // namespace

PieceCode CheapestPieceReaching(const TChessboard& node, int file, int rank)
{
    uint8_t entries[kMaxReachEntries];
    const uint8_t n = CollectWhitePiecesReaching(node, file, rank, entries);
    PieceCode cheapest = 0;
    for (uint8_t i = 0; i < n; ++i) {
        // Entries may carry marks beside the square number, so they are masked before indexing the
        // board.
        const PieceCode c = node.squares[entries[i] & ReachSquareMask];
        if (cheapest == 0 || PieceValue(c) < PieceValue(cheapest))
            cheapest = c;
    }
    return cheapest;
}

uint8_t CountFreeBlackRookDirections(TChessboard& node, Square square)
{
    return CountFreeDirections<false>(node, square);
}

uint8_t CountFreeBlackQueenDirections(TChessboard& node, Square square)
{
    return CountFreeDirections<true>(node, square);
}

uint8_t CountFreeRookDirectionsFrom(TChessboard& node, Square square, int excludedFileStep, int excludedRankStep)
{
    return CountFreeDirectionsFrom<false>(node, square, excludedFileStep, excludedRankStep);
}

uint8_t CountFreeQueenDirectionsFrom(TChessboard& node, Square square, int excludedFileStep, int excludedRankStep)
{
    return CountFreeDirectionsFrom<true>(node, square, excludedFileStep, excludedRankStep);
}

int8_t SumBlockedFiguresAttackingSquare(const TChessboard& node, Square square)
{
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || node.analysisData == nullptr)
        return 0;
    // The count may exceed the eight entries read from the node's list, so it is capped.
    const int listed = std::min<int>(node.analysisData->m_ucTrackedFigureCount, 8);
    int sum = 0;
    for (int i = 0; i < listed; ++i) {
        const Square s = node.blockedFigures[i];
        // The range test must come first, as an unset entry would index outside the board; the
        // square's own occupant is left out.
        if (s >= 64 || s == square || KingDistance(s, square) > 1)
            continue;
        if (DoesPieceAttackSquare(node, square, s))
            sum += PieceValue(node.squares[s]);
    }
    return static_cast<int8_t>(sum);
}

uint8_t ListFreeBlackFiguresOfStrongestKind(TChessboard& node, TSquareList64& list)
{
    list.Clear();
    auto addFree = [&](PieceCode kind) {
        for (int s = 0; s < 64; ++s) {
            if (node.squares[s] != kind)
                continue;
            const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
            // Fresh lists and a fresh counter for every figure keep one search from affecting the
            // next.
            TSquareList visited, whiteList;
            uint8_t counter = 0;
            bool shut = false;
            switch (kind) {
            case BLACK_QUEEN: shut = IsBlackQueenHemmedIn(node, f, r, visited, whiteList); break;
            case BLACK_ROOK: shut = IsBlackRookHemmedIn(node, f, r, counter, whiteList); break;
            case BLACK_BISHOP: shut = IsBlackBishopHemmedIn(node, f, r, counter, whiteList, true); break;
            default: shut = IsBlackKnightBoxedIn(node, f, r); break;
            }
            if (!shut)
                list.Add(static_cast<uint8_t>(s));
        }
    };
    addFree(BLACK_QUEEN);
    if (list.count != 0)
        return list.count;
    addFree(BLACK_ROOK);
    if (list.count != 0)
        return list.count;
    // Bishops and knights count as one strength, so both are gathered, with the bishops first in
    // the list.
    addFree(BLACK_BISHOP);
    addFree(BLACK_KNIGHT);
    return list.count;
}
