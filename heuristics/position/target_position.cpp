#include "heuristics/position/target_position.h"

#include <algorithm>
#include <cassert>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/move_orders.h"
#include "board/pawn_race.h"
#include "board/side_moves.h"
#include "search/probes/quick_reply_probes.h"
#include "search/probes/quicker_mate.h"

namespace {

constexpr uint8_t kIllegalKey = 127;
constexpr uint8_t kUnsafeKey = 10;
constexpr uint8_t kCheckBonus = 5;
constexpr uint8_t kTargetKey = 128;  // reads as -128: first

bool IsPawnCode(PieceCode c) { return (c & KIND_MASK) == KIND_PAWN; }

// The officers of one colour the target holds beyond the node.
uint8_t MissingOfficers(const TChessboard& node, const TChessboard& target, bool white)
{
    const int pairs[4][2] = {
        {white ? target.whiteQueenCount : target.blackQueenCount, white ? node.whiteQueenCount : node.blackQueenCount},
        {white ? target.whiteRookCount : target.blackRookCount, white ? node.whiteRookCount : node.blackRookCount},
        {white ? target.whiteBishopCount : target.blackBishopCount,
            white ? node.whiteBishopCount : node.blackBishopCount},
        {white ? target.whiteKnightCount : target.blackKnightCount,
            white ? node.whiteKnightCount : node.blackKnightCount},
    };
    int missing = 0;
    for (const auto& pair : pairs)
        missing += pair[0] > pair[1] ? pair[0] - pair[1] : 0;
    return static_cast<uint8_t>(missing);
}

// A black pawn from one of the sources (with none given, from any black pawn of the node) could
// come to the white pawn's square on the target board.
bool IsWhitePawnExcused(const TChessboard& node, const TChessboard& target, const TSquareList& sources, int file,
    int rank)
{
    if (sources.count != 0) {
        for (int i = 0; i < sources.count; ++i)
            if (CanBlackPawnReach(target, file, rank, sources.squares[i]))
                return true;
        return false;
    }
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnCode(node.squares[s]) && CanBlackPawnReach(target, file, rank, static_cast<Square>(s)))
            return true;
    return false;
}

// Squares file by file where the node's man of the colour differs from the target's square; a
// pawn square is kept only when `excused` does not excuse it.
template <bool White, class Excused>
uint8_t CollectDifferences(const TChessboard& node, const TChessboard& target, TSquareList& out, Excused excused)
{
    const uint8_t missing = MissingOfficers(node, target, White);
    if (missing != 0)
        return missing;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const Square s = MakeSquare(file, rank);
            const PieceCode code = node.squares[s];
            if (code == 0 || !(White ? IsWhitePiece(code) : IsBlackPiece(code)) || code == target.squares[s])
                continue;
            if (IsPawnCode(code) && excused(file, rank))
                continue;
            out.Add(s);
        }
    return 0;
}

// A pawn difference on `s` away from the black king, or anywhere when pawn sources are given.
bool PassesDistanceRule(const TChessboard& node, const TSquareList& sources, Square s)
{
    if (sources.count != 0)
        return true;
    return KingDistance(FileOf(s), RankOf(s), node.blackKingFile, node.blackKingRank) > 2;
}

}  // namespace

uint8_t CollectWhiteDifferencesToTarget(const TChessboard& node, const TChessboard& target,
    const TSquareList& pawnSources, TSquareList& out)
{
    return CollectDifferences<true>(node, target, out,
        [&](int file, int rank) { return IsWhitePawnExcused(node, target, pawnSources, file, rank); });
}

uint8_t CollectBlackDifferencesToTarget(const TChessboard& node, const TChessboard& target,
    const TSquareList& pawnSources, TSquareList& out)
{
    // Each source excuses one square; a source the node still holds a black pawn on is passed over.
    TSquareList sources = pawnSources;
    return CollectDifferences<false>(node, target, out, [&](int file, int rank) {
        for (int i = 0; i < sources.count; ++i) {
            const Square s = sources.squares[i];
            if (IsBlackPawnCode(node.squares[s]) || !CanBlackPawnReach(target, file, rank, s))
                continue;
            std::copy(sources.squares + i + 1, sources.squares + sources.count, sources.squares + i);
            --sources.count;
            return true;
        }
        return false;
    });
}

bool MatchesTargetPosition(const TChessboard& node, const TChessboard& target, const TSquareList& pawnSources)
{
    for (int i = 0; i < 64; ++i) {
        const Square s = static_cast<Square>(i);
        const PieceCode have = node.squares[s];
        const PieceCode want = target.squares[s];
        if (have == want)
            continue;
        bool passes = false;
        if (have == 0 || IsPawnCode(have)) {
            if (IsBlackPawnCode(want))
                passes = pawnSources.count != 0 ? pawnSources.Contains(s) : PassesDistanceRule(node, pawnSources, s);
            else if (have == 0 && want == WHITE_PAWN)
                passes = node.lastMove.from != s && PassesDistanceRule(node, pawnSources, s);
            else if (have != 0 && (want == 0 || want == WHITE_PAWN))
                passes = PassesDistanceRule(node, pawnSources, s);
        }
        if (!passes)
            return false;
    }
    return true;
}

void OrderMovesTowardPosition(TChessboard& node, TMove* moves, uint8_t count, const TChessboard& target,
    const TSquareList& pawnSources)
{
    assert(node.IsWhiteToMove() && node.halfMovesLeft >= 1);
    for (int i = 0; i < count; ++i) {
        TMove& move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused) {
            move.score = kIllegalKey;
            continue;
        }
        if (MatchesTargetPosition(child, target, pawnSources)) {
            move.score = kTargetKey;
            continue;
        }
        const int to = move.to;
        int key = IsSquareAttackedByBlack(child, FileOf(to), RankOf(to)) &&
                !IsSquareAttackedByWhite(child, FileOf(to), RankOf(to))
            ? kUnsafeKey
            : 0;
        if (IsBlackInCheck(child))
            key -= kCheckBonus;
        move.score = static_cast<uint8_t>(key);
    }
    std::stable_sort(moves, moves + count, TMoveScoreLess{});
}

bool CanWhiteForcePosition(TChessboard& node, uint8_t depth, const TChessboard& target, const TSquareList& pawnSources,
    bool checksOnly, bool quickMate)
{
    if (depth == 0)
        return false;
    TMove moves[kMaxSideMoves];
    if ((depth & 1) != 0) {
        // A test that lacks the half-moves to make White's move answers false.
        if (node.halfMovesLeft == 0)
            return false;
        int count =
            depth > 1 && checksOnly ? GenerateWhiteCheckingMoves(node, moves) : GenerateAllWhiteMoves(node, moves);
        count = std::min(count, 255);
        OrderMovesTowardPosition(node, moves, static_cast<uint8_t>(count), target, pawnSources);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
                continue;
            if (MatchesTargetPosition(child, target, pawnSources))
                return true;
            if (depth == 1) {
                if (IsBlackInCheck(child) && !BlackHasLegalMove(child))
                    return true;
                if (child.halfMovesLeft >= 2 && !BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank) &&
                    AreAllBlackRepliesMatedQuickly(child))
                    return true;
            } else if (CanWhiteForcePosition(child, depth - 1, target, pawnSources, checksOnly, quickMate)) {
                return true;
            }
        }
        return false;
    }
    const int count = GenerateAllBlackMoves(node, moves);
    if (count == 0)
        return true;
    if (node.halfMovesLeft == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const bool capture = node.squares[moves[i].to] != 0;
        const uint8_t result = MakeBlackMove(child, moves[i]);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted)
            return false;
        // A capture is accepted only through a quick mate; searching it on would not change that.
        if (capture) {
            if (!quickMate || !LookForQuickerMateAdaptive(child))
                return false;
            continue;
        }
        // The recursion reuses the node slots below the child: the quick-mate probe runs first
        // on the child only when the forcing search fails, and sees it unchanged.
        if (!CanWhiteForcePosition(child, depth - 1, target, pawnSources, checksOnly, quickMate) &&
            !(quickMate && LookForQuickerMateAdaptive(child)))
            return false;
    }
    return true;
}
