#include "heuristics/setup/sea_snake_detection.h"

#include <cassert>
#include <cstdlib>
#include <memory>

#include "board/attacks.h"
#include "board/boxed_in_figures.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/setup/black_mobility_probes.h"
#include "heuristics/setup/confined_pieces.h"
#include "heuristics/setup/king_placement.h"
#include "heuristics/setup/setup_tests.h"
#include "search/probes/king_routes.h"
#include "search/search_control.h"

namespace {

// Fewer half-moves leave no room for the king's tempo manoeuvre.
constexpr uint16_t kSeaSnakeMinHalfMoves = 15;

constexpr TSeaSnakeRecord kNoSnake = {{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, kNoSquare};

void MoveWhiteKing(TChessboard& node, Square to)
{
    node.squares[node.WhiteKingSquare()] = 0;
    node.squares[to] = WHITE_KING;
    node.whiteKingFile = FileOf(to);
    node.whiteKingRank = RankOf(to);
}

// The same keys with the same lists, squares in the same order.
bool SameGuardMaps(const TSeaSnakeSquareMap& a, const TSeaSnakeSquareMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.size() != j->second.size())
            return false;
        for (auto x = i->second.begin(), y = j->second.begin(); x != i->second.end(); ++x, ++y) {
            if (x->first != y->first || x->second.count != y->second.count)
                return false;
            for (int k = 0; k < x->second.count; ++k)
                if (x->second.squares[k] != y->second.squares[k])
                    return false;
        }
    }
    return true;
}

bool IsStopped(const TChessboard& node)
{
    return node.problem && node.problem->m_ctl.IsStopFor(node.analysisData->m_shThreadNumber);
}

// Stores the kept lists, the steps, the guard map and the region after a snake was found.
void StoreSnake(TChessboard& node, const TSeaSnakeRecord& snake, const TSquareList (&lists)[kSeaSnakeLists],
    uint8_t steps, TSeaSnakeSquareMap& guards, const TSnakeRegionRecord& region, const RouteCache& routes)
{
    TThreadAnalysisData& data = *node.analysisData;
    data.m_aSeaSnakeLists[0] = lists[kSnakeHarmless];
    data.m_aSeaSnakeLists[1] = lists[kSnakeHeld];
    data.m_aSeaSnakeLists[2] = lists[kSnakeFurther];
    data.m_aSeaSnakeLists[3] = lists[kSnakePawnPath];
    // The low byte of entry 0 is the SH_SEASNAKE parameter.
    data.m_ausPlyValue[0] = static_cast<uint16_t>((data.m_ausPlyValue[0] & 0xFF00) | steps);
    if (TChessProblem* problem = node.problem) {
        problem->m_mapTrackedSquares = std::move(guards);
        RegionCacheOf(problem)->InsertOrUpdate(node, region.squareMap, snake.squares[kSnakePendulum2],
            snake.squares[kSnakePendulum1], snake.squares[kSnakeApproach], routes);
    }
    CollectSeaSnakeBishopPawns(node);
}

// Black's single safe reply to the white move on `child` made on the next slot; null when there
// is none or it cannot be made.
TChessboard* MakeSingleSafeReply(TChessboard& child)
{
    TMove reply{};
    if (!FindSingleSafeBlackReply(child, reply))
        return nullptr;
    TChessboard& grandchild = NextNodeSlot(child);
    return MakeBlackMove(grandchild, reply) == kMoveMade ? &grandchild : nullptr;
}

}  // namespace

void DetectSeaSnake(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord& region, TSeaSnakeSquareFinder finder)
{
    // Time, check and black mobility.
    snake = kNoSnake;
    if (node.halfMovesLeft < kSeaSnakeMinHalfMoves || IsCheckCode(node.whiteKingCheck) ||
        (!HasMobileBlackPawn(node) && CountMovableBlackOfficers(node) < 2))
        return;

    // The chain, the white king on its triangle square for the test.
    TSquareList lists[kSeaSnakeLists];
    uint8_t steps = 0;
    ClassifySeaSnakeChain(node, snake, lists, steps, finder);

    // The snake piece; a white man on pendulum square 1 spoils the pendulum.
    uint8_t* squares = snake.squares;
    if (squares[kSnakePendulum2] >= 64)
        return;
    snake.pieceCode = node.squares[squares[kSnakePendulum2]];
    if (squares[kSnakePendulum1] < 64 && IsWhitePiece(node.squares[squares[kSnakePendulum1]])) {
        squares[kSnakePendulum2] = kNoSquare;
        squares[kSnakePendulum1] = kNoSquare;
        return;
    }

    // The other white pieces and the region.
    TSquareList pawns;
    TSeaSnakeSquareMap guards;
    if (!AreOtherWhitePiecesNeutralised(node, lists[kSnakeHeld], lists[kSnakeWhiteAttackers], pawns,
            lists[kSnakeOthers], guards)) {
        squares[kSnakePendulum2] = kNoSquare;
        return;
    }
    RouteCache routes;
    BuildSnakeRegionAndRoute(node, region, snake, lists[kSnakeHeld], lists[kSnakeOthers], pawns, routes);
    if (squares[kSnakePendulum2] >= 64) {
        node.analysisData->m_bSeaSnakeRejected = 1;
        return;
    }
    StoreSnake(node, snake, lists, steps, guards, region, routes);
}

void ClassifySeaSnakeChain(TChessboard& node, TSeaSnakeRecord& snake, TSquareList (&lists)[kSeaSnakeLists],
    uint8_t& steps, TSeaSnakeSquareFinder finder)
{
    // The white king on its triangle square for the test.
    const Square king = node.WhiteKingSquare();
    const PieceCode kingCode = node.squares[king];
    Square triangle = kNoSquare;
    if (node.IsWhiteToMove() && KingDistance(king, node.BlackKingSquare()) <= 2) {
        triangle = FindWhiteKingTriangleSquare(node);
        if (triangle < 64)
            MoveWhiteKing(node, triangle);
    }
    // The chain, unless the moved king gives check; then the king goes back.
    if (triangle >= 64 || !IsSquareAttackedByWhite(node, node.blackKingFile, node.blackKingRank))
        finder(node, snake, lists, steps);
    if (triangle < 64) {
        node.squares[triangle] = 0;
        node.squares[king] = kingCode;
        node.whiteKingFile = FileOf(king);
        node.whiteKingRank = RankOf(king);
    }
}

void BuildSeaSnakeLists(const TSquareList (&classified)[kSeaSnakeLists], TSquareList (&lists)[kSeaSnakeRegionLists],
    TSquareList64& squares)
{
    lists[0] = classified[kSnakeOthers];
    lists[1].Clear();
    squares.Clear();
    for (const int which : {kSnakeHeld, kSnakePawnPath})
        for (int i = 0; i < classified[which].count; ++i)
            squares.Add(classified[which].squares[i]);
}

void DetectSeaSnakeOfPosition(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord& region)
{
    DetectSeaSnake(node, snake, region);
}

bool AreOtherWhitePiecesNeutralised(TChessboard& node, const TSquareList& held, const TSquareList& attackers,
    TSquareList& pawns, const TSquareList& loose, TSeaSnakeSquareMap& guards)
{
    TSeaSnakeSquareMap found;
    const Square blackKing = node.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        const PieceCode c = node.squares[square];
        if (!IsWhitePiece(c) || c == WHITE_KING || held.Contains(square) || attackers.Contains(square))
            continue;
        if (RankOf(square) < 7 && IsBlackPawnCode(node.squares[square + 8]))
            continue;
        if (c == WHITE_KNIGHT && KingDistance(square, blackKing) <= 3 &&
            !(std::abs(FileOf(square) - FileOf(blackKing)) == 3 && std::abs(RankOf(square) - RankOf(blackKing)) == 3))
            continue;
        // The boxed-in test answers true for every pawn; pawns are judged by their own rule.
        if (c != WHITE_PAWN && IsWhitePieceBoxedIn(node, square))
            continue;
        if (c == WHITE_PAWN) {
            bool nearKing = false;
            if (!CanWhitePawnGetActive(node, square, nearKing)) {
                if (!nearKing)
                    pawns.Add(square);
                continue;
            }
        }
        TGuardMap map;
        if (MapSquaresGuardedOnlyByPiece(node, square, loose, map) != 1)
            return false;
        if (!map.empty())
            found[static_cast<int8_t>(square)] = std::move(map);
    }
    guards = std::move(found);
    return true;
}

bool CanWhitePawnGetActive(const TChessboard& node, Square square, bool& nearKing)
{
    const int file = FileOf(square), front = RankOf(square) + 1;
    if (front > 7)
        return false;
    // Something to take now.
    for (const int f : {file - 1, file + 1})
        if (IsOnBoard(f, front) && IsBlackPiece(node.squares[MakeSquare(f, front)]))
            return true;
    // A capture square by the black king that no other white piece covers.
    for (const int f : {file - 1, file + 1}) {
        if (!IsOnBoard(f, front) || KingDistance(f, front, node.blackKingFile, node.blackKingRank) > 1)
            continue;
        uint8_t found = 0;
        if (!FindWhitePieceReachingMarkPinned(node, f, front, &found)) {
            nearKing = true;
            return false;
        }
    }
    // A black pawn above it on its file blocks it for good.
    for (int r = front; r < 8; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
            return false;
    return true;
}

void CollectSeaSnakeBishopPawns(TChessboard& node)
{
    TSquareList& list = node.analysisData->m_aSeaSnakeLists[kSeaSnakeBishopPawns];
    list.Clear();
    auto entombed = [&node](int f, int r) {
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                if (IsOnBoard(f + df, r + dr) && !IsBlackPiece(node.squares[MakeSquare(f + df, r + dr)]))
                    return false;
        return true;
    };
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        bool listed = false;
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1}) {
                const int f = FileOf(s) + df, r = RankOf(s) + dr;
                if (listed || !IsOnBoard(f, r) || node.squares[MakeSquare(f, r)] != BLACK_BISHOP || !entombed(f, r))
                    continue;
                list.Add(static_cast<Square>(s));
                listed = true;
            }
    }
}

bool FindSeaSnakeMoves(TChessboard& node, int count, const TMove* moves, TSeaSnakeDetector detect)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    // The problem's set and map are written without a lock: only the set-up's thread, with data
    // of its own, runs this, before any search thread starts.
    assert(data.m_pParentSettings == nullptr && data.m_shThreadNumber == 0);
    TSeaSnakeSquareMap saved;
    TSquareList savedLists[kSeaSnakeKeptLists];
    bool success = false;
    for (int i = 0; i < count; ++i) {
        // A stop ends the loop; the moves kept so far stay.
        if (IsStopped(node))
            break;
        // The move, not refused and not giving check.
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused || IsCheckCode(child.blackKingCheck))
            continue;
        // A snake after it.
        TSeaSnakeRecord snake = kNoSnake;
        detect(child, snake, data.m_SeaSnakeRegion);
        if (snake.squares[kSnakePendulum2] >= 64)
            continue;
        // The same snake as the kept moves', or a target at least as far from the king.
        if (success) {
            const bool same = data.m_aSeaSnakeLists[0].SameSquares(savedLists[0]) &&
                data.m_aSeaSnakeLists[1].SameSquares(savedLists[1]) &&
                SameGuardMaps(problem.m_mapTrackedSquares, saved);
            if (!same) {
                const Square king = node.WhiteKingSquare();
                if (KingDistance(king, problem.m_setSeaSnakeMoves.begin()->to) > KingDistance(king, move.to))
                    continue;
                problem.m_setSeaSnakeMoves.clear();
            }
        }
        // Keep it.
        InsertMoveIntoSet(problem.m_setSeaSnakeMoves, move);
        for (int k = 0; k < 4; ++k)
            data.m_aucSeaSnakeSquares[k] = snake.squares[k];
        data.m_ucSeaSnakeExtra = snake.pieceCode;
        success = true;
        for (int k = 0; k < kSeaSnakeKeptLists; ++k)
            savedLists[k] = data.m_aSeaSnakeLists[k];
        saved = problem.m_mapTrackedSquares;
    }
    if (success) {
        for (int k = 0; k < kSeaSnakeKeptLists; ++k)
            data.m_aSeaSnakeLists[k] = savedLists[k];
        problem.m_mapTrackedSquares = std::move(saved);
        CollectSeaSnakeBishopPawns(node);
    }
    return success;
}

int ListSeaSnakeSetupMoves(TChessboard& node, TMove* out)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    int listed = 0;
    for (int i = 0; i < count && listed < kMaxMoves; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        TChessboard* grandchild = MakeSingleSafeReply(child);
        if (grandchild && CountBlackPiecesAvoidingMateInOneCapped(*grandchild) == 1)
            out[listed++] = moves[i];
    }
    return listed;
}

bool FindSeaSnakeMovesInTwo(TChessboard& node, TSeaSnakeDetector detect)
{
    TMove first[kMaxMoves];
    const int count = ListSeaSnakeSetupMoves(node, first);
    for (int i = 0; i < count; ++i) {
        TMove move = first[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        TChessboard* grandchild = MakeSingleSafeReply(child);
        if (!grandchild)
            continue;
        TMove replies[kMaxSideMoves];
        const int n = GenerateAllWhiteMoves(*grandchild, replies);
        if (!FindSeaSnakeMoves(*grandchild, n, replies, detect))
            continue;
        TMoveSet& set = node.problem->m_setSeaSnakeMoves;
        set.clear();
        InsertMoveIntoSet(set, first[i]);
        return true;
    }
    return false;
}
