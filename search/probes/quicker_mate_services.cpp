/*
 * Supplies the quicker-mate extensions with candidate moves and with yes-or-no tests on a
 * position. The collectors write into an array the caller owns and return a count; the capture
 * collector also takes the count so far, so it can extend the list that the forcing-move collector
 * began. Captures and the Black pass are tried on the next node slot, and the threat searches then
 * run on that child, not on the node given.
 */
#include "search/probes/quicker_mate_services.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/checks.h"
#include "board/legal_filters.h"
#include "board/line_helpers.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/position/threat_position_tests.h"
#include "problems/chess_problem.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/null_move_threats.h"
#include "search/probes/threat_moves.h"

bool IsMovePairInProblemRecords(const TChessboard& node)
{
    if (node.parent == nullptr || node.problem == nullptr || !node.problem->m_pRootMoveBoards)
        return false;
    const TMove& white = node.parent->lastMove;
    const uint8_t pawnFrom = node.lastMove.from;
    for (const auto& [move, record] : *node.problem->m_pRootMoveBoards) {
        // Both halves must match in the same record: White's move equals its key, and Black's
        // reply started from a square in that key's pawn set.
        if (move.Equals(white) && record.blackPawns.Contains(pawnFrom))
            return true;
    }
    return false;
}

uint8_t AddWhitePawnQueenPromotions(TChessboard& node, TMove* out, Square square)
{
    TMove moves[kMaxMoves];
    uint8_t n = GenerateWhitePieceMoves(node, square, moves);
    uint8_t kept = 0;
    // Compacting in place is possible because kept never exceeds i, so no unread move is
    // overwritten.
    for (uint8_t i = 0; i < n; ++i)
        if (moves[i].Promotion() == KIND_QUEEN)
            moves[kept++] = moves[i];
    n = FilterLegalWhiteMoves(node, moves, kept);
    std::copy(moves, moves + n, out);
    return n;
}

uint8_t CollectForcingWhiteCandidates(TChessboard& node, TMove* out)
{
    return CollectThreatMoves<ThreatCollectorKind::Checks>(node, 0, out);
}

uint8_t AddWhiteCapturesOnSquare(TChessboard& node, Square square, uint8_t count, TMove* list)
{
    assert(node.IsWhiteToMove());
    if (square >= 64 || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return count;
    // In check only a capture of the checker can be legal.
    if (IsCheckCode(node.whiteKingCheck) && node.whiteKingCheck != square)
        return count;
    uint8_t reaching[kMaxReachEntries];
    const uint8_t n = CollectWhitePiecesAndKingReaching(node, FileOf(square), RankOf(square), reaching);
    // Duplicates are sought only among the moves held on entry, not among those this loop appends.
    const uint8_t given = count;
    for (uint8_t i = 0; i < n && count < kMaxMoves; ++i) {
        const Square from = reaching[i] & ReachSquareMask;
        const PieceCode mover = node.squares[from];
        const bool pawn = (mover & KIND_MASK) == KIND_PAWN;
        TMove move = MakeMove(from, square, pawn && RankOf(square) == 7 ? KIND_QUEEN : 0);
        if (std::any_of(list, list + given, [&](const TMove& m) { return m.Equals(move); }))
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        // The threat search comes last, so a piece that can be retaken is dropped without it.
        if ((pawn || mover == WHITE_KING || !CanBlackTakeOnSquare(child, square)) && ThreatensMateInTwo(child))
            list[count++] = move;
    }
    return count;
}

uint8_t LineObstructionToBlackKing(const TChessboard& node, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    if (KingDistance(file, rank, kf, kr) <= 2)
        return 0;
    // The line runs along the band the square shares with the king (its file or rank, or one
    // beside), from two steps off the king towards the square; off both bands no line reaches it.
    // The counting starts one step nearer the king, so a piece two steps off the king counts.
    if (std::abs(rank - kr) <= 1)
        return CountLineObstructionCost(node, kf + (file > kf ? 1 : -1), rank, file, rank);
    // Past the distance test at most one band can match. With the king on file 4, rank 7 and the
    // square on file 5, rank 2, the count starts at rank 6 and runs down file 5.
    if (std::abs(file - kf) <= 1)
        return CountLineObstructionCost(node, file, kr + (rank > kr ? 1 : -1), file, rank);
    return kNoLineToBlackKing;
}

bool ThreatensMateInThreeAfterPass(TChessboard& node)
{
    // Black in check cannot pass.
    if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
        return false;
    TChessboard& passed = NextNodeSlot(node);
    // The pass must succeed first, since the mate search reads the child it sets up.
    return MakeBlackNullMove(passed) && FindMateInThree(passed);
}
