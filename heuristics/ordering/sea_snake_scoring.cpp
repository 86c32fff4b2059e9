/*
 * Gives White's candidate moves signed sort keys, lowest first, in a pattern where a black piece
 * shuttles between two squares and the white king walks a region of squares towards a third. The
 * scoring template at the end starts from plain king distances and then lets region squares,
 * captures and nearby black pawns override them. For the pawns it asks the helpers above it how
 * long a king route is, what a pawn push does to the region and whether the king could be cut off.
 * Regions and routes come from the problem's region cache, and the shuttle squares from the
 * thread's record. Several helpers change the node's board for a moment under a TNodeRestore, or
 * play moves into the child slots, so a child slot's content does not outlast the next helper
 * call.
 */
#include "heuristics/ordering/sea_snake_scoring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/move_orders.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/sea_snake_moves.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/region_king_steps.h"
#include "heuristics/position/sea_snake_configuration.h"
#include "problems/chess_problem.h"
#include "search/probes/king_routes.h"
#include "search/probes/quick_reply_probes.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Keys as signed bytes: 128 is the best, 127 the worst.
constexpr int kKey128 = -128;
// The names give the unsigned byte: 129 is stored as 0x81 and reads back as -127, one step behind
// 128.
constexpr int kKey129 = -127;
constexpr int kKey130 = -126;
constexpr int kKey131 = -125;
constexpr int kKey132 = -124;
constexpr int kKeyWorst = 127;
// The king rule looks at pawns within this many files and ranks of the king's square.
constexpr int kKingRuleReach = 5;
// The depth walks of the region step search stop below this depth.
constexpr int kStepDepthLimit = 32;

// A missing square counts as distance 7, the largest on the board. A missing target therefore adds
// the same amount to every move's key and does not change their order.
int Dist(Square a, Square b) { return (a >= 64 || b >= 64) ? 7 : KingDistance(a, b); }

// The table bytes are read as signed, so 255 is -1: it fails the "> 0" tests but passes a "!= 0"
// test. Without a table, or off the board, the answer is 0, which counts as outside the region.
int RegionValue(const uint8_t* table, Square square)
{
    return (table && square < 64) ? static_cast<int8_t>(table[square]) : 0;
}

// Clamping keeps a key from wrapping round: -129 stays at -128, the best key, where a bare cast to
// a byte would turn it into 127, the worst.
int ClampKey(int key) { return std::clamp(key, -128, 127); }
void SetKey(TMove& m, int key) { m.score = static_cast<uint8_t>(static_cast<int8_t>(ClampKey(key))); }

// Lowers (delta -1) or raises the count of a black piece's kind.
void AdjustBlackCount(TChessboard& node, PieceCode code, int delta)
{
    // Only the kind is looked at, not the colour, so the caller must pass a black piece. Kings
    // have no count and leave the node unchanged.
    uint8_t* count = nullptr;
    switch (code & KIND_MASK) {
    case KIND_PAWN: count = &node.blackPawnCount; break;
    case KIND_BISHOP: count = &node.blackBishopCount; break;
    case KIND_ROOK: count = &node.blackRookCount; break;
    case KIND_QUEEN: count = &node.blackQueenCount; break;
    case KIND_KNIGHT: count = &node.blackKnightCount; break;
    default: return;
    }
    *count = static_cast<uint8_t>(*count + delta);
}

// Going down the file from below `square`, black pawns are passed over until an empty square or
// the white king; any other piece, or the edge, closes the file.
bool IsFileBelowOpen(const TChessboard& node, Square square)
{
    // A square on the lowest rank has nothing below it, so the loop does not run and the file
    // counts as closed.
    for (int r = RankOf(square) - 1; r >= 0; --r) {
        const PieceCode c = node.squares[MakeSquare(FileOf(square), r)];
        if (c == 0 || c == WHITE_KING)
            return true;
        if (!IsBlackPawnCode(c))
            return false;
    }
    return false;
}

// Another black pawn stands two to six ranks above `square` on its file.
bool HasBlackPawnHigherOnFile(const TChessboard& node, Square square)
{
    // A pawn directly above is not counted, because the search starts two ranks up. From the
    // second rank, six steps just reach the eighth.
    for (int k = 2; k <= 6; ++k) {
        const int r = RankOf(square) + k;
        if (r > 7)
            break;
        if (IsBlackPawnCode(node.squares[MakeSquare(FileOf(square), r)]))
            return true;
    }
    return false;
}

// The black pawn on `square` attacks S3.
bool AttacksS3(Square square, Square s3)
{
    if (s3 >= 64)
        return false;
    // Black pawns capture downwards, so S3 is attacked from 7 or 9 squares higher: for e4 (28)
    // these are d5 (35) and f5 (37). The file tests stop the wrap at the edge: for a4 (24), 24 + 7
    // is h4, which does not attack it.
    return (square == s3 + 7 && FileOf(s3) != 0) || (square == s3 + 9 && FileOf(s3) != 7);
}

// The length (squares, start and end included) of the king route over the entry; 255 none.
uint8_t EntryRouteLength(const TChessboard& node, Square from, Square to, const KingRegionEntry& entry)
{
    if (from >= 64 || to >= 64)
        return kNoRoute;
    uint8_t path[64];
    path[0] = from;
    return FindKingRoute(node, FileOf(from), RankOf(from), FileOf(to), RankOf(to), entry.tables.region, path, 0,
        &entry.routes, kNoRoute);
}

// The first depth below min(32, half-moves left / 2 + 1) at which the region walk from `from`
// finds a square, with that square; (0, 255) when none does.
std::pair<int, Square> FirstRegionStep(TChessboard& node, Square from, const KingRegionEntry& entry, Square excluded)
{
    // With 10 half-moves left the limit is min(32, 6) = 6, so depths 1 to 5 are tried. With one
    // half-move left the loop does not run. Depths rise, so the first hit is also the smallest
    // depth.
    const int limit = std::min(kStepDepthLimit, node.halfMovesLeft / 2 + 1);
    const TSquareList64 visited{};
    for (int j = 1; j < limit; ++j) {
        const Square found = FindRegionKingStep(node, static_cast<uint8_t>(j), from, entry, visited, excluded, nullptr);
        if (found != kNoSquare)
            return {j, found};
    }
    return {0, kNoSquare};
}

KingRegionCache* CacheOf(const TChessboard& node) { return RegionCacheOf(node.problem); }

bool IsEnPassantCapture(const TChessboard& node, const TMove& m)
{
    // This reads the board before the move: a pawn changes file onto an empty square only when it
    // captures en passant. It must not be asked once the move has been made.
    return node.squares[m.from] == WHITE_PAWN && FileOf(m.from) != FileOf(m.to) && node.squares[m.to] == 0;
}

// The alternative step e of the scoring (255 none).
Square FindAlternativeStep(const TChessboard& node, Square k, Square s3, Square q, const uint8_t* table)
{
    // Looks for a region square that can serve in place of q: next to the white king and as far
    // from s3 as q is. This only applies when q touches k and the king stands exactly two steps
    // from k.
    const Square wk = node.WhiteKingSquare();
    if (q >= 64 || s3 >= 64 || k >= 64 || k == s3 || Dist(q, k) != 1 || Dist(wk, k) != 2)
        return kNoSquare;
    // Builds the box around the region squares next to k, leaving out k and q, and then widens it
    // by one. If d5 is the only such neighbour of e4, the box d5-d5 grows to c4-e6.
    int minF = 8, maxF = -1, minR = 8, maxR = -1;
    for (int f = FileOf(k) - 1; f <= FileOf(k) + 1; ++f)
        for (int r = RankOf(k) - 1; r <= RankOf(k) + 1; ++r) {
            if (!IsOnBoard(f, r))
                continue;
            const Square x = MakeSquare(f, r);
            if (x == k || x == q || RegionValue(table, x) <= 0)
                continue;
            minF = std::min(minF, f), maxF = std::max(maxF, f), minR = std::min(minR, r), maxR = std::max(maxR, r);
        }
    if (maxF < 0)
        return kNoSquare;
    for (int f = std::max(0, minF - 1); f <= std::min(7, maxF + 1); ++f)
        for (int r = std::max(0, minR - 1); r <= std::min(7, maxR + 1); ++r) {
            const Square x = MakeSquare(f, r);
            // k itself can never be answered, since it is two steps from the white king and only
            // squares at distance 1 pass.
            if (RegionValue(table, x) > 0 && Dist(x, wk) == 1 && x != q && Dist(x, s3) == Dist(q, s3))
                return x;
        }
    return kNoSquare;
}

// Black to move on `node`: the legal-move test of the generator, so that a refusal by the
// make-move rules can be told from an illegal move.
bool IsBlackMoveGenerated(const TChessboard& node, Square from, Square to)
{
    TMove list[kMaxMoves];
    const uint8_t n = GenerateBlackPieceMoves(node, from, list);
    for (int i = 0; i < n; ++i)
        if (list[i].to == to)
            return !IsBlackMovePinned(node, from, to);
    return false;
}

// Squares of the two snake squares and the code, from the thread's record.
struct TSnake {
    // s1 and s2 are the two shuttle squares, and s3 is the square the region routes lead to. Any
    // of them may be missing (64 or more), so they are tested before they index the board.
    Square s1, s2, s3;
    PieceCode code;
};
TSnake SnakeOf(const TChessboard& node)
{
    const TSeaSnakeRecord r = SeaSnakeRecordOf(node);
    return {r.squares[0], r.squares[1], r.squares[2], r.pieceCode};
}

}  // namespace

// Takes the shuttling piece off the board and lowers its count, writing its square and code to
// out[0] and out[1]. Both stay kNoSquare when nothing was lifted. The change is not undone here:
// the caller must hold a TNodeRestore taken beforehand.
void LiftSeaSnakePiece(TChessboard& node, uint8_t* out)
{
    out[0] = kNoSquare;
    out[1] = kNoSquare;
    const TSnake sn = SnakeOf(node);
    if (!(node.heuristics & SH_SEASNAKE) || !IsBlackPiece(sn.code) || sn.code < BLACK_BISHOP)
        return;
    Square at = kNoSquare;
    // s1 is tried first, so when both squares hold a piece of this code, the one on s1 is lifted.
    if (sn.s1 < 64 && node.squares[sn.s1] == sn.code)
        at = sn.s1;
    else if (sn.s2 < 64 && node.squares[sn.s2] == sn.code)
        at = sn.s2;
    if (at == kNoSquare)
        return;
    node.squares[at] = 0;
    AdjustBlackCount(node, sn.code, -1);
    out[0] = at;
    out[1] = sn.code;
}

// Puts the white king on the square, in place of a black pawn if one stands there, with the
// shuttling piece lifted. The king is caught if Black attacks the square, or if one push of a
// black pawn above it on the file leaves no region route to s3. The square must be empty or hold a
// black pawn; anything else throws.
bool CanWhiteKingBeCaughtOnAnIsland(TChessboard& node, int file, int rank)
{
    const Square square = MakeSquare(file, rank);
    const PieceCode held = node.squares[square];
    if (held != 0 && !IsBlackPawnCode(held))
        throw ChessException("Error in CanWhiteKingBeCaughtOnAnIsland");
    // Taken before the first change, so that every return below leaves the node as it was.
    const TNodeRestore restore(node);
    const TSnake sn = SnakeOf(node);
    uint8_t lifted[2];
    LiftSeaSnakePiece(node, lifted);
    if (node.analysisData) {
        node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
        // The key is computed from the node, so it has to be rebuilt once the flag is cleared, or
        // it would describe the old heuristics.
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    // The old square is cleared while the king's file and rank still point to it. After the new
    // values are set it could no longer be found this way.
    node.squares[node.WhiteKingSquare()] = 0;
    if (held != 0)
        AdjustBlackCount(node, held, -1);
    node.squares[square] = WHITE_KING;
    node.whiteKingFile = static_cast<uint8_t>(file);
    node.whiteKingRank = static_cast<uint8_t>(rank);

    if (IsSquareAttackedByBlack(node, file, rank))
        return true;

    // The pushes of the black pawns above the king on its file.
    TMove pushes[8];
    int n = 0;
    // The king already stands on its new square, so a pawn right above it is blocked. With the
    // king on e3 and pawns on e5 and e7, the list is e5-e4 and e7-e6; the double step fails on the
    // e5 pawn.
    for (int r = rank + 1; r <= 7; ++r) {
        const Square p = MakeSquare(file, r);
        if (!IsBlackPawnCode(node.squares[p]) || node.squares[p - 8] != 0)
            continue;
        pushes[n++] = MakeMove(p, static_cast<Square>(p - 8));
        if (r == 6 && node.squares[p - 16] == 0) {
            pushes[n++] = MakeMove(p, static_cast<Square>(p - 16));
            break;
        }
    }
    KingRegionCache* cache = CacheOf(node);
    if (n == 0 || !cache || !node.analysisData || sn.s3 >= 64)
        return false;
    // Black moves after a White pass when White is to move; no move without a half-move left.
    if (node.halfMovesLeft < (node.IsWhiteToMove() ? 2 : 1))
        return false;
    TChessboard& mover = node.IsWhiteToMove() ? MakePassChild(node) : node;
    for (int i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(mover);
        TMove push = pushes[i];
        if (MakeBlackMove(child, push) == kMoveRefused)
            continue;
        // The region is taken for the position after the push, because the push changes which
        // squares Black attacks and blocks. A missing entry proves nothing and does not count as
        // caught.
        const KingRegionCache::TEntryPtr entry = cache->GetOrCreate(child, sn.s1, sn.s2);
        if (entry && EntryRouteLength(child, square, sn.s3, *entry) == kNoRoute)
            return true;
    }
    return false;
}

// Tells whether s2 is free of black attacks when the shuttling piece itself is left out. If the
// piece stands on s2 or is not found, the board can be tested as it stands.
bool IsSnakeSquareSafeForKing(TChessboard& node)
{
    const TSeaSnakeRecord record = SeaSnakeRecordOf(node);
    const Square s2 = record.squares[1];
    if (s2 >= 64)
        return false;
    const Square p = LocateSeaSnakePiece(node, record);
    if (p == s2 || p == kNoSquare)
        return !IsSquareAttackedByBlack(node, FileOf(s2), RankOf(s2));
    const TNodeRestore restore(node);
    // The count is adjusted first, while the square still holds the code that names the kind.
    AdjustBlackCount(node, node.squares[p], -1);
    node.squares[p] = 0;
    return !IsSquareAttackedByBlack(node, FileOf(s2), RankOf(s2));
}

// Tells whether the shuttle fails to keep the white king off the given square. It answers true at
// once when the piece is away from its two squares or cannot move to the other one. Otherwise it
// plays the shuttle and the king's step, and wants a forcing White follow-up to each black move
// that attacks the square again. It expects Black to move.
bool CanWhiteKingStepPastSnake(TChessboard& node, int file, int rank)
{
    const TSeaSnakeRecord record = SeaSnakeRecordOf(node);
    const Square s1 = record.squares[0], s2 = record.squares[1];
    const Square p = LocateSeaSnakePiece(node, record);
    if (p == kNoSquare || !IsBlackPiece(node.squares[p]) || (p != s1 && p != s2))
        return true;
    const Square o = p == s1 ? s2 : s1;
    if (o >= 64 || IsBlackPiece(node.squares[o]))
        return true;
    const int df = FileOf(o) - FileOf(p), dr = RankOf(o) - RankOf(p);
    const bool aligned = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
    // Adjacent squares have nothing between them. On a longer line any piece in between blocks the
    // shuttle.
    if (aligned && Dist(p, o) >= 2)
        for (Square x = 0; x < 64; ++x)
            if (node.squares[x] != 0 && IsSquareBetween(x, p, o))
                return true;
    // The line tried below is three half-moves long: the shuttle, the king's step and Black's
    // reply.
    if (!node.analysisData || node.IsWhiteToMove() || node.halfMovesLeft < 3)
        return false;
    // An illegal shuttle means the piece cannot hold the king, so the answer is true. A legal one
    // that the make-move rules refuse shows nothing and answers false just below.
    if (!IsBlackMoveGenerated(node, p, o))
        return true;
    TChessboard& shuttled = NextNodeSlot(node);
    TMove shuttle = MakeMove(p, o);
    if (MakeBlackMove(shuttled, shuttle) == kMoveRefused)
        return false;
    if (IsSquareAttackedByBlack(shuttled, file, rank))
        return false;
    const Square target = MakeSquare(file, rank);
    TMove attacks[kMaxMoves];
    // The attacking moves are collected before the king steps and played after it. With none,
    // Black cannot renew the attack and the step itself need not be tried.
    const uint8_t n = CollectBlackMovesAttackingSquareFrom(shuttled, o, target, attacks);
    if (n == 0)
        return true;
    TChessboard& stepped = NextNodeSlot(shuttled);
    TMove step = MakeMove(shuttled.WhiteKingSquare(), target);
    if (MakeWhiteMove(stepped, step) == kMoveRefused)
        return false;
    for (int i = 0; i < n; ++i) {
        TChessboard& reply = NextNodeSlot(stepped);
        TMove m = attacks[i];
        // The move is packed with the start square in the high byte: 12 to 28 becomes 12 * 256 +
        // 28 = 3100.
        const uint16_t played = static_cast<uint16_t>((m.from << 8) | m.to);
        // One reply that is refused or has no forcing follow-up is enough for false. The order
        // matters, as the follow-up search needs a reply that was really made.
        if (MakeBlackMove(reply, m) == kMoveRefused || !HasWhiteForcingFollowUp(reply, played))
            return false;
    }
    return true;
}

// Answers the number of king steps inside the region, not the number of squares: a walk of two
// steps gives 2 here but 3 from EntryRouteLength. Callers that compare the two subtract 1 from the
// latter.
uint8_t RegionRouteLength(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* table)
{
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    if (from == to)
        return 0;
    uint8_t attack[64], routes[64], path[64];
    // Squares outside the region are entered as attacked beforehand, so the route search keeps off
    // them; the others are left for it to work out.
    for (int x = 0; x < 64; ++x)
        attack[x] = RegionValue(table, static_cast<Square>(x)) < 1 ? 1 : kRouteUnknown;
    std::memset(routes, kRouteUnknown, sizeof routes);
    // The scan for the target below reads the whole path, so unused places must hold a value that
    // cannot equal a board square.
    std::memset(path, kNoSquare, sizeof path);
    path[0] = from;
    if (SearchWhiteKingRoute(node, 1, path, from, to, attack, routes) == 0)
        return kNoRoute;
    for (int i = 1; i < 64; ++i)
        if (path[i] == to)
            return static_cast<uint8_t>(i);
    return kNoRoute;
}

// Estimates a king walk that first goes to the pawn, then on to the target once the pawn has been
// pushed, with a side step on the way. Answers kNoRoute when either leg or the side step is
// missing.
uint8_t EstimateKingDetourLength(TChessboard& node, Square from, Square pawn, Square target)
{
    KingRegionCache* cache = CacheOf(node);
    if (!cache || pawn < 8 || from >= 64 || target >= 64)
        return kNoRoute;
    const TSnake sn = SnakeOf(node);
    const KingRegionCache::TEntryPtr entry = cache->Find(node, sn.s1, sn.s2);
    if (!entry)
        return kNoRoute;
    uint8_t route[64];
    route[0] = from;
    const uint8_t l1 = FindKingRoute(node, FileOf(from), RankOf(from), FileOf(pawn), RankOf(pawn), entry->tables.region,
        route, 0, &entry->routes, kNoRoute);
    if (l1 == kNoRoute || l1 == 0)
        return kNoRoute;
    KingRegionCache::TEntryPtr pushed;
    {
        // The push is on the board only while the new region is built. A pawn that has no empty
        // square below is taken off instead, and its count lowered; the restore undoes both.
        const TNodeRestore restore(node);
        const PieceCode code = node.squares[pawn];
        node.squares[pawn] = 0;
        if (node.squares[pawn - 8] == 0)
            node.squares[pawn - 8] = code;
        else
            AdjustBlackCount(node, code, -1);
        pushed = cache->GetOrCreate(node, sn.s1, sn.s2);
    }
    if (!pushed)
        return kNoRoute;
    const uint8_t l2 = EntryRouteLength(node, pawn, target, *pushed);
    if (l2 == kNoRoute || l2 == 0)
        return kNoRoute;
    int best = kNoRoute;
    // Only inner squares of the first leg can start the side step, so a leg of fewer than three
    // squares gives no result.
    for (int i = 1; i < l1 - 1 && i < 64; ++i) {
        const int j = FirstRegionStep(node, route[i], *entry, target).first;
        // l1 and l2 count squares, so the two legs take (l1 - 1) + (l2 - 1) steps; the side step
        // adds 2j - 1. With l1 = 4, l2 = 3 and j = 1 this gives 3 + 2 + 1 = 6.
        if (j > 0)
            best = std::min(best, l1 + l2 + 2 * j - 3);
    }
    return static_cast<uint8_t>(std::clamp(best, 0, 255));
}

// Turns a number of squares into steps: a route of 4 squares is worth 3.
uint8_t KingRouteValueAfterPush(uint8_t routeSquares)
{
    // No route after the push: the king is as far as it can be.
    return (routeSquares == kNoRoute || routeSquares == 0) ? kLongestKingRoute : routeSquares - 1;
}

// Tries each black pawn's single step on the board, takes the first region step found from s3 in
// the region after it, and measures the king's route there. The longest such route is answered,
// that is, Black's most hindering push, or kNoRoute when no push gave a value.
uint8_t MaxKingRouteAfterPawnPush(TChessboard& node, Square from)
{
    KingRegionCache* cache = CacheOf(node);
    const TSnake sn = SnakeOf(node);
    if (!cache || sn.s3 >= 64)
        return kNoRoute;
    int best = -1;
    for (Square p = 8; p < 56; ++p) {
        if (!IsBlackPawnCode(node.squares[p]) || node.squares[p - 8] != 0)
            continue;
        const TNodeRestore restore(node);
        node.squares[p - 8] = node.squares[p];
        node.squares[p] = 0;
        const KingRegionCache::TEntryPtr region = cache->Find(node, sn.s1, sn.s2);
        if (!region)
            continue;
        const Square step = FirstRegionStep(node, sn.s3, *region, sn.s3).second;
        if (step == kNoSquare)
            continue;
        best = std::max(best, static_cast<int>(KingRouteValueAfterPush(EntryRouteLength(node, from, step, *region))));
    }
    return best < 0 ? kNoRoute : static_cast<uint8_t>(best);
}

// Searches square rings of growing size around the king and stops at the first pawn that
// qualifies. Nearness is thus by king distance, not by route: a pawn in a wider ring with a
// shorter route is not looked for. out[0] is the pawn's square and out[1] the steps to it.
void FindNearestRegionPawn(TChessboard& node, uint8_t* out, int kingFile, int kingRank)
{
    out[0] = kNoNearPawn;
    out[1] = kNoNearPawnRoute;
    KingRegionCache* cache = CacheOf(node);
    if (!cache)
        return;
    const TSnake sn = SnakeOf(node);
    const KingRegionCache::TEntryPtr entry = cache->Find(node, sn.s1, sn.s2);
    if (!entry)
        return;
    const uint8_t* table = entry->tables.region;
    const Square king = MakeSquare(kingFile, kingRank);
    for (int b = 1; b <= 5; ++b)
        for (int f = kingFile - b; f <= kingFile + b; ++f)
            for (int r = kingRank - b; r <= kingRank + b; ++r) {
                // Keeps only the rim of the box, since the inner squares were handled by the
                // smaller rings.
                if (!IsOnBoard(f, r) || std::max(std::abs(f - kingFile), std::abs(r - kingRank)) != b)
                    continue;
                const Square x = MakeSquare(f, r);
                if (!IsBlackPawnCode(node.squares[x]) || RegionValue(table, x) <= 0 || !IsFileBelowOpen(node, x))
                    continue;
                if (HasBlackPawnHigherOnFile(node, x) && CanWhiteKingBeCaughtOnAnIsland(node, f, r))
                    continue;
                if (Dist(x, king) >= 2) {
                    const uint8_t length = RegionRouteLength(node, kingFile, kingRank, f, r, table);
                    if (length == kNoRoute)
                        continue;
                    out[0] = x;
                    out[1] = length;
                } else {
                    out[0] = x;
                    out[1] = x == king ? 0 : 1;
                }
                return;
            }
}

// Keys the moves in place and sorts them; the count comes back unchanged. Each move passes the
// region rule, then the capture and mover rules, then the king rule, and a later rule may replace
// an earlier key. Full adds the pawn race and the look at pawn pushes, and its fixed keys mostly
// lie one step behind those of Simple.
template <SeaSnakeScoring Kind>
int ScoreSeaSnakeMovesAs(TChessboard& node, int count, TMove* moves, Square kingTarget, Square s3, Square secondTarget,
    const KingRegionEntry* region, Square /*snake*/, uint8_t /*marchFlag*/)
{
    constexpr bool kFull = Kind == SeaSnakeScoring::Full;
    if (count <= 0)
        return count;
    const uint8_t* table = region ? region->tables.region : nullptr;
    const TSnake sn = SnakeOf(node);
    const Square s2 = sn.s2, k = kingTarget, q = secondTarget;
    const bool released = (node.stateFlags & SF_RELEASEDUNITS) != 0;
    KingRegionCache* cache = CacheOf(node);

    // The alternative step, and the pawn race data of the full scoring.
    const Square e = FindAlternativeStep(node, k, s3, q, table);
    uint8_t race[2] = {kNoNearPawn, kNoNearPawnRoute};
    int raceRoute = kLongestKingRoute;
    if constexpr (kFull) {
        FindNearestRegionPawn(node, race, node.whiteKingFile, node.whiteKingRank);
        raceRoute = k == kNoSquare ? kLongestKingRoute : MaxKingRouteAfterPawnPush(node, k);
    }
    const Square racePawn = race[0];
    const int raceLength = race[1];

    // The parent's White move and the one two White moves earlier, for the officer rule.
    const TChessboard* parent = node.parent;
    const TChessboard* earlier = parent && parent->parent ? parent->parent->parent : nullptr;
    // Near the root the parent chain is too short; both flags are then false and only the "same
    // piece moves again" half of the officer rule can apply.
    const bool parentKingMove =
        parent && parent->lastMove.to < 64 && parent->squares[parent->lastMove.to] == WHITE_KING;
    const bool earlierKingMove =
        earlier && earlier->lastMove.to < 64 && earlier->squares[earlier->lastMove.to] == WHITE_KING;

    bool marked = false;
    int smallest = kKeyWorst;
    for (int i = 0; i < count; ++i) {
        TMove& m = moves[i];
        const Square from = m.from, to = m.to;
        const PieceCode mover = node.squares[from];
        const bool kingMove = mover == WHITE_KING;
        // The distance to k weighs eight times, so the distance to s3, at most 7, only decides
        // between equals. Two steps from k and five from s3 give 5 + 16 = 21; a region square
        // brings this down to 1.
        const int base = Dist(to, s3) + 8 * Dist(to, k);
        int key = base;
        bool done = false;
        bool kingRule = true;

        // Region squares.
        if (RegionValue(table, to) >= 1) {
            key = base - 20;
            if ((to == q || to == e) && to != kNoSquare && (!kFull || kingMove)) {
                const int d2 = Dist(to, s2);
                const bool nearS2 = d2 < 2 || (d2 == 2 && Dist(to, k) < 2);
                bool raceAllows = true;
                if constexpr (kFull) {
                    raceAllows = racePawn == kNoSquare;
                    if (!raceAllows) {
                        const uint8_t detour = EstimateKingDetourLength(node, from, racePawn, k);
                        // Weighs the detour by way of the pawn against the king's longest route
                        // after a push. With detour 9, d2 = 1 and a low pawn, f is 10; with
                        // raceRoute 4 the bound is 8 + 1 + 1 = 10, so the step is allowed. A pawn
                        // that is not low gives f = 8 and then needs the second condition.
                        int f = detour == kNoRoute ? kLongestKingRoute : detour + d2;
                        // Low means on the first three ranks, or standing two above a black pawn
                        // that is itself blocked. The test for 24 keeps both lower squares on the
                        // board.
                        const bool lowPawn = RankOf(racePawn) <= 2 ||
                            (racePawn >= 24 && IsBlackPawnCode(node.squares[racePawn - 16]) &&
                                node.squares[racePawn - 24] != 0);
                        if (!lowPawn)
                            f -= 2;
                        const uint8_t toPawn = region ? EntryRouteLength(node, to, racePawn, *region) : kNoRoute;
                        // The route counts squares while raceLength counts steps, hence the - 1.
                        // The step passes if it brings the king closer to the pawn.
                        const int toPawnSteps = (toPawn == kNoRoute ? kLongestKingRoute : toPawn) - 1;
                        raceAllows = f >= 2 * raceRoute + d2 + 1 || toPawnSteps < raceLength;
                    }
                }
                if (nearS2 && raceAllows) {
                    key = kFull ? kKey129 : kKey128;
                    done = true;
                } else {
                    key = base - 90;
                }
            }
        }

        if (!done) {
            const bool enPassant = IsEnPassantCapture(node, m);
            const PieceCode victim = enPassant ? BLACK_PAWN : node.squares[to];
            bool pawnRule = false;
            if ((to == sn.s1 || to == s2) && to != kNoSquare && IsBlackPiece(victim) && victim > BLACK_PAWN) {
                // A capture on q or e gets only 10 off, since such a square may already have had
                // 90 off. Elsewhere 21 becomes -59.
                key -= (to == q || to == e) ? 10 : 80;
                pawnRule = true;
            } else if (IsBlackPawnCode(victim)) {
                if (released && !AttacksS3(to, s3)) {
                    pawnRule = true;
                } else if (kingMove) {
                    if (RegionValue(table, to) != 0 && (IsFileBelowOpen(node, to) || AttacksS3(to, s3)))
                        key = kFull ? kKey129 : kKey128;
                } else {
                    // The worst key is only a placeholder: the final key depends on the smallest
                    // of all keys and is set after the loop.
                    key = kKeyWorst;
                    marked = true;
                    done = true;
                }
            } else {
                pawnRule = true;
            }
            if (pawnRule && !done) {
                if (mover == WHITE_PAWN) {
                    key = kFull ? kKey129 : kKey128;
                    kingRule = false;
                } else if (IsWhiteOfficer(mover) &&
                    ((parent && parent->lastMove.to == from) || (parentKingMove && earlierKingMove))) {
                    key = kFull ? kKey132 : kKey131;
                    kingRule = false;
                }
            }
        }

        // The king rule: the black pawns the king's move approaches.
        if (!done && kingRule && kingMove && RegionValue(table, to) > 0 && key >= -126) {
            int bestRoute = -1;
            bool ended = false;
            for (int f = FileOf(to) - kKingRuleReach; f <= FileOf(to) + kKingRuleReach && !ended; ++f)
                for (int r = RankOf(to) - kKingRuleReach; r <= RankOf(to) + kKingRuleReach && !ended; ++r) {
                    if (!IsOnBoard(f, r))
                        continue;
                    const Square x = MakeSquare(f, r);
                    if (x == to || !IsBlackPawnCode(node.squares[x]) || RegionValue(table, x) <= 0 ||
                        !IsFileBelowOpen(node, x))
                        continue;
                    if (HasBlackPawnHigherOnFile(node, x) && CanWhiteKingBeCaughtOnAnIsland(node, f, r))
                        continue;
                    if (Dist(x, to) >= 2) {
                        const uint8_t l = RegionRouteLength(node, FileOf(to), RankOf(to), f, r, table);
                        if (l == kNoRoute)
                            continue;
                        if constexpr (kFull) {
                            // Full counts a pawn only when the move shortens the king's route to
                            // it.
                            if (l >= RegionRouteLength(node, FileOf(from), RankOf(from), f, r, table))
                                continue;
                            const Square below = static_cast<Square>(x - 8);
                            if (cache && r > 2 && node.squares[below] == 0 && IsFileBelowOpen(node, below)) {
                                KingRegionCache::TEntryPtr pushed;
                                {
                                    // Only the region lookup sees the pushed pawn. The island test
                                    // below runs on the restored board, where the square under the
                                    // pawn is empty again, as that test demands.
                                    const TNodeRestore restore(node);
                                    node.squares[below] = node.squares[x];
                                    node.squares[x] = 0;
                                    pushed = cache->Find(node, sn.s1, s2);
                                }
                                if (pushed && RegionValue(pushed->tables.region, below) > 0 &&
                                    !CanWhiteKingBeCaughtOnAnIsland(node, FileOf(below), RankOf(below))) {
                                    key = kKey128;
                                    ended = true;
                                    break;
                                }
                            }
                        }
                        if (bestRoute < 0 || l < bestRoute)
                            bestRoute = l;
                    } else if (node.analysisData) {
                        // A pawn next to the king needs no route; what matters is whether the king
                        // can go on to its square against the shuttle. Success gives -125 in Full
                        // and -126 in Simple, one ahead of the best route key, which is for two
                        // steps.
                        TChessboard& child = NextNodeSlot(node);
                        TMove made = m;
                        if (MakeWhiteMove(child, made) != kMoveRefused && CanWhiteKingStepPastSnake(child, f, r)) {
                            key = kFull ? kKey131 : kKey130;
                            ended = true;
                            break;
                        }
                    }
                }
            if (!ended && bestRoute >= 0)
                key = bestRoute - (kFull ? 126 : 127);
        }

        SetKey(m, key);
        smallest = std::min(smallest, static_cast<int>(m.SignedScore()));
    }

    // A capture of a black pawn by a piece other than the king goes before everything.
    if (marked)
        for (int i = 0; i < count; ++i) {
            const TMove& m = moves[i];
            const PieceCode mover = node.squares[m.from];
            // Every such capture is raised, also one the released-units rule had let through with
            // another key. If the smallest key is -60 they get -61; at -128 the clamp leaves them
            // level with the best.
            if (mover != WHITE_KING && IsWhitePiece(mover) &&
                (IsBlackPawnCode(node.squares[m.to]) || IsEnPassantCapture(node, m)))
                SetKey(moves[i], smallest - 1);
        }

    // Sort; a leading run of equal keys is split by Black's checking replies.
    const TMoveScoreLess bySignedKey;
    // The sort is stable, so moves with equal keys keep the order in which they came.
    std::stable_sort(moves, moves + count, bySignedKey);
    if (count >= 2 && moves[0].SignedScore() == moves[1].SignedScore() && node.analysisData) {
        int run = 1;
        while (run < count && moves[run].SignedScore() == moves[0].SignedScore())
            ++run;
        for (int i = 0; i < run; ++i) {
            TChessboard& child = NextNodeSlot(node);
            TMove made = moves[i];
            // A move that allows Black a check drops one step. Of three moves at -127, the second
            // would go to -126 and end up third. Keys are whole numbers, so it still does not pass
            // behind the moves after the run, and sorting the run alone is enough.
            if (MakeWhiteMove(child, made) != kMoveRefused && BlackHasCheckingMoveFast(child))
                SetKey(moves[i], moves[i].SignedScore() + 1);
        }
        std::stable_sort(moves, moves + run, bySignedKey);
    }
    return count;
}

// The template's body is only visible here, so both variants have to be instantiated for callers
// elsewhere to link.
template int ScoreSeaSnakeMovesAs<SeaSnakeScoring::Full>(TChessboard&, int, TMove*, Square, Square, Square,
    const KingRegionEntry*, Square, uint8_t);
template int ScoreSeaSnakeMovesAs<SeaSnakeScoring::Simple>(TChessboard&, int, TMove*, Square, Square, Square,
    const KingRegionEntry*, Square, uint8_t);
