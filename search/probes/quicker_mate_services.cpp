#include "search/probes/quicker_mate_services.h"

#include <algorithm>

#include "board/checks.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "problems/chess_problem.h"
#include "search/probes/compact_mate_searches.h"

bool IsMovePairInProblemRecords(const TChessboard& node)
{
    if (node.parent == nullptr || node.problem == nullptr || !node.problem->m_pRootMoveBoards)
        return false;
    const TMove& white = node.parent->lastMove;
    const uint8_t pawnFrom = node.lastMove.from;
    for (const auto& [move, record] : *node.problem->m_pRootMoveBoards) {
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
    for (uint8_t i = 0; i < n; ++i)
        if (moves[i].Promotion() == KIND_QUEEN)
            moves[kept++] = moves[i];
    n = FilterLegalWhiteMoves(node, moves, kept);
    std::copy(moves, moves + n, out);
    return n;
}

// stand-in: #79 the threat tests are not built yet; only White's legal checks are collected.
uint8_t CollectWhiteForcingMoves(TChessboard& node, uint8_t /*mode*/, TMove* out)
{
    TMove checks[kMaxMoves];
    const uint8_t generated = GenerateWhiteCheckingMoves(node, checks);
    uint8_t n = 0;
    for (uint8_t i = 0; i < generated; ++i) {
        // A move that checks both directly and by discovery would be listed twice.
        if (std::none_of(checks, checks + n, [&](const TMove& m) { return m.Equals(checks[i]); }))
            checks[n++] = checks[i];
    }
    n = FilterLegalWhiteMoves(node, checks, n);
    std::copy(checks, checks + n, out);
    return n;
}

// stand-in: #79 the mate-in-two threat test is not built yet; no capture is added.
uint8_t AddSafeThreateningCaptures(TChessboard& /*node*/, Square /*square*/, uint8_t count, TMove* /*list*/)
{
    return count;
}

// stand-in: the line weights are not built yet; every square beyond two king steps counts as
// obstructed.
uint8_t LineObstructionToBlackKing(const TChessboard& node, int file, int rank)
{
    const int distance = KingDistance(file, rank, node.blackKingFile, node.blackKingRank);
    return distance <= 2 ? 0 : 255;
}

bool ThreatensMateInThreeAfterPass(TChessboard& node)
{
    // Black in check cannot pass.
    if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
        return false;
    TChessboard& passed = NextNodeSlot(node);
    return MakeBlackNullMove(passed) && FindMateInThree(passed);
}
