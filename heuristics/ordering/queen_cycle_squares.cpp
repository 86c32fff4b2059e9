#include "heuristics/ordering/queen_cycle_squares.h"

#include <cassert>
#include <cstring>

#include "board/attack_moves.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/setup.h"
#include "threads/thread_analysis_data.h"

namespace {

// Below this many half-moves left the cycle is not looked for.
constexpr uint16_t kCycleHalfMoves = 17;
// Half-moves the queen has to bring the position back.
constexpr int8_t kRegainHalfMoves = 11;

bool IsPass(const TMove& move) { return move.from == move.to; }

// A black pawn more than two king steps from the black king does not count as control.
bool CountsForControl(const TChessboard& before, Square square)
{
    return !IsBlackPawnCode(before.squares[square]) || KingDistance(square, before.BlackKingSquare()) <= 2;
}

// The squares Black controls after White's entry: `before` is the position before it, `after` the
// one after it (Black to move).
void AppendControlledSquares(const TChessboard& before, TChessboard& after, TSquareList64& list)
{
    const Square king = before.BlackKingSquare();
    for (Square j = 0; j < 64 && !list.IsFull(); ++j) {
        if (j == king || list.Contains(j))
            continue;
        uint8_t entries[kMaxReachEntries];
        const uint8_t n = CollectBlackPiecesReachingMarkPinned(after, FileOf(j), RankOf(j), entries);
        bool controlled = false;
        for (uint8_t i = 0; i < n && !controlled; ++i)
            controlled = CountsForControl(before, entries[i] & ReachSquareMask);
        if (!controlled && KingDistance(j, king) > 3) {
            TMove moves[kMaxMoves];
            const uint8_t m = CollectBlackMovesAttackingSquare(after, FileOf(j), RankOf(j), moves, kNoSquare);
            for (uint8_t i = 0; i < m && !controlled; ++i)
                controlled = CountsForControl(before, moves[i].from);
        }
        if (controlled)
            list.Add(j);
    }
}

// Plays `entry` on the next slot of `node`; null when it may not be played.
TChessboard* PlayEntry(TChessboard& node, const TMoveEntry& entry)
{
    // Faults in the tree must not walk the node slots off the stack.
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return nullptr;
    const bool white = node.IsWhiteToMove();
    if (IsPass(entry.move)) {
        if (IsCheckCode(white ? node.whiteKingCheck : node.blackKingCheck))
            return nullptr;
        TChessboard& child = NextNodeSlot(node);
        return (white ? MakeWhiteNullMove(child) : MakeBlackNullMove(child)) ? &child : nullptr;
    }
    TChessboard& child = NextNodeSlot(node);
    TMove move = entry.move;
    const uint8_t made = white ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
    return made == kMoveMade ? &child : nullptr;
}

}  // namespace

void CollectBlackControlledSquaresInTree(TChessboard& node, const TMoveEntries& tree, TSquareList64& list)
{
    const bool white = node.IsWhiteToMove();
    for (const TMoveEntry& entry : tree) {
        TChessboard* child = PlayEntry(node, entry);
        if (!child)
            continue;
        if (white && !IsCheckCode(child->blackKingCheck))
            AppendControlledSquares(node, *child, list);
        CollectBlackControlledSquaresInTree(*child, entry.entries, list);
    }
}

void CollectQueenCycleForbiddenSquares(TChessboard& node)
{
    assert(node.IsWhiteToMove());
    TThreadAnalysisData* data = node.analysisData;
    // Clear the list.
    if (!data)
        return;
    data->m_ucKingRouteAvoidCount = 0;
    // The pass and the king's move take two node slots, the lines eleven more.
    if (node.halfMovesLeft < kCycleHalfMoves || node.halfMovesLeft >= kNodeStackSize || node.whiteQueenCount == 0)
        return;
    // White passes unless in check.
    if (IsCheckCode(node.whiteKingCheck))
        return;
    TChessboard& passed = NextNodeSlot(node);
    if (!MakeWhiteNullMove(passed))
        return;
    // The black king's legal moves.
    TMove moves[kMaxMoves];
    uint8_t count = GenerateBlackPieceMoves(passed, passed.BlackKingSquare(), moves);
    count = FilterLegalBlackMoves(passed, moves, count);
    if (count != 1)
        return;
    // Make the first.
    TChessboard& position = NextNodeSlot(passed);
    if (MakeBlackMove(position, moves[0]) == kMoveRefused)
        return;
    // The target position's tree.
    uint8_t target[64];
    std::memcpy(target, node.squares, 64);
    TMoveEntries tree;
    if (!CanRegainPositionByQueen(position, kRegainHalfMoves, tree, target, true, TRegainReplies::AnyPiece))
        return;
    // The squares Black controls in it.
    TSquareList64 collected{};
    CollectBlackControlledSquaresInTree(position, tree, collected);
    // Add those not listed.
    for (int i = 0; i < collected.count; ++i) {
        bool listed = false;
        for (int k = 0; k < data->m_ucKingRouteAvoidCount && !listed; ++k)
            listed = data->m_aucKingRouteAvoid[k] == collected.squares[i];
        if (!listed && data->m_ucKingRouteAvoidCount < sizeof data->m_aucKingRouteAvoid)
            data->m_aucKingRouteAvoid[data->m_ucKingRouteAvoidCount++] = collected.squares[i];
    }
}
