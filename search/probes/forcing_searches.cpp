/*
 * Answers short forcing questions by making moves in successive node slots: can White win
 * material, keep giving safe checks, or mate after a black pass, and can Black end the line with
 * one reply. The chain of checks is a recursion in which White needs one check that works and
 * Black needs one reply that breaks it. Its candidate checks come from a collector that also drops
 * repetitions and checkers Black could take. Since sibling moves share a slot, a child is valid
 * only until the next sibling is made.
 */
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
#include "search/probes/material_gain.h"
#include "search/probes/safe_checks.h"
#include "search/probes/short_mate_probes.h"

bool IsCheckingPieceSafe(const TChessboard& child, Square to)
{
    const int f = FileOf(to), r = RankOf(to);
    const bool near = KingDistance(f, r, child.blackKingFile, child.blackKingRank) <= 1;
    // Next to the king an unguarded checker can simply be taken by him; farther away he cannot
    // reach it.
    if (near && !IsSquareAttackedByWhite(child, f, r))
        return false;
    uint8_t found = 0;
    return !FindBlackPieceReaching(child, f, r, &found);
}

bool CanWhiteWinMaterial(TChessboard& board, uint8_t plies, int16_t bound, int16_t gain)
{
    return SearchMaterialGain<MaterialGainKind::Plain>(board, plies, bound, gain, nullptr) != 0;
}

uint8_t CollectWhiteSafeChecksNoRepetition(TChessboard& board, TMove* out)
{
    if (board.halfMovesLeft == 0)
        return 0;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(board, checks);
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        // The move is made from a copy, so the list handed back holds the move exactly as
        // generated.
        TMove move = checks[i];
        TChessboard& child = NextNodeSlot(board);
        // The order matters: a refused move leaves no child position for the repetition and safety
        // tests to look at.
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
    // The mate test runs only for n of 1 or 2. Starting with n = 3, the first check is chosen
    // without it, the node after Black's reply has n = 2 and tries it, and so does the last one
    // with n = 1.
    if (n < 3 && IsMateInOne(board))
        return true;
    // The last check of the chain needs no look at Black's replies; that one exists is enough.
    if (n == 1)
        return HasWhiteSafeCheckNoRepetition(board);
    // Every black answer to the check must allow the chain to go on.
    TMove checks[kMaxMoves];
    const uint8_t count = CollectWhiteSafeChecksNoRepetition(board, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& v = NextNodeSlot(board);
        // The collector used this same slot for each candidate, so the check has to be made again
        // before its replies are generated.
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
            // Skips the reply loop. With no legal reply, fails stays false and the check code
            // below tells mate from stalemate.
            replyCount = 0;
        }
        for (int j = 0; j < replyCount && !fails; ++j) {
            TChessboard& w = NextNodeSlot(v);
            const uint8_t made = MakeBlackMove(w, replies[j]);
            if (made == kMoveRefused)
                continue;
            legal = true;
            // One such reply is enough to reject the check, and the loop stops on it. The
            // recursion comes last, being the costliest test, and counts n down once per white
            // check.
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
        // Refused replies are passed over, so a Black without a legal move gets false, in mate and
        // stalemate alike.
        if (made == kMoveRefused)
            continue;
        // Any one of the three suffices; the short mate probe runs only when the first two gave
        // nothing.
        if (made == kMoveRefuted || GetMoveHeuristicVerdict(child, &replies[i]) != 0 ||
            ProbeShortMate(child, 2, 2, 1) != 0)
            return true;
    }
    return false;
}

bool HasBlackReplyEndingLine(TChessboard& board)
{
    // With the flag already clear, set and key need no change and no restoring.
    if (!(board.heuristics & SH_FINDFORCEDMATE))
        return HasBlackReplyEndingLineBody(board);
    // Must be created before the set is changed, as it puts back what it found when the function
    // returns.
    const THeuristicsScope restore(board);
    board.heuristics &= ~SH_FINDFORCEDMATE;
    // The key is derived from the set, so it has to be recomputed to match the reduced one before
    // any child is made.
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
    // The pass has given White the move in the copy, which is what the mate search needs.
    return FindMateInThree(copy);
}
