#include "heuristics/ordering/king_surroundings_tests.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/checks.h"
#include "board/king_flights.h"
#include "board/king_route_tests.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/position/mating_net_guards.h"
#include "search/probes/king_routes.h"
#include "search/probes/ordering_predicates.h"
#include "threads/thread_analysis_data.h"

namespace {

// Edge distance of a file or rank index: 0, 1, 2, 3, 3, 2, 1, 0.

// Counts the squares of the box of half-width n around (file, rank), clipped, whose code passes.
template <typename Pred>
uint8_t CountInBox(const TChessboard& node, int file, int rank, int n, Pred pred)
{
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
            if ((df != 0 || dr != 0) && IsOnBoard(f, r) && visit(f, r))
                return true;
        }
    return false;
}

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

// The first piece met stepping from (file, rank) by (df, dr); 0 when the edge comes first.
PieceCode FirstPieceOnRay(const TChessboard& node, int file, int rank, int df, int dr, Square* at = nullptr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (c != 0) {
            if (at)
                *at = MakeSquare(f, r);
            return c;
        }
    }
    return 0;
}

// Every square strictly between two aligned squares is empty.
bool IsOpenBetween(const TChessboard& node, Square a, Square b)
{
    const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
    for (int f = FileOf(a) + df, r = RankOf(a) + dr; MakeSquare(f, r) != b; f += df, r += dr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

bool AreAligned(Square a, Square b)
{
    const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
    return a != b && (df == 0 || dr == 0 || df == dr);
}

// The checker finders: pawns, rays, then knights in the knight-offset table's order.
template <bool OfWhiteKing>
uint8_t FindChecker(const TChessboard& node)
{
    const int f = OfWhiteKing ? node.whiteKingFile : node.blackKingFile;
    const int r = OfWhiteKing ? node.whiteKingRank : node.blackKingRank;
    const PieceCode pawn = OfWhiteKing ? BLACK_PAWN : WHITE_PAWN;
    const int pr = OfWhiteKing ? r + 1 : r - 1;
    if (OfWhiteKing ? r < 6 : r > 1) {
        if (f > 0 && node.squares[MakeSquare(f - 1, pr)] == pawn)
            return MakeSquare(f - 1, pr);
        if (f < 7 && node.squares[MakeSquare(f + 1, pr)] == pawn)
            return MakeSquare(f + 1, pr);
    }
    const uint8_t diagonal = OfWhiteKing ? BLACK_DIAGONAL_MASK : WHITE_DIAGONAL_MASK;
    const uint8_t orthogonal = OfWhiteKing ? BLACK_ORTHOGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            Square at = kNoSquare;
            const PieceCode c = FirstPieceOnRay(node, f, r, df, dr, &at);
            const uint8_t mask = (df != 0 && dr != 0) ? diagonal : orthogonal;
            if (c != 0 && (c & mask) == mask)
                return at;
        }
    const PieceCode knight = OfWhiteKing ? BLACK_KNIGHT : WHITE_KNIGHT;
    const TKnightJumps& jumps = KnightJumpTable[MakeSquare(f, r)];
    for (int i = 0; i < jumps.count; ++i)
        if (node.squares[jumps.squares[i]] == knight)
            return jumps.squares[i];
    return kNoSquare;
}

// Lifts a piece for a test (LiftPieceScoped: its count follows) and on every exit puts the
// square, the counts and the kept officer squares back byte for byte.
class ScopedLiftedPiece {
public:
    ScopedLiftedPiece(TChessboard& node, Square square) : m_rNode(node), m_ucSquare(square), m_ucCode(0)
    {
        std::memcpy(m_aucCounts, &node.whiteQueenCount, kCountBytes);
        if (square < 64) {
            m_ucCode = node.squares[square];
            TLiftedPiece record;
            LiftPieceScoped(record, node, square);
        }
    }
    ~ScopedLiftedPiece()
    {
        if (m_ucSquare < 64)
            m_rNode.squares[m_ucSquare] = m_ucCode;
        std::memcpy(&m_rNode.whiteQueenCount, m_aucCounts, kCountBytes);
    }
    ScopedLiftedPiece(const ScopedLiftedPiece&) = delete;
    ScopedLiftedPiece& operator=(const ScopedLiftedPiece&) = delete;

private:
    // The piece counts through the kept-officer flag.
    static constexpr size_t kCountBytes =
        offsetof(TChessboard, officerSquaresKept) + 1 - offsetof(TChessboard, whiteQueenCount);
    TChessboard& m_rNode;
    Square m_ucSquare;
    PieceCode m_ucCode;
    uint8_t m_aucCounts[kCountBytes];
};

bool IsOpenForBlack(const TChessboard& node, int f, int r) { return !IsBlackPiece(node.squares[MakeSquare(f, r)]); }

}  // namespace

uint8_t GetBlackKingEdgeSide(const TChessboard& node)
{
    // The edge and the ring inside it are read alike, the ring's lines standing in for the edges.
    const int ring = node.BlackKingEdgeDistance();
    if (ring > 1)
        return kNoAnswer;
    const int f = node.blackKingFile, r = node.blackKingRank;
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
    return static_cast<uint8_t>(16 * std::max(df, dr) + df + dr);
}

uint8_t CountBlackNonPawnsNearKing(const TChessboard& node)
{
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
    return HasUnattackedNeighbour(node, [](int i) { return EdgeDistance(i) >= 1; });
}

uint8_t HasBlackKingUnattackedCentralNeighbour(const TChessboard& node)
{
    return HasUnattackedNeighbour(node, [](int i) { return EdgeDistance(i) >= 2; });
}

uint8_t HasWhitePawnOnSeventhNearBlackKingFile(const TChessboard& node)
{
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

uint8_t IsBlackLinePieceBehindSquare(const TChessboard& node, const TMove& move, Square square)
{
    const Square t = move.to;
    if (!AreAligned(t, square) || !IsOpenBetween(node, t, square))
        return 0;
    const int df = Sign(FileOf(square) - FileOf(t)), dr = Sign(RankOf(square) - RankOf(t));
    const PieceCode c = FirstPieceOnRay(node, FileOf(square), RankOf(square), df, dr);
    const uint8_t mask = (df != 0 && dr != 0) ? BLACK_DIAGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    return c != 0 && (c & mask) == mask ? 1 : 0;
}

uint8_t CountEmptySquaresOnKingwardLine(const TChessboard& node, Square square)
{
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
    if (node.squares[p.to] != WHITE_ROOK || node.squares[g.to] != WHITE_ROOK)
        return 0;
    const bool pAlongRank = FileOf(p.from) != FileOf(p.to);
    const bool gAlongRank = FileOf(g.from) != FileOf(g.to);
    if (pAlongRank != gAlongRank)
        return 0;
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
        return pieces == 1 && IsBlackPiece(node.squares[between]) &&
                !IsSquareAttackedByBlack(node, FileOf(between), RankOf(between))
            ? 1
            : 0;
    }
    if (rr == br)
        return 0;
    const Square c = MakeSquare(bf, rr);
    const bool fileOpen = std::abs(rr - br) <= 1 || IsOpenBetween(node, c, node.BlackKingSquare());
    const bool rankOpen = std::abs(rf - bf) <= 1 || IsOpenBetween(node, rook, c);
    return fileOpen && rankOpen && !IsSquareAttackedByBlack(node, bf, rr) ? 1 : 0;
}

uint8_t FindLastMovedBlackOfficer(const TChessboard& node)
{
    const TChessboard* visited = &node;
    for (int i = 0; i < 9 && visited && visited->halfMovesLeft < node.taskHalfMoves; ++i) {
        const Square to = visited->lastMove.to;
        const PieceCode code = to < 64 ? visited->squares[to] : 0;
        if (IsBlackOfficer(code))
            return node.squares[to] == code ? to : kNoSquare;
        visited = visited->parent ? visited->parent->parent : nullptr;
    }
    return kNoSquare;
}

uint8_t IsStoredWhiteMovePlayable(const TChessboard& node, const TMove& move)
{
    const PieceCode piece = node.squares[move.from];
    if (!IsWhitePiece(piece) || IsWhitePiece(node.squares[move.to]))
        return 0;
    if (AreAligned(move.from, move.to) && !IsOpenBetween(node, move.from, move.to))
        return 0;
    if (piece == WHITE_KING)
        return IsSquareAttackedByBlack(node, FileOf(move.to), RankOf(move.to)) ? 0 : 1;
    return IsWhiteMovePinned(node, move.from, move.to) ? 0 : 1;
}

uint8_t FindWhiteBishopSquare(const TChessboard& node)
{
    if (node.whiteBishopCount == 0)
        return kNoSquare;
    if (node.officerSquaresKept)
        return node.whiteBishopSquares[0];
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_BISHOP)
            return s;
    return kNoSquare;
}

uint8_t FindFirstBlackOfficerSquare(const TChessboard& node)
{
    const PieceCode code = node.blackBishopCount ? BLACK_BISHOP
        : node.blackKnightCount                  ? BLACK_KNIGHT
        : node.blackRookCount                    ? BLACK_ROOK
                                                 : BLACK_QUEEN;
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == code)
            return s;
    return kNoSquare;
}

uint8_t FindCheckerOfBlackKing(const TChessboard& node) { return FindChecker<false>(node); }

uint8_t FindCheckerOfWhiteKing(const TChessboard& node) { return FindChecker<true>(node); }

uint8_t GetCheckerOfBlackKing(const TChessboard& node)
{
    if (node.blackKingCheck != kDoubleCheck)
        return node.blackKingCheck;
    return node.parent ? node.lastMove.to : FindCheckerOfBlackKing(node);
}

PieceCode GetCheckerOfWhiteKing(const TChessboard& node, uint8_t& file, uint8_t& rank)
{
    assert(IsCheckCode(node.whiteKingCheck));
    Square s = node.whiteKingCheck;
    if (s == kDoubleCheck)
        s = node.parent ? node.lastMove.to : FindCheckerOfWhiteKing(node);
    file = FileOf(s);
    rank = RankOf(s);
    return node.squares[s];
}

uint8_t FindFirstWhiteOfficer(const TChessboard& node)
{
    for (Square s = 0; s < 64; ++s)
        if (IsWhiteOfficer(node.squares[s]))
            return s;
    return kNoSquare;
}

uint8_t FindMostValuableTrackedBlackFigure(const TChessboard& node)
{
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || !node.analysisData)
        return kNoSquare;
    const uint8_t n = std::min<uint8_t>(node.analysisData->m_ucTrackedFigureCount, 8);
    Square best = kNoSquare;
    for (int i = 0; i < n; ++i) {
        const Square s = node.blockedFigures[i];
        if (s & 0x80)
            continue;
        if (best == kNoSquare || PieceValue(node.squares[s]) > PieceValue(node.squares[best]))
            best = s;
    }
    return best;
}

uint8_t IsFileEmptyBelow(const TChessboard& node, Square square)
{
    for (int r = 0; r < RankOf(square); ++r)
        if (node.squares[MakeSquare(FileOf(square), r)] != 0)
            return 0;
    return 1;
}

uint8_t IsFileBelowAttackedByWhite(TChessboard& node, Square square)
{
    ScopedEmptySquare lifted(node, square);
    for (int r = 0; r < RankOf(square); ++r)
        if (IsSquareAttackedByWhiteScan(node, FileOf(square), r))
            return 1;
    return 0;
}

uint8_t CanBlackKingApproachSquare(TChessboard& node, Square square)
{
    const Square king = node.BlackKingSquare();
    const int d = KingDistance(king, square);
    if (d > 2)
        return 0;
    if (d < 2)
        return 1;
    TSquareList common;
    ListCommonNeighbours(square, king, common);
    ScopedEmptySquare lifted(node, king);
    for (int i = 0; i < common.count; ++i)
        if (!IsSquareAttackedByWhiteScan(node, FileOf(common.squares[i]), RankOf(common.squares[i])))
            return 1;
    return 0;
}

uint8_t CanBlackKingLeaveBand(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int kingClass = std::min(EdgeDistance(kf), EdgeDistance(kr));
    ScopedEmptySquare lifted(node, node.BlackKingSquare());
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsSquareAttackedByWhiteScan(node, f, r))
                continue;
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (IsWhitePiece(c))
                return 1;
            if (c == 0 && std::min(EdgeDistance(f), EdgeDistance(r)) > kingClass)
                return 1;
        }
    return 0;
}

uint8_t IsPromotionSquareContested(TChessboard& node, Square square)
{
    if (square < 56 || node.squares[square] != 0 || node.squares[square - 8] != WHITE_PAWN)
        return 0;
    const Square pawn = static_cast<Square>(square - 8);
    uint8_t found[1];
    bool guarded;
    {
        ScopedLiftedPiece lifted(node, pawn);
        guarded = FindWhitePieceReaching(node, FileOf(square), RankOf(square), found);
    }
    if (guarded)
        return 0;
    // Once more without the counts: the pawn only stops standing in the way.
    ScopedEmptySquare emptied(node, pawn);
    uint8_t entries[kMaxReachEntries];
    return CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(square), RankOf(square), entries) == 1 ? 1
                                                                                                                   : 0;
}

int RemoveMovesNearSquare(TMove* moves, int count, Square from, Square near)
{
    int i = 0;
    while (i < count) {
        if (moves[i].from == from && KingDistance(moves[i].to, near) <= 1) {
            std::copy(moves + i + 1, moves + count, moves + i);
            --count;
            continue;  // the entry that moved up is looked at next
        }
        ++i;
    }
    return count;
}

uint8_t DoesPieceBearOnBlackKing(const TChessboard& node, int file, int rank)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const int df = std::abs(file - bf), dr = std::abs(rank - br);
    if (c == WHITE_KNIGHT)
        return std::max(df, dr) <= 3 && df + dr <= 5 ? 1 : 0;
    if ((c & KIND_MASK) == KIND_KING || (c & KIND_MASK) == KIND_PAWN || c == 0)
        return 0;
    if (c & KIND_ROOK) {
        // Walks from the piece toward the king's line; the first square within one of it answers.
        auto walk = [&](int sf, int sr) {
            for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
                if (std::abs(f - bf) <= 1 && std::abs(r - br) <= 1)
                    return true;
                if (node.squares[MakeSquare(f, r)] != 0)
                    return false;
            }
            return false;
        };
        if (df <= 1) {
            if (dr <= 1 || walk(0, Sign(br - rank)))
                return 1;
        } else if (dr <= 1 && walk(Sign(bf - file), 0)) {
            return 1;
        }
        if ((c & KIND_BISHOP) == 0)
            return 0;
    }
    if (c & KIND_BISHOP) {
        if (df == 0)
            return dr <= 2 ? 1 : 0;
        if (dr == 0)
            return df <= 2 ? 1 : 0;
        if (std::abs(df - dr) > 2)
            return 0;
        if (df < 3 && dr < 3)
            return 1;
        const int sf = Sign(bf - file), sr = Sign(br - rank);
        for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
            if (std::abs(f - bf) <= 1 && std::abs(r - br) <= 1)
                return 1;
            if (node.squares[MakeSquare(f, r)] != 0)
                return 0;
        }
        return 0;
    }
    return 0;
}

void CountBlockedTwoStepKingPath(const TChessboard& node, uint8_t& counter, int file1, int rank1, int file2, int rank2)
{
    TSquareList common;
    ListCommonNeighbours(MakeSquare(file1, rank1), MakeSquare(file2, rank2), common);
    for (int i = 0; i < common.count; ++i) {
        const Square s = common.squares[i];
        if (!IsWhitePiece(node.squares[s]) && !IsSquareAttackedByBlack(node, FileOf(s), RankOf(s)))
            return;
    }
    ++counter;
}

uint8_t RateBlackKingPawnRoutesWithPath(TChessboard& node, const TSquareList& list, uint8_t* path)
{
    const int officers = node.whiteBishopCount + node.whiteRookCount + node.whiteQueenCount + node.whiteKnightCount;
    Square lone = kNoSquare;
    if (officers == 1)
        for (Square s = 0; s < 64 && lone == kNoSquare; ++s)
            if (IsWhitePiece(node.squares[s]) && node.squares[s] >= WHITE_BISHOP)
                lone = s;
    const bool blackOfficers =
        node.blackBishopCount + node.blackRookCount + node.blackQueenCount + node.blackKnightCount > 0;
    if (blackOfficers || officers > 1)
        return 0;
    ScopedLiftedPiece lifted(node, lone);
    int sum = 0, routes = 0, longest = 0;
    uint8_t route[64];
    for (int i = 0; i < list.count; ++i) {
        const Square s = list.squares[i];
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const uint8_t d = FindBlackKingRoute(node, node.BlackKingSquare(), s, path ? route : nullptr);
        if (d == kNoRoute)
            return 1;
        if (path)
            std::copy(route, route + 64, path);
        sum += d;
        longest = std::max<int>(longest, d);
        ++routes;
    }
    if (routes == 0)
        return 1;
    const int average = sum / routes;
    return average > 5 || (average > 4 && longest > 7) ? 255 : 0;
}

uint8_t* FindWhiteKingApproachRoute(TChessboard& node, uint8_t* out)
{
    uint8_t map[64];
    const Square blackKing = node.BlackKingSquare();
    for (Square s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        map[s] = (c == 0 || c == WHITE_KING || !IsWhitePiece(c)) &&
                (s == blackKing || !IsSquareAttackedByBlackExceptKing(node, FileOf(s), RankOf(s)))
            ? 1
            : 0;
    }
    const uint8_t mode = node.colourMode & CM_ONECOLOUR_MASK;
    if ((node.heuristics & SH_ONECOLORPLAYPOSSIBLE) && mode != 0) {
        for (Square s = 0; s < 64; ++s)
            if ((mode == CM_WHITEFIELDSONLY && SquareColour(s) == 0) ||
                (mode == CM_BLACKFIELDSONLY && SquareColour(s) == 1))
                map[s] = 0;
        const bool strictBand = node.analysisData && node.analysisData->m_bKingBandStrict;
        if (node.whiteBishopCount && (node.heuristics & SH_DONTLETKINGOUTOFBAND) && strictBand) {
            Square bishop = kNoSquare;
            for (Square s = 0; s < 64 && bishop == kNoSquare; ++s)
                if (node.squares[s] == WHITE_BISHOP && SquareColour(s) == (mode & 1))
                    bishop = s;
            if (bishop != kNoSquare && DoesPieceBearOnBlackKing(node, FileOf(bishop), RankOf(bishop))) {
                for (Square s = 0; s < 64; ++s) {
                    const int df = std::abs(FileOf(s) - FileOf(bishop)), dr = std::abs(RankOf(s) - RankOf(bishop));
                    if (df != dr || df == 0 || !map[s] || node.squares[s] != 0)
                        continue;
                    ScopedEmptySquare trial(node, s);
                    node.squares[s] = WHITE_KING;
                    if (BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
                        map[s] = 0;
                }
            }
        }
    }
    uint8_t route[64];
    route[0] = node.WhiteKingSquare();
    const uint8_t length = FindKingRoute(node, node.whiteKingFile, node.whiteKingRank, node.blackKingFile,
        node.blackKingRank, map, route, 0, nullptr, kNoRoute);
    if (length == 0 || length == kNoRoute || static_cast<int8_t>(length) <= 0) {
        out[0] = out[1] = 0xFF;
    } else {
        out[0] = route[1];
        out[1] = static_cast<uint8_t>(length - 1);
    }
    return out;
}

uint8_t WhiteKingApproachDistance(TChessboard& node)
{
    uint8_t pair[2];
    FindWhiteKingApproachRoute(node, pair);
    return static_cast<int8_t>(pair[1]) > 0 ? pair[1] : kNoAnswer;
}

uint8_t SumWhiteReachAroundBlackKing(const TChessboard& node)
{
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

bool CanWhiteWinBlackOfficer(const TChessboard& node)
{
    uint8_t entries[kMaxReachEntries];
    for (Square q = 0; q < 64; ++q) {
        const PieceCode c = node.squares[q];
        if (!IsBlackOfficer(c))
            continue;
        const int f = FileOf(q), r = RankOf(q);
        if (IsSquareAttackedByBlack(node, f, r)) {
            if (CanWhitePawnCaptureOn(node, f, r))
                return true;
            if (c == BLACK_QUEEN) {
                const uint8_t n = ListWhiteAttackers(node, f, r, entries);
                for (int i = 0; i < n; ++i)
                    if (entries[i] < 64 && PieceValue(node.squares[entries[i]]) < 6)
                        return true;
            }
        } else if (FindWhitePieceOrKingReaching(node, f, r, entries)) {
            return true;
        }
    }
    return false;
}

bool CanBlackPieceMoveQuick(TChessboard& node, int file, int rank)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    auto open = [&node](int f, int r) { return IsOnBoard(f, r) && IsOpenForBlack(node, f, r); };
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
        if (rank == 3)
            for (int df = -1; df <= 1; df += 2)
                if (IsOnBoard(file + df, rank) && node.squares[MakeSquare(file + df, rank)] == WHITE_PAWN &&
                    node.lastMove.from == MakeSquare(file + df, 1) && node.lastMove.to == MakeSquare(file + df, 3))
                    return true;
        return false;
    }
    case BLACK_BISHOP:
        return open(file - 1, rank - 1) || open(file - 1, rank + 1) || open(file + 1, rank - 1) ||
            open(file + 1, rank + 1);
    case BLACK_ROOK:
        return open(file - 1, rank) || open(file + 1, rank) || open(file, rank - 1) || open(file, rank + 1);
    case BLACK_QUEEN:
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if ((df != 0 || dr != 0) && open(file + df, rank + dr))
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

void SwapMoves(TMove* a, TMove* b) { std::swap(*a, *b); }

uint8_t CountWeakSquaresOnRay(const TChessboard& node, int file, int rank, int fileStep, int rankStep)
{
    uint8_t count = 0;
    uint8_t entries[kMaxReachEntries];
    uint8_t guard[1];
    for (int f = file + fileStep, r = rank + rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep) {
        const uint8_t n = CollectBlackPiecesReachingMarkPinned(node, f, r, entries);
        bool weak = true;
        for (int i = 0; i < n && weak; ++i) {
            const Square s = entries[i] & ReachSquareMask;
            weak = IsBlackPawnCode(node.squares[s]) &&
                !FindBlackPieceReachingMarkPinned(node, FileOf(s), RankOf(s), guard);
        }
        if (weak)
            ++count;
    }
    return count;
}

namespace {

// H stands next to the black king, or can get there along its file (when within one file of the
// king) or its rank (when within one rank) over empty squares.
bool CanHeavyPieceApproachKing(const TChessboard& node, Square h)
{
    const int hf = FileOf(h), hr = RankOf(h), bf = node.blackKingFile, br = node.blackKingRank;
    if (std::abs(hf - bf) <= 1 && std::abs(hr - br) <= 1)
        return true;
    const bool alongFile = std::abs(hf - bf) <= 1;
    if (!alongFile && std::abs(hr - br) > 1)
        return false;
    const int sf = alongFile ? 0 : Sign(bf - hf), sr = alongFile ? Sign(br - hr) : 0;
    for (int f = hf + sf, r = hr + sr; IsOnBoard(f, r); f += sf, r += sr) {
        if (alongFile ? std::abs(r - br) <= 1 : std::abs(f - bf) <= 1)
            return true;
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return false;
}

bool IsHeavyPiece(PieceCode c) { return IsWhiteOrthogonalPiece(c); }

// A black rook or queen on (f, r) counts as pinned for the line scans: Black is in check, or it
// stands on a line with its king (not the line being scanned) that a white line piece holds open.
bool IsBlackLinePieceHeld(const TChessboard& node, int f, int r, bool scanningRank)
{
    if (IsCheckCode(node.blackKingCheck))
        return true;
    const Square s = MakeSquare(f, r);
    if (!AreAligned(s, node.BlackKingSquare()))
        return false;
    if (scanningRank ? r == node.blackKingRank : f == node.blackKingFile)
        return false;
    return IsLineOpenToBlackKing(node, f, r);
}

bool IsAttackableWithEmptied(TChessboard& node, Square emptied, int f, int r)
{
    ScopedEmptySquare cleared(node, emptied);
    return IsSquareAttackedByWhiteScan(node, f, r);
}

// The heavy piece at the line's end when the scan found none: the low end first.
Square HeavyPieceAtEnd(const TChessboard& node, Square low, Square high, bool lowAllowed, bool highAllowed)
{
    if (lowAllowed && IsHeavyPiece(node.squares[low]))
        return low;
    if (highAllowed && IsHeavyPiece(node.squares[high]))
        return high;
    return kNoSquare;
}

uint8_t AssessRank(TChessboard& node, int file, int rank)
{
    const Square s = MakeSquare(file, rank);
    bool passed = false;
    Square h = kNoSquare;
    for (int i = 1; i <= 6; ++i) {
        if (i == file)
            continue;
        const Square q = MakeSquare(i, rank);
        const PieceCode c = node.squares[q];
        if (IsBlackPiece(c)) {
            if (passed)
                return 0;
            bool attackTest;
            if (IsBlackOrthogonalPiece(c))
                attackTest = !IsBlackLinePieceHeld(node, i, rank, true);
            else if (IsSquareAttackedByBlackExceptKing(node, i, rank))
                return 0;
            else
                attackTest = KingDistance(q, node.BlackKingSquare()) <= 1;
            if (attackTest && !IsAttackableWithEmptied(node, s, i, rank))
                return 0;
            passed = true;
        } else if (IsWhitePiece(c)) {
            if (!IsHeavyPiece(c))
                return 0;
            h = q;
        }
    }
    if (h == kNoSquare)
        h = HeavyPieceAtEnd(node, MakeSquare(0, rank), MakeSquare(7, rank), file != 0, file != 7);
    if (h == kNoSquare)
        return 1;
    uint8_t bits = 5;
    if (AreOnlyRookMoversBetween(node, file, rank, FileOf(h), RankOf(h))) {
        if (IsSquareAttackedByBlack(node, FileOf(h), RankOf(h)))
            bits += 16;
        if (CanHeavyPieceApproachKing(node, h))
            bits += 64;
    }
    return bits;
}

uint8_t AssessFile(TChessboard& node, int file, int rank)
{
    const Square s = MakeSquare(file, rank);
    bool singleDefence = false;
    Square h = kNoSquare;
    uint8_t entries[kMaxReachEntries];
    for (int j = 1; j <= 6; ++j) {
        if (j == rank)
            continue;
        const Square q = MakeSquare(file, j);
        const PieceCode c = node.squares[q];
        if (IsBlackPiece(c)) {
            if (singleDefence)
                return 0;
            if (IsBlackOrthogonalPiece(c) && !IsBlackLinePieceHeld(node, file, j, false) &&
                !IsAttackableWithEmptied(node, s, file, j))
                return 0;
            const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, file, j, entries);
            if (n >= 2)
                return 0;
            singleDefence = n == 1;
        } else if (IsWhitePiece(c)) {
            if (!IsHeavyPiece(c))
                return 0;
            h = q;
        }
    }
    if (h == kNoSquare)
        h = HeavyPieceAtEnd(node, MakeSquare(file, 0), MakeSquare(file, 7), rank != 0, rank != 7);
    if (h == kNoSquare)
        return singleDefence ? 0 : 2;
    uint8_t bits = 10;
    if (AreOnlyRookMoversBetween(node, file, rank, FileOf(h), RankOf(h))) {
        if (IsSquareAttackedByBlack(node, FileOf(h), RankOf(h)))
            bits += 32;
        if (CanHeavyPieceApproachKing(node, h))
            bits += 128;
    }
    return bits;
}

}  // namespace

uint8_t AssessLinesThroughSquare(TChessboard& node, int file, int rank)
{
    return static_cast<uint8_t>(AssessRank(node, file, rank) | AssessFile(node, file, rank));
}

bool CanBlackPieceStepNextToKing(const TChessboard& node, int file, int rank)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const int df = std::abs(file - bf), dr = std::abs(rank - br);
    auto open = [&node](int f, int r) { return IsOnBoard(f, r) && IsOpenForBlack(node, f, r); };
    if (c == BLACK_KNIGHT) {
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
        if (sf == 0 && sr == 0)
            return false;
        for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
            const bool near = byRank ? std::abs(r - br) <= 1 : std::abs(f - bf) <= 1;
            if (near && IsOpenForBlack(node, f, r))
                return true;
            if (node.squares[MakeSquare(f, r)] != 0)
                return false;
        }
        return false;
    };
    if (kind & KIND_ROOK) {
        if (df <= 1) {
            if (dr <= 1 && (df == 0 || dr == 0 || open(file, br) || open(bf, rank)))
                return true;
            if (walk(0, Sign(br - rank), true))
                return true;
        } else if (dr <= 1 && walk(Sign(bf - file), 0, false)) {
            return true;
        }
        if (kind == KIND_ROOK)
            return false;
    }
    if (df == 0) {
        if (dr > 2)
            return false;
        const int d = Sign(br - rank);
        return open(file - 1, rank + d) || open(file + 1, rank + d);
    }
    if (dr == 0) {
        if (df > 2)
            return false;
        const int e = Sign(bf - file);
        return open(file + e, rank - 1) || open(file + e, rank + 1);
    }
    const int sf = Sign(bf - file), sr = Sign(br - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
        if (KingDistance(f, r, bf, br) <= 1 && IsOpenForBlack(node, f, r))
            return true;
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return false;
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
        if (std::abs(yf - zf) != std::abs(yr - zr))
            return false;
        return emptyBetween(zf, zr, xf, xr) && emptyBetween(yf, yr, zf, zr);
    };
    if (xf == bf) {
        const int d = std::abs(br - xr);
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

bool HasSafeCapturingCheck(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t count = FilterLegalWhiteMoves(node, moves, GenerateWhiteCheckingMoves(node, moves));
    for (uint8_t i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        if (!IsBlackPiece(node.squares[m.to]))
            continue;
        const int tf = FileOf(m.to), tr = RankOf(m.to);
        if (node.squares[m.from] == WHITE_KING) {
            if (IsSquareAttackedByBlackIgnoring(node, tf, tr, m.from))
                continue;
        } else {
            if (IsWhiteMovePinned(node, m.from, m.to) ||
                IsSquareAttackedByBlackExceptKingIgnoring(node, tf, tr, m.from))
                continue;
            if (std::abs(tf - node.blackKingFile) <= 1 && std::abs(tr - node.blackKingRank) <= 1) {
                uint8_t entries[kMaxReachEntries];
                if (ListWhiteAttackers(node, tf, tr, entries) < 2)
                    continue;
            }
        }
        if (square == kNoSquare || m.to == square || DoesWhiteMoveCoverSquareSafely(node, square, m))
            return true;
    }
    return false;
}

bool HasBlackPawnNextToKingWithSafeMove(TChessboard& node)
{
    return AnyBlackKingNeighbour(node, [&node](int f, int r) {
        return IsBlackPawnCode(node.squares[MakeSquare(f, r)]) && HasBlackPieceSafeMove(node, MakeSquare(f, r), false);
    });
}

uint8_t CollectBlackGuardMovesForSquare(TChessboard& node, int file, int rank, TMove* moves)
{
    const Square target = MakeSquare(file, rank);
    uint8_t count = 0;
    TMove own[kMaxMoves];
    for (Square from = 0; from < 64; ++from) {
        const PieceCode code = node.squares[from];
        if (!IsBlackPiece(code) || from == target || DoesPieceAttackSquare(node, target, from))
            continue;
        const uint8_t n = GenerateBlackPieceMoves(node, from, own);
        for (uint8_t i = 0; i < n && count < kMaxMoves; ++i) {
            const Square to = own[i].to;
            const PieceCode taken = node.squares[to];
            node.squares[from] = 0;
            node.squares[to] = code;
            const bool guards = to != target && DoesPieceAttackSquare(node, target, to);
            node.squares[to] = taken;
            node.squares[from] = code;
            if (guards)
                moves[count++] = own[i];
        }
    }
    return count;
}

namespace {

// Open for the white king's route to the black king. `releases` also opens a square whose every
// guard move gives up the guard of a seventh-rank pawn's promotion square. `Guards` picks the black
// moves that would close a square: every move that starts to guard it, or (the position tests'
// rule) only the moves of unpinned pieces, the king and king-line pawns taken without a pin test.
template <KingRouteGuards Guards>
bool IsKingRouteSquareOpen(TChessboard& node, Square s, bool releases)
{
    const PieceCode code = node.squares[s];
    if (IsWhitePiece(code) && code != WHITE_KING)
        return false;
    if (s == node.BlackKingSquare())
        return true;
    if (const TThreadAnalysisData* data = node.analysisData) {
        const int n = std::min<int>(data->m_ucKingRouteAvoidCount, 64);
        for (int i = 0; i < n; ++i)
            if (data->m_aucKingRouteAvoid[i] == s)
                return false;
    }
    const int f = FileOf(s), r = RankOf(s);
    if (IsSquareAttackedByBlackExceptKing(node, f, r))
        return IsPromotionSquareContested(node, s) != 0;
    TMove guards[kMaxMoves];
    int count = Guards == KingRouteGuards::AnyGuardMove ? CollectBlackGuardMovesForSquare(node, f, r, guards)
                                                        : CollectBlackMovesNewlyAttackingSquare(node, f, r, guards);
    count = RemoveMovesNearSquare(guards, count, node.BlackKingSquare(), s);
    if (count == 0)
        return true;
    if (!releases)
        return false;
    bool anyPawn = false;
    for (int i = 0; i < count; ++i) {
        bool released = false;
        for (Square pawn = 48; pawn < 56 && !released; ++pawn)
            if (node.squares[pawn] == WHITE_PAWN) {
                anyPawn = true;
                released = DoesBlackMoveAbandonPromotionGuard(node, guards[i], pawn);
            }
        if (!released)
            return false;
    }
    return anyPawn;
}

}  // namespace

template <KingRouteGuards Guards>
uint8_t FindWhiteKingFirstStep(TChessboard& node, bool releases)
{
    uint8_t map[64];
    for (Square s = 0; s < 64; ++s)
        map[s] = IsKingRouteSquareOpen<Guards>(node, s, releases) ? 1 : kRouteClosed;
    uint8_t path[64];
    const uint8_t length = FindKingRoute(node, node.whiteKingFile, node.whiteKingRank, node.blackKingFile,
        node.blackKingRank, map, path, 0, nullptr, kNoRoute);
    return length == 0 || length == kNoRoute || length < 2 ? kNoSquare : path[1];
}

template uint8_t FindWhiteKingFirstStep<KingRouteGuards::AnyGuardMove>(TChessboard&, bool);
template uint8_t FindWhiteKingFirstStep<KingRouteGuards::NewAttackUnpinned>(TChessboard&, bool);

uint8_t FindWhiteKingRouteToBlackKing(TChessboard& node)
{
    const uint8_t plain = FindPlainWhiteKingRouteToBlackKing(node);
    return plain < 128 ? plain : FindWhiteKingFirstStep<KingRouteGuards::AnyGuardMove>(node, true);
}

uint8_t DoesKingRouteStartOnSquare(TChessboard& node, Square square)
{
    ScopedLiftedPiece lifted(node, square);
    return FindWhiteKingRouteToBlackKing(node) == square ? 1 : 0;
}

uint8_t FindWhiteKingRouteAvoiding(TChessboard& node, Square from, Square to, uint8_t* path,
    const TSquareList64* avoided)
{
    uint8_t attackCache[64], routeCache[64], walk[64];
    std::memset(attackCache, kRouteUnknown, sizeof attackCache);
    std::memset(routeCache, kRouteUnknown, sizeof routeCache);
    if (avoided)
        for (int i = 0; i < avoided->count; ++i) {
            const Square s = avoided->squares[i] & ReachSquareMask;
            attackCache[s] = 1;
            routeCache[s] = 0;
        }
    walk[0] = from;
    if (!SearchWhiteKingRoute(node, 1, walk, from, to, attackCache, routeCache))
        return 0;
    if (path)
        std::memcpy(path, walk, sizeof walk);
    return 1;
}

void AppendListedAndPassedBlackPawns(const TChessboard& node, const TSquareList& source, TSquareList& target)
{
    for (int i = 0; i < source.count; ++i)
        if (IsBlackPawnCode(node.squares[source.squares[i]]))
            target.Add(source.squares[i]);
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]) || source.Contains(s))
            continue;
        bool stopped = false;
        for (int f = std::max(FileOf(s) - 1, 0); f <= std::min(FileOf(s) + 1, 7) && !stopped; ++f)
            for (int r = 0; r < RankOf(s) && !stopped; ++r)
                stopped = node.squares[MakeSquare(f, r)] == WHITE_PAWN;
        if (!stopped)
            target.Add(s);
    }
}

uint8_t DidLastMoveClearWhitePawnPath(const TChessboard& node)
{
    if (!node.parent || node.lastMove.to >= 64)
        return 0;
    const TChessboard& before = *node.parent;
    const Square moved = node.lastMove.to;
    auto isBlackPawnAt = [](const TChessboard& board, int f, int r) {
        return f >= 0 && f < 8 && IsBlackPawnCode(board.squares[MakeSquare(f, r)]);
    };
    for (Square pawn = 0; pawn < 64; ++pawn) {
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        const Square start = pawn == moved ? node.lastMove.from : pawn;
        const int f = FileOf(start);
        bool helped = false, givenUp = false;
        auto require = [&](Square s) {
            if (s == moved)
                helped = true;
            else
                givenUp = true;
        };
        for (int r = RankOf(start) + 1; r <= 7 && !givenUp; ++r) {
            const Square t = MakeSquare(f, r);
            if (IsBlackPiece(before.squares[t]) || before.squares[t] == WHITE_PAWN)
                require(t);
            for (int side = -1; side <= 1; side += 2)
                if (isBlackPawnAt(before, f + side, r))
                    require(MakeSquare(f + side, r));
            uint8_t entries[kMaxReachEntries];
            const uint8_t guards = CollectBlackPiecesAndKingReaching(before, f, r, entries);
            if (guards > 1)
                givenUp = true;
            else if (guards == 1)
                require(entries[0] & ReachSquareMask);
        }
        if (givenUp || !helped)
            continue;
        if (pawn != moved)
            return 1;
        bool free = true;
        for (int r = RankOf(moved) + 1; r <= 7 && free; ++r) {
            const int mf = FileOf(moved);
            const PieceCode code = node.squares[MakeSquare(mf, r)];
            free = !IsBlackPiece(code) && code != WHITE_PAWN && !isBlackPawnAt(node, mf - 1, r) &&
                !isBlackPawnAt(node, mf + 1, r) && !IsSquareAttackedByBlack(node, mf, r);
        }
        if (free)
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
        if (code != 0)
            break;
    }
    return false;
}

uint8_t DoesWhiteKingStepSpoilBlackRoute(TChessboard& node, const TSquareList& list, const uint8_t* path)
{
    const Square whiteKing = node.WhiteKingSquare();
    if (KingDistance(whiteKing, path[1]) != 2)
        return 0;
    TSquareList common{};
    ListCommonNeighbours(whiteKing, path[1], common);
    for (int i = 0; i < common.count; ++i) {
        const Square step = common.squares[i];
        if (IsSquareAttackedByBlack(node, FileOf(step), RankOf(step)))
            continue;
        uint8_t rating;
        {
            TNodeRestore restore(node);
            node.squares[node.BlackKingSquare()] = 0;
            node.squares[path[0]] = BLACK_KING;
            node.blackKingFile = static_cast<uint8_t>(FileOf(path[0]));
            node.blackKingRank = static_cast<uint8_t>(RankOf(path[0]));
            if (node.squares[step] != 0) {
                TLiftedPiece taken;
                LiftPieceScoped(taken, node, step);
            }
            node.squares[whiteKing] = 0;
            node.squares[step] = WHITE_KING;
            node.whiteKingFile = static_cast<uint8_t>(FileOf(step));
            node.whiteKingRank = static_cast<uint8_t>(RankOf(step));
            rating = RateBlackKingPawnRoutes(node, list);
        }
        if (rating != 0)
            return 1;
    }
    return 0;
}

uint8_t FindMoveOpeningKingRoute(TChessboard& node, Square square, TMove& out)
{
    if (!node.analysisData || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return 0;
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhitePieceMoves(node, square, moves);
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMoveQuick(child, move) == kMoveRefused)
            continue;
        if (FindWhiteKingRouteToBlackKing(child) < 128) {
            out = moves[i];
            return 1;
        }
    }
    return 0;
}

bool CanWhitePawnPromoteAfterKingMove(TChessboard& node)
{
    if (node.whiteKingRank < 6)
        return false;
    const int wf = node.whiteKingFile;
    for (int f = wf - 1; f <= wf + 1; f += 2) {
        if (f < 0 || f > 7 || node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        const Square promotion = MakeSquare(f, 7);
        const PieceCode top = node.squares[promotion];
        if (IsWhitePiece(top) || (f > 0 && IsBlackPiece(node.squares[MakeSquare(f - 1, 7)])) ||
            (f < 7 && IsBlackPiece(node.squares[MakeSquare(f + 1, 7)])))
            continue;
        if (node.parent && KingDistance(node.parent->WhiteKingSquare(), promotion) <= 1)
            continue;
        if (IsBlackPiece(top)) {
            if (IsSquareAttackedByBlack(node, f, 7))
                continue;
            if (!CanBlackAttackSquareNextMove(node, f, 7))
                return true;
            continue;
        }
        uint8_t entries[kMaxReachEntries];
        if (CollectBlackPiecesAndKingReachingWithXRay(node, f, 7, entries) != 1)
            continue;
        TMove moves[kMaxMoves];
        if (CollectBlackMovesAttackingSquare(node, f, 7, moves, entries[0] & ReachSquareMask) == 0)
            return true;
    }
    return false;
}

namespace {

// A black pawn diagonally above `square` that may capture onto it by the pin rule; looked for
// below the seventh rank and only while Black has pawns.
bool HasGuardingBlackPawn(const TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    if (r >= 6 || node.blackPawnCount == 0)
        return false;
    for (int df = -1; df <= 1; df += 2) {
        const int pf = f + df;
        if (pf < 0 || pf > 7)
            continue;
        const Square pawn = MakeSquare(pf, r + 1);
        if (IsBlackPawnCode(node.squares[pawn]) && !IsBlackMovePinned(node, pawn, square))
            return true;
    }
    return false;
}

// The target list entries of the blocked figures: the origin of figure i is in the set-up's
// target-square list.
bool HasTargetOrigin(const TThreadAnalysisData& data, int i)
{
    return data.m_BlockingSquares.Contains(data.m_aucTrackedFigureSquares[i]);
}

int BlockedFigureCount(const TChessboard& node)
{
    return node.analysisData ? std::min<int>(node.analysisData->m_ucTrackedFigureCount, 8) : 0;
}

}  // namespace

uint8_t CanWhiteWinLoneOfficerFirst(TChessboard& node, const TMove& move)
{
    const Square a = move.to;
    const int f = FileOf(a), r = RankOf(a);
    // A lone black officer away from its king.
    if (KingDistance(node.BlackKingSquare(), a) <= 2 ||
        node.blackBishopCount + node.blackRookCount + node.blackQueenCount + node.blackKnightCount != 1)
        return 0;
    // A white piece below the target on a diagonal stays where it is only when it is the mover.
    if (r > 0)
        for (int df = -1; df <= 1; df += 2) {
            const int bf = f + df;
            if (bf >= 0 && bf <= 7 && IsWhitePiece(node.squares[MakeSquare(bf, r - 1)]) &&
                move.from != MakeSquare(bf, r - 1))
                return 0;
        }
    // The officer.
    Square o = kNoSquare;
    for (Square s = 0; s < 64 && o == kNoSquare; ++s)
        if (IsBlackOfficer(node.squares[s]))
            o = s;
    if (o == kNoSquare || HasGuardingBlackPawn(node, o))
        return 0;
    // Its white attackers.
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = ListWhiteAttackers(node, FileOf(o), RankOf(o), attackers);
    // The captures are tried on the next node slot: a half-move must be left for them.
    if (n == 0 || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize || !node.analysisData)
        return 0;
    const bool kingNear = KingDistance(node.BlackKingSquare(), o) <= 1;
    // Try each capture.
    for (uint8_t i = 0; i < n; ++i) {
        if (attackers[i] >= ReachMarkPinned)
            continue;
        const Square c = attackers[i];
        if (kingNear && (c == node.WhiteKingSquare() || n == 1))
            continue;
        TMove capture{c, o, 0, 0};
        if (node.squares[c] == WHITE_PAWN && RankOf(o) == 7)
            capture.flags = KIND_QUEEN;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, capture) != kMoveMade)
            continue;
        uint8_t found[1];
        if ((KingDistance(child.BlackKingSquare(), a) > 3 || FindWhitePieceOrKingReaching(child, f, r, found)) &&
            !HasBlackPieceSafeMove(child, a, false))
            return 1;
    }
    return 0;
}

bool IsBlockedFigureOnTargetList(const TChessboard& node, Square square)
{
    const int n = BlockedFigureCount(node);
    for (int i = 0; i < n; ++i)
        if (node.blockedFigures[i] == square && HasTargetOrigin(*node.analysisData, i))
            return true;
    return false;
}

bool IsUndefendedTargetFigureNear(const TChessboard& node, Square square)
{
    const int n = BlockedFigureCount(node);
    for (int i = 0; i < n; ++i) {
        const Square c = node.blockedFigures[i];
        if (c < 64 && KingDistance(c, square) <= 1 && HasTargetOrigin(*node.analysisData, i) &&
            !IsSquareAttackedByBlack(node, FileOf(c), RankOf(c)))
            return true;
    }
    return false;
}
