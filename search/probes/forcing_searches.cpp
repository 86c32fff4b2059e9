#include "search/probes/forcing_searches.h"

#include <algorithm>
#include <cassert>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/heuristics_key.h"
#include "board/heuristics_scope.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/material_estimates.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"
#include "search/probes/short_mate_probes.h"

namespace {

// What the move just made on `child` won: the piece its parent held on the target, plus a
// promotion's gain.
int16_t MaterialGain(const TChessboard& child, const TMove& move)
{
    int16_t gain = PieceValue(child.parent->squares[move.to]);
    if (move.Promotion() != 0)
        gain = static_cast<int16_t>(gain + PieceValue(move.Promotion()) - 1);
    return gain;
}

bool HasBlackOfficer(const TChessboard& board)
{
    return board.blackQueenCount + board.blackRookCount + board.blackBishopCount + board.blackKnightCount > 0;
}

}  // namespace

bool IsCheckingPieceSafe(const TChessboard& child, Square to)
{
    const int f = FileOf(to), r = RankOf(to);
    const bool near = KingDistance(f, r, child.blackKingFile, child.blackKingRank) <= 1;
    if (near && !IsSquareAttackedByWhite(child, f, r))
        return false;
    uint8_t found = 0;
    return !FindBlackPieceReaching(child, f, r, &found);
}

bool CanWhiteWinMaterial(TChessboard& board, uint8_t plies, int16_t bound, int16_t gain)
{
    // Every level makes a move, which needs a half-move left.
    if (plies == 0 || board.halfMovesLeft == 0)
        return false;
    TMove moves[kMaxSideMoves];
    if (plies & 1) {
        // White's moves: one that keeps enough of its gain wins.
        const int count = GenerateAllWhiteMoves(board, moves);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(board);
            if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
                continue;
            const int16_t total = static_cast<int16_t>(gain + MaterialGain(child, moves[i]));
            if (total >= bound) {
                const int back = std::max(MaxBlackPromotionGain(child), MaxCapturableWhitePieceValue(child));
                if (total - back >= bound && !HasBlackOfficer(child))
                    return true;
            }
            if (plies > 1 && CanWhiteWinMaterial(child, static_cast<uint8_t>(plies - 1), bound, total))
                return true;
        }
        return false;
    }
    // Black's replies: every legal one must still lose the material.
    const int count = GenerateAllBlackMoves(board, moves);
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        legal = true;
        const int16_t left = static_cast<int16_t>(gain - MaterialGain(child, moves[i]));
        if (!CanWhiteWinMaterial(child, static_cast<uint8_t>(plies - 1), bound, left))
            return false;
    }
    // No legal reply: mate wins, stalemate does not.
    return legal || IsCheckCode(board.blackKingCheck);
}

uint8_t CollectWhiteSafeChecksNoRepetition(TChessboard& board, TMove* out)
{
    if (board.halfMovesLeft == 0)
        return 0;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(board, checks);
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = checks[i];
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMove(child, move) == kMoveRefused || RepeatsEarlierPosition(child) ||
            !IsCheckingPieceSafe(child, move.to))
            continue;
        out[kept++] = checks[i];
    }
    return kept;
}

bool CanWhiteKeepCheckingSafely(TChessboard& board, uint16_t n)
{
    // Out of depth, or a mate in one near the end.
    if (n == 0 || board.halfMovesLeft == 0)
        return false;
    if (n < 3 && IsMateInOne(board))
        return true;
    if (n == 1)
        return HasWhiteSafeCheckNoRepetition(board);
    // Every black answer to the check must allow the chain to go on.
    TMove checks[kMaxMoves];
    const uint8_t count = CollectWhiteSafeChecksNoRepetition(board, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& v = NextNodeSlot(board);
        if (MakeWhiteMove(v, checks[i]) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        int replyCount = GenerateAllBlackMoves(v, replies);
        bool legal = false;
        bool fails = false;
        if (v.halfMovesLeft == 0) {
            // No reply can be made: any legal one leaves the chain unfinished.
            legal = FilterLegalBlackMoves(v, replies, static_cast<uint8_t>(std::min(replyCount, kMaxMoves))) > 0;
            fails = legal;
            replyCount = 0;
        }
        for (int j = 0; j < replyCount && !fails; ++j) {
            TChessboard& w = NextNodeSlot(v);
            const uint8_t made = MakeBlackMove(w, replies[j]);
            if (made == kMoveRefused)
                continue;
            legal = true;
            fails = made == kMoveRefuted || RepeatsEarlierPosition(w) ||
                !CanWhiteKeepCheckingSafely(w, static_cast<uint16_t>(n - 1));
        }
        // Mate succeeds, stalemate fails.
        if (!fails && (legal || IsCheckCode(v.blackKingCheck)))
            return true;
    }
    return false;
}

bool HasBlackReplyEndingLineBody(TChessboard& board)
{
    if (board.halfMovesLeft == 0)
        return false;
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(board, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        const uint8_t made = MakeBlackMove(child, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted || GetMoveHeuristicVerdict(child, &replies[i]) != 0 ||
            ProbeShortMate(child, 2, 2, 1) != 0)
            return true;
    }
    return false;
}

bool HasBlackReplyEndingLine(TChessboard& board)
{
    if (!(board.heuristics & SH_FINDFORCEDMATE))
        return HasBlackReplyEndingLineBody(board);
    const THeuristicsScope restore(board);
    board.heuristics &= ~SH_FINDFORCEDMATE;
    board.heuristicsKey = ComputeHeuristicsKey(board);
    return HasBlackReplyEndingLineBody(board);
}

bool FindMateInThreeAfterBlackPass(TChessboard& board)
{
    // Black in check cannot pass, and handing the position over unchanged would ask the mate
    // search about a node where Black is to move.
    if (IsCheckCode(board.blackKingCheck) || board.halfMovesLeft == 0)
        return false;
    TChessboard& copy = NextNodeSlot(board);
    if (!MakeBlackNullMove(copy))
        return false;
    return FindMateInThree(copy);
}
