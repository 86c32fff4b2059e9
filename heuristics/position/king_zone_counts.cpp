/*
 * Turns the surroundings of the black king into small numbers and yes-or-no answers: men and free
 * squares near it, lines that reach its neighbourhood, white checks on unguarded squares, and
 * black pawns holding the centre. The king tests rely on the file and rank stored in the node, so
 * these must match the board. Line walks stop beside the king before looking at what stands there.
 * Some functions lift men for a moment so that lines run through their squares, and the check
 * search plays a pass into a child slot when Black is to move.
 */
#include "heuristics/position/king_zone_counts.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/chessboard.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "threads/thread_analysis_data.h"

namespace {

// Walks from (file, rank) one step at a time towards `target` along one axis; true when a
// coordinate within one of `target` is reached (before its square is looked at), false at an
// occupied square.
bool WalkReachesNextToTarget(const TChessboard& node, int file, int rank, int fileStep, int rankStep, int target)
{
    // With no file step the walk follows a file, so the rank is compared with `target`. From rank
    // index 0 towards 5, indices 1 to 3 must be empty and 4 answers true whatever stands there.
    // One step must be non-zero; the calls below ensure it by settling distances of at most one
    // first.
    const bool alongFile = fileStep == 0;
    for (;;) {
        file += fileStep;
        rank += rankStep;
        if (!IsOnBoard(file, rank))
            return false;
        if (std::abs((alongFile ? rank : file) - target) <= 1)
            return true;
        if (node.squares[MakeSquare(file, rank)] != 0)
            return false;
    }
}

// The rook-line part of the range tests: the piece on (x, y) comes within a line of the king's
// neighbourhood along its file or rank.
bool IsRookLineInRange(const TChessboard& node, int x, int y)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // The answer here is final: a piece also within one rank is already in the neighbourhood, and
    // any other is too far off in rank for the second walk to apply.
    if (std::abs(x - kf) <= 1)
        return std::abs(y - kr) <= 1 || WalkReachesNextToTarget(node, x, y, 0, Sign(kr - y), kr);
    if (std::abs(y - kr) <= 1)
        return WalkReachesNextToTarget(node, x, y, Sign(kf - x), 0, kf);
    return false;
}

// The diagonal walk of the range tests: from (x, y) one step on each axis towards the black
// king; true at the first square next to the king (before its occupancy), false at an occupied
// square or the edge.
bool IsDiagonalWalkInRange(const TChessboard& node, int x, int y)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // The direction is fixed once, so a walk that misses the king runs on to the edge or a man.
    // From a1 towards a king on e6 it needs b2, c3 and d4 empty and answers true on e5.
    const int df = Sign(kf - x), dr = Sign(kr - y);
    for (;;) {
        x += df;
        y += dr;
        if (!IsOnBoard(x, y))
            return false;
        if (KingDistance(x, y, kf, kr) <= 1)
            return true;
        if (node.squares[MakeSquare(x, y)] != 0)
            return false;
    }
}

// The rook and bishop parts of the range tests for a piece of `kind` on (file, rank); the white
// test answers a diagonal piece at once when it is near enough or clearly off the diagonals.
template <bool PreTests>
bool IsLinePieceInRange(const TChessboard& node, int file, int rank, uint8_t kind)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int dx = std::abs(file - kf), dy = std::abs(rank - kr);
    if ((kind & KIND_ROOK) && IsRookLineInRange(node, file, rank))
        return true;
    if (!(kind & KIND_BISHOP))
        return false;
    // On the king's file or rank there is no diagonal direction towards it, yet from two squares
    // away a diagonal step still lands beside the king.
    if (file == kf)
        return dy <= 2;
    if (rank == kr)
        return dx <= 2;
    // Both shortcuts agree with the walk. Each step lowers the two signed distances alike, so
    // their difference never changes, and beside the king it is at most two: distances 5 and 2 can
    // never get there. With both at most two, the first step already does.
    if (PreTests && std::abs(dx - dy) > 2)
        return false;
    if (PreTests && dx <= 2 && dy <= 2)
        return true;
    return IsDiagonalWalkInRange(node, file, rank);
}

}  // namespace

template <int Radius>
uint8_t CountWhitePiecesInBox(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - Radius; f <= node.blackKingFile + Radius; ++f)
        for (int r = node.blackKingRank - Radius; r <= node.blackKingRank + Radius; ++r) {
            const PieceCode code = IsOnBoard(f, r) ? node.squares[MakeSquare(f, r)] : 0;
            if (IsWhitePiece(code) && (code & KIND_MASK) != KIND_PAWN)
                ++count;
        }
    return static_cast<uint8_t>(count);
}

// The template body is in this source file, so other files can link only the radii instantiated
// here.
template uint8_t CountWhitePiecesInBox<1>(const TChessboard&);
template uint8_t CountWhitePiecesInBox<2>(const TChessboard&);
template uint8_t CountWhitePiecesInBox<3>(const TChessboard&);

uint8_t CountBlackPiecesWithinTwoOfBlackKing(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r)
            if (IsOnBoard(f, r) && IsBlackPiece(node.squares[MakeSquare(f, r)]))
                ++count;
    // The box contains the king's own square, so one is taken off for the king. With a wrong
    // stored king square a count of zero would wrap to 255.
    return static_cast<uint8_t>(count - 1);
}

uint8_t CountBlackFiguresWithinTwoOfBlackKing(const TChessboard& node, Square square)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r) {
            if (!IsOnBoard(f, r) || !IsBlackOfficer(node.squares[MakeSquare(f, r)]))
                continue;
            // Only the officer on `square` is discounted when White attacks it; the others count
            // whether attacked or not.
            if (MakeSquare(f, r) == square && IsSquareAttackedByWhite(node, f, r))
                continue;
            ++count;
        }
    return static_cast<uint8_t>(count);
}

uint8_t CountBlackKingFlightsUpToTwo(const TChessboard& node)
{
    int count = 0;
    // Both loops stop at two, so a result of 2 means two or more. The king's own square drops out
    // because a black man stands on it.
    for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1 && count < 2; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1 && count < 2; ++r)
            if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhite(node, f, r))
                ++count;
    return static_cast<uint8_t>(count);
}

uint8_t CountBlackPawnsOnSecondRank(const TChessboard& node)
{
    uint8_t count = 0;
    for (int s = 0; s < 16; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            ++count;
    return count;
}

uint8_t DoesRookLineReachBlackKingZone(const TChessboard& node, Square square)
{
    // The man on `square` is never looked at: the lines are walked as a rook's, whatever stands
    // there.
    const int x = FileOf(square), y = RankOf(square), kf = node.blackKingFile, kr = node.blackKingRank;
    if (std::abs(x - kf) <= 1) {
        if (y == kr)
            return 2;
        // Along the file: the first square within a rank of the king's is not tested for a man.
        for (int r = y + Sign(kr - y); r >= 0 && r < 8; r += Sign(kr - y)) {
            if (std::abs(r - kr) <= 1)
                return 1;
            if (node.squares[MakeSquare(x, r)] != 0)
                break;
        }
    }
    if (std::abs(y - kr) <= 1) {
        if (x == kf)
            return 2;
        // From a4 towards a king on g5, b4 to e4 must be empty, and f4 answers 1 even if occupied.
        for (int f = x + Sign(kf - x); f >= 0 && f < 8; f += Sign(kf - x)) {
            if (std::abs(f - kf) <= 1)
                return 1;
            if (node.squares[MakeSquare(f, y)] != 0)
                return 0;
        }
    }
    return 0;
}

uint8_t CountBlackPawnsOnLowRanks(const TChessboard& node, uint8_t n)
{
    int count = 0;
    // Index 1 is the second rank, so n = 3 covers ranks 2 to 4, n = 0 counts nothing, and a large
    // n stops at the eighth rank.
    for (int r = 1; r <= n && r < 8; ++r)
        for (int f = 0; f < 8; ++f)
            if (IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                ++count;
    return static_cast<uint8_t>(count);
}

// The squares at king distance 2, by files then ranks.
constexpr int kRingTwoSquares = 16;
constexpr int8_t kRingTwo[kRingTwoSquares][2] = {{-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, -2}, {-1, 2},
    {0, -2}, {0, 2}, {1, -2}, {1, 2}, {2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}};

uint8_t CountFreeSquaresTwoFromBlackKing(TChessboard& node, uint8_t limit)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // If the king stayed on its square it would block white lines, and squares behind it would
    // look free.
    const ScopedEmptySquare lifted(node, node.BlackKingSquare());
    const bool bounded = limit < kRingTwoSquares;
    uint8_t count = 0;
    for (int i = 0; i < kRingTwoSquares; ++i) {
        // The scan ends once the squares left cannot lift the count above `limit`: with limit 3
        // and nothing found, it stops at i = 13. Below a limit of 16 the result therefore tells
        // whether the limit is exceeded, with limit + 1 as its highest value, and need not be the
        // exact number.
        if (bounded && count + (kRingTwoSquares - i) <= limit)
            break;
        const int f = kf + kRingTwo[i][0], r = kr + kRingTwo[i][1];
        if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r) &&
            ++count > limit)
            break;
    }
    return count;
}

uint8_t CountUnlistedBlackOfficers(const TChessboard& node)
{
    const int officers = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    // The king is not in the sum. The listed count must belong to this position, as a larger one
    // would wrap round in the unsigned result.
    return static_cast<uint8_t>(officers - node.analysisData->m_ucListedFigureCount);
}

template <bool Pawns, bool KingClause>
uint8_t CountWhiteGuardsOfKingZone(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    TSquareList guards;
    if constexpr (KingClause)
        if (KingDistance(node.whiteKingFile, node.whiteKingRank, kf, kr) <= 2)
            guards.Add(node.WhiteKingSquare());
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            uint8_t pieces[kMaxReachEntries];
            const uint8_t n = CollectWhitePiecesReaching(node, f, r, pieces);
            for (uint8_t i = 0; i < n; ++i) {
                const uint8_t square = pieces[i] & ReachSquareMask;
                // A piece that reaches several neighbours is added once for each, so the final
                // count rests on how the list treats a square it already holds.
                if (Pawns || (node.squares[square] & KIND_MASK) != KIND_PAWN)
                    guards.Add(square);
            }
        }
    return guards.count;
}

template uint8_t CountWhiteGuardsOfKingZone<true, true>(const TChessboard&);
template uint8_t CountWhiteGuardsOfKingZone<false, true>(const TChessboard&);
template uint8_t CountWhiteGuardsOfKingZone<false, false>(const TChessboard&);

bool IsWhitePieceInRangeOfBlackKing(TChessboard& node, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int dx = std::abs(file - kf), dy = std::abs(rank - kr);
    const uint8_t kind = node.squares[MakeSquare(file, rank)] & KIND_MASK;
    // A pawn guards squares one rank up and one file aside. Such a square lies within one of the
    // king exactly when the king is 0 to 2 ranks above the pawn and at most two files away.
    if (kind == KIND_PAWN)
        return rank <= kr && kr <= rank + 2 && dx <= 2;
    // One jump reaches the king's neighbourhood from any offset up to 3 by 3 except 3 and 3
    // itself, whose sum is 6. Men on the landing square are ignored.
    if (kind == KIND_KNIGHT)
        return dx <= 3 && dy <= 3 && dx + dy <= 5;
    return IsLinePieceInRange<true>(node, file, rank, kind);
}

bool IsBlackPieceInRangeOfBlackKing(TChessboard& node, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int dx = std::abs(file - kf), dy = std::abs(rank - kr);
    const uint8_t kind = node.squares[MakeSquare(file, rank)] & KIND_MASK;
    if (kind == KIND_KNIGHT)
        return !(dx > 3 || dy > 3 || (dx > 2 && dy > 2));
    if (kind == KIND_PAWN || kind == KIND_KING)
        return false;
    return IsLinePieceInRange<false>(node, file, rank, kind);
}

bool DoesWhiteRookGuardLineNextToBlackKing(const TChessboard& node)
{
    Square rooks[64];
    int count = 0;
    if (node.officerSquaresKept) {
        for (int i = 0; i < node.whiteRookCount && i < 2; ++i)
            rooks[count++] = node.whiteRookSquares[i];
    } else {
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_ROOK)
                rooks[count++] = static_cast<Square>(s);
    }
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int i = 0; i < count; ++i) {
        const int x = FileOf(rooks[i]), y = RankOf(rooks[i]);
        // A rook beside the king without white support could be taken by it, so it is passed over.
        if (KingDistance(x, y, kf, kr) == 1 && !IsSquareAttackedByWhite(node, x, y))
            continue;
        // Walks along one axis from the rook towards the line just beyond the king.
        const auto reaches = [&](int from, int king, bool alongFile) {
            const int step = Sign(king - from);
            // The line has to cover all three squares beside the king. For a rook on d1 and a king
            // on e5, d2 to d5 must be empty and d6 is the target. With the king at the edge, the
            // target falls back to the king's own rank or file.
            int target = king + step;
            if (target < 0 || target > 7)
                target = king;
            for (int c = from + step;; c += step) {
                if (c == target || step == 0)
                    return true;
                if (node.squares[alongFile ? MakeSquare(x, c) : MakeSquare(c, y)] != 0)
                    return false;
            }
        };
        if (std::abs(x - kf) == 1 && reaches(y, kr, true))
            return true;
        if (std::abs(y - kr) == 1 && reaches(x, kf, false))
            return true;
    }
    return false;
}

template <bool Count>
uint8_t FindWhiteChecksToUnattackedSquares(TChessboard& node)
{
    if (!node.IsWhiteToMove()) {
        // Black in check cannot pass: no check is counted, as the pressure scores read 0 as none.
        if (node.blackKingCheck != kNoCheck || node.halfMovesLeft == 0)
            return 0;
        TThreadAnalysisData& data = *node.analysisData;
        TChessboard& child = data.ChildSlot(node.halfMovesLeft);
        // Black's pass is recorded as a king move onto its own square. The turn has to follow from
        // the fields changed here, since the recursion ends only when White is to move in the
        // child. The zero test above keeps the half-move count from wrapping.
        child = node;
        child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
        child.lastMove = MakeMove(node.BlackKingSquare(), node.BlackKingSquare());
        child.whiteKingCheck = kNoCheck;
        child.parent = &node;
        data.m_ausPlyValue[node.halfMovesLeft] = 0;
        return FindWhiteChecksToUnattackedSquares<Count>(child);
    }
    TMove moves[kMaxMoves];
    const uint8_t count = FilterLegalWhiteMoves(node, moves, GenerateWhiteCheckingMoves(node, moves));
    uint8_t found = 0;
    for (uint8_t i = 0; i < count; ++i) {
        // The mover is lifted so that a black line through its old square counts as guarding the
        // target. The move itself is not played, so a man to be captured still stands there.
        const ScopedEmptySquare lifted(node, moves[i].from);
        if (!IsSquareAttackedByBlack(node, FileOf(moves[i].to), RankOf(moves[i].to))) {
            ++found;
            if constexpr (!Count)
                return found;
        }
    }
    return found;
}

template uint8_t FindWhiteChecksToUnattackedSquares<false>(TChessboard&);
template uint8_t FindWhiteChecksToUnattackedSquares<true>(TChessboard&);

namespace {

// The black pawn on (pf, pr) guards the square diagonally below it at (sf, sr).
bool DoesBlackPawnGuard(const TChessboard& node, int pf, int pr, int sf, int sr)
{
    if (!IsOnBoard(pf, pr) || !IsBlackPawnCode(node.squares[MakeSquare(pf, pr)]))
        return false;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int dx = pf - kf, dy = pr - kr;
    // A pawn that shares no line with its king cannot be pinned, so it guards.
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy))
        return true;
    // King, pawn and square on one diagonal: the capture stays on the pin line.
    if (std::abs(dx) == std::abs(dy) && dx != 0 && (sf - pf) * dy == (sr - pr) * dx)
        return true;
    return !IsLineOpenToBlackKing(node, pf, pr);
}

// A black pawn on either square diagonally above (f, r) guards it, the left one first.
bool IsHeldByBlackPawn(const TChessboard& node, int f, int r)
{
    return DoesBlackPawnGuard(node, f - 1, r + 1, f, r) || DoesBlackPawnGuard(node, f + 1, r + 1, f, r);
}

}  // namespace

bool HasBlackCentralPawnMass(const TChessboard& node)
{
    if (node.blackPawnCount == 0)
        return false;
    constexpr int kCentre[4][2] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}};  // d4, e4, d5, e5
    constexpr int kWings[4][2] = {{2, 3}, {2, 4}, {5, 3}, {5, 4}};   // c4, c5, f4, f5
    int held = 0;
    for (const auto& sq : kCentre)
        held += IsHeldByBlackPawn(node, sq[0], sq[1]);
    // Three held centre squares need two held wing squares as well. Unpinned pawns on c5, d6 and
    // e6 hold d4, e5 and d5, and then c5 and f5, which is enough.
    if (held <= 2)
        return false;
    if (held == 4)
        return true;
    int wings = 0;
    for (const auto& sq : kWings)
        wings += IsHeldByBlackPawn(node, sq[0], sq[1]);
    return wings >= 2;
}

uint8_t CountWhiteRooksCuttingOffBlackKing(TChessboard& node)
{
    Square w = kNoSquare;
    const auto firstKept = [](const uint8_t* squares, uint8_t n) { return n > 0 ? squares[0] : kNoSquare; };
    // Takes the first white bishop, or the first knight when there is no bishop. Without kept
    // squares no white man is lifted later on.
    if (node.officerSquaresKept)
        w = node.whiteBishopCount > 0 ? firstKept(node.whiteBishopSquares, node.whiteBishopCount)
                                      : firstKept(node.whiteKnightSquares, node.whiteKnightCount);
    Square b = kNoSquare;
    const PieceCode blackMinor = node.blackBishopCount > 0 ? BLACK_BISHOP : BLACK_KNIGHT;
    for (int s = 0; s < 64 && b == kNoSquare; ++s)
        if (node.squares[s] == blackMinor)
            b = static_cast<Square>(s);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_ROOK)
            continue;
        const int x = FileOf(static_cast<Square>(s)), y = RankOf(static_cast<Square>(s));
        bool passes = false;
        {
            // One minor piece of each side comes off while the paths are tested, so neither blocks
            // the rook. Both go back before the attack tests below and before the next rook.
            const PieceCode savedW = w != kNoSquare ? node.squares[w] : 0;
            const PieceCode savedB = b != kNoSquare ? node.squares[b] : 0;
            if (w != kNoSquare)
                node.squares[w] = 0;
            if (b != kNoSquare)
                node.squares[b] = 0;
            // A rook on d1 against a king on e6 needs a clear way to d6, the square level with the
            // king.
            if (std::abs(x - kf) <= 1)
                passes = IsPathBetweenEmpty(node, x, y, x, kr);
            if (!passes && std::abs(y - kr) <= 1)
                passes = IsPathBetweenEmpty(node, x, y, kf, y);
            if (b != kNoSquare)
                node.squares[b] = savedB;
            if (w != kNoSquare)
                node.squares[w] = savedW;
        }
        // Attacks are judged on the restored board, and a rook next to the king also needs white
        // support. A rook that passes on both its file and its rank still counts once.
        if (passes && !IsSquareAttackedByBlack(node, x, y) &&
            (KingDistance(x, y, kf, kr) != 1 || IsSquareAttackedByWhite(node, x, y)))
            ++count;
    }
    return count;
}
