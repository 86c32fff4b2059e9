#include "heuristics/ordering/zugzwang_moves.h"

#include <algorithm>

#include "board/heuristics_key.h"
#include "board/moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/setup/target_position_move.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kMinTargetHalfMoves = 14;

// The target position of a record as a board: the node's fields with the record's men.
void BoardOfRecord(const TChessboard& node, const TRootMoveBoard& record, TChessboard& target)
{
    target = node;
    target.whiteQueenCount = target.blackQueenCount = 0;
    target.whiteRookCount = target.blackRookCount = 0;
    target.whiteBishopCount = target.blackBishopCount = 0;
    target.whiteKnightCount = target.blackKnightCount = 0;
    target.whitePawnCount = target.blackPawnCount = 0;
    for (int i = 0; i < 64; ++i) {
        target.squares[i] = 0;
        if (record.squares[i] != 0)
            PutPiece(target, static_cast<Square>(i), record.squares[i]);
    }
}

}  // namespace

uint8_t GetZugzwangTriangleQueenMoves(TChessboard& node, TMove* moves)
{
    // One white queen against a black rook.
    if (node.whiteQueenCount != 1 || node.blackRookCount == 0) {
        node.heuristics &= ~SH_ZUGZWANGTRIANGLES;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        return 0;
    }
    const uint8_t* q = node.analysisData->m_SingleQueenPattern.squares;
    const uint8_t queen = node.whiteQueenSquare;
    // The sort keys are left as the caller's list had them.
    for (int i = 0; i < 2; ++i) {
        moves[i].from = queen;
        moves[i].flags = 0;
    }
    // A square not set (255) gives no move: the node then takes all of White's moves.
    const auto set = [](uint8_t square) { return square < 64; };
    // The queen onto the triangle.
    if (queen != q[3]) {
        const uint8_t to = queen == q[0] ? q[3] : q[0];
        if (!set(to))
            return 0;
        moves[0].to = to;
        return 1;
    }
    // The triangle's moves.
    uint8_t count = 0;
    if (set(q[2]))
        moves[count++].to = q[2];
    if (set(q[1]))
        moves[count++].to = q[1];
    if (count == 2 && !IsZugzwangTriangleQueenMoveWinning(node, moves[0]))
        std::swap(moves[0], moves[1]);
    return count;
}

void PromoteZugzwangTriangleMoves(TChessboard& node, uint8_t count, TMove* moves)
{
    TMove triangle[2];
    const uint8_t n = GetZugzwangTriangleQueenMoves(node, triangle);
    for (uint8_t i = 1; i < count; ++i) {
        for (uint8_t t = 0; t < n; ++t) {
            if (moves[i].Differs(triangle[t]))
                continue;
            const TMove found = moves[i];
            std::copy_backward(moves, moves + i, moves + i + 1);
            moves[0] = found;
        }
    }
}

uint8_t CollectMovesTowardTargetPositions(TChessboard& node, TMove* moves)
{
    // Long enough, with root-move boards.
    if (node.halfMovesLeft < kMinTargetHalfMoves || node.problem == nullptr || !node.problem->m_pRootMoveBoards)
        return 0;
    // The moves toward each target.
    TMoveSet set;
    TChessboard target;
    for (const auto& [move, record] : *node.problem->m_pRootMoveBoards) {
        BoardOfRecord(node, record, target);
        FindMoveTowardTargetPosition(node, target, record.blackPawns, set);
    }
    // One move per record at most, and the records are bounded by the move list.
    uint8_t count = 0;
    for (const TMove& move : set) {
        if (count >= kMaxMoves)
            break;
        moves[count++] = move;
    }
    return count;
}
