/*
 * Looks for ways to walk the white king up to the black king. The approach route and the
 * first-step search each build a 64-square map of open squares and hand it to FindKingRoute; the
 * first judges squares by Black's present attacks and the one-colour rules, the second also closes
 * squares that a black move could newly cover. The route with avoided squares goes through
 * SearchWhiteKingRoute and its two caches instead. Callers of the first-step functions read a
 * result below 128 as a square and anything higher as no route.
 */
#include "heuristics/ordering/white_king_routes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/king_route_tests.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/black_guard_moves.h"
#include "heuristics/ordering/board_test_helpers.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/position/mating_net_guards.h"
#include "search/probes/king_routes.h"
#include "search/probes/ordering_predicates.h"
#include "threads/thread_analysis_data.h"

using ordering_tests::ScopedLiftedPiece;

// Asks whether the piece reaches the black king's square or one next to it, judged from the board
// alone: whose move it is and whether the piece is pinned play no part. Kings, pawns and empty
// squares answer 0.
uint8_t DoesPieceBearOnBlackKing(const TChessboard& node, int file, int rank)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    const int bf = node.blackKingFile, br = node.blackKingRank;
    const int df = std::abs(file - bf), dr = std::abs(rank - br);
    // A knight's jump of 2 and 1 plus one diagonal king step spans at most 3 and 2. An offset of 3
    // files and 2 ranks passes, while 3 and 3 fails on the sum of 6.
    if (c == WHITE_KNIGHT)
        return std::max(df, dr) <= 3 && df + dr <= 5 ? 1 : 0;
    if ((c & KIND_MASK) == KIND_KING || (c & KIND_MASK) == KIND_PAWN || c == 0)
        return 0;
    if (c & KIND_ROOK) {
        // Walks from the piece toward the king's line; the first square within one of it answers.
        auto walk = [&](int sf, int sr) {
            for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
                // The distance is tested before the occupant, so an occupied square beside the
                // king still counts as reached. A piece further out stops the walk.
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
        // A queen carries both kind bits, so after failing along ranks and files it goes on to the
        // diagonal test, while a rook ends here.
        if ((c & KIND_BISHOP) == 0)
            return 0;
    }
    if (c & KIND_BISHOP) {
        // On the king's own file or rank at distance 2, the first diagonal step already lands
        // beside the king, so no piece can stand in between and no walk is needed.
        if (df == 0)
            return dr <= 2 ? 1 : 0;
        if (dr == 0)
            return df <= 2 ? 1 : 0;
        // A diagonal step shortens both distances by one, so their difference decides whether the
        // line passes the king's neighbourhood. From 4 and 2 the bishop gets to 1 file away and 1
        // rank past the king; from 5 and 2 it never comes within one square.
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

// Raises the counter when no common neighbour of the two squares can serve as the middle step,
// meaning each one holds a white piece or is attacked by Black. An empty list of neighbours also
// counts as blocked.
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

uint8_t* FindWhiteKingApproachRoute(TChessboard& node, uint8_t* out)
{
    uint8_t map[64];
    const Square blackKing = node.BlackKingSquare();
    // The black king's square stays open even when another black piece covers it, since the route
    // has to end there. Attacks by the black king itself do not close a square in this map.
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
        // With a colour-bound bishop bearing on the black king, the white king must not step into
        // its diagonal if that would let the black king out. The bishop's line matters only under
        // the strict band setting.
        if (node.whiteBishopCount && (node.heuristics & SH_DONTLETKINGOUTOFBAND) && strictBand) {
            Square bishop = kNoSquare;
            for (Square s = 0; s < 64 && bishop == kNoSquare; ++s)
                if (node.squares[s] == WHITE_BISHOP && SquareColour(s) == (mode & 1))
                    bishop = s;
            if (bishop != kNoSquare && DoesPieceBearOnBlackKing(node, FileOf(bishop), RankOf(bishop))) {
                for (Square s = 0; s < 64; ++s) {
                    const int df = std::abs(FileOf(s) - FileOf(bishop)), dr = std::abs(RankOf(s) - RankOf(bishop));
                    // Only empty, still open squares on the bishop's diagonals are tried. The
                    // white king's code is set on the square as a blocker, and the square is
                    // closed when the black king then has a flight.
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
    // The length is read as signed, so values from 128 up count as no route just like 0 and
    // kNoRoute. It includes the starting square: a length of 5 is stored as 4 steps, with route[1]
    // as the first of them.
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
    // The 0xFF that stands for no route is -1 when read as signed, so it fails the test and
    // becomes kNoAnswer.
    return static_cast<int8_t>(pair[1]) > 0 ? pair[1] : kNoAnswer;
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
    // The goal must be let through before the attack and guard tests, or a protected black king
    // could not be reached on the map.
    if (s == node.BlackKingSquare())
        return true;
    if (const TThreadAnalysisData* data = node.analysisData) {
        const int n = std::min<int>(data->m_ucKingRouteAvoidCount, 64);
        for (int i = 0; i < n; ++i)
            if (data->m_aucKingRouteAvoid[i] == s)
                return false;
    }
    const int f = FileOf(s), r = RankOf(s);
    // A square Black attacks now is decided here alone: it is open only when
    // IsPromotionSquareContested says so, and the guard moves are not looked at.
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
    // Each remaining guard move must give up the promotion square of at least one white pawn on a7
    // to h7 (48 to 55). A single move that gives up none closes the square, and so does having no
    // pawn there.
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

// Builds the map with the chosen guard rule and returns the second square of the path. The first
// is the king's own square, so a length below 2 holds no step and answers kNoSquare.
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

// The header only declares the template, so each guard rule used elsewhere needs its instantiation
// here. A new KingRouteGuards value would fail to link without one.
template uint8_t FindWhiteKingFirstStep<KingRouteGuards::AnyGuardMove>(TChessboard&, bool);
template uint8_t FindWhiteKingFirstStep<KingRouteGuards::NewAttackUnpinned>(TChessboard&, bool);

uint8_t FindWhiteKingRouteToBlackKing(TChessboard& node)
{
    // The releasing rule only adds open squares, so it is tried just when the stricter map gives
    // no square.
    const uint8_t plain = FindPlainWhiteKingRouteToBlackKing(node);
    return plain < 128 ? plain : FindWhiteKingFirstStep<KingRouteGuards::AnyGuardMove>(node, true);
}

uint8_t DoesKingRouteStartOnSquare(TChessboard& node, Square square)
{
    // The piece is lifted because a white piece would otherwise close the very square that is
    // being asked about.
    ScopedLiftedPiece lifted(node, square);
    return FindWhiteKingRouteToBlackKing(node) == square ? 1 : 0;
}

uint8_t FindWhiteKingRouteAvoiding(TChessboard& node, Square from, Square to, uint8_t* path,
    const TSquareList64* avoided)
{
    uint8_t attackCache[64], routeCache[64], walk[64];
    std::memset(attackCache, kRouteUnknown, sizeof attackCache);
    std::memset(routeCache, kRouteUnknown, sizeof routeCache);
    // The avoided squares are entered in both caches beforehand, as attacked and as leading
    // nowhere, so the search takes them as settled. The mask strips the extra bits of a list entry
    // to leave its square.
    if (avoided)
        for (int i = 0; i < avoided->count; ++i) {
            const Square s = avoided->squares[i] & ReachSquareMask;
            attackCache[s] = 1;
            routeCache[s] = 0;
        }
    walk[0] = from;
    if (!SearchWhiteKingRoute(node, 1, walk, from, to, attackCache, routeCache))
        return 0;
    // The caller's path is written only on success and keeps its old contents when there is no
    // route.
    if (path)
        std::memcpy(path, walk, sizeof walk);
    return 1;
}

uint8_t FindMoveOpeningKingRoute(TChessboard& node, Square square, TMove& out)
{
    if (!node.analysisData || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return 0;
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhitePieceMoves(node, square, moves);
    for (uint8_t i = 0; i < count; ++i) {
        // The move is made from a copy, and the caller gets the entry as it was generated. The
        // child slot is reused for each candidate, so after a success it still holds the position
        // with the open route.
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
