/*
 * Answers counting, yes/no and collecting questions about one position, mostly about the squares
 * around the two kings. Most answers come from the board array and the node's cached king squares
 * and piece counts, which must agree with each other before a call. Attack questions go through
 * collectors that fill a byte array, where a value of 64 or more is a square with a mark on top;
 * callers either mask the mark off or skip such entries. Two functions look one white move ahead
 * by playing it on the next node slot, leaving the given node's position alone.
 */
#include "heuristics/setup/board_patterns.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/check_analyses.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "search/probes/forcing_searches.h"

namespace {

// The order is part of the results: FindCapturableSoleGuard stops at its first match and the guard
// collectors add squares in this order.
constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

// The squares of the white pieces of code `c`: the kept officer squares when valid, else a scan.
int GatherWhiteSquares(const TChessboard& node, PieceCode c, uint8_t* out)
{
    int n = 0;
    // The kept path takes any code but WHITE_ROOK for the queen and yields at most two rooks or
    // one queen. A slot counts only if it holds a real square and the board still shows the piece
    // there, so an empty or outdated slot is skipped.
    if (node.officerSquaresKept) {
        const uint8_t* kept = c == WHITE_ROOK ? node.whiteRookSquares : &node.whiteQueenSquare;
        const int slots = c == WHITE_ROOK ? 2 : 1;
        for (int i = 0; i < slots; ++i)
            if (kept[i] < 64 && node.squares[kept[i]] == c)
                out[n++] = kept[i];
        return n;
    }
    // The cap of ten keeps rooks and queens together within the caller's 20-byte buffer.
    for (int s = 0; s < 64 && n < 10; ++s)
        if (node.squares[s] == c)
            out[n++] = static_cast<uint8_t>(s);
    return n;
}

// The heavy-piece test along one axis: `along` is the piece's coordinate on the axis
// it may run on, `target` the king's; the squares from two steps out up to one short of the king's
// line must be empty (the square next to the piece is not examined).
bool RunsToKingLine(const TChessboard& node, int f, int r, bool onFile, int kingCoordinate)
{
    const int from = onFile ? r : f;
    // Besides being near enough, distances up to two must leave here because the loop below could
    // not end properly: from 3 to a king on 5 it would start on 5 and step away from its end value
    // 4.
    if (std::abs(from - kingCoordinate) <= 2)
        return true;
    const int s = Sign(kingCoordinate - from);
    // From 0 with the king on 7, coordinates 2 to 5 are examined; 1 and 6 are not. At distance
    // three the start equals the end and nothing is examined.
    for (int c = from + 2 * s; c != kingCoordinate - s; c += s)
        if (node.squares[onFile ? MakeSquare(f, c) : MakeSquare(c, r)] != 0)
            return false;
    return true;
}

}  // namespace

uint8_t CountWhitePawnsOnSeventhRank(const TChessboard& node)
{
    if (node.whitePawnCount == 0)
        return 0;
    // Squares run rank by rank from a1 = 0, so 48 to 55 are a7 to h7.
    return static_cast<uint8_t>(std::count(node.squares + 48, node.squares + 56, WHITE_PAWN));
}

uint8_t CountWhitePawnsBelowBlackKing(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // With rank index 4 the box covers ranks 1 to 5; with 7 it covers 5 and 6; with 0 only rank 1
    // is left. The clamps drop just the two ranks where no pawn can stand.
    const int lowest = std::max(kr - (kr == 4 ? 3 : 2), 1);
    const int highest = std::min(kr + 1, 6);
    uint8_t pawns = 0;
    for (int f = std::max(kf - 2, 0); f <= std::min(kf + 2, 7); ++f)
        for (int r = lowest; r <= highest; ++r)
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN)
                ++pawns;
    return pawns;
}

uint8_t CountMovableWhitePawnsOnSeventhRank(const TChessboard& node)
{
    if (node.whitePawnCount == 0)
        return 0;
    uint8_t movable = 0;
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        // Only the occupancy of the last rank is looked at; a pin or a check on the white king
        // does not matter here. A pawn with several ways forward still counts once.
        const bool pushes = node.squares[MakeSquare(f, 7)] == 0;
        const bool takesLeft = f > 0 && IsBlackPiece(node.squares[MakeSquare(f - 1, 7)]);
        const bool takesRight = f < 7 && IsBlackPiece(node.squares[MakeSquare(f + 1, 7)]);
        if (pushes || takesLeft || takesRight)
            ++movable;
    }
    return movable;
}

uint8_t CountOpenSquaresTwoFromBlackKing(const TChessboard& node)
{
    uint8_t open = 0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const int f = node.blackKingFile + i, r = node.blackKingRank + j;
            // Keeps the outer ring of the 5 by 5 box, at most 16 squares; the king's own square
            // and its neighbours drop out.
            if ((std::abs(i) != 2 && std::abs(j) != 2) || !IsOnBoard(f, r))
                continue;
            if (!IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r))
                ++open;
        }
    return open;
}

void FindCapturableSoleGuard(TChessboard& node, TSquareList& out)
{
    out.Clear();
    const Square king = node.BlackKingSquare();
    for (const auto& step : kNeighbours) {
        const int f = node.blackKingFile + step[0], r = node.blackKingRank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        uint8_t attackers[kMaxReachEntries];
        if (ListWhiteAttackers(node, f, r, attackers) != 1)
            continue;
        const Square a = attackers[0] & ReachSquareMask;
        const int af = FileOf(a), ar = RankOf(a);
        bool qualifies;
        // A guard away from the king needs one unmarked black taker. A guard beside the king needs
        // a second taker when White covers it, since the king may be among the entries, and none
        // when it is uncovered.
        if (KingDistance(a, king) != 1) {
            uint8_t takers[kMaxReachEntries];
            const uint8_t n = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, af, ar, takers);
            qualifies = std::any_of(takers, takers + n, [](uint8_t e) { return e < 64; });
        } else if (IsSquareAttackedByWhite(node, af, ar)) {
            // Covered: the king alone may not take.
            uint8_t takers[kMaxReachEntries];
            const uint8_t n = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, af, ar, takers);
            qualifies = std::count_if(takers, takers + n, [](uint8_t e) { return e < 64; }) >= 2;
        } else {
            qualifies = true;  // the king takes it
        }
        // Asked last, so the check search runs only for a queen that would otherwise be reported.
        // A rejected queen does not end the walk; later neighbours are still tried.
        if (qualifies && node.squares[a] == WHITE_QUEEN && HasSafeCheckFromNoRepetition(node, a))
            qualifies = false;
        if (qualifies) {
            out.Add(a);
            return;
        }
    }
}

template <GuardKinds Kinds>
void CollectWhiteGuardsOfKingSquares(const TChessboard& node, TSquareList& out)
{
    out.Clear();
    for (const auto& step : kNeighbours) {
        const int f = node.blackKingFile + step[0], r = node.blackKingRank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        uint8_t attackers[kMaxReachEntries];
        const uint8_t n = ListWhiteAttackers(node, f, r, attackers);
        // Marked entries are skipped, leaving direct attackers. A guard covering two neighbours is
        // added twice, so the list without repeats depends on Add dropping a square it already
        // holds.
        for (uint8_t i = 0; i < n; ++i) {
            if (attackers[i] >= 64)
                continue;
            const PieceCode c = node.squares[attackers[i]];
            const bool kept =
                Kinds == GuardKinds::AllButPawns ? c != WHITE_PAWN : c == WHITE_BISHOP || IsWhiteOrthogonalPiece(c);
            if (kept)
                out.Add(attackers[i]);
        }
    }
}

// The template body is visible only here, so other files link against these two instances; a new
// GuardKinds value needs its own line.
template void CollectWhiteGuardsOfKingSquares<GuardKinds::AllButPawns>(const TChessboard&, TSquareList&);
template void CollectWhiteGuardsOfKingSquares<GuardKinds::LinePieces>(const TChessboard&, TSquareList&);

bool CanBlackTakeOnListedSquare(const TChessboard& node, const TSquareList& list)
{
    for (int i = 0; i < list.count; ++i) {
        // The list may hold collector entries, so the mark is stripped before the square is used.
        // An empty list answers false.
        const Square s = list.squares[i] & ReachSquareMask;
        uint8_t entry[kMaxReachEntries];
        if (FindBlackPieceReaching(node, FileOf(s), RankOf(s), entry))
            return true;
        if (KingDistance(s, node.BlackKingSquare()) == 1 && !IsSquareAttackedByWhite(node, FileOf(s), RankOf(s)))
            return true;
    }
    return false;
}

bool CanWhiteHeavyPieceReachBlackKingLines(const TChessboard& node)
{
    if (node.whiteRookCount == 0 && node.whiteQueenCount == 0)
        return false;
    uint8_t heavy[20];
    const int rooks = GatherWhiteSquares(node, WHITE_ROOK, heavy);
    // Rooks fill the front of the array and queens follow from index `rooks`, which lets the
    // second loop below visit queens alone.
    const int all = rooks + GatherWhiteSquares(node, WHITE_QUEEN, heavy + rooks);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Along its file or rank to the lines next to the king.
    for (int i = 0; i < all; ++i) {
        const int f = FileOf(heavy[i]), r = RankOf(heavy[i]);
        // With the king on g8, a rook on f1 passes when f3 to f6 are empty; f2 and f7 are not
        // looked at.
        if (std::abs(f - kf) <= 1 && RunsToKingLine(node, f, r, true, kr))
            return true;
        if (std::abs(r - kr) <= 1 && RunsToKingLine(node, f, r, false, kf))
            return true;
    }
    // A queen near the king, or on a near-diagonal run to a square next to it.
    for (int i = rooks; i < all; ++i) {
        const int f = FileOf(heavy[i]), r = RankOf(heavy[i]);
        if (KingDistance(f, r, kf, kr) <= 2)
            return true;
        // The diagonal need not hit the king exactly. A queen on b3 with the king on e8 is 3 files
        // and 5 ranks away, and runs c4, d5, e6 to f7, next to the king.
        if (std::abs(std::abs(f - kf) - std::abs(r - kr)) > 2)
            continue;
        // Neither sign can be zero: on the king's own file or rank the difference equals the
        // distance, so the queen has already returned above or been skipped.
        const int sf = Sign(kf - f), sr = Sign(kr - r);
        for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr) {
            // Tested before occupancy, so the square beside the king may hold a piece; only the
            // squares before it must be empty.
            if (KingDistance(x, y, kf, kr) == 1)
                return true;
            if (node.squares[MakeSquare(x, y)] != 0)
                break;
        }
    }
    return false;
}

uint8_t CountBlackRooksNearWhiteKing(const TChessboard& node)
{
    // One bit per square, so a rook reaching several neighbours of the king counts once.
    uint64_t rooks = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.whiteKingFile + df, r = node.whiteKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            uint8_t entries[kMaxReachEntries];
            const uint8_t n = CollectBlackPiecesReachingWithXRay(node, f, r, entries);
            for (uint8_t i = 0; i < n; ++i)
                if (node.squares[entries[i] & ReachSquareMask] == BLACK_ROOK)
                    rooks |= uint64_t{1} << (entries[i] & ReachSquareMask);
        }
    return static_cast<uint8_t>(__builtin_popcountll(rooks));
}

uint8_t CountRookLinedSquaresNextToBlackKing(const TChessboard& node)
{
    uint8_t lined = 0;
    for (const auto& step : kNeighbours) {
        const int f = node.blackKingFile + step[0], r = node.blackKingRank + step[1];
        // The black king blocks these lines too. With the king on e8 and a rook on a8, d8 counts
        // if b8 and c8 are empty, but f8 meets the king first.
        if (IsOnBoard(f, r) && IsRookOnLineThroughSquare(node.squares, MakeSquare(f, r)))
            ++lined;
    }
    return lined;
}

uint8_t HasUsefulWhiteOfficerMove(TChessboard& node)
{
    // A zero second element means no key figure, so without the heuristic flag no officer is
    // excepted.
    uint8_t key[2] = {kNoSquare, 0};
    if (node.heuristics & SH_KEYWHITEFIGURE)
        FindKeyWhiteFigureSquare(node, key);
    for (int s = 0; s < 64; ++s) {
        if (!IsWhiteOfficer(node.squares[s]) || (key[1] != 0 && s == key[0]))
            continue;
        // A queen has at most 27 moves, so 32 slots are enough for one officer.
        TMove moves[32];
        const uint8_t count = GenerateWhitePieceMoves(node, static_cast<Square>(s), moves);
        for (uint8_t i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
                continue;
            // The reply test answers true when Black can break the line, so the first legal move
            // without such a reply settles the question.
            if (!IsBlackReplyBreakingHeuristics(child))
                return 1;
        }
    }
    return 0;
}

bool IsRookOnLineThroughSquare(const uint8_t* squares, Square square)
{
    constexpr int kLines[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& line : kLines)
        for (int f = FileOf(square) + line[0], r = RankOf(square) + line[1]; IsOnBoard(f, r);
             f += line[0], r += line[1]) {
            const PieceCode c = squares[MakeSquare(f, r)];
            if (c == 0)
                continue;
            if (c == WHITE_ROOK)
                return true;
            // A piece of either colour ends this direction only; the remaining directions are
            // still searched.
            break;
        }
    return false;
}

void CollectGuardsAfterMatingMove(TChessboard& node, TSquareList& list, TMove move)
{
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, move) == kMoveRefused)
        return;
    for (const auto& step : kNeighbours) {
        const int f = child.blackKingFile + step[0], r = child.blackKingRank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        uint8_t attackers[kMaxReachEntries];
        // Marked entries count towards the total, so a square with one direct and one marked
        // attacker adds nothing. The list is not cleared, and what the caller put in it stays.
        if (ListWhiteAttackers(child, f, r, attackers) == 1)
            list.Add(attackers[0] & ReachSquareMask);
    }
}

// The same question as the line-ending reply test of the forcing searches.
bool IsBlackReplyBreakingHeuristics(TChessboard& node) { return HasBlackReplyEndingLine(node); }
